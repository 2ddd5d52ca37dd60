// Importing the CSV files spreadsheets write: a semicolon or a tab between
// fields, text in Windows-1252, the window's labels as column names, rows
// without a title, empty rows at the end, rows the catalogue holds already.
// Each case states the films the catalogue holds afterwards, as the tool's
// export writes them (header, then one line per film).

#include "csv_round_trips.h"
#include "legacy_fixtures.h"

#include <catalogue_connection.h>
#include <csv_transfer.h>

#include <QFile>
#include <QTest>

#include <unistd.h>

using catalogue::Field;
using csv_tests::exportOf;
using legacy_fixtures::film;
using tools::CsvCharset;

// Qt's meta-type system has to know this struct before it can be the type of a test data column:
// addColumn stores the options in a row and QFETCH takes them out again by this type.
Q_DECLARE_METATYPE(tools::CsvImportOptions)

namespace {

// The 18 columns of a catalogue without extra ones, in the export's order, so each expected line
// below carries 17 commas. In "Alien",,"Ridley Scott",,,,,,,,"5",,,,,,, the director is the 3rd
// field and the number the 11th. A null field is written as nothing and an empty text as "", which
// lets the expected lines tell the two apart. The line ending is left off so that imports() can
// append further columns.
const QByteArray header = "Elokuva,Alkuperäinen,Ohjaaja,Näyttelijät1,Näyttelijät2,Näyttelijät3,Näyttelijät4,Kategoria,"
                          "Kesto,Kuvanlaatu,Numero,Laskuri,ValmVuosi,Valmistusmaa,Lainassa,Päivämäärä,Muuta,sp";

// Runs one import by either of two routes with the same result type, so a test needs only a flag
// to choose. A failure to open the catalogue or to fill the pipe comes back as an error just like
// a refused import.
catalogue::Result<tools::CsvImportReport> importInto(const QString &path, const QByteArray &csv,
                                                     const tools::CsvImportOptions &options, bool asFile = true)
{
    if (asFile)
        return csv_tests::importInto(path, csv, options);
    auto db = transfer::CatalogueConnection::open(path, transfer::OpenMode::CreateIfMissing);
    if (!db)
        return db.error();
    // A file can be read through before the import; standard input, a
    // pipe, cannot.
    int ends[2];
    // The whole text is written before anything reads the pipe, so it has to fit the pipe's
    // buffer; a much longer CSV would block here for good. A short write counts as a failure too.
    // The write end is closed next because the reader sees the end of the data only when no writer
    // is left.
    if (::pipe(ends) != 0 || ::write(ends[1], csv.constData(), size_t(csv.size())) != csv.size())
        return catalogue::StoreError{catalogue::StoreError::Kind::Other, path, 0, QStringLiteral("no pipe")};
    ::close(ends[1]);
    QFile in;
    // With AutoCloseHandle the QFile owns the read end and closes it when it goes out of scope,
    // after the import has returned.
    in.open(ends[0], QIODevice::ReadOnly, QFileDevice::AutoCloseHandle);
    return tools::importCsv(db.value(), in, 0, {}, options);
}

// With no arguments the import works out both settings itself: separator 0 leaves the choice to
// the header line, Detect leaves the character set to the bytes. Both skip options are off, so
// unknown columns and duplicates are stored unless a test asks otherwise.
tools::CsvImportOptions with(char separator = 0, CsvCharset charset = CsvCharset::Detect, bool skipUnknown = false,
                             bool skipDuplicates = false)
{
    tools::CsvImportOptions options;
    options.separator = separator;
    options.charset = charset;
    options.skipUnknownColumns = skipUnknown;
    options.skipDuplicates = skipDuplicates;
    return options;
}

} // namespace

// Qt Test runs each test slot once per row of the slot with the same name plus _data, so a new
// case is normally just a new row. The tests judge the outcome by comparing complete exports,
// which also catches changes to films or columns a case does not mention.
class tst_CsvSpreadsheets : public QObject {
    Q_OBJECT
private slots:
    void imports_data();
    void imports();
    void refusedWithNothingChanged_data();
    void refusedWithNothingChanged();
    void duplicates_data();
    void duplicates();
};

void tst_CsvSpreadsheets::imports_data()
{
    QTest::addColumn<QByteArray>("csv");
    QTest::addColumn<tools::CsvImportOptions>("options");
    QTest::addColumn<bool>("fromPipe");
    // This and the next column hold what the report must say was used, which is a separate matter
    // from what the options asked for.
    QTest::addColumn<char>("separator");
    QTest::addColumn<CsvCharset>("charset");
    QTest::addColumn<QByteArray>("films"); // the export's lines after the header, in a new catalogue
    // Untitled rows are counted and still stored, whereas blank rows are counted and dropped, so
    // only the former appear among the films.
    QTest::addColumn<qint64>("untitled");
    QTest::addColumn<qint64>("blankRows");
    QTest::addColumn<QStringList>("extraColumns");

    // Separators, from the header line or as told
    QTest::newRow("semicolons, as a Finnish spreadsheet writes")
        << QByteArray("Elokuva;Ohjaaja;Numero\r\nAlien;Ridley Scott;5\r\n") << with() << false << ';' << CsvCharset::Utf8
        << QByteArray("\"Alien\",,\"Ridley Scott\",,,,,,,,\"5\",,,,,,,\r\n") << qint64(0) << qint64(0) << QStringList();
    // Lines ending in a bare LF are read as well; the export ends its lines with CRLF regardless.
    QTest::newRow("tabs") << QByteArray("Elokuva\tKesto\nAlien\t117 min\n") << with() << false << '\t'
                          << CsvCharset::Utf8 << QByteArray("\"Alien\",,,,,,,,\"117 min\",,,,,,,,,\r\n") << qint64(0)
                          << qint64(0) << QStringList();
    // The comma occurs only inside a quoted field of a data row, so it neither sways the choice of
    // separator nor splits the field.
    QTest::newRow("commas in a quoted field of a semicolon file")
        << QByteArray("Elokuva;Muuta\r\nAlien;\"kauhu, scifi\"\r\n") << with() << false << ';' << CsvCharset::Utf8
        << QByteArray("\"Alien\",,,,,,,,,,,,,,,,\"kauhu, scifi\",\r\n") << qint64(0) << qint64(0) << QStringList();
    // The unquoted "A, B" stays one title because only the semicolon separates here. The export
    // separates with commas and therefore needs the quotes around it.
    QTest::newRow("semicolon told, commas in the names")
        << QByteArray("Elokuva;Muuta\r\nA, B;x\r\n") << with(';') << false << ';' << CsvCharset::Utf8
        << QByteArray("\"A, B\",,,,,,,,,,,,,,,,\"x\",\r\n") << qint64(0) << qint64(0) << QStringList();

    // Character sets
    QTest::newRow("Windows-1252 file") << QByteArray("Elokuva;Muuta\r\n\xC4\xE4li\xF6t;\x80 9 \x96 hyv\xE4\r\n") << with()
                                       << false << ';' << CsvCharset::Windows1252
                                       << QStringLiteral("\"Ääliöt\",,,,,,,,,,,,,,,,\"€ 9 – hyvä\",\r\n").toUtf8()
                                       << qint64(0) << qint64(0) << QStringList();
    // Everything before the last row is ASCII and so valid UTF-8 as well. Only 0xC5 followed by
    // "s" rules UTF-8 out, so the character set cannot be settled from the first rows. A header
    // with a single column has no separator to find, and the comma is reported.
    QTest::newRow("Windows-1252 only in the last row of a file")
        << QByteArray("Elokuva\r\nA\r\nB\r\n\xC5sa\r\n") << with() << false << ',' << CsvCharset::Windows1252
        << QStringLiteral("\"A\",,,,,,,,,,,,,,,,,\r\n\"B\",,,,,,,,,,,,,,,,,\r\n\"Åsa\",,,,,,,,,,,,,,,,,\r\n").toUtf8()
        << qint64(0) << qint64(0) << QStringList();
    // The same decision without reading ahead through the input: 0xC4 followed by "i" is not valid
    // UTF-8, and the title must still come out as Äiti.
    QTest::newRow("Windows-1252 from standard input") << QByteArray("Elokuva\r\n\xC4iti\r\n") << with() << true << ','
                                                      << CsvCharset::Windows1252
                                                      << QStringLiteral("\"Äiti\",,,,,,,,,,,,,,,,,\r\n").toUtf8()
                                                      << qint64(0) << qint64(0) << QStringList();
    // The bytes C3 A4 are ä in UTF-8 but the two characters Ã and ¤ in Windows-1252. Being told
    // the character set overrides what the bytes look like.
    QTest::newRow("Windows-1252 told, UTF-8 bytes taken as such")
        << QByteArray("Elokuva\r\n\xC3\xA4\r\n") << with(0, CsvCharset::Windows1252) << false << ','
        << CsvCharset::Windows1252 << QStringLiteral("\"Ã¤\",,,,,,,,,,,,,,,,,\r\n").toUtf8() << qint64(0) << qint64(0)
        << QStringList();
    // The mark EF BB BF sits directly before the first column name; taken as part of it, "Kasetin
    // numero" would match nothing. The columns also stand in another order than the catalogue's,
    // so 7 has to reach the 11th field by name and not by position.
    QTest::newRow("UTF-8 with a byte order mark and semicolons")
        << QByteArray("\xEF\xBB\xBFKasetin numero;Elokuva\r\n7;\xC3\x84iti\r\n") << with() << false << ';'
        << CsvCharset::Utf8 << QStringLiteral("\"Äiti\",,,,,,,,,,\"7\",,,,,,,\r\n").toUtf8() << qint64(0) << qint64(0)
        << QStringList();

    // The window's labels as column names, in any letter case, with blanks around
    QTest::newRow("labels of the window")
        << QStringLiteral("Elokuva;Alkuperäinen nimi;Kasetin numero;Valmistumisvuosi;Kuvan laatu;Muuta tietoa;Lainattu;"
                          "Puolinopeus\r\nAlien;Alien;5;1979;hyvä;x;Liisa;1\r\n")
               .toUtf8()
        << with() << false << ';' << CsvCharset::Utf8
        << QStringLiteral("\"Alien\",\"Alien\",,,,,,,,\"hyvä\",\"5\",,\"1979\",,\"Liisa\",,\"x\",1\r\n").toUtf8() << qint64(0)
        << qint64(0) << QStringList();
    // Blanks around a name and its letter case are ignored when it is matched, so " kasetin
    // NUMERO" is still the column Numero.
    QTest::newRow("labels in capitals with blanks") << QByteArray(" ELOKUVA ; kasetin NUMERO\r\nAlien;5\r\n") << with()
                                                     << false << ';' << CsvCharset::Utf8
                                                     << QByteArray("\"Alien\",,,,,,,,,,\"5\",,,,,,,\r\n") << qint64(0)
                                                     << qint64(0) << QStringList();
    // A repeated label fills its columns in order, passing over one the file names outright.
    // Näyttelijät1 takes C, so the two plain labels put A in Näyttelijät2 and B in Näyttelijät3.
    // Lainattu likewise covers two columns, the borrower first and then the date.
    QTest::newRow("a label of four columns, four times")
        << QStringLiteral("Elokuva;Näyttelijät;Näyttelijät;Näyttelijät1;Lainattu;Lainattu\r\nX;A;B;C;Liisa;1.2.2003\r\n").toUtf8()
        << with() << false << ';' << CsvCharset::Utf8
        << QByteArray("\"X\",,,\"C\",\"A\",\"B\",,,,,,,,,\"Liisa\",\"1.2.2003\",,\r\n") << qint64(0) << qint64(0)
        << QStringList();

    // Rows without a title, empty rows, unknown columns
    QTest::newRow("rows without a title are imported and counted")
        << QByteArray("Elokuva;Numero\r\n;1\r\n  ;2\r\n\"\";3\r\nA;4\r\n") << with() << false << ';' << CsvCharset::Utf8
        << QByteArray(",,,,,,,,,,\"1\",,,,,,,\r\n\"  \",,,,,,,,,,\"2\",,,,,,,\r\n\"\",,,,,,,,,,\"3\",,,,,,,\r\n"
                      "\"A\",,,,,,,,,,\"4\",,,,,,,\r\n")
        << qint64(3) << qint64(0) << QStringList();
    // A row is blank when all its fields are empty: two rows of a lone semicolon and one empty
    // line make three. They are not counted as untitled, unlike a row such as ";1" that holds some
    // value.
    QTest::newRow("empty rows at the end are left out")
        << QByteArray("Elokuva;Numero\r\nA;1\r\n;\r\n;\r\n\r\n") << with() << false << ';' << CsvCharset::Utf8
        << QByteArray("\"A\",,,,,,,,,,\"1\",,,,,,,\r\n") << qint64(0) << qint64(3) << QStringList();
    // The unknown column becomes a 19th one after sp, so 18 commas stand before its value.
    QTest::newRow("unknown columns kept") << QByteArray("Elokuva;Arvio\r\nA;5/5\r\n") << with() << false << ';'
                                          << CsvCharset::Utf8 << QByteArray("\"A\",,,,,,,,,,,,,,,,,,\"5/5\"\r\n")
                                          << qint64(0) << qint64(0) << QStringList{"Arvio"};
    // The same file with skipUnknownColumns set: the value is dropped, the film is stored, and the
    // report names no extra column.
    QTest::newRow("unknown columns left out") << QByteArray("Elokuva;Arvio\r\nA;5/5\r\n") << with(0, CsvCharset::Detect, true)
                                              << false << ';' << CsvCharset::Utf8
                                              << QByteArray("\"A\",,,,,,,,,,,,,,,,,\r\n") << qint64(0) << qint64(0)
                                              << QStringList();
}

// Imports into a path where no catalogue exists yet, so the export afterwards holds the row's
// films and nothing else.
void tst_CsvSpreadsheets::imports()
{
    QFETCH(QByteArray, csv);
    QFETCH(tools::CsvImportOptions, options);
    QFETCH(bool, fromPipe);
    QFETCH(char, separator);
    QFETCH(CsvCharset, charset);
    QFETCH(QByteArray, films);
    QFETCH(qint64, untitled);
    QFETCH(qint64, blankRows);
    QFETCH(QStringList, extraColumns);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("videotietokanta.mdb"));

    auto imported = importInto(path, csv, options, !fromPipe);
    // The message argument may be evaluated even when the check passes, so error() is asked for
    // only after a failure.
    QVERIFY2(imported.ok(), imported.ok() ? "" : qPrintable(imported.error().detail));
    QCOMPARE(imported.value().separator, separator);
    QCOMPARE(imported.value().charset, charset);
    QCOMPARE(imported.value().untitled, untitled);
    QCOMPARE(imported.value().blankRows, blankRows);
    QCOMPARE(imported.value().extraColumns, extraColumns);
    // Columns the import added follow the stored ones in the order the report gives them: with
    // Arvio the header ends in ",sp,Arvio".
    const QByteArray columns = extraColumns.isEmpty() ? header : header + ',' + extraColumns.join(u',').toUtf8();
    QCOMPARE(exportOf(path), columns + "\r\n" + films);
}

void tst_CsvSpreadsheets::refusedWithNothingChanged_data()
{
    QTest::addColumn<QByteArray>("csv");
    QTest::addColumn<tools::CsvImportOptions>("options");
    QTest::addColumn<QString>("reason"); // how the error begins
    // The message quotes the header names decoded, so the byte E4 has to appear as ä, and it names
    // the separator that was chosen.
    QTest::newRow("no known column")
        << QByteArray("Nimi;Tekij\xE4\r\nAlien;Scott\r\n") << with()
        << QStringLiteral("Yksikään otsikkorivin sarakkeista (Nimi | Tekijä, erottimena puolipiste) ei ole kortiston "
                          "sarake, joten tiedostoa ei tuotu. Tunnetut sarakkeiden nimet (kirjainkoolla ei ole väliä): "
                          "Elokuva, Alkuperäinen, Ohjaaja,");
    // Read with commas, the header is one column called "Elokuva;Ohjaaja;Numero", which is
    // unknown. A separator that was told is not replaced by a better guess.
    QTest::newRow("a semicolon file read with commas, as told")
        << QByteArray("Elokuva;Ohjaaja;Numero\r\nAlien;Scott;5\r\n") << with(',')
        << QStringLiteral("Yksikään otsikkorivin sarakkeista (Elokuva;Ohjaaja;Numero, erottimena pilkku)");
    // The header counts as row 1, so the bad byte is in row 3. Row 2 is good by itself and must
    // not stay in the catalogue either.
    QTest::newRow("UTF-8 told, Windows-1252 given")
        << QByteArray("Elokuva\r\nA\r\n\xC4iti\r\n") << with(0, CsvCharset::Utf8)
        << QStringLiteral("Rivi 3 ei ole UTF-8-muotoista tekstiä. Anna merkistö valitsimella --merkisto windows-1252.");
    QTest::newRow("a label and a stored name of one column")
        << QByteArray("Elokuva;Numero;Kasetin numero\r\nA;1;2\r\n") << with()
        << QStringLiteral("Sarakkeet Numero ja Kasetin numero ovat tiedostossa sama sarake.");
    // The label stands for four columns; the fifth use finds none free and is refused as a
    // repeated column.
    QTest::newRow("the actors' label once too often")
        << QStringLiteral("Elokuva;Näyttelijät;Näyttelijät;Näyttelijät;Näyttelijät;Näyttelijät\r\nA;1;2;3;4;5\r\n").toUtf8()
        << with() << QStringLiteral("Sarakkeet Näyttelijät ja Näyttelijät ovat tiedostossa sama sarake.");
}

// A file the import cannot read leaves the catalogue exactly as it was: no
// film, and no column of the file's header added to the table.
void tst_CsvSpreadsheets::refusedWithNothingChanged()
{
    QFETCH(QByteArray, csv);
    QFETCH(tools::CsvImportOptions, options);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("videotietokanta.mdb"));
    QVERIFY(legacy_fixtures::makeCatalogue(path, {film(QStringLiteral("Vanha"))}));
    // The export includes the header line, so a column added before the refusal would show up in
    // the comparison as surely as a film would.
    const QByteArray before = exportOf(path);
    auto imported = importInto(path, csv, options);
    QVERIFY(!imported.ok());
    QVERIFY2(imported.error().detail.startsWith(reason), qPrintable(imported.error().detail));
    QCOMPARE(exportOf(path), before);
}

void tst_CsvSpreadsheets::duplicates_data()
{
    QTest::addColumn<QByteArray>("csv");
    QTest::addColumn<bool>("skip");
    QTest::addColumn<qint64>("duplicates");
    QTest::addColumn<QByteArray>("added"); // the export's lines after the two films already there
    // This row has to equal the Alien film that duplicates() puts in the catalogue, in every
    // field; columns the file lacks count as null. Change one only together with the other.
    const QByteArray same = "Elokuva;Ohjaaja;Numero;sp\r\nAlien;Ridley Scott;5;1\r\n";
    QTest::newRow("equal in every field, counted and stored") << same << false << qint64(1)
                                                               << QByteArray("\"Alien\",,\"Ridley Scott\",,,,,,,,\"5\",,,,,,,1\r\n");
    QTest::newRow("equal in every field, left out") << same << true << qint64(1) << QByteArray();
    // The file gives Alkuperäinen as an empty text where the stored film has null, and the two
    // still compare equal.
    QTest::newRow("a null and an empty text alike")
        << QByteArray("Elokuva;Alkuperäinen;Ohjaaja;Numero;sp\r\nAlien;\"\";Ridley Scott;5;1\r\n") << true << qint64(1)
        << QByteArray();
    QTest::newRow("one field apart is no duplicate")
        << QByteArray("Elokuva;Ohjaaja;Numero;sp\r\nAlien;Ridley Scott;6;1\r\n") << true << qint64(0)
        << QByteArray("\"Alien\",,\"Ridley Scott\",,,,,,,,\"6\",,,,,,,1\r\n");
    QTest::newRow("letter case counts") << QByteArray("Elokuva;Ohjaaja;Numero;sp\r\nALIEN;Ridley Scott;5;1\r\n") << true
                                        << qint64(0) << QByteArray("\"ALIEN\",,\"Ridley Scott\",,,,,,,,\"5\",,,,,,,1\r\n");
    // Without an Elokuva column the row has a null title, and matches the stored untitled film
    // with number 9.
    QTest::newRow("an untitled film stored before")
        << QByteArray("Numero\r\n9\r\n") << true << qint64(1) << QByteArray();
    // Rows are compared with the films held before the import, not with each other, so both are
    // stored although skipping is on.
    QTest::newRow("two equal rows of one file are not each other's duplicates")
        << QByteArray("Elokuva\r\nUusi\r\nUusi\r\n") << true << qint64(0)
        << QByteArray("\"Uusi\",,,,,,,,,,,,,,,,,\r\n\"Uusi\",,,,,,,,,,,,,,,,,\r\n");
}

void tst_CsvSpreadsheets::duplicates()
{
    QFETCH(QByteArray, csv);
    QFETCH(bool, skip);
    QFETCH(qint64, duplicates);
    QFETCH(QByteArray, added);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("videotietokanta.mdb"));
    QVERIFY(legacy_fixtures::makeCatalogue(
        path, {film(QStringLiteral("Alien"), {{Field::Ohjaaja, QStringLiteral("Ridley Scott")}, {Field::Numero, QStringLiteral("5")},
                                              {Field::Alkuperainen, QString()}}, 1),
               film(QString(), {{Field::Elokuva, QString()}, {Field::Numero, QStringLiteral("9")}})}));
    const QByteArray before = exportOf(path);
    auto imported = importInto(path, csv, with(0, CsvCharset::Detect, false, skip));
    QVERIFY2(imported.ok(), imported.ok() ? "" : qPrintable(imported.error().detail));
    QCOMPARE(imported.value().duplicates, duplicates);
    // New films are exported after the older ones, so the earlier export plus the added lines is
    // the complete expected text.
    QCOMPARE(exportOf(path), before + added);
}

QTEST_GUILESS_MAIN(tst_CsvSpreadsheets)
#include "tst_csv_spreadsheets.moc"
