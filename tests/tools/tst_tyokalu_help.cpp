// The tool's help as a user reads it on a terminal: each command's own help,
// a usage line that names the tool by its name however it was started, and
// the progress line erased before the result is printed.

#include "legacy_fixtures.h"
#include "program_runs.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <pty.h>
#include <unistd.h>

namespace {

using testing::Run;

// Runs the tool with stdout and stderr on one pseudo-terminal, as in a
// terminal window, and returns everything the terminal received.
QByteArray runOnTerminal(const QStringList &arguments, const QString &folder)
{
    int terminal = -1;
    int side = -1;
    if (::openpty(&terminal, &side, nullptr, nullptr, nullptr) != 0)
        return {};
    QProcess tool;
    tool.setWorkingDirectory(folder);
    tool.setChildProcessModifier([side] {
        ::dup2(side, STDOUT_FILENO);
        ::dup2(side, STDERR_FILENO);
    });
    tool.start(testing::toolPath(), arguments);
    tool.waitForFinished(60'000);
    ::fcntl(terminal, F_SETFL, O_NONBLOCK);
    QByteArray seen;
    char buffer[4096];
    for (ssize_t n; (n = ::read(terminal, buffer, sizeof buffer)) > 0;)
        seen.append(buffer, n);
    ::close(side);
    ::close(terminal);
    return seen;
}

} // namespace

class TestTyokaluHelp : public QObject {
    Q_OBJECT

private slots:
    void commandHelp_data();
    void commandHelp();
    void usageNamesTheTool_data();
    void usageNamesTheTool();
    void progressLineGoesBeforeTheResult();
    void helpFitsEightyColumns_data();
    void helpFitsEightyColumns();
};

void TestTyokaluHelp::commandHelp_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("usage"); // the first line of stdout, or the start of stderr

    QTest::newRow("vie-csv --help") << QStringList{"vie-csv", "--help"} << 0
                                    << "Käyttö: filmikortisto-tyokalu [valitsimet] vie-csv [TIEDOSTO] [--korvaa]";
    QTest::newRow("--help before the command") << QStringList{"--help", "tuo-csv"} << 0
                                               << "Käyttö: filmikortisto-tyokalu [valitsimet] tuo-csv TIEDOSTO";
    QTest::newRow("-h with a catalogue") << QStringList{"-l", "muu.mdb", "tarkista", "-h"} << 0
                                         << "Käyttö: filmikortisto-tyokalu [valitsimet] tarkista";
    QTest::newRow("a command with a target") << QStringList{"varmuuskopioi", "--help"} << 0
                                             << "Käyttö: filmikortisto-tyokalu [valitsimet] varmuuskopioi KOHDE [--korvaa]";
    QTest::newRow("a film's versions") << QStringList{"versiot", "--help"} << 0
                                       << "Käyttö: filmikortisto-tyokalu [valitsimet] versiot [TUNNUS]";
    QTest::newRow("a version restored") << QStringList{"palauta-versio", "--help"} << 0
                                        << "Käyttö: filmikortisto-tyokalu [valitsimet] palauta-versio VERSIO";
    QTest::newRow("unknown command") << QStringList{"hups", "--help"} << 2
                                     << "filmikortisto-tyokalu: Tuntematon komento hups.";
}

void TestTyokaluHelp::commandHelp()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, usage);
    QTemporaryDir dir;
    const Run run = testing::runTool(arguments, dir.path());
    QCOMPARE(run.exitCode, exitCode);
    if (exitCode != 0) {
        QVERIFY2(run.err.startsWith(usage), qPrintable(run.err));
        return;
    }
    const QStringList lines = run.out.split(QLatin1Char('\n'));
    QCOMPARE(lines.value(0).section(QStringLiteral(" ["), 0, 1), usage.section(QStringLiteral(" ["), 0, 1));
    QVERIFY2(lines.value(0).startsWith(usage), qPrintable(lines.value(0)));
    // What the command does, then the options it takes; the other commands
    // are not listed.
    QVERIFY(lines.value(2).size() > 20);
    QVERIFY(run.out.contains(QStringLiteral("-l, --kortisto, --luettelo <tiedosto>")));
    QVERIFY(!run.out.contains(QStringLiteral("Komennot:")));
    for (const QString &line : lines)
        QVERIFY2(line.size() <= 80, qPrintable(line));
    QVERIFY(run.err.isEmpty());
    // Help touches no file.
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
}

void TestTyokaluHelp::usageNamesTheTool_data()
{
    QTest::addColumn<QString>("program");
    const QFileInfo tool(testing::toolPath());
    QTest::newRow("by its absolute path") << tool.absoluteFilePath();
    QTest::newRow("through a folder's ..") << tool.absolutePath() + QStringLiteral("/../bin/") + tool.fileName();
}

void TestTyokaluHelp::usageNamesTheTool()
{
    QFETCH(QString, program);
    const Run run = testing::runProgram(program, {QStringLiteral("--help")}, QDir::tempPath());
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out.section(QLatin1Char('\n'), 0, 0),
             QStringLiteral("Käyttö: filmikortisto-tyokalu [valitsimet] komento [argumentit...]"));
}

// On a terminal the progress line and the result share the screen: the line
// must be erased before the result, and the result must not be erased after.
void TestTyokaluHelp::progressLineGoesBeforeTheResult()
{
    QTemporaryDir dir;
    QVERIFY(legacy_fixtures::makeCatalogue(dir.filePath(QStringLiteral("videotietokanta.mdb")),
                                           {legacy_fixtures::film(QStringLiteral("Amélie")),
                                            legacy_fixtures::film(QStringLiteral("Sisko"))}));
    const QByteArray seen = runOnTerminal({QStringLiteral("vie-csv"), QStringLiteral("elokuvat.csv")}, dir.path());
    const QByteArray erase = "\r\033[K";
    const qsizetype progress = seen.indexOf("Viedään");
    const qsizetype result = seen.indexOf("Kortisto ");
    QVERIFY2(progress >= 0 && result > progress, seen.constData());
    QVERIFY2(seen.mid(progress, result - progress).endsWith(erase), seen.constData());
    QVERIFY2(!seen.mid(result).contains(erase), seen.constData());
    QVERIFY(seen.endsWith("elokuvat.csv.\r\n"));
}

void TestTyokaluHelp::helpFitsEightyColumns_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("the tool") << QStringList{"--help"};
    // The longest usage lines and descriptions.
    for (const char *command : {"tuo-access", "tuo-csv", "varmuuskopioi", "poistetut", "tyhjenna-poistetut", "luettelo",
                                "kasetit", "kasetti", "versiot", "palauta-versio"})
        QTest::newRow(command) << QStringList{QString::fromLatin1(command), QStringLiteral("--help")};
}

// A terminal of 80 columns shows every line whole.
void TestTyokaluHelp::helpFitsEightyColumns()
{
    QFETCH(QStringList, arguments);
    const Run run = testing::runTool(arguments, QDir::tempPath());
    QCOMPARE(run.exitCode, 0);
    for (const QString &line : run.out.split(QLatin1Char('\n')))
        QVERIFY2(line.size() <= 80, qPrintable(line));
}

QTEST_GUILESS_MAIN(TestTyokaluHelp)
#include "tst_tyokalu_help.moc"
