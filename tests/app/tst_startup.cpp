// Opening the catalogue when the program starts: a new catalogue created and
// announced once with its full path, a file that is no catalogue refused with
// a message and left as it was, an old Access catalogue converted first, in
// whatever letter case its name is written.

#include "written_catalogues.h"
#include "catalogue_location.h"
#include "catalogue_store.h"
#include "fake_desktop.h"
#include "fixture_folders.h"
#include "startup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using testing::DesktopCall;

// Opens, or resolves, a catalogue in a new temporary folder and then checks three things: the
// store or location that came back, the calls a FakeDesktop recorded, and the files left on disk.
// The location comes from catalogueAt for an exact path, from locateCatalogue for a folder to be
// searched, or from chosenCatalogue for a command line argument, and is then handed to
// app::openCatalogue. A refused opening gives an empty result, with the reason only in the
// recorded message. Cases that list the folder or read files back after a successful opening reset
// the store first.
class Startup : public QObject {
    Q_OBJECT
private slots:
    void missingFileBecomesNewCatalogue();
    void fileInAMissingFolderIsRefused_data();
    void fileInAMissingFolderIsRefused();
    void existingCatalogueOpensSilently();
    void unusableFileIsRefusedUntouched_data();
    void unusableFileIsRefusedUntouched();
    void oldAccessCatalogueIsConverted_data();
    void oldAccessCatalogueIsConverted();
    void oldAccessFileWithoutFilmsIsRefused();
    void severalSpellingsNameTheOpenedFileFirst();
    void chosenOnTheCommandLine_data();
    void chosenOnTheCommandLine();
    void namedAccessFileIsConvertedUnderItsName();
};

namespace {

// An unreadable file gives the same empty array as an empty one, so a comparison says something
// only when one side is known to have content.
QByteArray bytesOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Only builds the path; whether the fixtures are there is checked by copyFixture, so call that
// before using the file.
QString jetFixture(const QString &name)
{
    return QDir(testing::fixtureFolder("jet")).filePath(name);
}

// Copies an Access fixture to path; skips the test where the fixtures are absent.
#define copyFixture(fixture, path)            \
    do {                                      \
        REQUIRE_FIXTURES("jet");              \
        QVERIFY(QFile::copy(fixture, path));  \
    } while (false)

} // namespace

void Startup::missingFileBecomesNewCatalogue()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("videotietokanta.mdb"));
    testing::FakeDesktop desktop;
    auto store = app::openCatalogue(catalogue::catalogueAt(path), desktop);
    QVERIFY(store);
    // A new catalogue holds no films, so there is no row to stand on; the converted one further
    // down opens with OnRow instead.
    QCOMPARE(store->state(), catalogue::CatalogueStore::State::NoRow);
    QVERIFY(QFile::exists(path));
    const auto messages = desktop.callsOf(DesktopCall::Message);
    QCOMPARE(messages.size(), 1);
    QVERIFY(messages[0].text.contains(QFileInfo(path).absoluteFilePath()));
    // The same code as the notice about several spellings; the refusal for a missing folder
    // carries 48.
    QCOMPARE(messages[0].code, 64);
    QVERIFY(desktop.everyBoxAfterBeep());
}

void Startup::fileInAMissingFolderIsRefused_data()
{
    QTest::addColumn<QString>("named"); // under the test's folder
    QTest::addColumn<QString>("missingFolder");
    QTest::newRow("a folder missing") << "puuttuu/kortisto.mdb" << "puuttuu";
    // With both "ei" and "ei/ole" absent the message names the whole folder that should hold the
    // file, "ei/ole", not the first missing part of the path.
    QTest::newRow("two folders missing") << "ei/ole/videotietokanta.mdb" << "ei/ole";
}

// Not "the file has been removed": the folder is not there, said with a
// warning, and nothing is created.
void Startup::fileInAMissingFolderIsRefused()
{
    QFETCH(QString, named);
    QFETCH(QString, missingFolder);
    QTemporaryDir dir;
    testing::FakeDesktop desktop;
    QVERIFY(!app::openCatalogue(catalogue::catalogueAt(dir.filePath(named)), desktop));
    const auto messages = desktop.callsOf(DesktopCall::Message);
    QCOMPARE(messages.size(), 1);
    // Both paths go into one arg() call, which fills %1 and %2 in a single pass, so a percent sign
    // in the temporary path cannot be taken for a placeholder.
    QCOMPARE(messages[0].text, QStringLiteral("Kortistoa %1 ei voi avata.\rKansiota %2 ei ole olemassa.")
                                   .arg(dir.filePath(named), dir.filePath(missingFolder)));
    QCOMPARE(messages[0].code, 48);
    QCOMPARE(messages[0].title, QStringLiteral("Filmikortisto"));
    QVERIFY(desktop.everyBoxAfterBeep());
    // AllEntries counts folders too, so creating "puuttuu" on the way to a refusal would fail
    // here, just as creating the file would.
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
}

void Startup::existingCatalogueOpensSilently()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("videotietokanta.mdb"));
    testing::writeCatalogue(path, {testing::film(QStringLiteral("Alien"))});
    testing::FakeDesktop desktop;
    auto store = app::openCatalogue(catalogue::catalogueAt(path), desktop);
    QVERIFY(store);
    QCOMPARE(store->loaded().shown(catalogue::Field::Elokuva), QStringLiteral("Alien"));
    // Looks at every recorded call, not only the messages, so a lone beep would fail as well.
    QVERIFY(desktop.calls.isEmpty());
}

void Startup::unusableFileIsRefusedUntouched_data()
{
    QTest::addColumn<QByteArray>("content");
    // The length is given by hand: 2 bytes, 24 characters of text with its spaces, and 2 bytes
    // make 28. Change it together with the text.
    QTest::newRow("random bytes") << QByteArray("\x13\x37 not a catalogue at all \xff\xfe", 28);
    QTest::newRow("text file") << QByteArray("Elokuva;Ohjaaja\nAlien;Scott\n");
}

void Startup::unusableFileIsRefusedUntouched()
{
    QFETCH(QByteArray, content);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("videotietokanta.mdb"));
    {
        // The block ends before the opening is tried, so that the QFile is destroyed, and its
        // buffer flushed to disk, by the time openCatalogue reads the file.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    testing::FakeDesktop desktop;
    QVERIFY(!app::openCatalogue(catalogue::catalogueAt(path), desktop));
    QCOMPARE(bytesOf(path), content);
    const auto messages = desktop.callsOf(DesktopCall::Message);
    QCOMPARE(messages.size(), 1);
    QVERIFY(messages[0].text.contains(QFileInfo(path).absoluteFilePath()));
    QVERIFY(desktop.everyBoxAfterBeep());
    // Nothing may appear beside the refused file either, such as a ".jet" original or a new
    // catalogue.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("videotietokanta.mdb")});
}

void Startup::oldAccessCatalogueIsConverted_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("program's spelling") << "videotietokanta.mdb";
    QTest::newRow("as copied from the old machine") << "Videotietokanta.MDB";
}

void Startup::oldAccessCatalogueIsConverted()
{
    QFETCH(QString, name);
    const QString fixture = jetFixture(QStringLiteral("videotietokanta-jet4.mdb"));
    QTemporaryDir dir;
    const QString path = dir.filePath(name);
    // A macro and not a function, because a failing QVERIFY returns from the function it is
    // expanded in, which has to be the test itself.
    copyFixture(fixture, path);
    testing::FakeDesktop desktop;
    // Only the folder is passed, so the file has to be found by its name in either spelling.
    auto store = app::openCatalogue(catalogue::locateCatalogue(dir.path()), desktop);
    // last() needs a non-empty list, hence the check; when a box was shown, its text tells why the
    // opening was refused.
    QVERIFY2(store, qPrintable(desktop.calls.isEmpty() ? QString() : desktop.calls.last().text));
    QCOMPARE(store->path(), path);
    QCOMPARE(store->state(), catalogue::CatalogueStore::State::OnRow);
    const auto messages = desktop.callsOf(DesktopCall::Message);
    QCOMPARE(messages.size(), 1);
    // The count announced must agree with the 8 titles read back from the converted file at the
    // end.
    QVERIFY2(messages[0].text.contains(QLatin1String("8 elokuvaa")), qPrintable(messages[0].text));
    QVERIFY2(messages[0].text.contains(path + QStringLiteral(".jet")), qPrintable(messages[0].text));
    QVERIFY(desktop.everyBoxAfterBeep());
    // Destroys the store before the folder is listed and the files are read, so that this test no
    // longer has the catalogue open.
    store.reset();
    // Converted in place: the catalogue keeps its name, the original is beside it.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList({name, name + QStringLiteral(".jet")}));
    QCOMPARE(bytesOf(path + QStringLiteral(".jet")), bytesOf(fixture));
    QCOMPARE(testing::readTitles(path).size(), 8);
}

void Startup::oldAccessFileWithoutFilmsIsRefused()
{
    const QString fixture = jetFixture(QStringLiteral("nwind.mdb"));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("videotietokanta.mdb"));
    copyFixture(fixture, path);
    testing::FakeDesktop desktop;
    // The refusal must leave no trace of a conversion: the file keeps its bytes and its name, and
    // no ".jet" copy is made.
    QVERIFY(!app::openCatalogue(catalogue::catalogueAt(path), desktop));
    QCOMPARE(bytesOf(path), bytesOf(fixture));
    QCOMPARE(desktop.callsOf(DesktopCall::Message).size(), 1);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("videotietokanta.mdb")});
}

void Startup::severalSpellingsNameTheOpenedFileFirst()
{
    QTemporaryDir dir;
    const QString exact = dir.filePath(QStringLiteral("videotietokanta.mdb"));
    // Differs from the exact name in letter case alone, so the test needs a file system where the
    // two are separate files.
    const QString stray = dir.filePath(QStringLiteral("Videotietokanta.MDB"));
    testing::writeCatalogue(exact, {testing::film(QStringLiteral("Alien")), testing::film(QStringLiteral("Brazil"))});
    // Left without films, so the title "Alien" below also proves which of the two files was
    // opened.
    testing::writeCatalogue(stray, {});
    const QByteArray strayBefore = bytesOf(stray);
    testing::FakeDesktop desktop;
    auto store = app::openCatalogue(catalogue::locateCatalogue(dir.path()), desktop);
    QVERIFY(store);
    QCOMPARE(store->path(), exact);
    QCOMPARE(store->loaded().shown(catalogue::Field::Elokuva), QStringLiteral("Alien"));
    const auto messages = desktop.callsOf(DesktopCall::Message);
    QCOMPARE(messages.size(), 1);
    QCOMPARE(messages[0].code, 64);
    QVERIFY(desktop.everyBoxAfterBeep());
    // The opened file first, then the one left alone, each on a line of its own.
    const QStringList lines = messages[0].text.split(u'\r');
    QVERIFY2(lines.indexOf(exact) > 0 && lines.indexOf(stray) > lines.indexOf(exact), qPrintable(messages[0].text));
    store.reset();
    QCOMPARE(bytesOf(stray), strayBefore);
}

void Startup::chosenOnTheCommandLine_data()
{
    QTest::addColumn<QString>("named");    // relative to the test's folder; "" for no argument
    QTest::addColumn<QStringList>("files"); // what the folder holds
    QTest::addColumn<QString>("opened");   // relative to the test's folder

    QTest::newRow("no argument: the current folder") << "" << QStringList{"videotietokanta.mdb"}
                                                     << "videotietokanta.mdb";
    QTest::newRow("a folder") << "vanhat" << QStringList{"vanhat/videotietokanta.mdb"} << "vanhat/videotietokanta.mdb";
    QTest::newRow("a folder with a trailing slash") << "vanhat/" << QStringList{"vanhat/videotietokanta.mdb"}
                                                    << "vanhat/videotietokanta.mdb";
    QTest::newRow("a folder whose catalogue is spelled otherwise")
        << "vanhat" << QStringList{"vanhat/VIDEOTIETOKANTA.MDB"} << "vanhat/VIDEOTIETOKANTA.MDB";
    // With nothing to find, the location falls back to the program's own spelling of the name.
    QTest::newRow("a folder without a catalogue: a new one there") << "vanhat" << QStringList{}
                                                                   << "vanhat/videotietokanta.mdb";
    // The folder also holds a catalogue of the usual name, which must not win over the file that
    // was named.
    QTest::newRow("a file of any name") << "vanhat/kortisto 1998.mdb"
                                        << QStringList{"vanhat/videotietokanta.mdb", "vanhat/kortisto 1998.mdb"}
                                        << "vanhat/kortisto 1998.mdb";
    QTest::newRow("a file named in another case is taken as named")
        << "vanhat/Kortisto.MDB" << QStringList{"vanhat/Kortisto.MDB"} << "vanhat/Kortisto.MDB";
    // Resolving needs no existing file; this case only works out the path and opens nothing.
    QTest::newRow("a file that does not exist yet") << "uusi.mdb" << QStringList{} << "uusi.mdb";
}

void Startup::chosenOnTheCommandLine()
{
    QFETCH(QString, named);
    QFETCH(QStringList, files);
    QFETCH(QString, opened);

    QTemporaryDir dir;
    const QDir root(dir.path());
    // Made for every row, even those with no files, so that "vanhat" is an existing folder when
    // the argument is resolved and not the name of a file yet to be created.
    QVERIFY(root.mkdir(QStringLiteral("vanhat")));
    for (const QString &file : files)
        testing::writeCatalogue(root.filePath(file), {});
    const QString before = QDir::currentPath();
    // Relative arguments, and the empty one, are resolved against the current folder. It is put
    // back before anything is compared, because a failing QCOMPARE returns at once and would leave
    // the later tests in a temporary folder that has been deleted.
    QVERIFY(QDir::setCurrent(dir.path()));
    const catalogue::CatalogueLocation location = app::chosenCatalogue(named);
    QVERIFY(QDir::setCurrent(before));
    // Both sides are cleaned, so a doubled slash after an argument such as "vanhat/" makes no
    // difference.
    QCOMPARE(QDir::cleanPath(location.path), QDir::cleanPath(root.filePath(opened)));
    // A relative path would point elsewhere as soon as the current folder changes, as it just has.
    QVERIFY(QFileInfo(location.path).isAbsolute());
}

// An old Access file opened by a double click in the file manager keeps its
// own name, and the original is kept beside it.
void Startup::namedAccessFileIsConvertedUnderItsName()
{
    const QString fixture = jetFixture(QStringLiteral("videotietokanta-jet4.mdb"));
    QTemporaryDir dir;
    // Not the usual catalogue name, so a conversion that wrote its result under that name would
    // show in the folder listing.
    const QString path = dir.filePath(QStringLiteral("Kortisto 1998.mdb"));
    copyFixture(fixture, path);
    testing::FakeDesktop desktop;
    auto store = app::openCatalogue(app::chosenCatalogue(path), desktop);
    QVERIFY(store);
    QCOMPARE(store->path(), path);
    store.reset();
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files),
             QStringList({QStringLiteral("Kortisto 1998.mdb"), QStringLiteral("Kortisto 1998.mdb.jet")}));
    QCOMPARE(bytesOf(path + QStringLiteral(".jet")), bytesOf(fixture));
    QCOMPARE(testing::readTitles(path).size(), 8);
}

// No GUI application is needed, since the FakeDesktop records the message boxes in place of a real
// desktop.
QTEST_GUILESS_MAIN(Startup)
#include "tst_startup.moc"
