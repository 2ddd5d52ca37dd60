// What the store does with what lies beside or in place of a catalogue before
// SQLite may open it: another database's write-ahead log, the journal of an
// interrupted write (the catalogue's own, or another file's), a pipe, and a
// name that SQLite would take for a URI. A catalogue that is refused stays
// byte for byte as it was, and so does what lies beside it.

#include "store_fixture.h"

#include <QDir>
#include <QFile>
#include <QtTest>

#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace catalogue;
using Kind = StoreError::Kind;

namespace {

const QStringList eightFilms{"Alien", "Brazil", "Casablanca", "Dogville", "Elämältä kaiken sain", "Fargo",
                             "Gandhi", "Heat"};

// Everything in the folder, with each file's bytes.
QMap<QString, QByteArray> folderContents(const QString &folder)
{
    QMap<QString, QByteArray> contents;
    const QDir dir(folder);
    for (const QFileInfo &entry : dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System))
        contents.insert(entry.fileName(), entry.isFile() ? fixture::fileBytes(entry.filePath()) : QByteArray("<other>"));
    return contents;
}

// A write-ahead log of another database (a table t), as it lies beside that
// database while a program has it open.
QByteArray foreignWriteAheadLog(const QTemporaryDir &dir)
{
    const QString other = dir.filePath(QStringLiteral("muu.db"));
    sqlite3 *db = nullptr;
    sqlite3_open(other.toUtf8().constData(), &db);
    sqlite3_exec(db,
                 "PRAGMA journal_mode = WAL; PRAGMA wal_autocheckpoint = 0;"
                 "CREATE TABLE t (x); INSERT INTO t VALUES ('toinen tietokanta');",
                 nullptr, nullptr, nullptr);
    const QByteArray log = fixture::fileBytes(other + QStringLiteral("-wal"));
    sqlite3_close(db);
    for (const char *suffix : {"", "-wal", "-shm"})
        QFile::remove(other + QLatin1String(suffix));
    return log;
}

quint32 bigEndian(const QByteArray &bytes, qsizetype at)
{
    return quint32(quint8(bytes[at])) << 24 | quint32(quint8(bytes[at + 1])) << 16 | quint32(quint8(bytes[at + 2])) << 8
           | quint8(bytes[at + 3]);
}

// The journal with the first saved page other than page 1 turned to garbage,
// its checksum made right again (the nonce plus every 200th byte from the
// page's end), so that SQLite rolls the garbage in.
QByteArray garbledJournal(QByteArray journal)
{
    const quint32 nonce = bigEndian(journal, 12);
    const quint32 sectorSize = bigEndian(journal, 20);
    const quint32 pageSize = bigEndian(journal, 24);
    for (qsizetype at = sectorSize; at + pageSize + 8 <= journal.size(); at += pageSize + 8) {
        if (bigEndian(journal, at) == 1)
            continue;
        journal.replace(at + 4, pageSize, QByteArray(pageSize, '\xee'));
        quint32 sum = nonce;
        for (int i = int(pageSize) - 200; i > 0; i -= 200)
            sum += quint8(journal[at + 4 + i]);
        for (int i = 0; i < 4; ++i)
            journal[at + 4 + pageSize + i] = char(sum >> (24 - 8 * i));
        break;
    }
    return journal;
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

class tst_CatalogueForeignFiles : public QObject {
    Q_OBJECT

private slots:
    void writeAheadLogIsRefused();
    void ownJournalIsRolledBack();
    void foreignJournalIsSetAside();
    void damagingRollbackIsUndone();
    void pipeIsRefusedWithoutOpening();
    void symbolicLinkToCatalogueOpens();
    void nameLikeUriIsAFile();
};

void tst_CatalogueForeignFiles::writeAheadLogIsRefused()
{
    QTemporaryDir dir;
    const QString path = fixture::cataloguePath(dir);
    QVERIFY(fixture::makeCatalogue(path, eightFilms));
    const QByteArray log = foreignWriteAheadLog(dir);
    QVERIFY(log.size() > 32);
    QVERIFY(writeFile(path + QStringLiteral("-wal"), log));
    const auto before = folderContents(dir.path());

    auto store = CatalogueStore::open(path);
    QVERIFY(!store);
    QCOMPARE(store.error().kind, Kind::WriteAheadLog);
    const QString message = describe(store.error());
    QVERIFY2(message.contains(path), qPrintable(message));
    QVERIFY2(message.contains(path + QStringLiteral("-wal")), qPrintable(message));
    QVERIFY2(message.contains(QStringLiteral("ei muutettu")), qPrintable(message));
    QCOMPARE(folderContents(dir.path()), before);

    // With the log moved away the catalogue opens with all its films.
    QVERIFY(QFile::remove(path + QStringLiteral("-wal")));
    QCOMPARE(fixture::titlesOnDisk(path), eightFilms);
    QVERIFY(fixture::open(path));
}

void tst_CatalogueForeignFiles::ownJournalIsRolledBack()
{
    QTemporaryDir dir;
    const QString path = fixture::cataloguePath(dir);
    const QString original = dir.filePath(QStringLiteral("alkuperainen.mdb"));
    QVERIFY(fixture::makeCatalogue(original, {"Alien", "Brazil", "Casablanca"}));
    QVERIFY(fixture::makeInterruptedWrite(original, path));
    QVERIFY(QFile::remove(original));

    auto store = fixture::open(path);
    QVERIFY(store);
    QCOMPARE(fixture::titlesOnDisk(path), QStringList({"Alien", "Brazil", "Casablanca"}));
    QCOMPARE(fixture::countOnDisk(path), 3);
    store.reset();
    // The journal is spent, and the copies the rollback was made under are gone.
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{QString::fromUtf16(fixture::fileName)});
}

void tst_CatalogueForeignFiles::foreignJournalIsSetAside()
{
    QTemporaryDir dir;
    const QString path = fixture::cataloguePath(dir);
    QVERIFY(fixture::makeCatalogue(path, eightFilms));
    // An interrupted write of a larger catalogue, whose journal is then put
    // beside this one.
    const QString other = dir.filePath(QStringLiteral("toinen.mdb"));
    QStringList many;
    for (int i = 0; i < 400; ++i)
        many << QStringLiteral("Toisen kortiston elokuva %1").arg(i);
    QVERIFY(fixture::makeCatalogue(other, many));
    const QString crashed = dir.filePath(QStringLiteral("kaatunut.mdb"));
    QVERIFY(fixture::makeInterruptedWrite(other, crashed));
    const QByteArray journal = fixture::fileBytes(crashed + QStringLiteral("-journal"));
    for (const QString &name : {other, crashed, crashed + QStringLiteral("-journal")})
        QVERIFY(QFile::remove(name));
    QVERIFY(writeFile(path + QStringLiteral("-journal"), journal));
    const QByteArray catalogueBytes = fixture::fileBytes(path);

    auto store = CatalogueStore::open(path);
    QVERIFY(!store);
    QCOMPARE(store.error().kind, Kind::ForeignJournal);
    const QString kept = path + QStringLiteral("-journal.hylatty");
    const QString message = describe(store.error());
    QVERIFY2(message.contains(path) && message.contains(kept), qPrintable(message));

    // The catalogue as it was, the journal kept under its new name, nothing else.
    QCOMPARE(fixture::fileBytes(path), catalogueBytes);
    QCOMPARE(fixture::fileBytes(kept), journal);
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList({QString::fromUtf16(fixture::fileName), QStringLiteral("videotietokanta.mdb-journal.hylatty")}));
    // And the catalogue now opens as it is.
    QVERIFY(fixture::open(path));
    QCOMPARE(fixture::titlesOnDisk(path), eightFilms);
}

void tst_CatalogueForeignFiles::damagingRollbackIsUndone()
{
    // A journal that fits the catalogue by every sign but whose rollback
    // leaves a damaged file: the catalogue goes back as it was found.
    QTemporaryDir dir;
    const QString path = fixture::cataloguePath(dir);
    const QString original = dir.filePath(QStringLiteral("alkuperainen.mdb"));
    QVERIFY(fixture::makeCatalogue(original, eightFilms));
    QVERIFY(fixture::makeInterruptedWrite(original, path));
    QVERIFY(QFile::remove(original));
    const QByteArray journal = garbledJournal(fixture::fileBytes(path + QStringLiteral("-journal")));
    QVERIFY(writeFile(path + QStringLiteral("-journal"), journal));
    const QByteArray catalogueBytes = fixture::fileBytes(path);
    const QFile::Permissions permissions = QFileInfo(path).permissions();

    auto store = CatalogueStore::open(path);
    QVERIFY(!store);
    QCOMPARE(store.error().kind, Kind::ForeignJournal);
    QCOMPARE(fixture::fileBytes(path), catalogueBytes);
    QCOMPARE(QFileInfo(path).permissions(), permissions);
    QCOMPARE(fixture::fileBytes(path + QStringLiteral("-journal.hylatty")), journal);
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList({QString::fromUtf16(fixture::fileName), QStringLiteral("videotietokanta.mdb-journal.hylatty")}));
}

void tst_CatalogueForeignFiles::pipeIsRefusedWithoutOpening()
{
    QTemporaryDir dir;
    const QString path = fixture::cataloguePath(dir);
    QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0644), 0);

    // Opening a pipe for reading would wait for a writer for ever.
    auto store = CatalogueStore::open(path);
    QVERIFY(!store);
    QCOMPARE(store.error().kind, Kind::NotRegularFile);
    QVERIFY(describe(store.error()).contains(path));
    QCOMPARE(folderContents(dir.path()), (QMap<QString, QByteArray>{{QString::fromUtf16(fixture::fileName), "<other>"}}));
}

void tst_CatalogueForeignFiles::symbolicLinkToCatalogueOpens()
{
    QTemporaryDir dir;
    const QString real = dir.filePath(QStringLiteral("oikea.mdb"));
    QVERIFY(fixture::makeCatalogue(real, {"Alien"}));
    const QString path = fixture::cataloguePath(dir);
    QVERIFY(QFile::link(real, path));
    auto store = fixture::open(path);
    QVERIFY(store);
    QCOMPARE(store->loaded().text(Field::Elokuva), std::optional<QString>(QStringLiteral("Alien")));
}

void tst_CatalogueForeignFiles::nameLikeUriIsAFile()
{
    // SQLite takes a name beginning with "file:" for a URI, and mode=memory
    // would keep the films in memory only.
    QTemporaryDir dir;
    const QString before = QDir::currentPath();
    QVERIFY(QDir::setCurrent(dir.path()));
    const QString name = QStringLiteral("file:kortisto.mdb?mode=memory");
    {
        auto store = fixture::open(name);
        QVERIFY(store);
        QVERIFY(fixture::storeFilms(*store, {"Alien", "Brazil"}));
    }
    QDir::setCurrent(before);
    QCOMPARE(fixture::titlesOnDisk(dir.filePath(name)), QStringList({"Alien", "Brazil"}));
}

QTEST_GUILESS_MAIN(tst_CatalogueForeignFiles)
#include "tst_catalogue_foreign_files.moc"
