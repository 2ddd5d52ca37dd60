// filmikortisto-tyokalu luettelo as a user runs it: each form (text, CSV,
// HTML, PDF) to standard output and to a file, the filter, the sort column by
// the catalogue's column name in any letter case, the reverse order, the
// usage errors, and the catalogue left as it was (a file of the earlier
// version, read without upgrading it).

#include "pdf_tools.h"
#include "program_runs.h"

#include <QCryptographicHash>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

using testing::Run;
using testing::runTool;

namespace {

// An unreadable or absent file gives an empty array rather than an error. A SHA-256 digest has 32
// bytes, so a catalogue that vanished during a case can't be taken for the unchanged one.
QByteArray digest(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256)
                                          : QByteArray();
}

// The 18 columns in the order every CSV case expects them. The names stand unquoted, unlike the
// text values below them, and the bytes are compared as they are, so the final \r\n counts too.
const QByteArray csvHeader = "Elokuva,Alkuperäinen,Ohjaaja,Näyttelijät1,Näyttelijät2,Näyttelijät3,Näyttelijät4,"
                             "Kategoria,Kesto,Kuvanlaatu,Numero,Laskuri,ValmVuosi,Valmistusmaa,Lainassa,Päivämäärä,"
                             "Muuta,sp\r\n";

} // namespace

// QTest calls init() and cleanup() around each data row as well as around each plain test, so
// every run of the tool starts from a fresh copy and ends with the check that the copy is
// unchanged.
class tst_TyokaluLuettelo : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void forms_data();
    void forms();
    void toFiles();
    void pdfNeverToTerminal();
    void usageErrors_data();
    void usageErrors();

private:
    // One directory serves all the cases of the run, so init() has to replace the catalogue that
    // the case before it left here.
    QTemporaryDir dir_;
    QString catalogue_;
    // The digest init() takes of the fresh copy, which cleanup() compares with the file after the
    // case.
    QByteArray before_;
};

// A copy of a catalogue the earlier version wrote, for every case.
void tst_TyokaluLuettelo::init()
{
    catalogue_ = dir_.filePath(QStringLiteral("videotietokanta.mdb"));
    // QFile::copy does not overwrite, so without this the copy would fail from the second case on.
    QFile::remove(catalogue_);
    QVERIFY(QFile::copy(QStringLiteral(SCHEMA_FIXTURES "/versio-1.mdb"), catalogue_));
    // The copy takes over the fixture's permissions. Making it writable means that an unchanged
    // file shows what the command does, and not merely that the file was read-only.
    QFile::setPermissions(catalogue_, QFile::ReadOwner | QFile::WriteOwner);
    before_ = digest(catalogue_);
}

// The command only reads.
void tst_TyokaluLuettelo::cleanup()
{
    // This holds for the usage errors and the PDF cases too, since it runs after every case.
    QCOMPARE(digest(catalogue_), before_);
}

// Each row gives the options after "luettelo" and the bytes expected on standard output. The
// filter "9" in the heading case drops none of the five films, so that row still shows 10 coming
// after 9 and 100 last.
void tst_TyokaluLuettelo::forms_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QByteArray>("expected"); // the whole output, or (for html) a part of it

    // Sorted as text the numbers would run 10, 100, 2, 9; by value they run 2, 9, 9, 10, 100.
    // Empty fields come out with no quotes, and sp is a bare 0 or 1, or nothing when unknown, as
    // for Örkkien yö. The line break inside its Muuta field stays a lone \n within the quotes,
    // while records end in \r\n.
    QTest::newRow("csv by cassette number, numbers by value")
        << QStringList{"--muoto", "csv", "--jarjestys", "numero"}
        << csvHeader
               + "\"Åsa-Nisse\",,\"Ragnar Frisk\",\"John Elfström\",,,,\"Komedia\",\"90 min\",\"Huono\",\"2\",\"0100\","
                 "\"1949\",\"Ruotsi\",,,,0\r\n"
                 "\"Ääni ja vimma\",\"The Sound and the Fury\",\"Martin Ritt\",\"Yul Brynner\",\"Joanne Woodward\",,,"
                 "\"Draama\",\"115 min\",\"Kohtalainen\",\"9\",\"0312\",\"1959\",\"USA\",\"Matti Meikäläinen\","
                 "\"1.2.2024\",,1\r\n"
                 "\"Zorro\",,\"Duccio Tessari\",\"Alain Delon\",,,,\"Seikkailu\",\"120 min\",\"Hyvä\",\"9\",\"1500\","
                 "\"1975\",\"Italia\",,,,1\r\n"
                 "\"Tuntematon sotilas\",,\"Edvin Laine\",\"Kosti Klemelä\",\"Heikki Savolainen\",\"Reino Tolvanen\",,"
                 "\"Sota\",\"175 min\",\"Hyvä\",\"10\",\"0000\",\"1955\",\"Suomi\",,,\"Mustavalkoinen\",0\r\n"
                 "\"Örkkien yö\",,,,,,,\"Kauhu\",,,\"100\",,\"1988\",,,,\"Kaksi\nriviä\",\r\n";
    // The form's name is in capitals here, so the row also shows that --muoto takes any letter
    // case. Only the one matching film follows the header.
    QTest::newRow("csv filtered, Ä finds ä") << QStringList{"--muoto", "CSV", "--suodatin", "ÄÄNI"}
                                             << csvHeader
                                                    + "\"Ääni ja vimma\",\"The Sound and the Fury\",\"Martin Ritt\","
                                                      "\"Yul Brynner\",\"Joanne Woodward\",,,\"Draama\",\"115 min\","
                                                      "\"Kohtalainen\",\"9\",\"0312\",\"1959\",\"USA\","
                                                      "\"Matti Meikäläinen\",\"1.2.2024\",,1\r\n";
    // "o" is in all but Örkkien yö (ö is not o); Ä after Å, backwards. The
    // widest actors are cut at 40 characters, the columns stay aligned.
    QTest::newRow("text, titles backwards in Finnish order, column name in capitals")
        << QStringList{"--jarjestys", "ELOKUVA", "--laskeva", "--suodatin", "o"}
        << QByteArray("Elokuva             Alkuperäinen nimi       Ohjaaja         Näyttelijät                         "
                      "      Kategoria  Valmistumisvuosi  Kasetin numero  Lainattu\n"
                      "Ääni ja vimma       The Sound and the Fury  Martin Ritt     Yul Brynner, Joanne Woodward        "
                      "      Draama     1959              9               Matti Meikäläinen 1.2.2024\n"
                      "Åsa-Nisse                                   Ragnar Frisk    John Elfström                       "
                      "      Komedia    1949              2\n"
                      "Zorro                                       Duccio Tessari  Alain Delon                         "
                      "      Seikkailu  1975              9\n"
                      "Tuntematon sotilas                          Edvin Laine     Kosti Klemelä, Heikki Savolainen, "
                      "Reino…  Sota       1955              10\n");
    // The heading as the list shows it, in any letter case.
    QTest::newRow("text by the heading \"kasetin numero\", numbers by value")
        << QStringList{"--jarjestys", "kasetin NUMERO", "--suodatin", "9"}
        << QByteArray("Elokuva             Alkuperäinen nimi       Ohjaaja         Näyttelijät                         "
                      "      Kategoria  Valmistumisvuosi  Kasetin numero  Lainattu\n"
                      "Åsa-Nisse                                   Ragnar Frisk    John Elfström                       "
                      "      Komedia    1949              2\n"
                      "Ääni ja vimma       The Sound and the Fury  Martin Ritt     Yul Brynner, Joanne Woodward        "
                      "      Draama     1959              9               Matti Meikäläinen 1.2.2024\n"
                      "Zorro                                       Duccio Tessari  Alain Delon                         "
                      "      Seikkailu  1975              9\n"
                      "Tuntematon sotilas                          Edvin Laine     Kosti Klemelä, Heikki Savolainen, "
                      "Reino…  Sota       1955              10\n"
                      "Örkkien yö                                                                                      "
                      "      Kauhu      1988              100\n");
    // Only this part of the page is compared: the filter's paragraph with the count right after
    // it. forms() adds the checks on the film's own cell.
    QTest::newRow("html page, the heading with the filter")
        << QStringList{"--muoto", "html", "--suodatin", "zorro"}
        << QByteArray("<p>Suodatin: zorro</p>\n<p>1 elokuvaa</p>");
}

void tst_TyokaluLuettelo::forms()
{
    QFETCH(QStringList, options);
    QFETCH(QByteArray, expected);
    // The catalogue option goes before the command, and the row's options after it.
    const Run run = runTool(QStringList{"-l", catalogue_, "luettelo"} + options);
    QCOMPARE(run.exitCode, 0);
    // A successful run says nothing on standard error, so a stray warning fails the case.
    QCOMPARE(run.err, QString());
    // The comparison is case-sensitive and looks for a whole argument, so a new HTML row must
    // spell its form "html" in small letters. Spelt otherwise it would go to the exact comparison
    // below.
    if (options.contains(QStringLiteral("html"))) {
        QVERIFY2(run.outBytes.startsWith("<!DOCTYPE html>"), run.outBytes.constData());
        QVERIFY2(run.outBytes.contains(expected), run.outBytes.constData());
        QVERIFY(run.outBytes.contains("<td>Zorro</td>"));
        // The filter was "zorro", so another film's title anywhere on the page would mean that the
        // filter had reached the heading but not the rows.
        QVERIFY(!run.outBytes.contains("Tuntematon"));
    } else {
        QCOMPARE(run.outBytes, expected);
    }
}

// The HTML half comes first because it needs no outside program; the skip below then leaves out
// only the PDF checks.
void tst_TyokaluLuettelo::toFiles()
{
    QTemporaryDir out;
    const QString html = out.filePath(QStringLiteral("luettelo.html"));
    Run run = runTool({"-l", catalogue_, "luettelo", "--muoto", "html", html});
    QCOMPARE(run.exitCode, 0);
    // With a file name given the page goes to the file alone, and standard output stays empty.
    QCOMPARE(run.outBytes, QByteArray());
    QFile page(html);
    QVERIFY(page.open(QIODevice::ReadOnly));
    QVERIFY(page.readAll().contains("<p>5 elokuvaa</p>"));

    // QSKIP returns from the function, so nothing after this point runs without pdftotext.
    if (!testing::havePdfTools())
        QSKIP("pdftotext is not installed (poppler-utils)");
    const QString pdf = out.filePath(QStringLiteral("luettelo.pdf"));
    // Åsa-Nisse has cassette 2 and Örkkien yö 100. By value Åsa-Nisse comes first; as text "100"
    // would come before "2" and turn the two around.
    run = runTool({"-l", catalogue_, "luettelo", "--muoto", "pdf", "--jarjestys", "Numero", pdf});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.err, QString());
    const QString text = testing::pdfText(pdf);
    for (const char *expected : {"Filmikortisto", "5 elokuvaa", "Åsa-Nisse", "Örkkien yö", "Sivu 1"})
        QVERIFY2(text.contains(QString::fromUtf8(expected)), qPrintable(text));
    // The loop above has found both titles, so neither indexOf can be -1 here and the comparison
    // is between real positions.
    QVERIFY(text.indexOf(QStringLiteral("Åsa-Nisse")) < text.indexOf(QStringLiteral("Örkkien yö")));
    // To standard output, the same document.
    run = runTool({"-l", catalogue_, "luettelo", "--muoto", "pdf"});
    QCOMPARE(run.exitCode, 0);
    // Only the signature at the start is checked, as the rest of the stream is not plain text.
    QVERIFY(run.outBytes.startsWith("%PDF-"));
    // The footer names the sort and the filter, and the page of how many.
    run = runTool({"-l", catalogue_, "luettelo", "--muoto", "pdf", "--jarjestys", "Kasetin numero", "--laskeva",
                   "--suodatin", "o", "--korvaa", pdf});
    // The file exists from the earlier run, which is why this one is given --korvaa. The page
    // count below is 1 / 1.
    QCOMPARE(run.exitCode, 0);
    const QString footer = testing::pdfText(pdf);
    QVERIFY2(footer.contains(QStringLiteral("Järjestys: Kasetin numero, laskeva · Suodatin: o")), qPrintable(footer));
    QVERIFY2(footer.contains(QStringLiteral("Sivu 1 / 1")), qPrintable(footer));
}

// A PDF asked for without a file name while standard output is a terminal:
// refused before anything is written there.
void tst_TyokaluLuettelo::pdfNeverToTerminal()
{
    // O_NOCTTY keeps the pseudo-terminal from becoming the controlling terminal of the test
    // itself.
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    QVERIFY(master >= 0);
    // Both calls have to succeed before the other end can be opened, which the child does below.
    QVERIFY(grantpt(master) == 0 && unlockpt(master) == 0);
    // ptsname returns a pointer to a static buffer, so the name is copied, and the lambda then
    // holds a copy of its own.
    const QByteArray terminal = ptsname(master);
    QProcess tool;
    // This runs in the child between fork and exec, after QProcess has set up its pipes. It must
    // therefore keep to async-signal-safe calls such as open and dup2. Only standard output is
    // replaced by the terminal; standard error stays a pipe, which the test reads for the message.
    tool.setChildProcessModifier([terminal] {
        const int slave = ::open(terminal.constData(), O_RDWR | O_NOCTTY);
        if (slave >= 0)
            ::dup2(slave, STDOUT_FILENO);
    });
    tool.start(testing::toolPath(), {"-l", catalogue_, "luettelo", "--muoto", "pdf"});
    QVERIFY(tool.waitForFinished(60'000));
    QCOMPARE(tool.exitCode(), 2);
    QVERIFY2(tool.readAllStandardError().contains("PDF-tulostetta ei kirjoiteta päätteelle"), "no message");
    // Nothing reached the terminal.
    char byte;
    // Without O_NONBLOCK the read below could wait for ever on a terminal to which nothing was
    // written.
    QCOMPARE(::fcntl(master, F_SETFL, O_NONBLOCK), 0);
    // A single byte written by the tool would make this return 1. With nothing to read it returns
    // -1.
    QCOMPARE(::read(master, &byte, 1), ssize_t(-1));
    ::close(master);
}

void tst_TyokaluLuettelo::usageErrors_data()
{
    // Status 2 means that the command line was wrong, and 1 that a well-formed command failed, as
    // with the missing catalogue below.
    QTest::addColumn<QStringList>("arguments"); // after -l CATALOGUE
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message");

    QTest::newRow("unknown form") << QStringList{"luettelo", "--muoto", "xml"} << 2
                                  << QStringLiteral("Tuntematon muoto xml: muoto on teksti, csv, html tai pdf.");
    // The error names every heading and field name the option takes.
    const QString sortable = QStringLiteral(
        "järjestää voi sarakkeiden \"Elokuva\", \"Alkuperäinen nimi\", \"Ohjaaja\", \"Näyttelijät\", "
        "\"Kategoria\", \"Valmistumisvuosi\", \"Kasetin numero\", \"Lainattu\", \"Kesto\", \"Kuvan laatu\", "
        "\"Laskuri\", \"Valmistusmaa\", \"Muuta tietoa\", \"Puolinopeus\", Elokuva, Alkuperäinen, Ohjaaja, "
        "Näyttelijät1, Näyttelijät2, Näyttelijät3, Näyttelijät4, Kategoria, Kesto, Kuvanlaatu, Numero, Laskuri, "
        "ValmVuosi, Valmistusmaa, Lainassa, Päivämäärä, Muuta, sp mukaan.");
    // The quoted names are the 14 headings. The unquoted ones after them are the 18 field names in
    // the order of csvHeader, so a field added to the catalogue changes both texts.
    QTest::newRow("unknown column") << QStringList{"luettelo", "--jarjestys", "Nimi"} << 2
                                    << QStringLiteral("Luettelossa ei ole saraketta Nimi; %1").arg(sortable);
    QTest::newRow("two files") << QStringList{"luettelo", "a.txt", "b.txt"} << 2
                               << QStringLiteral("Komennolle luettelo annettiin liikaa argumentteja.");
    // usageErrors() has already put -l with the good copy in front, so this row also relies on the
    // later -l being the one that counts.
    QTest::newRow("no catalogue") << QStringList{"-l", "puuttuu.mdb", "luettelo"} << 1
                                  << QStringLiteral("Tiedostoa ei ole.");
    QTest::newRow("the list's option on another command") << QStringList{"vie-csv", "--suodatin", "x"} << 2
                                                          << QStringLiteral("Valitsin --suodatin kuuluu komennolle luettelo.");
}

void tst_TyokaluLuettelo::usageErrors()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, message);
    const Run run = runTool(QStringList{"-l", catalogue_} + arguments);
    QCOMPARE(run.exitCode, exitCode);
    // The message is looked for as a part of standard error, so text around it does not matter.
    QVERIFY2(run.err.contains(message), qPrintable(run.err));
    // A refused command leaves standard output empty, so a redirected file would not get half a
    // list.
    QCOMPARE(run.outBytes, QByteArray());
}

// The tool runs as a separate process and no window is opened here, so an application object
// without the GUI is enough.
QTEST_GUILESS_MAIN(tst_TyokaluLuettelo)
#include "tst_tyokalu_luettelo.moc"
