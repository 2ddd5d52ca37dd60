// The help command: it starts the viewer with the help file as its one
// argument, once a use and without a shell; when the viewer or the file is
// missing or the start fails, a beep and a Finnish message. The running
// program's installation puts the viewer beside it and the file among its
// data.

#include "fake_desktop.h"
#include "help_command.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using testing::DesktopCall;

namespace {

// A program folder inside a fresh temporary folder.
struct ProgramDir {
    explicit ProgramDir(const QString &name = QStringLiteral("bin"))
        : path(QDir(dir.path()).filePath(name))
    {
        QDir().mkpath(path);
    }
    QTemporaryDir dir;
    QString path;
    QString viewer() const { return QDir(path).filePath(QStringLiteral("filmikortisto-ohje")); }
    QString file() const { return QDir(path).filePath(QStringLiteral("filmikortisto.html")); }

    void addViewer(bool executable) const
    {
        QFile f(viewer());
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\n");
        f.close();
        if (executable)
            QVERIFY(f.setPermissions(f.permissions() | QFile::ExeOwner | QFile::ExeUser));
    }
    void addFile() const
    {
        QFile f(file());
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("<html><title>Ohje</title></html>");
    }
};

} // namespace

class TestHelpCommand : public QObject {
    Q_OBJECT

private slots:
    void startsViewerWithFileEachUse();
    void pathWithBlanksIsOneArgument();
    void reportsWhatIsMissing_data();
    void reportsWhatIsMissing();
    void findsViewerAndFileOfTheInstallation();
};

void TestHelpCommand::startsViewerWithFileEachUse()
{
    ProgramDir program;
    program.addViewer(true);
    program.addFile();
    testing::FakeDesktop desktop;

    help::helpCommand(desktop, program.viewer(), program.file());
    help::helpCommand(desktop, program.viewer(), program.file());

    const DesktopCall start{DesktopCall::Start, program.viewer(), 0, QString(), {program.file()}};
    QCOMPARE(desktop.calls, (QList<DesktopCall>{start, start}));
}

// The paths go to the viewer as they are, never through a shell.
void TestHelpCommand::pathWithBlanksIsOneArgument()
{
    ProgramDir program(QStringLiteral("Omat ohjelmat; rm -rf"));
    program.addViewer(true);
    program.addFile();
    testing::FakeDesktop desktop;

    help::helpCommand(desktop, program.viewer(), program.file());

    const DesktopCall start{DesktopCall::Start, program.viewer(), 0, QString(), {program.file()}};
    QCOMPARE(desktop.calls, QList<DesktopCall>{start});
}

void TestHelpCommand::reportsWhatIsMissing_data()
{
    QTest::addColumn<bool>("viewer");
    QTest::addColumn<bool>("executable");
    QTest::addColumn<bool>("file");
    QTest::addColumn<bool>("startSucceeds");
    QTest::addColumn<bool>("tried");        // a start was asked for
    QTest::addColumn<QString>("firstLine"); // the second line names the missing path
    QTest::addColumn<bool>("namesViewer");

    QTest::newRow("no viewer") << false << false << true << true << false
                               << "Ohjeen näyttävää ohjelmaa ei löytynyt:" << true;
    QTest::newRow("viewer not executable") << true << false << true << true << false
                                           << "Ohjeen näyttävää ohjelmaa ei löytynyt:" << true;
    QTest::newRow("no help file") << true << true << false << true << false
                                  << "Ohjetiedostoa ei löytynyt:" << false;
    QTest::newRow("neither: the viewer is named") << false << false << false << true << false
                                                  << "Ohjeen näyttävää ohjelmaa ei löytynyt:" << true;
    QTest::newRow("start fails") << true << true << true << false << true
                                 << "Ohjeen näyttävää ohjelmaa ei voitu käynnistää:" << true;
}

void TestHelpCommand::reportsWhatIsMissing()
{
    QFETCH(bool, viewer);
    QFETCH(bool, executable);
    QFETCH(bool, file);
    QFETCH(bool, startSucceeds);
    QFETCH(bool, tried);
    QFETCH(QString, firstLine);
    QFETCH(bool, namesViewer);

    ProgramDir program;
    if (viewer)
        program.addViewer(executable);
    if (file)
        program.addFile();
    testing::FakeDesktop desktop;
    desktop.startSucceeds = startSucceeds;

    help::helpCommand(desktop, program.viewer(), program.file());

    QCOMPARE(desktop.callsOf(DesktopCall::Start).size(), tried ? 1 : 0);
    const QList<DesktopCall> told = desktop.callsOf(DesktopCall::Message);
    QCOMPARE(told.size(), 1);
    QVERIFY(desktop.everyBoxAfterBeep());
    QCOMPARE(desktop.calls.last().kind, DesktopCall::Message);
    QCOMPARE(told[0].text, firstLine + QChar(13) + (namesViewer ? program.viewer() : program.file()));
    QCOMPARE(told[0].code, 64);
    QCOMPARE(told[0].title, QStringLiteral("Ohje"));
}

// The build tree is laid out as an installation: the viewer beside the
// programs it builds (this test included), the file in share/filmikortisto.
void TestHelpCommand::findsViewerAndFileOfTheInstallation()
{
    testing::FakeDesktop desktop;
    help::helpCommand(desktop);
    const QDir bin(QCoreApplication::applicationDirPath());
    const DesktopCall start{DesktopCall::Start, bin.filePath(QStringLiteral("filmikortisto-ohje")), 0, QString(),
                            {QDir::cleanPath(bin.filePath(QStringLiteral("../share/filmikortisto/filmikortisto.html")))}};
    QCOMPARE(desktop.calls, QList<DesktopCall>{start});
}

QTEST_GUILESS_MAIN(TestHelpCommand)
#include "tst_help_command.moc"
