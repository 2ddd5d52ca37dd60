// The installation's layout: the user commands in bin/, the Access reader
// among the helpers in libexec/filmikortisto/, the help file in
// share/filmikortisto/, each found from the folder of the running program.
// The build is installed with cmake --install into scratch folders, under a
// prefix of its own and under /usr and /opt/filmikortisto through DESTDIR, and
// the installed programs are run there: the tool finds its reader and the
// viewer shows the installed help file.

#include "installed_files.h"
#include "legacy_fixtures.h"

#include <QDir>
#include <QDirIterator>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

struct Run {
    int exitCode = -1;
    QString out;
    QString err;
};

Run run(const QString &program, const QStringList &arguments, const QString &folder,
        const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment())
{
    QProcess process;
    process.setWorkingDirectory(folder);
    process.setProcessEnvironment(env);
    process.start(program, arguments);
    if (!process.waitForFinished(120000)) {
        process.kill();
        process.waitForFinished();
    }
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()), QString::fromUtf8(process.readAllStandardError())};
}

// Every file under root, relative to it, sorted.
QStringList filesUnder(const QString &root)
{
    QStringList files;
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(root).relativeFilePath(it.next());
    files.sort();
    return files;
}

} // namespace

class TestInstallation : public QObject {
    Q_OBJECT

private slots:
    void layoutAroundThePrograms_data();
    void layoutAroundThePrograms();
    void installedUnder_data();
    void installedUnder();
};

void TestInstallation::layoutAroundThePrograms_data()
{
    QTest::addColumn<QString>("programs");
    QTest::addColumn<QString>("helpers");
    QTest::addColumn<QString>("data");

    QTest::newRow("/usr") << "/usr/bin" << "/usr/libexec/filmikortisto" << "/usr/share/filmikortisto";
    QTest::newRow("/opt") << "/opt/filmikortisto/bin" << "/opt/filmikortisto/libexec/filmikortisto"
                          << "/opt/filmikortisto/share/filmikortisto";
    QTest::newRow("trailing slash") << "/usr/local/bin/" << "/usr/local/libexec/filmikortisto"
                                    << "/usr/local/share/filmikortisto";
    QTest::newRow("dots in the path") << "/home/a/../b/bin/." << "/home/b/libexec/filmikortisto"
                                      << "/home/b/share/filmikortisto";
    QTest::newRow("blanks") << "/home/a/Omat ohjelmat/bin" << "/home/a/Omat ohjelmat/libexec/filmikortisto"
                            << "/home/a/Omat ohjelmat/share/filmikortisto";
}

void TestInstallation::layoutAroundThePrograms()
{
    QFETCH(QString, programs);
    QFETCH(QString, helpers);
    QFETCH(QString, data);
    const installation::Layout layout = installation::layoutAround(programs);
    QCOMPARE(layout.helpers, helpers);
    QCOMPARE(layout.data, data);
}

void TestInstallation::installedUnder_data()
{
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<bool>("destdir"); // installed as packages are, under DESTDIR

    QTest::newRow("/usr") << "/usr" << true;
    QTest::newRow("/opt/filmikortisto") << "/opt/filmikortisto" << true;
    QTest::newRow("a prefix of its own") << QString() << false;
}

void TestInstallation::installedUnder()
{
    QFETCH(QString, prefix);
    QFETCH(bool, destdir);
    QTemporaryDir scratch;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    QString root = scratch.filePath(QStringLiteral("juuri"));
    if (destdir) {
        env.insert(QStringLiteral("DESTDIR"), root);
        root += prefix;
    } else {
        prefix = root;
    }
    const Run installed = run(QStringLiteral(CMAKE_COMMAND),
                              {QStringLiteral("--install"), QStringLiteral(FILMIKORTISTO_BUILD_TREE),
                               QStringLiteral("--prefix"), prefix},
                              scratch.path(), env);
    QVERIFY2(installed.exitCode == 0, qPrintable(installed.out + installed.err));

    QCOMPARE(filesUnder(root), (QStringList{
                                   "bin/filmikortisto",
                                   "bin/filmikortisto-ohje",
                                   "bin/filmikortisto-tyokalu",
                                   "libexec/filmikortisto/filmikortisto-jet-lukija",
                                   "share/applications/fi.filmikortisto.filmikortisto.desktop",
                                   "share/bash-completion/completions/filmikortisto",
                                   "share/bash-completion/completions/filmikortisto-tyokalu",
                                   "share/filmikortisto/filmikortisto.html",
                                   "share/icons/hicolor/128x128/apps/fi.filmikortisto.filmikortisto.png",
                                   "share/icons/hicolor/16x16/apps/fi.filmikortisto.filmikortisto.png",
                                   "share/icons/hicolor/22x22/apps/fi.filmikortisto.filmikortisto.png",
                                   "share/icons/hicolor/24x24/apps/fi.filmikortisto.filmikortisto.png",
                                   "share/icons/hicolor/256x256/apps/fi.filmikortisto.filmikortisto.png",
                                   "share/icons/hicolor/32x32/apps/fi.filmikortisto.filmikortisto.png",
                                   "share/icons/hicolor/48x48/apps/fi.filmikortisto.filmikortisto.png",
                                   "share/icons/hicolor/64x64/apps/fi.filmikortisto.filmikortisto.png",
                                   "share/icons/hicolor/scalable/apps/fi.filmikortisto.filmikortisto.svg",
                                   "share/man/fi/man1/filmikortisto-ohje.1.gz",
                                   "share/man/fi/man1/filmikortisto-tyokalu.1.gz",
                                   "share/man/fi/man1/filmikortisto.1.gz",
                                   "share/man/man1/filmikortisto-ohje.1.gz",
                                   "share/man/man1/filmikortisto-tyokalu.1.gz",
                                   "share/man/man1/filmikortisto.1.gz",
                                   "share/metainfo/fi.filmikortisto.filmikortisto.metainfo.xml",
                               }));

    const QDir bin(root + QStringLiteral("/bin"));
    // The installed tool runs the installed reader.
    if (!legacy_fixtures::jetFolder().isEmpty()) {
        const Run imported = run(bin.filePath(QStringLiteral("filmikortisto-tyokalu")),
                                 {QStringLiteral("tuo-access"), legacy_fixtures::jetFile(QStringLiteral("videotietokanta-jet4.mdb"))},
                                 scratch.path());
        QVERIFY2(imported.exitCode == 0, qPrintable(imported.out + imported.err));
        QVERIFY2(imported.out.contains(QStringLiteral("tuotiin 8 elokuvaa")), qPrintable(imported.out));
    }
    // The installed viewer shows the installed help file.
    QProcessEnvironment offscreen = QProcessEnvironment::systemEnvironment();
    offscreen.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    const Run shown = run(bin.filePath(QStringLiteral("filmikortisto-ohje")),
                          {QStringLiteral("--check"), root + QStringLiteral("/share/filmikortisto/filmikortisto.html")},
                          scratch.path(), offscreen);
    QVERIFY2(shown.exitCode == 0, qPrintable(shown.err));
    QVERIFY(shown.out.startsWith(QStringLiteral("Filmikortiston ohje\n")));
}

QTEST_GUILESS_MAIN(TestInstallation)
#include "tst_installation.moc"
