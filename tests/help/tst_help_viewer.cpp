// The real help viewer, run as the program runs it: it opens the help file
// that the build put among the program's data, shows it under a Finnish title, and
// refuses a file it cannot read; its --help and --version need no display. The help file itself must cover what the
// user does with the program.

#include "program_runs.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString viewerTitle = QStringLiteral("Filmikortiston ohje");

QString binFile(const char *name)
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(QString::fromLatin1(name));
}

QString helpFile()
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../share/filmikortisto/filmikortisto.html"));
}

using testing::Run;

// Runs the viewer with --check, which shows the file, writes what it shows
// and quits.
Run runViewer(const QStringList &arguments)
{
    return testing::runProgram(binFile("filmikortisto-ohje"), QStringList{QStringLiteral("--check")} + arguments, {},
                               {{QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen")}});
}

} // namespace

class TestHelpViewer : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void showsTheHelpFile();
    void helpCovers_data();
    void helpCovers();
    void helpAvoids_data();
    void helpAvoids();
    void refusesWhatItCannotOpen_data();
    void refusesWhatItCannotOpen();
    void commandLineWithoutADisplay_data();
    void commandLineWithoutADisplay();

private:
    Run shown_;
};

void TestHelpViewer::initTestCase()
{
    shown_ = runViewer({helpFile()});
}

void TestHelpViewer::showsTheHelpFile()
{
    QCOMPARE(shown_.exitCode, 0);
    const QStringList lines = shown_.out.split(QLatin1Char('\n'));
    QVERIFY2(lines.size() > 20, qPrintable(shown_.out + shown_.err));
    QCOMPARE(lines[0], viewerTitle); // the window's title
    QCOMPARE(lines[1], viewerTitle); // the document's title: the file was read as UTF-8 HTML
    QVERIFY(!shown_.out.contains(QLatin1String("<p>")));
}

void TestHelpViewer::helpCovers_data()
{
    QTest::addColumn<QString>("words");

    // Browsing, editing, storing.
    QTest::newRow("the navigator") << "selaimella";
    QTest::newRow("changes stored on moving") << "muutokset tallentuvat";
    QTest::newRow("closing the window stores like Quit") << "muutokset tallennetaan ensin";
    QTest::newRow("pasting with Shift+Insert") << "<b>Shift+Insert</b>";
    QTest::newRow("dialogs' own Peru") << "<b>Peru</b>";
    // New, Add, Cancel, Delete.
    QTest::newRow("Uusi") << "Uusi</b> (Alt+U)";
    QTest::newRow("Lisää") << "Lisää</b> (Alt+L)";
    QTest::newRow("Peruuta and Esc") << "Peruuta</b> (Alt+P tai Esc)";
    QTest::newRow("Poista and its question") << "Poistetaanko elokuva";
    QTest::newRow("title required") << "Syötä elokuvan nimi ja paina Lisää.";
    // Search.
    QTest::newRow("F3") << "F3";
    QTest::newRow("F4") << "F4";
    QTest::newRow("right-click menu") << "hiiren oikealla painikkeella";
    QTest::newRow("whole field must match") << "Kentän koko sisällön";
    QTest::newRow("search starts after the current film") << "seuraavasta elokuvasta";
    // The nine search fields with their shortcuts.
    QTest::newRow("Alkuperäinen nimi") << "Alkuperäinen nimi</td><td>Ctrl+A";
    QTest::newRow("Elokuva") << "Elokuva</td><td>Ctrl+E";
    QTest::newRow("Kategoria") << "Kategoria</td><td>Ctrl+K";
    QTest::newRow("Kasetin numero") << "Kasetin numero</td><td>Ctrl+U";
    QTest::newRow("Lainattu") << "Lainattu</td><td>Ctrl+L";
    QTest::newRow("Näyttelijä") << "Näyttelijä</td><td>Ctrl+N";
    QTest::newRow("Ohjaaja") << "Ohjaaja</td><td>Ctrl+O";
    QTest::newRow("Valmistumisvuosi") << "Valmistumisvuosi</td><td>Ctrl+V";
    QTest::newRow("Valmistusmaa") << "Valmistusmaa</td><td>Ctrl+M";
    // Printing, styles, help, quitting.
    QTest::newRow("Tulosta") << "Tulosta</b> (Alt+T)";
    QTest::newRow("printer setup") << "Kirjoittimen Asetukset";
    QTest::newRow("LP and SP") << "<b>LP</b>";
    QTest::newRow("styles by double click") << "Kaksoisnapsauta ikkunan taustaa";
    QTest::newRow("Oletus") << "<b>Oletus</b>";
    QTest::newRow("Ctrl+H") << "Ctrl+H";
    QTest::newRow("Lopeta") << "Lopeta</b> (Ctrl+Q)";
    // The catalogue file and the command-line tool.
    QTest::newRow("any letter case") << "<b>Videotietokanta.MDB</b>";
    QTest::newRow("original kept as .jet") << "<b>.jet</b>";
    // Loans.
    QTest::newRow("Lainat and its key") << "<b>Lainat…</b> (Ctrl+B)";
    QTest::newRow("Palautettu keeps the loan") << "laina säilyy kortistossa historiana";
    QTest::newRow("the loan period") << "oletus 30 päivää";
    QTest::newRow("the reminder turned off") << "Muistuta myöhässä olevista lainoista käynnistettäessä";
    for (const char *command : {"tuo-access", "vie-csv", "tuo-csv", "lainat", "tarkista", "varmuuskopioi",
                                "palautettu 12", "lainaa 12"})
        QTest::newRow(command) << QStringLiteral("<code>filmikortisto-tyokalu %1").arg(QLatin1String(command));
}

void TestHelpViewer::helpAvoids_data()
{
    QTest::addColumn<QString>("words");
    // Buttons are named as the user sees them: Qt's Finnish dialogs say Peru.
    QTest::newRow("Cancel") << "Cancel";
    // Closing the window stores like Quit.
    QTest::newRow("closing loses changes") << "eivät tallennu";
    QTest::newRow("closing without storing") << "tallentamatta";
}

void TestHelpViewer::helpAvoids()
{
    QFETCH(QString, words);
    QFile file(helpFile());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY2(!QString::fromUtf8(file.readAll()).contains(words), qPrintable(words));
}

// Looked for in the HTML, so that a row can name the key beside its item.
void TestHelpViewer::helpCovers()
{
    QFETCH(QString, words);
    QFile file(helpFile());
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(file.readAll());
    QVERIFY2(html.contains(words), qPrintable(words));
}

void TestHelpViewer::refusesWhatItCannotOpen_data()
{
    QTest::addColumn<bool>("giveFile");
    QTest::newRow("missing file") << true;
    QTest::newRow("no file given") << false;
}

void TestHelpViewer::refusesWhatItCannotOpen()
{
    QFETCH(bool, giveFile);
    QTemporaryDir dir;
    const QString missing = dir.filePath(QStringLiteral("filmikortisto.html"));
    const Run run = runViewer(giveFile ? QStringList{missing} : QStringList{});
    QVERIFY(run.exitCode > 0);
    QVERIFY(run.out.isEmpty());
    if (giveFile)
        QVERIFY2(run.err.contains(QStringLiteral("Ohjetiedostoa %1 ei voitu avata.").arg(missing)), qPrintable(run.err));
    else
        QVERIFY2(run.err.contains(QLatin1String("Anna ohjetiedosto")), qPrintable(run.err));
}

void TestHelpViewer::commandLineWithoutADisplay_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("out"); // the first line of stdout
    QTest::addColumn<QString>("err"); // the first line of stderr

    const QString usage = QStringLiteral("Käyttö: filmikortisto-ohje [valitsimet] TIEDOSTO");
    QTest::newRow("--help") << QStringList{"--help"} << 0 << usage << "";
    QTest::newRow("-h with a file") << QStringList{"-h", "ohje.html"} << 0 << usage << "";
    QTest::newRow("--version") << QStringList{"--version"} << 0 << "filmikortisto-ohje 1.1" << "";
    QTest::newRow("a toolkit option and --version") << QStringList{"-platform", "xcb", "--version"} << 0
                                                    << "filmikortisto-ohje 1.1" << "";
    QTest::newRow("unknown option") << QStringList{"--hups", "ohje.html"} << 2 << ""
                                    << "filmikortisto-ohje: Tuntematon valitsin ”hups”.";
}

// Run from a terminal with no display, as a user may run it: no window
// system is touched before these are answered.
void TestHelpViewer::commandLineWithoutADisplay()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, out);
    QFETCH(QString, err);

    QProcess viewer;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(QString::fromLatin1(name));
    viewer.setProcessEnvironment(env);
    viewer.start(binFile("filmikortisto-ohje"), arguments);
    QVERIFY(viewer.waitForFinished(30'000));
    const QString stdOut = QString::fromUtf8(viewer.readAllStandardOutput());
    const QString stdErr = QString::fromUtf8(viewer.readAllStandardError());
    QCOMPARE(viewer.exitStatus(), QProcess::NormalExit);
    QVERIFY2(viewer.exitCode() == exitCode, qPrintable(stdErr));
    QCOMPARE(stdOut.section(QLatin1Char('\n'), 0, 0), out);
    QCOMPARE(stdErr.section(QLatin1Char('\n'), 0, 0), err);
    if (exitCode == 2)
        QCOMPARE(stdErr.section(QLatin1Char('\n'), 1, 1), QStringLiteral("Ohje: filmikortisto-ohje --help"));
}

QTEST_GUILESS_MAIN(TestHelpViewer)
#include "tst_help_viewer.moc"
