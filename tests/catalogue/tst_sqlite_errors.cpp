// SQLite's result codes as the kinds of error the user reads, the same for
// every connection of the program and the tool: the code alone, the system's
// reason behind an I/O error or a failed opening, and a refused access, which
// is a refused read on a connection that only reads and a refused write on
// one that writes.

#include <sqlite_support.h>

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>

using catalogue::StoreError;
using Kind = StoreError::Kind;
namespace sql = catalogue::sql;

// Makes Kind known to Qt's meta-type system, so that it can be a column of the test tables and be
// fetched from them.
Q_DECLARE_METATYPE(catalogue::StoreError::Kind)

class tst_SqliteErrors : public QObject {
    Q_OBJECT
private slots:
    void kinds_data();
    void kinds();
    void refusedAccessFollowsTheConnection_data();
    void refusedAccessFollowsTheConnection();
    void errorsNameTheFullPath();
};

// Each row gives a result code and a system errno, with the kind expected on either sort of
// connection. The two kinds differ only where access was refused, apart from the read-only file
// system.
void tst_SqliteErrors::kinds_data()
{
    QTest::addColumn<int>("rc");
    // 0 where the system gave no reason, so the code has to decide alone.
    QTest::addColumn<int>("systemErrno");
    QTest::addColumn<Kind>("writing");  // on a connection that writes
    QTest::addColumn<Kind>("reading");  // on one that only reads

    // The code says it all.
    QTest::newRow("busy") << SQLITE_BUSY << 0 << Kind::Locked << Kind::Locked;
    // An extended code: its low byte is the plain SQLITE_BUSY, and it must give the same kind as
    // that.
    QTest::newRow("busy, snapshot") << SQLITE_BUSY_SNAPSHOT << 0 << Kind::Locked << Kind::Locked;
    QTest::newRow("locked") << SQLITE_LOCKED << 0 << Kind::Locked << Kind::Locked;
    QTest::newRow("read-only") << SQLITE_READONLY << 0 << Kind::ReadOnly << Kind::ReadOnly;
    QTest::newRow("read-only, cannot lock") << SQLITE_READONLY_CANTLOCK << 0 << Kind::ReadOnly << Kind::ReadOnly;
    // Its low byte is SQLITE_READONLY, yet the kind differs, so the full code has to be looked at
    // before it is reduced to the plain one.
    QTest::newRow("moved away") << SQLITE_READONLY_DBMOVED << 0 << Kind::FileGone << Kind::FileGone;
    QTest::newRow("full") << SQLITE_FULL << 0 << Kind::DiskFull << Kind::DiskFull;
    QTest::newRow("corrupt") << SQLITE_CORRUPT << 0 << Kind::Corrupt << Kind::Corrupt;
    QTest::newRow("corrupt index") << SQLITE_CORRUPT_INDEX << 0 << Kind::Corrupt << Kind::Corrupt;
    QTest::newRow("not a database") << SQLITE_NOTADB << 0 << Kind::NotACatalogue << Kind::NotACatalogue;
    QTest::newRow("out of memory") << SQLITE_NOMEM << 0 << Kind::Other << Kind::Other;
    QTest::newRow("constraint") << SQLITE_CONSTRAINT_UNIQUE << 0 << Kind::Other << Kind::Other;
    QTest::newRow("SQL error") << SQLITE_ERROR << 0 << Kind::Other << Kind::Other;

    // A refused access: a read refused where the connection only reads.
    QTest::newRow("permission (a lock refused)") << SQLITE_PERM << EPERM << Kind::ReadOnly << Kind::NotReadable;
    QTest::newRow("authorisation") << SQLITE_AUTH << 0 << Kind::ReadOnly << Kind::NotReadable;
    QTest::newRow("cannot open, access denied") << SQLITE_CANTOPEN << EACCES << Kind::ReadOnly << Kind::NotReadable;
    QTest::newRow("I/O error, not permitted") << SQLITE_IOERR_WRITE << EPERM << Kind::ReadOnly << Kind::NotReadable;
    // Unlike EPERM in the row above, EROFS says outright that the file system is read-only, so a
    // reading connection gets the same kind as a writing one.
    QTest::newRow("read-only file system") << SQLITE_IOERR_WRITE << EROFS << Kind::ReadOnly << Kind::ReadOnly;

    // The disk, whatever the operation.
    QTest::newRow("write") << SQLITE_IOERR_WRITE << EIO << Kind::IoError << Kind::IoError;
    QTest::newRow("read") << SQLITE_IOERR_READ << EIO << Kind::IoError << Kind::IoError;
    QTest::newRow("sync") << SQLITE_IOERR_FSYNC << EIO << Kind::IoError << Kind::IoError;
    QTest::newRow("short read") << SQLITE_IOERR_SHORT_READ << 0 << Kind::IoError << Kind::IoError;
    // Having no locks available is a fault of the system, not a file held by someone else, so this
    // is not Locked.
    QTest::newRow("lock") << SQLITE_IOERR_LOCK << ENOLCK << Kind::IoError << Kind::IoError;
    // The errno outweighs the code here: the same SQLITE_IOERR_WRITE with EIO is an IoError.
    QTest::newRow("write, disk full") << SQLITE_IOERR_WRITE << ENOSPC << Kind::DiskFull << Kind::DiskFull;
    // A used-up quota, like the file size limit in the next row, counts as a full disk.
    QTest::newRow("write, quota") << SQLITE_IOERR_WRITE << EDQUOT << Kind::DiskFull << Kind::DiskFull;
    QTest::newRow("write, file too large") << SQLITE_IOERR_WRITE << EFBIG << Kind::DiskFull << Kind::DiskFull;
    QTest::newRow("read, stale network file") << SQLITE_IOERR_READ << ESTALE << Kind::FileGone << Kind::FileGone;
    // An I/O code by its low byte, but it must end up with SQLITE_NOMEM under Other and not be
    // blamed on the disk.
    QTest::newRow("out of memory in I/O") << SQLITE_IOERR_NOMEM << 0 << Kind::Other << Kind::Other;

    // A failed opening: the system's reason, or nothing more to say.
    QTest::newRow("cannot open, missing") << SQLITE_CANTOPEN << ENOENT << Kind::FileGone << Kind::FileGone;
    QTest::newRow("cannot open, full") << SQLITE_CANTOPEN << ENOSPC << Kind::DiskFull << Kind::DiskFull;
    // The process has too many files open, which says nothing about this file, so no narrower kind
    // fits.
    QTest::newRow("cannot open, other") << SQLITE_CANTOPEN << EMFILE << Kind::Other << Kind::Other;
}

void tst_SqliteErrors::kinds()
{
    QFETCH(int, rc);
    QFETCH(int, systemErrno);
    QFETCH(Kind, writing);
    QFETCH(Kind, reading);
    // The last argument tells whether the connection only reads: false here, true in the next
    // line.
    QCOMPARE(sql::errorKind(rc, systemErrno, false), writing);
    QCOMPARE(sql::errorKind(rc, systemErrno, true), reading);
}

void tst_SqliteErrors::refusedAccessFollowsTheConnection_data()
{
    QTest::addColumn<int>("flags");
    QTest::addColumn<Kind>("kind");

    QTest::newRow("reading") << SQLITE_OPEN_READONLY << Kind::NotReadable;
    QTest::newRow("writing") << SQLITE_OPEN_READWRITE << Kind::ReadOnly;
}

void tst_SqliteErrors::refusedAccessFollowsTheConnection()
{
    QFETCH(int, flags);
    QFETCH(Kind, kind);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("videotietokanta.mdb"));
    {
        // The file is made first because neither row's flags include SQLITE_OPEN_CREATE. The block
        // closes this connection before the one under test is opened.
        auto made = sql::Connection::open(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
        QVERIFY(made);
        // SQLite leaves a new file empty until something is written, so a table is created to make
        // it a real database.
        QVERIFY(made.value().execute(QStringLiteral("CREATE TABLE t (x)")));
    }
    auto db = sql::Connection::open(path, flags);
    QVERIFY(db);
    // The code is handed in directly, so no access has to be refused in fact. The connection
    // itself must know whether it was opened for reading only.
    const StoreError error = db.value().error(SQLITE_PERM);
    QCOMPARE(error.kind, kind);
    QCOMPARE(error.path, path);
    QCOMPARE(error.sqliteCode, SQLITE_PERM);
}

void tst_SqliteErrors::errorsNameTheFullPath()
{
    QTemporaryDir dir;
    const QString before = QDir::currentPath();
    QVERIFY(QDir::setCurrent(dir.path()));
    auto db = sql::Connection::open(QStringLiteral("videotietokanta.mdb"), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    // Put back before any check, since a failed check returns at once and would leave the later
    // tests in a folder that is being deleted. It also means the full path must have been settled
    // at opening: worked out now, the bare name would point into another folder.
    QDir::setCurrent(before);
    QVERIFY(db);
    const QString full = QDir(dir.path()).filePath(QStringLiteral("videotietokanta.mdb"));
    QCOMPARE(db.value().path(), full);
    QCOMPARE(db.value().error(SQLITE_BUSY).path, full);
    // A real failure this time, so the path is checked on an error that execute() returns as well
    // as on one asked for by code.
    const catalogue::Status wrong = db.value().execute(QStringLiteral("SELECT * FROM missing"));
    QVERIFY(!wrong);
    QCOMPARE(wrong.error().path, full);
    QCOMPARE(wrong.error().kind, Kind::Other);
    // SQLite's own message is passed on unchanged as the detail.
    QCOMPARE(wrong.error().detail, QStringLiteral("no such table: missing"));
}

QTEST_GUILESS_MAIN(tst_SqliteErrors)
#include "tst_sqlite_errors.moc"
