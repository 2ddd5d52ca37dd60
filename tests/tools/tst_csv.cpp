// Tests of the catalogue's CSV form: fields written and read back whole
// (quotes, commas, CR LF, Finnish letters, null apart from the empty text),
// the errors a broken file gives, and whole catalogues exported, imported and
// exported again to the same bytes; an import that fails leaves the catalogue
// as it was.

#include "csv_round_trips.h"
#include "legacy_fixtures.h"

#include <catalogue_connection.h>
#include <csv_codec.h>
#include <csv_transfer.h>
#include <catalogue_store.h>
#include <film_counter.h>
#include <film_list_source.h>

#include <QBuffer>
#include <QTest>

#include <sqlite3.h>

using catalogue::Field;
using csv_tests::exportOf;
using csv_tests::importInto;
using legacy_fixtures::film;
using Fields = std::vector<std::optional<QByteArray>>;

// Fields is the type of a data column, and QtTest hands column values to QFETCH through QMetaType,
// so the type is declared to it here.
Q_DECLARE_METATYPE(Fields)

namespace {

// The films shared by the round trip and the failed import tests. catalogueRoundTripIsByteExact
// expects exactly six of them, so a film added here changes the number there too.
std::vector<catalogue::FilmRecord> trickyFilms()
{
    return {
        film(QStringLiteral("Schindler's List"), {{Field::Muuta, QStringLiteral("Kaksi kasettia, \"osa 1\"\r\nja osa 2")},
                                                   {Field::Lainassa, QString()}}, 1),
        film(QStringLiteral("Äideistä parhain"), {{Field::Alkuperainen, QStringLiteral("Den bästa av mödrar")},
                                                   {Field::Valmistusmaa, QStringLiteral("Suomi/Ruotsi")}}, 0),
        film(QStringLiteral("Ääliöt")),
        film(QStringLiteral("Pitkä"), {{Field::Muuta, QString(3400, QChar(u'å'))}, {Field::Numero, QStringLiteral("12")}}),
        film(QStringLiteral("\"Lainausmerkit\", pilkut"), {{Field::Muuta, QStringLiteral("vain LF\nvain CR\r")}}),
        // U+FEFF inside a value is a character like any other, also at a field's start.
        film(QStringLiteral("\uFEFFAlku"), {{Field::Ohjaaja, QStringLiteral("\uFEFF")}, {Field::Muuta, QStringLiteral("a\uFEFF")}}),
    };
}

} // namespace

// QtTest runs each private slot as a test, except that a slot ending in _data only fills the table
// for the slot of the same name, which then runs once for each row.
class tst_Csv : public QObject {
    Q_OBJECT

private slots:
    void fieldsRoundTrip_data();
    void fieldsRoundTrip();
    void readsOtherWriters_data();
    void readsOtherWriters();
    void brokenFiles_data();
    void brokenFiles();
    void catalogueRoundTripIsByteExact();
    void importsFixtureCsv();
    void failedImportLeavesCatalogue_data();
    void failedImportLeavesCatalogue();
    void importKeepsUnknownColumns();
    void byteOrderMarkOnlyAtFileStart();
    void importedFilmsAreCountedAndSearchable_data();
    void importedFilmsAreCountedAndSearchable();
};

void tst_Csv::fieldsRoundTrip_data()
{
    QTest::addColumn<Fields>("fields");
    QTest::newRow("plain texts") << Fields{QByteArray("a"), QByteArray("b")};
    // A null puts nothing between its commas, so this record both starts and ends with a comma.
    // The reader must still give back three fields, with only the middle one an empty text.
    QTest::newRow("null apart from empty text") << Fields{std::nullopt, QByteArray(""), std::nullopt};
    // The second value is nothing but two quotes. With each one doubled inside an enclosing pair
    // it stands in the file as six quotes in a row.
    QTest::newRow("quotes and commas") << Fields{QByteArray("Schindler's \"List\", osa 1"), QByteArray("\"\"")};
    QTest::newRow("CR LF, lone CR and lone LF inside") << Fields{QByteArray("a\r\nb"), QByteArray("c\rd\ne")};
    QTest::newRow("Finnish and Swedish letters") << Fields{QStringLiteral("Ääliöt – Åsa €").toUtf8()};
    QTest::newRow("one null field") << Fields{std::nullopt, QByteArray("x")};
}

// Writes the same record twice and reads it twice. The second reading shows that the first stopped
// exactly at the record's end and left nothing over for the next.
void tst_Csv::fieldsRoundTrip()
{
    QFETCH(Fields, fields);
    QByteArray text;
    for (int record = 0; record < 2; ++record) {
        for (size_t i = 0; i < fields.size(); ++i) {
            // The comma goes before every field but the first, whether or not the field is null,
            // so the number of fields survives even when the last one is null.
            if (i > 0)
                text.append(',');
            // A null is written as nothing at all, while an empty text still goes through
            // appendQuoted; that is the only difference the reader has to tell them apart.
            if (fields[i])
                csv::appendQuoted(text, fields[i]->constData(), fields[i]->size());
        }
        csv::endRecord(text);
    }
    // The buffer reads straight from text through the pointer, so text must be complete by now and
    // outlive the buffer.
    QBuffer in(&text);
    in.open(QIODevice::ReadOnly);
    csv::Reader reader(in);
    csv::Record record;
    for (int i = 0; i < 2; ++i) {
        // The same Record object is passed in each time, so next must replace its fields; if it
        // appended to them, the second comparison would fail.
        QCOMPARE(reader.next(record), csv::Reader::Outcome::Record);
        QCOMPARE(record, fields);
    }
    // The line end that closes the last record must not count as the start of another, empty one.
    QCOMPARE(reader.next(record), csv::Reader::Outcome::End);
}

void tst_Csv::readsOtherWriters_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<Fields>("first");
    QTest::newRow("LF line ends, bare fields") << QByteArray("a,b\nc,d\n") << Fields{QByteArray("a"), QByteArray("b")};
    // The three bytes of the mark must be gone from the first field, which would otherwise not
    // equal x.
    QTest::newRow("byte order mark") << QByteArray("\xEF\xBB\xBFx,y\r\n") << Fields{QByteArray("x"), QByteArray("y")};
    QTest::newRow("no line end at the end") << QByteArray("x,\"y\"") << Fields{QByteArray("x"), QByteArray("y")};
    // A comma just before the line end still opens a field, and a bare field with nothing in it is
    // null, not an empty text.
    QTest::newRow("empty last field") << QByteArray("x,\r\n") << Fields{QByteArray("x"), std::nullopt};
}

// Only the first record is compared; what follows it in a row's text is there to show where that
// record ends.
void tst_Csv::readsOtherWriters()
{
    QFETCH(QByteArray, text);
    QFETCH(Fields, first);
    QBuffer in(&text);
    in.open(QIODevice::ReadOnly);
    csv::Reader reader(in);
    csv::Record record;
    QCOMPARE(reader.next(record), csv::Reader::Outcome::Record);
    QCOMPARE(record, first);
}

void tst_Csv::brokenFiles_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("error");
    QTest::newRow("quote left open") << QByteArray("a,b\r\n\"c\r\nd,e\r\n")
                                     << QStringLiteral("Rivillä 2 alkanut lainausmerkki jää sulkematta.");
    QTest::newRow("text after the closing quote") << QByteArray("a\r\n\"b\"c\r\n")
                                                  << QStringLiteral("Rivillä 2 on tekstiä lainausmerkkien jälkeen.");
    QTest::newRow("quote inside a bare field") << QByteArray("a\r\nb\"c\r\n")
                                               << QStringLiteral("Rivillä 2 on lainausmerkki kentän keskellä.");
    // Inside quotes a lone CR is part of the value, as fieldsRoundTrip shows; outside them it is
    // an error and does not end the record.
    QTest::newRow("lone CR outside quotes") << QByteArray("a\rb\r\n")
                                            << QStringLiteral("Rivillä 1 on rivinvaihtomerkki CR lainausmerkkien ulkopuolella.");
}

void tst_Csv::brokenFiles()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, error);
    QBuffer in(&text);
    in.open(QIODevice::ReadOnly);
    csv::Reader reader(in);
    csv::Record record;
    csv::Reader::Outcome outcome;
    // Skips the good records before the broken one. A reader that missed the fault would leave the
    // loop with End and fail the comparison below.
    while ((outcome = reader.next(record)) == csv::Reader::Outcome::Record) {
    }
    QCOMPARE(outcome, csv::Reader::Outcome::Error);
    QCOMPARE(reader.errorText(), error);
}

void tst_Csv::catalogueRoundTripIsByteExact()
{
    QTemporaryDir dir;
    const QString first = dir.filePath(QStringLiteral("eka.mdb"));
    const QString second = dir.filePath(QStringLiteral("toka.mdb"));
    QVERIFY(legacy_fixtures::makeCatalogue(first, trickyFilms()));

    const QByteArray exported = exportOf(first);
    QVERIFY(exported.startsWith("Elokuva,Alkuperäinen,Ohjaaja,"));
    // Quotes inside the value are doubled and its CR LF is kept as it is, not turned into a lone
    // LF.
    QVERIFY(exported.contains("\"Kaksi kasettia, \"\"osa 1\"\"\r\nja osa 2\""));
    // Nothing has made the second catalogue yet, so the import has to create it.
    auto imported = importInto(second, exported);
    QVERIFY(imported.ok());
    QCOMPARE(imported.value().films, qint64(6));
    QCOMPARE(exportOf(second), exported);
    // Equal exports alone would not show a value that both of them lose in the same way, so the
    // films themselves are compared with the ones put in.
    QVERIFY(legacy_fixtures::filmsInCatalogue(second) == trickyFilms());
}

void tst_Csv::importsFixtureCsv()
{
    REQUIRE_FIXTURES("jet");
    // Written by another program: LF between records, CR LF inside memos.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("videotietokanta.mdb"));
    auto imported = importInto(path, legacy_fixtures::fileBytes(legacy_fixtures::jetFile(QStringLiteral("videotietokanta-jet4.csv"))));
    // The message may be built even when the import went well, so error() is asked for only when
    // there is one.
    QVERIFY2(imported.ok(), qPrintable(imported.ok() ? QString() : catalogue::describe(imported.error())));
    QVERIFY(legacy_fixtures::filmsInCatalogue(path) == legacy_fixtures::expectedFilms());
}

void tst_Csv::failedImportLeavesCatalogue_data()
{
    QTest::addColumn<QByteArray>("csv");
    QTest::addColumn<QString>("error");
    QTest::newRow("short record after good ones") << QByteArray("Elokuva,sp\r\n\"A\",1\r\n\"B\",0\r\n\"C\"\r\n")
                                                  << QStringLiteral("Rivillä 4 on 1 kenttää, otsikkorivillä 2.");
    QTest::newRow("bytes that are not UTF-8") << QByteArray("Elokuva\r\n\"A\"\r\n\"\xFF\xFE\"\r\n")
                                              << QStringLiteral("Rivi 3 ei ole UTF-8-muotoista tekstiä. Anna merkistö valitsimella --merkisto windows-1252.");
    // ED A0 80 would be U+D800, half of a surrogate pair, which UTF-8 does not allow to be
    // encoded.
    QTest::newRow("an encoded surrogate") << QByteArray("Elokuva,Muuta\r\n\"A\",\"\xED\xA0\x80\"\r\n")
                                          << QStringLiteral("Rivi 2 ei ole UTF-8-muotoista tekstiä. Anna merkistö valitsimella --merkisto windows-1252.");
    // C0 AF is a two-byte form of the slash, whose only valid form is the single byte 2F. It
    // stands in a column the catalogue does not know, so those values must be checked as well.
    QTest::newRow("an overlong encoding in a column of its own")
        << QByteArray("Elokuva,Oma\r\n\"A\",\"x\xC0\xAF\"\r\n") << QStringLiteral("Rivi 2 ei ole UTF-8-muotoista tekstiä. Anna merkistö valitsimella --merkisto windows-1252.");
    // C3 promises a second byte, but the closing quote follows it instead.
    QTest::newRow("a sequence cut short in the flag") << QByteArray("Elokuva,sp\r\n\"A\",\"\xC3\"\r\n")
                                                      << QStringLiteral("Rivi 2 ei ole UTF-8-muotoista tekstiä. Anna merkistö valitsimella --merkisto windows-1252.");
    QTest::newRow("quote left open at the end") << QByteArray("Elokuva\r\n\"A\"\r\n\"B\r\n")
                                                << QStringLiteral("Rivillä 3 alkanut lainausmerkki jää sulkematta.");
    QTest::newRow("empty file") << QByteArray() << QStringLiteral("CSV-tiedosto on tyhjä: siinä ei ole otsikkoriviä.");
    // Column names are compared without regard to case, and the message gives the name as the
    // second one spells it.
    QTest::newRow("a column twice") << QByteArray("Elokuva,elokuva\r\n") << QStringLiteral("Sarake elokuva on tiedostossa kahdesti.");
    // Header names SQLite would refuse in English.
    QTest::newRow("a NUL in a column's name") << QByteArray("Elokuva,ab\0c\r\n\"A\",\"1\"\r\n", 23)
                                              << QStringLiteral("Sarakkeen nimessä ab\\0c on NUL-merkki (merkki 0), jota "
                                                                "sarakkeen nimessä ei voi olla.");
    QTest::newRow("a column named as the internal id")
        << QByteArray("Elokuva,FILMIKORTISTO_ID\r\n\"A\",\"1\"\r\n")
        << QStringLiteral("Sarakkeen nimi FILMIKORTISTO_ID on kortiston oma sisäinen sarake, eikä sen nimistä saraketta "
                          "voi tuoda. Anna sarakkeelle toinen nimi.");
    QByteArray wide = "Elokuva";
    for (int i = 0; i < 2100; ++i)
        wide += ",c" + QByteArray::number(i);
    // The columns c0 to c1980 are 1981, which leaves 18 of the 1999 for the catalogue's own. A new
    // column of its own would move the name in this message.
    QTest::newRow("more columns than a table holds")
        << wide + "\r\n" << QStringLiteral("Kortiston tauluun mahtuu enintään 1999 saraketta; sarake c1981 ja sen jälkeiset "
                                          "eivät enää mahdu.");
}

void tst_Csv::failedImportLeavesCatalogue()
{
    QFETCH(QByteArray, csv);
    QFETCH(QString, error);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("videotietokanta.mdb"));
    QVERIFY(legacy_fixtures::makeCatalogue(path, trickyFilms()));
    // The export holds every film's values as bytes, so comparing it before and after shows a
    // changed, lost or added film alike.
    const QByteArray before = exportOf(path);

    // Read as UTF-8, as a user asks with --merkisto utf-8 (a file that is not
    // UTF-8 is otherwise read as Windows-1252).
    tools::CsvImportOptions utf8;
    utf8.charset = tools::CsvCharset::Utf8;
    auto imported = importInto(path, csv, utf8);
    QVERIFY(!imported.ok());
    QCOMPARE(imported.error().detail, error);
    QCOMPARE(exportOf(path), before);
}

void tst_Csv::importKeepsUnknownColumns()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("videotietokanta.mdb"));
    QVERIFY(legacy_fixtures::makeCatalogue(path, {film(QStringLiteral("Vanha"))}));
    // ELOKUVA and SP must be matched to the known columns despite their case, leaving Hyllypaikka
    // as the only extra one.
    auto imported = importInto(path, "ELOKUVA,Hyllypaikka,SP\r\n\"Uusi\",\"A-3\",-1\r\n");
    QVERIFY(imported.ok());
    QCOMPARE(imported.value().extraColumns, QStringList{QStringLiteral("Hyllypaikka")});
    const QByteArray exported = exportOf(path);
    // The new column comes last. The film that was there before has nothing in it, and the flag
    // given as -1 is written back as 1.
    QVERIFY2(exported.endsWith(",Hyllypaikka\r\n\"Vanha\",,,,,,,,,,,,,,,,,,\r\n\"Uusi\",,,,,,,,,,,,,,,,,1,\"A-3\"\r\n"),
             exported.constData());
    const auto films = legacy_fixtures::filmsInCatalogue(path);
    QCOMPARE(films.size(), size_t(2));
    QCOMPARE(films[1].sp, std::optional<int>(1));
}

void tst_Csv::byteOrderMarkOnlyAtFileStart()
{
    // The file's own mark goes; the same bytes at the start of a bare or a
    // quoted field later on are the character U+FEFF of the value.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("videotietokanta.mdb"));
    // The literals are split after BF because a hex escape takes in every hex digit that follows,
    // and the E of Elokuva and the A of Alku are such digits.
    auto imported = importInto(path, QByteArray("\xEF\xBB\xBF" "Elokuva,Muuta\r\n"
                                                "\xEF\xBB\xBF" "Alku,\"\xEF\xBB\xBF\"\r\n"));
    QVERIFY2(imported.ok(), qPrintable(imported.ok() ? QString() : catalogue::describe(imported.error())));
    // Had the mark stayed on the header, the first name would not match Elokuva and would be
    // listed here as an unknown column.
    QVERIFY(imported.value().extraColumns.isEmpty());
    const auto films = legacy_fixtures::filmsInCatalogue(path);
    QCOMPARE(films.size(), size_t(1));
    QCOMPARE(films[0].text(Field::Elokuva), std::optional<QString>(QStringLiteral("\uFEFFAlku")));
    QCOMPARE(films[0].text(Field::Muuta), std::optional<QString>(QStringLiteral("\uFEFF")));
}

void tst_Csv::importedFilmsAreCountedAndSearchable_data()
{
    QTest::addColumn<int>("filmsBefore");
    // An empty catalogue takes the films without per-film triggers and makes
    // the count and the keys afterwards; a catalogue with films keeps them film by film.
    QTest::newRow("into an empty catalogue") << 0;
    QTest::newRow("after films already there") << 2;
}

void tst_Csv::importedFilmsAreCountedAndSearchable()
{
    QFETCH(int, filmsBefore);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("videotietokanta.mdb"));
    std::vector<catalogue::FilmRecord> before;
    for (int i = 0; i < filmsBefore; ++i)
        before.push_back(film(QStringLiteral("Vanha %1").arg(i)));
    QVERIFY(legacy_fixtures::makeCatalogue(path, before));
    // findNext starts after the current (first) film.
    QVERIFY(importInto(path, "Elokuva,Lainassa\r\n\"Sisko\",\r\n\"Zorro\",\r\n\"Ääliöt\",\"Öhman\"\r\n").ok());

    auto counter = catalogue::FilmCounter::open(path, QStringLiteral("VideoTietokanta"));
    QVERIFY(counter.ok());
    // The three films of the file are added to those already there: 3 in the first row, 5 in the
    // second.
    QCOMPARE(counter.value()->recordCount().value(), qint64(filmsBefore + 3));
    auto opened = catalogue::CatalogueStore::open(path);
    QVERIFY(opened.ok());
    QVERIFY(opened.value()->findNext(u"elokuva", QStringLiteral("zorro")).ok());
    // A search that finds nothing can still be ok, so noMatch is asked separately.
    QVERIFY(!opened.value()->noMatch());
    QCOMPARE(opened.value()->loaded().shown(Field::Elokuva), QStringLiteral("Zorro"));
    // The search goes on from Zorro, and it must fold case beyond ASCII for ÖHMAN to meet Öhman.
    QVERIFY(opened.value()->findNext(u"lainassa", QStringLiteral("ÖHMAN")).ok());
    QVERIFY(!opened.value()->noMatch());
    QCOMPARE(opened.value()->loaded().shown(Field::Elokuva), QStringLiteral("Ääliöt"));

    // The film list's filter index and sort keys hold the imported films too.
    auto list = catalogue::FilmListSource::open(path);
    QVERIFY(list.ok());
    // Runs one search to its end and returns the titles in list order. A failed step returns a
    // text in their place, so that the comparison shows which step it was.
    auto titles = [&](const QString &filter) {
        QStringList found;
        std::vector<qint64> ids;
        if (!list.value()->start({0, false}, filter).ok())
            return QStringList{QStringLiteral("start failed")};
        // A false value means there is more to find. The loop is also entered on a failure, so
        // that the check inside can report it, and value() is not asked of a failed result.
        for (auto done = list.value()->findMore(ids, 1000); !done.ok() || !done.value();
             done = list.value()->findMore(ids, 1000)) {
            if (!done.ok())
                return QStringList{QStringLiteral("find failed")};
        }
        for (qint64 id : ids)
            found << list.value()->film(id).value()->shown(Field::Elokuva);
        return found;
    };
    // The filter is in capitals and matches the middle of the title, so neither case nor position
    // in the word may matter.
    QCOMPARE(titles(QStringLiteral("LIÖ")), QStringList{QStringLiteral("Ääliöt")});
    // Finnish order puts Ä after Z; sorting by bare letters without their dots would bring Ääliöt
    // first.
    QStringList sorted{QStringLiteral("Sisko"), QStringLiteral("Zorro"), QStringLiteral("Ääliöt")};
    // Each title goes in at place 1, right after Sisko, so counting down leaves them rising: Vanha
    // 1 goes in first, then Vanha 0 ahead of it. With no films before, the list stays as it is.
    for (int i = filmsBefore - 1; i >= 0; --i)
        sorted.insert(1, QStringLiteral("Vanha %1").arg(i));
    QCOMPARE(titles(QString()), sorted);
}

// The guiless form makes a QCoreApplication, so the test runs without a display.
QTEST_GUILESS_MAIN(tst_Csv)
#include "tst_csv.moc"
