// The installation's layout: the user commands in bin/, the Access reader
// among the helpers in libexec/filmikortisto/, the help file in
// share/filmikortisto/, each found from the folder of the running program.
// The build is installed with cmake --install into scratch folders, under a
// prefix of its own and under /usr and /opt/filmikortisto through DESTDIR, and
// the Debian package is made with cpack and unpacked with dpkg-deb; the
// installed programs are run there: the tool finds its reader, the viewer
// shows the installed help file, the program prints its help. The package
// itself: its dependencies, stripped programs hardened as Debian's own, and
// lintian without errors (and, in a release build, without a hardening tag).

#include "installed_files.h"
#include "legacy_fixtures.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

// What a finished program left: its exit code and both output streams decoded as UTF-8. An exit
// code of -1 stands for a program that did not exit normally, so a comparison with 0 fails for it
// too.
struct Run {
    int exitCode = -1;
    QString out;
    QString err;
};

// Runs a program to its end with an argument list and no shell, so blanks in a path need no
// quoting. The caller names the working folder; the tests pass scratch folders, which keeps files
// written to the current folder out of the build tree.
Run run(const QString &program, const QStringList &arguments, const QString &folder,
        const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment())
{
    QProcess process;
    process.setWorkingDirectory(folder);
    process.setProcessEnvironment(env);
    process.start(program, arguments);
    // Two minutes, given in milliseconds. Packaging and lintian go through here as well as the
    // quick --help runs.
    if (!process.waitForFinished(120000)) {
        process.kill();
        // The second wait collects the killed process, so that its status is settled before it is
        // read below and the QProcess is not destroyed while its program still runs.
        process.waitForFinished();
    }
    // A killed or crashed program has the status CrashExit, and its exit code means nothing then;
    // -1 takes its place. Whatever it printed before that is still returned for the failure
    // message.
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()), QString::fromUtf8(process.readAllStandardError())};
}

// Every file under root, relative to it, sorted.
QStringList filesUnder(const QString &root)
{
    QStringList files;
    // Folders themselves are not listed, so an empty installed folder goes unnoticed. Hidden and
    // System bring in dot files and broken links, which would otherwise slip past the comparison.
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(root).relativeFilePath(it.next());
    // The iterator promises no order. Sorting goes by character code, so "128x128" comes before
    // "16x16", and "filmikortisto-ohje.1.gz" before "filmikortisto.1.gz", as '-' is 45 and '.' is
    // 46.
    files.sort();
    return files;
}

} // namespace

// The first tests check the computed layout alone; the others install or unpack the build and run
// what came out. Making the package is slow, so the tests that need it share one through
// debianPackagePath(), whichever of them runs first.
class TestInstallation : public QObject {
    Q_OBJECT

private slots:
    void layoutAroundThePrograms_data();
    void layoutAroundThePrograms();
    void installedUnder_data();
    void installedUnder();
    void debianPackage();

private:
    // The package made once for the run, in package_; empty when cpack failed.
    QString debianPackagePath();

    // Holds the package for as long as the test object lives, so the path handed out stays valid
    // from one test to the next; the folder is deleted with the object.
    QTemporaryDir package_;
    QString packagePath_;
    // What cpack printed when it failed, for the callers to show. While this and packagePath_ are
    // both empty, no package has been tried yet.
    QString packageFailure_;
};

QString TestInstallation::debianPackagePath()
{
    // A package made earlier, or a recorded failure, is reused: a second caller neither packs
    // again nor waits for the same failure.
    if (packagePath_.isEmpty() && packageFailure_.isEmpty()) {
        // The build tree gives only the configuration. With -B the package and cpack's working
        // files land in package_.
        const Run made = run(QStringLiteral(CPACK_COMMAND),
                             {QStringLiteral("-G"), QStringLiteral("DEB"), QStringLiteral("--config"),
                              QStringLiteral(FILMIKORTISTO_BUILD_TREE "/CPackConfig.cmake"), QStringLiteral("-B"),
                              package_.path()},
                             package_.path());
        // Exactly one package must come out. None, or two because the build was split into
        // several, counts as a failure even when cpack returned 0, since the tests would not know
        // which to examine.
        const QStringList debs = QDir(package_.path()).entryList({QStringLiteral("*.deb")}, QDir::Files);
        if (made.exitCode == 0 && debs.size() == 1)
            packagePath_ = QDir(package_.path()).filePath(debs.first());
        else
            packageFailure_ = made.out + made.err;
    }
    return packagePath_;
}

// The paths are plain text and need not exist on the machine that runs the test.
void TestInstallation::layoutAroundThePrograms_data()
{
    QTest::addColumn<QString>("programs");
    QTest::addColumn<QString>("helpers");
    QTest::addColumn<QString>("data");

    QTest::newRow("/usr") << "/usr/bin" << "/usr/libexec/filmikortisto" << "/usr/share/filmikortisto";
    QTest::newRow("/opt") << "/opt/filmikortisto/bin" << "/opt/filmikortisto/libexec/filmikortisto"
                          << "/opt/filmikortisto/share/filmikortisto";
    // The slash must not count as an empty last folder: the parent is still /usr/local, not
    // /usr/local/bin.
    QTest::newRow("trailing slash") << "/usr/local/bin/" << "/usr/local/libexec/filmikortisto"
                                    << "/usr/local/share/filmikortisto";
    // Here "a/.." drops out and the final "." means bin itself, so the programs are in /home/b/bin
    // and the layout starts from /home/b.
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

// The column how picks the branch of the test. The prefix is where the files sit below the scratch
// root; the row with a prefix of its own leaves it empty, and the test fills it in.
void TestInstallation::installedUnder_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("prefix");

    QTest::newRow("/usr") << "DESTDIR" << "/usr";
    QTest::newRow("/opt/filmikortisto") << "DESTDIR" << "/opt/filmikortisto";
    QTest::newRow("a prefix of its own") << "prefix" << QString();
    QTest::newRow("the Debian package") << "deb" << "/usr";
}

// Installs in one of three ways, leaving root at the folder that holds bin, libexec and share, so
// that one list of relative paths serves all rows. Then it runs the installed programs from there.
void TestInstallation::installedUnder()
{
    QFETCH(QString, how);
    QFETCH(QString, prefix);
    QTemporaryDir scratch;
    // This folder does not exist yet; the installation creates it. So whatever is found under it
    // later was put there by the installation.
    QString root = scratch.filePath(QStringLiteral("juuri"));
    Run installed;
    if (how == QLatin1String("deb")) {
        const QString deb = debianPackagePath();
        QVERIFY2(!deb.isEmpty(), qPrintable(packageFailure_));
        // Unpacking with -x only extracts the files: it needs no root rights, runs no package
        // scripts and leaves the system's package database alone.
        installed = run(QStringLiteral("dpkg-deb"), {QStringLiteral("-x"), deb, root}, scratch.path());
        // Only after the unpacking, which needs the bare root: the package's own paths already
        // begin with usr.
        root += prefix;
    } else {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        if (how == QLatin1String("DESTDIR")) {
            // DESTDIR goes in front of the prefix, so /usr ends up in juuri/usr. The variable must
            // get the root before the next line extends it.
            env.insert(QStringLiteral("DESTDIR"), root);
            root += prefix;
        } else {
            // Without DESTDIR the prefix is the real destination, so the scratch folder itself is
            // the prefix.
            prefix = root;
        }
        installed = run(QStringLiteral(CMAKE_COMMAND),
                        {QStringLiteral("--install"), QStringLiteral(FILMIKORTISTO_BUILD_TREE),
                         QStringLiteral("--prefix"), prefix},
                        scratch.path(), env);
    }
    QVERIFY2(installed.exitCode == 0, qPrintable(installed.out + installed.err));

    // The complete list, relative to the prefix and in the order filesUnder() sorts. A newly
    // installed file has to be added at its sorted place, or the comparison fails even though
    // nothing is missing.
    QStringList expected{
        "bin/filmikortisto",
        "bin/filmikortisto-ohje",
        "bin/filmikortisto-tyokalu",
        "libexec/filmikortisto/filmikortisto-jet-lukija",
        "libexec/filmikortisto/filmikortisto-luettelo-pdf",
        "libexec/filmikortisto/filmikortisto-tarrat-pdf",
        "share/applications/fi.filmikortisto.filmikortisto.desktop",
        "share/bash-completion/completions/filmikortisto",
        "share/bash-completion/completions/filmikortisto-tyokalu",
        "share/doc/filmikortisto/changelog.Debian.gz",
        "share/doc/filmikortisto/copyright",
        "share/filmikortisto/filmikortisto.html",
        "share/filmikortisto/kasetit.png",
        "share/filmikortisto/palauta.png",
        "share/filmikortisto/tilastot.png",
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
    };
    // The package's own lintian overrides, where dh_lintian puts them.
    if (how == QLatin1String("deb"))
        expected.insert(expected.indexOf(QStringLiteral("share/man/fi/man1/filmikortisto-ohje.1.gz")),
                        QStringLiteral("share/lintian/overrides/filmikortisto"));
    // Whole lists are compared, so a file too many fails as surely as a missing one.
    QCOMPARE(filesUnder(root), expected);

    const QDir bin(root + QStringLiteral("/bin"));
    // The installed tool runs the installed reader.
    if (!legacy_fixtures::jetFolder().isEmpty()) {
        // Runs only where the Access fixtures are available; without them the rest of the test
        // still counts.
        const Run imported = run(bin.filePath(QStringLiteral("filmikortisto-tyokalu")),
                                 {QStringLiteral("tuo-access"), legacy_fixtures::jetFile(QStringLiteral("videotietokanta-jet4.mdb"))},
                                 scratch.path());
        QVERIFY2(imported.exitCode == 0, qPrintable(imported.out + imported.err));
        // The exit code alone would not show that films came through the reader, so the count in
        // the tool's report is checked too.
        QVERIFY2(imported.out.contains(QStringLiteral("tuotiin 8 elokuvaa")), qPrintable(imported.out));
    }
    // The installed viewer shows the installed help file.
    QProcessEnvironment offscreen = QProcessEnvironment::systemEnvironment();
    // The viewer really opens its window for --check; the offscreen platform lets it do so on a
    // machine without a display.
    offscreen.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    const Run shown = run(bin.filePath(QStringLiteral("filmikortisto-ohje")),
                          {QStringLiteral("--check"), root + QStringLiteral("/share/filmikortisto/filmikortisto.html")},
                          scratch.path(), offscreen);
    QVERIFY2(shown.exitCode == 0, qPrintable(shown.err));
    // The line break is part of the match, so the title must be the whole first line.
    QVERIFY(shown.out.startsWith(QStringLiteral("Filmikortiston ohje\n")));
    // The installed program runs: its help, with no display.
    QProcessEnvironment noDisplay = QProcessEnvironment::systemEnvironment();
    noDisplay.remove(QStringLiteral("DISPLAY"));
    const Run help = run(bin.filePath(QStringLiteral("filmikortisto")), {QStringLiteral("--help")}, scratch.path(),
                         noDisplay);
    QCOMPARE(help.exitCode, 0);
    QVERIFY(help.out.startsWith(QStringLiteral("Käyttö: filmikortisto [valitsimet] [KORTISTO]\n")));
    // An inherited platform setting, such as offscreen on a build machine, would let the viewer
    // start without a display and hide a --help that needs one.
    noDisplay.remove(QStringLiteral("QT_QPA_PLATFORM"));
    const Run viewerHelp = run(bin.filePath(QStringLiteral("filmikortisto-ohje")), {QStringLiteral("--help")},
                               scratch.path(), noDisplay);
    QVERIFY2(viewerHelp.exitCode == 0, qPrintable(viewerHelp.err));
    QVERIFY(viewerHelp.out.startsWith(QStringLiteral("Käyttö: filmikortisto-ohje [valitsimet] TIEDOSTO\n")));
}

void TestInstallation::debianPackage()
{
    const QString deb = debianPackagePath();
    QVERIFY2(!deb.isEmpty(), qPrintable(packageFailure_));
    // The file name is name_version_architecture.deb. Taking parts 0 to 1 leaves out the
    // architecture, so the check holds on any processor.
    QCOMPARE(QFileInfo(deb).fileName().section(QLatin1Char('_'), 0, 1), QStringLiteral("filmikortisto_1.1-1"));

    // Asked for several fields, dpkg-deb prints each with its name in front; for a single field it
    // prints the bare value, and the matches below would fail.
    const Run fields = run(QStringLiteral("dpkg-deb"), {QStringLiteral("--field"), deb, QStringLiteral("Package"),
                                                        QStringLiteral("Section"), QStringLiteral("Maintainer"),
                                                        QStringLiteral("Depends"), QStringLiteral("Description")},
                           package_.path());
    QCOMPARE(fields.exitCode, 0);
    QVERIFY2(fields.out.contains(QStringLiteral("Package: filmikortisto\n")), qPrintable(fields.out));
    QVERIFY2(fields.out.contains(QStringLiteral("Section: misc\n")), qPrintable(fields.out));
    // The blank after the line break begins a continuation line, so a longer description must
    // follow the summary.
    QVERIFY2(fields.out.contains(QStringLiteral("Description: catalogue of films on home video cassettes\n ")),
             qPrintable(fields.out));
    // The libraries the programs link, found by dpkg-shlibdeps, and what they
    // load without linking it.
    const QString depends = fields.out.section(QStringLiteral("Depends: "), 1).section(QLatin1Char('\n'), 0, 0);
    // An opening bracket demands a version limit after the name: "libc6 (" matches "libc6 (>=
    // 2.34)" but not a bare "libc6". The names without a bracket match with or without one.
    for (const char *package : {"libc6 (", "libqt6widgets6 (", "libqt6printsupport6 (", "libsqlite3-0 (",
                                "libmdb3 (", "qt6-qpa-plugins", "fonts-liberation", "fonts-dejavu-core"})
        QVERIFY2(depends.contains(QString::fromLatin1(package)), qPrintable(depends));

    // Every program in it is stripped of its symbol table and of the
    // compilers' .comment, as dh_strip leaves a program; in a release build
    // it has read-only relocations bound at start.
    QTemporaryDir unpacked;
    QCOMPARE(run(QStringLiteral("dpkg-deb"), {QStringLiteral("-x"), deb, unpacked.path()}, unpacked.path()).exitCode, 0);
    for (const char *program : {"usr/bin/filmikortisto", "usr/bin/filmikortisto-ohje", "usr/bin/filmikortisto-tyokalu",
                                "usr/libexec/filmikortisto/filmikortisto-jet-lukija",
                                "usr/libexec/filmikortisto/filmikortisto-luettelo-pdf"}) {
        const Run sections = run(QStringLiteral("readelf"), {QStringLiteral("--section-headers"),
                                                             unpacked.filePath(QString::fromLatin1(program))},
                                 unpacked.path());
        // This matters because the checks that follow look for what must be absent: if readelf
        // failed and printed nothing, they would pass.
        QCOMPARE(sections.exitCode, 0);
        // The dynamic symbol table, .dynsym, has to stay for the loader, and its name does not
        // match .symtab.
        QVERIFY2(!sections.out.contains(QStringLiteral(".symtab")) && !sections.out.contains(QStringLiteral(".debug_info")),
                 program);
        QVERIFY2(!sections.out.contains(QStringLiteral(" .comment ")), program);
        if (FILMIKORTISTO_HARDENED) {
            const Run dynamic = run(QStringLiteral("readelf"), {QStringLiteral("--dynamic"), QStringLiteral("--program-headers"),
                                                                unpacked.filePath(QString::fromLatin1(program))},
                                    unpacked.path());
            // These strings must be present, so a readelf that failed with no output fails here
            // without a check of its exit code.
            QVERIFY2(dynamic.out.contains(QStringLiteral("GNU_RELRO")), program);
            // Linkers record binding at start in different ways: as a BIND_NOW entry or flag, or
            // as NOW in the second set of flags, which readelf prints as "Flags: NOW".
            QVERIFY2(dynamic.out.contains(QStringLiteral("BIND_NOW")) || dynamic.out.contains(QStringLiteral("Flags: NOW")),
                     program);
        }
    }

    // Comes after the checks that need only dpkg-deb and readelf, so those are made even where
    // lintian is missing.
    if (QStandardPaths::findExecutable(QStringLiteral("lintian")).isEmpty())
        QSKIP("lintian is not installed");
    // Every tag down to the informational and pedantic ones, so that a
    // hardening tag (hardening-no-fortify-functions, -no-bindnow...) shows.
    const Run lintian = run(QStringLiteral("lintian"), {QStringLiteral("--fail-on"), QStringLiteral("error"),
                                                        QStringLiteral("-I"), QStringLiteral("--pedantic"), deb},
                            package_.path());
    QVERIFY2(lintian.exitCode == 0, qPrintable(lintian.out + lintian.err));
    QVERIFY2(!lintian.out.contains(QStringLiteral("E: ")), qPrintable(lintian.out));
    if (FILMIKORTISTO_HARDENED) {
        // Such a tag may be a warning or lower, which leaves lintian's exit code at 0, so it is
        // looked for in the output. The blank before it ties the match to the start of a tag name.
        QVERIFY2(!lintian.out.contains(QStringLiteral(" hardening-")), qPrintable(lintian.out));
        // The one override the package has (the program's calls leave nothing
        // to check) stands on a build that fortifies: the tool's calls are checked.
        const Run symbols = run(QStringLiteral("nm"), {QStringLiteral("--dynamic"), QStringLiteral("--undefined-only"),
                                                       unpacked.filePath(QStringLiteral("usr/bin/filmikortisto-tyokalu"))},
                                unpacked.path());
        // A fortified call goes to the C library's checking variant, such as __memcpy_chk, which
        // nm lists as undefined with its version after an @. One such name is enough.
        QVERIFY2(symbols.out.contains(QStringLiteral("_chk@")), qPrintable(symbols.out));
    }
}

// A QCoreApplication is enough for running processes, so the test itself needs no display.
QTEST_GUILESS_MAIN(TestInstallation)
#include "tst_installation.moc"
