// The program's command line, run as a user runs it from a terminal with no
// display: --help and --version print and end with 0 without a window and
// without touching a file; a wrong command line ends with 2 and a Finnish
// message on stderr, also before any file is looked at.

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

class CommandLine : public QObject {
    Q_OBJECT
private slots:
    void endsWithoutAWindow_data();
    void endsWithoutAWindow();
};

void CommandLine::endsWithoutAWindow_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("out"); // the first line of stdout
    QTest::addColumn<QString>("err"); // the first line of stderr

    QTest::newRow("--help") << QStringList{"--help"} << 0 << "Käyttö: filmikortisto [valitsimet] [KORTISTO]" << "";
    QTest::newRow("-h with a catalogue") << QStringList{"-h", "muu.mdb"} << 0
                                         << "Käyttö: filmikortisto [valitsimet] [KORTISTO]" << "";
    QTest::newRow("--version") << QStringList{"--version"} << 0 << "Filmikortisto 1.1" << "";
    QTest::newRow("-v") << QStringList{"-v"} << 0 << "Filmikortisto 1.1" << "";
    QTest::newRow("unknown option") << QStringList{"--hups"} << 2 << ""
                                    << "filmikortisto: Tuntematon valitsin ”hups”.";
    QTest::newRow("unknown option with a catalogue") << QStringList{"kortisto.mdb", "-x"} << 2 << ""
                                                     << "filmikortisto: Tuntematon valitsin ”x”.";
    QTest::newRow("two catalogues") << QStringList{"a.mdb", "b.mdb"} << 2 << ""
                                    << "filmikortisto: Anna vain yksi kortisto.";
    // The toolkit's own options are the window's to take, not mistakes.
    QTest::newRow("a toolkit option and --version") << QStringList{"-platform", "offscreen", "--version"} << 0
                                                    << "Filmikortisto 1.1" << "";
    QTest::newRow("toolkit options before a catalogue") << QStringList{"-style", "fusion", "-reverse", "-h", "muu.mdb"}
                                                        << 0 << "Käyttö: filmikortisto [valitsimet] [KORTISTO]" << "";
    QTest::newRow("a toolkit option's value is no catalogue") << QStringList{"-display", ":0", "a.mdb", "b.mdb"} << 2
                                                              << "" << "filmikortisto: Anna vain yksi kortisto.";
}

void CommandLine::endsWithoutAWindow()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, out);
    QFETCH(QString, err);

    QTemporaryDir dir;
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(QString::fromLatin1(name));
    program.setProcessEnvironment(env);
    program.setWorkingDirectory(dir.path());
    program.start(QStringLiteral(FILMIKORTISTO_PROGRAM), arguments);
    QVERIFY(program.waitForFinished(30'000));
    const QString stdOut = QString::fromUtf8(program.readAllStandardOutput());
    const QString stdErr = QString::fromUtf8(program.readAllStandardError());
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QVERIFY2(program.exitCode() == exitCode, qPrintable(stdErr));
    QCOMPARE(stdOut.section(QLatin1Char('\n'), 0, 0), out);
    QCOMPARE(stdErr.section(QLatin1Char('\n'), 0, 0), err);
    if (exitCode == 2)
        QCOMPARE(stdErr.section(QLatin1Char('\n'), 1, 1), QStringLiteral("Ohje: filmikortisto --help"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
}

QTEST_GUILESS_MAIN(CommandLine)
#include "tst_command_line.moc"
