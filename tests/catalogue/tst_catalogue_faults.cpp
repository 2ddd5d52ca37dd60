// What the store does with files it must not use and writes that fail. Every
// case must report the error, keep the file byte for byte as it was (and leave
// nothing beside it), and leave the cursor where it was with what it shows, so
// that nothing the user typed is lost. After the cause is gone the same
// operation succeeds.

#include "deleted_films.h"
#include "store_fixture.h"
#include "catalogue_schema.h"
#include "sqlite_support.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QtTest>

#include <sqlite3.h>

#include <array>
#include <latch>
#include <thread>
#include <unistd.h>

using namespace catalogue;
using Kind = StoreError::Kind;

Q_DECLARE_METATYPE(catalogue::StoreError::Kind)

namespace {

bool runningAsRoot()
{
    return geteuid() == 0;
}

// The titles of the films kept aside as deleted or cancelled, newest first.
QStringList keptTitles(const QString &path)
{
    QStringList titles;
    if (auto db = catalogue::sql::Connection::open(path, SQLITE_OPEN_READONLY)) {
        if (auto kept = catalogue::deletedFilms(db.value())) {
            for (const catalogue::DeletedFilm &film : kept.value())
                titles << film.record.shown(Field::Elokuva);
        }
    }
    return titles;
}

bool sqlExec(const QString &path, const char *script)
{
    sqlite3 *db = nullptr;
    bool ok = sqlite3_open(path.toUtf8().constData(), &db) == SQLITE_OK;
    ok = ok && sqlite3_exec(db, script, nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray legacyHeader(const char *signature)
{
    QByteArray bytes(2048, '\0');
    bytes[1] = 1;
    bytes.replace(4, 15, signature);
    return bytes;
}

// Everything in the folder, with each file's bytes: what must stay as it was.
QMap<QString, QByteArray> folderContents(const QString &folder)
{
    QMap<QString, QByteArray> contents;
    const QDir dir(folder);
    for (const QFileInfo &entry : dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
        contents.insert(entry.fileName(), entry.isDir() ? QByteArray("<folder>") : fixture::fileBytes(entry.filePath()));
    return contents;
}

enum class Bad { RandomBytes, Text, OtherDatabase, MissingColumns, Folder, Unreadable, JetHeader, AceHeader, ShortHeader, DamagedBody };

bool makeBad(Bad bad, const QString &path)
{
    switch (bad) {
    case Bad::RandomBytes: {
        QByteArray bytes(4096, '\0');
        QRandomGenerator generator(7);
        for (char &c : bytes)
            c = char(generator.bounded(256));
        return writeFile(path, bytes);
    }
    case Bad::Text:
        return writeFile(path, "Elokuva;Ohjaaja\r\nAlien;Ridley Scott\r\n");
    case Bad::OtherDatabase:
        return sqlExec(path, "CREATE TABLE Elokuvat (nimi TEXT); INSERT INTO Elokuvat VALUES ('Alien');");
    case Bad::MissingColumns:
        return sqlExec(path, "CREATE TABLE VideoTietokanta (Elokuva TEXT, Ohjaaja TEXT);");
    case Bad::Folder:
        return QDir().mkdir(path);
    case Bad::Unreadable:
        return fixture::makeCatalogue(path, {"Alien"}) && QFile::setPermissions(path, {});
    case Bad::JetHeader:
        return writeFile(path, legacyHeader("Standard Jet DB"));
    case Bad::AceHeader:
        return writeFile(path, legacyHeader("Standard ACE DB"));
    case Bad::ShortHeader:
        return writeFile(path, QByteArray("SQLite format 3\0\x10\x00", 18));
    case Bad::DamagedBody: {
        if (!fixture::makeCatalogue(path, {"Alien"}))
            return false;
        QByteArray bytes = fixture::fileBytes(path);
        bytes.replace(100, 3000, QByteArray(3000, '\xee'));
        return writeFile(path, bytes);
    }
    }
    return false;
}

// A write refused for one of three causes. Each makes the fault around an
// open store and lifts it again.
enum class Cause { ReadOnly, Locked, DiskFull };

// A small file system of its own, for filling up; needs root.
class SmallDisk {
public:
    explicit SmallDisk(const QString &folder) : folder_(folder)
    {
        QDir().mkpath(folder);
        mounted_ = runningAsRoot()
                   && QProcess::execute(QStringLiteral("mount"), {"-t", "tmpfs", "-o", "size=1m", "tmpfs", folder}) == 0;
    }
    ~SmallDisk()
    {
        if (mounted_)
            QProcess::execute(QStringLiteral("umount"), {"-l", folder_});
    }
    bool mounted() const { return mounted_; }
    // Fills what is left of the disk.
    bool fill()
    {
        QFile filler(folder_ + QStringLiteral("/filler"));
        if (!filler.open(QIODevice::WriteOnly))
            return false;
        const QByteArray block(4096, 'x');
        while (filler.write(block) == block.size() && filler.flush()) {
        }
        while (filler.write("x", 1) == 1 && filler.flush()) {
        }
        return true;
    }
    void empty() { QFile::remove(folder_ + QStringLiteral("/filler")); }

private:
    QString folder_;
    bool mounted_ = false;
};

// Makes a file read-only to the store: for root (who may write any file) by
// the immutable attribute, for others by its permissions.
bool makeReadOnly(const QString &path, bool on)
{
    if (runningAsRoot())
        return QProcess::execute(QStringLiteral("chattr"), {on ? "+i" : "-i", path}) == 0;
    return QFile::setPermissions(path, on ? QFile::ReadOwner : QFile::ReadOwner | QFile::WriteOwner);
}

struct ReadOnlyGuard {
    QString path;
    ~ReadOnlyGuard()
    {
        if (!path.isEmpty())
            makeReadOnly(path, false);
    }
};

// The operation that meets the fault, with what is typed before it.
enum class Operation { EditThenNext, EditThenUpdate, EditThenFind, Delete, PendingThenFirst, PendingThenNew, PendingThenCancel };

struct OperationRow {
    Operation operation;
    const char *name;
    const char16_t *headline; // the message's first line, %1 the file
};
constexpr const char16_t *storing = u"Kortistoon %1 ei voitu tallentaa.";
constexpr OperationRow operations[] = {
    {Operation::EditThenNext, "edit then next", storing},
    {Operation::EditThenUpdate, "edit then update", storing},
    {Operation::EditThenFind, "edit then find a film", storing},
    {Operation::Delete, "delete", u"Elokuvaa ei voitu poistaa kortistosta %1."},
    {Operation::PendingThenFirst, "new film then first", storing},
    {Operation::PendingThenNew, "new film then another", storing},
    {Operation::PendingThenCancel, "new film cancelled", storing},
};

struct CauseRow {
    Cause cause;
    const char *name;
    Kind kind;
    const char16_t *reason; // how the message's second line begins
};
constexpr CauseRow causes[] = {
    {Cause::ReadOnly, "read-only file", Kind::ReadOnly,
     u"Tiedostoon ei voi kirjoittaa: tiedosto tai sen kansio on vain luettavissa. "},
    {Cause::Locked, "locked by another program", Kind::Locked,
     u"Tiedosto on toisen ohjelman käytössä, eikä se vapautunut odotettaessa. "},
    {Cause::DiskFull, "disk full", Kind::DiskFull, u"Levy on täynnä. "},
};

// Types what the operation needs typed (it may begin a new film, which writes
// nothing yet).
bool prepare(CatalogueStore &store, Operation operation)
{
    switch (operation) {
    case Operation::EditThenNext:
    case Operation::EditThenUpdate:
    case Operation::EditThenFind:
        store.setShownText(Field::Elokuva, QStringLiteral("Muutettu"));
        store.setShownSpeed(1);
        return true;
    case Operation::Delete:
        return true;
    case Operation::PendingThenFirst:
    case Operation::PendingThenNew:
    case Operation::PendingThenCancel:
        if (!store.addNew())
            return false;
        store.setShownText(Field::Elokuva, QStringLiteral("Uusi"));
        return true;
    }
    return false;
}

Status perform(CatalogueStore &store, Operation operation)
{
    switch (operation) {
    case Operation::EditThenNext:
        return store.moveNext();
    case Operation::EditThenUpdate:
        return store.update();
    case Operation::EditThenFind:
        return store.findNext(u"elokuva", QStringLiteral("b"));
    case Operation::Delete:
        return store.remove();
    case Operation::PendingThenFirst:
        return store.moveFirst();
    case Operation::PendingThenNew:
        return store.addNew();
    case Operation::PendingThenCancel:
        return store.refresh();
    }
    return {};
}

// What the file holds once the operation has succeeded.
QStringList titlesAfter(Operation operation)
{
    switch (operation) {
    case Operation::EditThenNext:
    case Operation::EditThenUpdate:
    case Operation::EditThenFind:
        return {"Muutettu", "B", "C"};
    case Operation::Delete:
        return {"B", "C"};
    case Operation::PendingThenFirst:
    case Operation::PendingThenNew:
        return {"A", "B", "C", "Uusi"};
    case Operation::PendingThenCancel:
        return {"A", "B", "C"}; // and Uusi among the deleted films
    }
    return {};
}

struct CursorSnapshot {
    CatalogueStore::State state;
    qint64 position;
    FilmRecord loaded;
    FilmRecord shown;
    bool operator==(const CursorSnapshot &) const = default;
};

CursorSnapshot snapshot(const CatalogueStore &store)
{
    return {store.state(), store.position(), store.loaded(), store.shown()};
}

} // namespace

class tst_CatalogueFaults : public QObject {
    Q_OBJECT

private slots:
    void refusedFiles_data();
    void refusedFiles();
    void newCatalogue_data();
    void newCatalogue();
    void twoOpeningsOfAMissingCatalogue();
    void failedWrites_data();
    void failedWrites();
    void cancelInAReadOnlyFile();
    void readOnlyFileFromAnotherTool();
};

void tst_CatalogueFaults::refusedFiles_data()
{
    QTest::addColumn<Bad>("bad");
    QTest::addColumn<Kind>("kind");

    QTest::newRow("random bytes") << Bad::RandomBytes << Kind::NotACatalogue;
    QTest::newRow("a text file") << Bad::Text << Kind::NotACatalogue;
    QTest::newRow("another SQLite database") << Bad::OtherDatabase << Kind::NotACatalogue;
    QTest::newRow("film table without its columns") << Bad::MissingColumns << Kind::NotACatalogue;
    QTest::newRow("a folder") << Bad::Folder << Kind::IsDirectory;
    QTest::newRow("a file the user may not read") << Bad::Unreadable << Kind::NotReadable;
    QTest::newRow("an old Jet file") << Bad::JetHeader << Kind::LegacyJet;
    QTest::newRow("an old ACE file") << Bad::AceHeader << Kind::LegacyJet;
    QTest::newRow("SQLite header cut short") << Bad::ShortHeader << Kind::NotACatalogue;
    QTest::newRow("damaged SQLite file") << Bad::DamagedBody << Kind::Corrupt;
}

void tst_CatalogueFaults::refusedFiles()
{
    QFETCH(Bad, bad);
    QFETCH(Kind, kind);
    if (bad == Bad::Unreadable && runningAsRoot())
        QSKIP("Running as root: permissions do not stop root from reading a file.");

    QTemporaryDir dir;
    const QString path = fixture::cataloguePath(dir);
    QVERIFY(makeBad(bad, path));
    const auto before = folderContents(dir.path());

    auto store = CatalogueStore::open(path);
    QVERIFY(!store);
    QCOMPARE(store.error().kind, kind);
    QCOMPARE(store.error().path, path);
    const QString message = describe(store.error());
    QVERIFY2(message.contains(path), qPrintable(message));
    QCOMPARE(folderContents(dir.path()), before);
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
}

void tst_CatalogueFaults::newCatalogue_data()
{
    QTest::addColumn<bool>("emptyFileThere");
    QTest::newRow("no file") << false;
    QTest::newRow("a file of 0 bytes") << true;
}

void tst_CatalogueFaults::newCatalogue()
{
    QFETCH(bool, emptyFileThere);
    QTemporaryDir dir;
    const QString path = fixture::cataloguePath(dir);
    if (emptyFileThere)
        QVERIFY(writeFile(path, {}));
    CatalogueStore::Opened how = CatalogueStore::Opened::Existing;
    {
        auto store = CatalogueStore::open(path, &how);
        QVERIFY(store);
        QCOMPARE(how, CatalogueStore::Opened::Created);
        QCOMPARE(store.value()->path(), path);
        QCOMPARE(store.value()->state(), CatalogueStore::State::NoRow);
    }
    QCOMPARE(fixture::countOnDisk(path), 0);
    auto again = CatalogueStore::open(path, &how);
    QVERIFY(again);
    QCOMPARE(how, CatalogueStore::Opened::Existing);
    // Closed, the catalogue is one file and nothing else.
    again.value()->close();
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QString::fromUtf16(fixture::fileName)});
}

void tst_CatalogueFaults::twoOpeningsOfAMissingCatalogue()
{
    // Two windows started at once in an empty folder: both open the one new
    // catalogue, and only the one that made it says a new one was made.
    QTemporaryDir dir;
    for (int round = 0; round < 20; ++round) {
        const QString path = dir.filePath(QStringLiteral("kierros%1.mdb").arg(round));
        std::latch start(2);
        std::array<CatalogueStore::Opened, 2> how{};
        std::array<bool, 2> opened{};
        auto window = [&](int i) {
            start.arrive_and_wait();
            auto store = CatalogueStore::open(path, &how[i]);
            opened[i] = store.ok();
        };
        std::thread first(window, 0), second(window, 1);
        first.join();
        second.join();
        QVERIFY(opened[0] && opened[1]);
        QCOMPARE(int(how[0] == CatalogueStore::Opened::Created) + int(how[1] == CatalogueStore::Opened::Created), 1);
        QCOMPARE(fixture::countOnDisk(path), 0);
    }
}

void tst_CatalogueFaults::failedWrites_data()
{
    QTest::addColumn<Cause>("cause");
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<Operation>("operation");
    QTest::addColumn<QString>("headline");
    QTest::addColumn<QString>("reason");
    for (const CauseRow &cause : causes) {
        for (const OperationRow &operation : operations) {
            // A file that may not be written could not have taken the
            // cancelled film either; the cancel drops it (failedWriteCancel).
            if (cause.cause == Cause::ReadOnly && operation.operation == Operation::PendingThenCancel)
                continue;
            QTest::addRow("%s: %s", cause.name, operation.name)
                << cause.cause << cause.kind << operation.operation << QString::fromUtf16(operation.headline)
                << QString::fromUtf16(cause.reason);
        }
    }
}

void tst_CatalogueFaults::failedWrites()
{
    QFETCH(Cause, cause);
    QFETCH(Kind, kind);
    QFETCH(Operation, operation);
    QFETCH(QString, headline);
    QFETCH(QString, reason);

    QTemporaryDir dir;
    std::unique_ptr<SmallDisk> disk;
    QString folder = dir.path();
    if (cause == Cause::DiskFull) {
        folder = dir.filePath(QStringLiteral("disk"));
        disk = std::make_unique<SmallDisk>(folder);
        if (!disk->mounted())
            QSKIP("A full disk needs a small file system of its own: runs as root where mount is allowed.");
    }
    const QString path = folder + u'/' + QString::fromUtf16(fixture::fileName);
    QVERIFY(fixture::makeCatalogue(path, {"A", "B", "C"}));

    ReadOnlyGuard readOnly;
    if (cause == Cause::ReadOnly) {
        if (!makeReadOnly(path, true))
            QSKIP("The file cannot be made read-only here (chattr refused).");
        readOnly.path = path;
    }
    auto store = fixture::open(path);
    QVERIFY(store);
    QCOMPARE(store->isReadOnly(), cause == Cause::ReadOnly);
    QVERIFY(prepare(*store, operation));
    const CursorSnapshot before = snapshot(*store);
    const auto folderBefore = folderContents(folder);

    // The fault.
    sqlite3 *other = nullptr;
    if (cause == Cause::Locked) {
        QCOMPARE(sqlite3_open(path.toUtf8().constData(), &other), SQLITE_OK);
        QCOMPARE(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    }
    if (disk)
        QVERIFY(disk->fill());

    const Status status = perform(*store, operation);
    QVERIFY(!status);
    QCOMPARE(status.error().kind, kind);
    QCOMPARE(status.error().path, path);
    // What failed and why, in Finnish only: two lines and no SQLite words.
    const QStringList lines = describe(status.error()).split(u'\r');
    QCOMPARE(lines.size(), 2);
    QCOMPARE(lines[0], headline.arg(path));
    QVERIFY2(lines[1].startsWith(reason), qPrintable(lines[1]));
    QCOMPARE(snapshot(*store), before);

    // Lifting the fault.
    if (other) {
        sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(other);
    }
    if (disk)
        disk->empty();
    auto folderAfter = folderContents(folder);
    folderAfter.remove(QStringLiteral("filler"));
    QCOMPARE(folderAfter, folderBefore);
    QCOMPARE(fixture::titlesOnDisk(path), (QStringList{"A", "B", "C"}));

    if (cause == Cause::ReadOnly)
        return; // the store keeps the file open read-only
    // Nothing typed was lost: the same operation now succeeds.
    QVERIFY(perform(*store, operation));
    if (operation == Operation::PendingThenNew)
        QVERIFY(store->refresh());
    QCOMPARE(fixture::titlesOnDisk(path), titlesAfter(operation));
    if (operation == Operation::PendingThenCancel)
        QCOMPARE(keptTitles(path), QStringList{"Uusi"});
    store.reset();
}

// A new film cancelled in a file that may not be written is dropped, as a
// cancel always dropped it, and the file stays byte for byte as it was.
void tst_CatalogueFaults::cancelInAReadOnlyFile()
{
    QTemporaryDir dir;
    const QString path = fixture::cataloguePath(dir);
    QVERIFY(fixture::makeCatalogue(path, {"A", "B"}));
    ReadOnlyGuard readOnly;
    if (!makeReadOnly(path, true))
        QSKIP("The file cannot be made read-only here (chattr refused).");
    readOnly.path = path;
    const QByteArray before = fixture::fileBytes(path);
    auto store = fixture::open(path);
    QVERIFY(store);
    QVERIFY(store->isReadOnly());
    QVERIFY(prepare(*store, Operation::PendingThenCancel));
    QVERIFY(perform(*store, Operation::PendingThenCancel));
    QCOMPARE(store->state(), CatalogueStore::State::OnRow);
    QCOMPARE(store->shown().shown(Field::Elokuva), QStringLiteral("A"));
    store.reset();
    QCOMPARE(fixture::fileBytes(path), before);
}

// A read-only file that another tool made, without the count and search keys:
// the store may not add them, so it counts and searches without them and
// leaves the file as it was.
void tst_CatalogueFaults::readOnlyFileFromAnotherTool()
{
    QTemporaryDir dir;
    const QString path = fixture::cataloguePath(dir);
    QStringList columns;
    for (const QString &name : fixture::columnNames())
        columns << u'"' + name + u'"';
    const QByteArray script = ("CREATE TABLE VideoTietokanta (" + columns.join(", ")
                               + "); INSERT INTO VideoTietokanta (Elokuva, Kategoria) VALUES "
                                 "('A', 'Kauhu'), ('B', 'Äly'), ('C', 'äly');")
                                  .toUtf8();
    QVERIFY(sqlExec(path, script.constData()));
    if (!makeReadOnly(path, true))
        QSKIP("The file cannot be made read-only here (chattr refused).");
    ReadOnlyGuard guard{path};
    const auto before = folderContents(dir.path());

    auto store = fixture::open(path);
    QVERIFY(store);
    QVERIFY(store->isReadOnly());
    QCOMPARE(fixture::countOnDisk(path), 3);
    QVERIFY(store->findNext(u"kategoria", QStringLiteral("ÄLY")));
    QCOMPARE(store->shown().shown(Field::Elokuva), QStringLiteral("B"));
    QVERIFY(store->findNext(u"kategoria", QStringLiteral("ÄLY")));
    QCOMPARE(store->shown().shown(Field::Elokuva), QStringLiteral("C"));
    QVERIFY(store->findNext(u"kategoria", QStringLiteral("ÄLY")));
    QVERIFY(store->noMatch());
    store->setShownText(Field::Elokuva, QStringLiteral("X"));
    QCOMPARE(store->movePrevious().error().kind, Kind::ReadOnly);
    store.reset();
    QCOMPARE(folderContents(dir.path()), before);
}

QTEST_GUILESS_MAIN(tst_CatalogueFaults)
#include "tst_catalogue_faults.moc"
