// The SQLite layer below every connection to a catalogue file.

#include "sqlite_support.h"
#include "film_record.h"
#include "opening_checks.h"

#include <QFile>
#include <QFileInfo>
#include <QTimeZone>
#include <QUrl>

#include <cerrno>

using namespace Qt::StringLiterals;

namespace catalogue::sql {

namespace {

// Wraps SQLite's C interface so that handles close themselves and failed calls come back as
// StoreError values. A Connection prepares statements, and readNumber and runFor run them under a
// StatementUse that resets them afterwards. Failures pass through errorOn, which reads the message
// and the system's errno from the connection, so it has to run before another call on that
// connection replaces them. A WriteTransaction only borrows its connection, which must outlive it.
StoreError errorOn(sqlite3 *db, int rc, const QString &path, bool readsOnly)
{
    StoreError error;
    error.kind = errorKind(rc, db ? sqlite3_system_errno(db) : 0, readsOnly);
    error.path = QFileInfo(path).absoluteFilePath();
    error.sqliteCode = rc;
    error.detail = QString::fromUtf8(db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
    return error;
}

// The error of an opening with SQLite's open flags that failed with rc.
StoreError openFailure(sqlite3 *db, int rc, const QString &path, int flags)
{
    // The flags asked for decide, not the connection, because the opening that would make it
    // readable or writable has failed.
    return errorOn(db, rc, path, !(flags & SQLITE_OPEN_READWRITE));
}

} // namespace

StoreError::Kind errorKind(int rc, int systemErrno, bool readsOnly)
{
    using Kind = StoreError::Kind;
    // What a refused access means depends on the connection, so it is settled once here for the
    // result codes and errno values below.
    const Kind refused = readsOnly ? Kind::NotReadable : Kind::ReadOnly;
    // The extended codes have to be tested before the switch, whose mask would turn this one into
    // a plain SQLITE_READONLY.
    if (rc == SQLITE_READONLY_DBMOVED)
        return Kind::FileGone;
    // Memory, not the disk, ran out.
    if (rc == SQLITE_IOERR_NOMEM)
        return Kind::Other;
    // The low byte is the primary code: SQLITE_BUSY_SNAPSHOT is 517, and 517 & 0xff is 5,
    // SQLITE_BUSY. Extended codes not named above thus share the case of their primary one.
    switch (rc & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return Kind::Locked;
    case SQLITE_READONLY:
        return Kind::ReadOnly;
    case SQLITE_FULL:
        return Kind::DiskFull;
    case SQLITE_CORRUPT:
        return Kind::Corrupt;
    case SQLITE_NOTADB:
        return Kind::NotACatalogue;
    case SQLITE_PERM: // a lock the file system refused (EPERM)
    case SQLITE_AUTH:
        return refused;
    case SQLITE_CANTOPEN:
    case SQLITE_IOERR:
        // The system's own reason tells a full disk or a refused access from
        // the rest.
        if (systemErrno == ENOSPC || systemErrno == EDQUOT || systemErrno == EFBIG)
            return Kind::DiskFull;
        if (systemErrno == EROFS)
            return Kind::ReadOnly;
        if (systemErrno == EACCES || systemErrno == EPERM)
            return refused;
        if (systemErrno == ENOENT || systemErrno == ESTALE)
            return Kind::FileGone;
        // Without a telling errno a failed read or write is still known to be an I/O error, while
        // a failed opening says nothing more.
        return (rc & 0xff) == SQLITE_IOERR ? Kind::IoError : Kind::Other;
    default:
        return Kind::Other;
    }
}

StoreError errorFrom(sqlite3 *db, int rc, const QString &path)
{
    // sqlite3_db_readonly gives 1 for read-only, 0 for writable and -1 for an unknown database;
    // only 1 counts as reading, and a null db counts as writing.
    return errorOn(db, rc, path, db && sqlite3_db_readonly(db, "main") == 1);
}

Result<Connection> Connection::open(const QString &path, int flags)
{
    sqlite3 *raw = nullptr;
    // An absolute name is never taken for a URI; the file system's own
    // encoding of the name, as every other file call of the program uses.
    const int rc = sqlite3_open_v2(QFile::encodeName(sqliteFileName(path)).constData(), &raw,
                                   flags | SQLITE_OPEN_NOMUTEX, nullptr);
    // The handle is owned before rc is looked at: SQLite usually gives one even when the opening
    // fails, and it must be closed too. The error below copies its message while db is still
    // alive.
    Connection db(raw, QFileInfo(path).absoluteFilePath());
    if (rc != SQLITE_OK)
        return openFailure(db.handle(), rc, path, flags);
    // Without this, later calls return only primary codes, and errorKind could not tell
    // SQLITE_READONLY_DBMOVED or SQLITE_IOERR_NOMEM apart.
    sqlite3_extended_result_codes(db.handle(), 1);
    sqlite3_busy_timeout(db.handle(), busyTimeoutMs);
    if (Status s = db.execute(QStringLiteral("PRAGMA synchronous = FULL")); !s)
        return s.error();
    return db;
}

Result<Connection> Connection::openUnchanging(const QString &path)
{
    // Percent-encoding keeps a ? or # in the file name from ending the path and starting the URI's
    // parameters; the slashes stay as separators. The result is plain ASCII, so Latin-1 loses
    // nothing.
    const QString uri = QStringLiteral("file:")
                        + QString::fromLatin1(QUrl::toPercentEncoding(sqliteFileName(path), "/"))
                        + QStringLiteral("?immutable=1");
    sqlite3 *raw = nullptr;
    const int rc = sqlite3_open_v2(uri.toLatin1().constData(), &raw,
                                   SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, nullptr);
    Connection db(raw, QFileInfo(path).absoluteFilePath());
    if (rc != SQLITE_OK)
        return openFailure(db.handle(), rc, path, SQLITE_OPEN_READONLY);
    // No busy timeout is set, since an immutable file is read without locks.
    sqlite3_extended_result_codes(db.handle(), 1);
    return db;
}

Result<Connection> Connection::openInMemory()
{
    sqlite3 *raw = nullptr;
    const int rc =
        sqlite3_open_v2(":memory:", &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    Connection db(raw, QStringLiteral(":memory:"));
    if (rc != SQLITE_OK)
        return errorOn(db.handle(), rc, db.path(), false);
    sqlite3_extended_result_codes(db.handle(), 1);
    return db;
}

StoreError Connection::error(int rc) const
{
    return errorFrom(db_.get(), rc, path_);
}

Status Connection::execute(const QString &sqlText) const
{
    // sqlite3_exec runs the statements of the text in turn and stops at the first that fails.
    // Those before it stay done unless a transaction around them is rolled back.
    const int rc = sqlite3_exec(db_.get(), sqlText.toUtf8().constData(), nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        return error(rc);
    return {};
}

Result<Statement> Connection::prepare(const QString &sqlText) const
{
    sqlite3_stmt *raw = nullptr;
    const QByteArray text = sqlText.toUtf8();
    // The persistent flag tells SQLite that the statement will be kept for long, so that it takes
    // its memory from the general heap and spares the small lookaside pool.
    const int rc =
        sqlite3_prepare_v3(db_.get(), text.constData(), int(text.size()), SQLITE_PREPARE_PERSISTENT, &raw, nullptr);
    Statement statement(raw);
    if (rc != SQLITE_OK)
        return error(rc);
    return statement;
}

Result<qint64> Connection::readNumber(sqlite3_stmt *statement) const
{
    // The error below is built before this object is destroyed, so its message is read before the
    // reset. The caller's bindings are cleared as well and must be set again before the next run.
    StatementUse use(statement);
    const int rc = sqlite3_step(statement);
    if (rc == SQLITE_ROW)
        return qint64(sqlite3_column_int64(statement, 0));
    if (rc == SQLITE_DONE)
        return qint64(0);
    return error(rc);
}

Result<qint64> Connection::runFor(sqlite3_stmt *statement, qint64 id) const
{
    StatementUse use(statement);
    sqlite3_bind_int64(statement, 1, id);
    if (const int rc = sqlite3_step(statement); rc != SQLITE_DONE)
        return error(rc);
    // Counts the rows the statement itself changed, not those its triggers changed.
    return qint64(sqlite3_changes(db_.get()));
}

Result<bool> Connection::hasTable(const QString &name) const
{
    auto found = prepare(QStringLiteral("SELECT count(*) FROM sqlite_schema WHERE type = 'table' AND name = ?1"));
    if (!found)
        return found.error();
    bindText(found.value().get(), 1, name);
    auto count = readNumber(found.value().get());
    if (!count)
        return count.error();
    return count.value() > 0;
}

Status Connection::close()
{
    // Ownership is given up first, so that the destructor cannot close the handle a second time.
    sqlite3 *db = db_.release();
    const int rc = sqlite3_close(db);
    if (rc == SQLITE_OK)
        return {};
    // A statement still open keeps the file; it closes once that is finalized.
    sqlite3_close_v2(db);
    // The handle may be gone by now, so the error is made without it: the detail is SQLite's
    // general text for rc.
    return errorFrom(nullptr, rc, path_);
}

QString quoted(const QString &identifier)
{
    // Doubling keeps a quote inside the name from ending it: a"b becomes "a""b".
    QString inner = identifier;
    inner.replace(u'"', QStringLiteral("\"\""));
    return u'"' + inner + u'"';
}

QString quoted(const char16_t *identifier) { return quoted(QString::fromUtf16(identifier)); }

QString utcTimeSql(const QString &modifiers)
{
    // The modifiers go into the SQL as they are, so they must be SQL themselves: ", ?1" gives
    // strftime('%Y-%m-%d %H:%M:%f', 'now', ?1).
    return u"strftime('%Y-%m-%d %H:%M:%f', 'now'"_s + modifiers + u')';
}

QDateTime utcTimeOf(const QString &stored)
{
    // Read as UTC from the start: read as a local time first, a time in the
    // hour the clocks skip would not be a time at all.
    return QDateTime(QDate::fromString(stored.left(10), u"yyyy-MM-dd"_s),
                     QTime::fromString(stored.mid(11), u"HH:mm:ss.zzz"_s), QTimeZone::utc());
}

void bindText(sqlite3_stmt *statement, int index, const std::optional<QString> &text)
{
    if (!text) {
        sqlite3_bind_null(statement, index);
        return;
    }
    // An empty text stays an empty text (not null): bind a real, zero-length value.
    const QByteArray bytes = text->toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the bytes at once; they are a local's and are gone when
    // this function returns, before the statement is stepped.
    sqlite3_bind_text(statement, index, bytes.isEmpty() ? "" : bytes.constData(), int(bytes.size()),
                      SQLITE_TRANSIENT);
}

void bindInt(sqlite3_stmt *statement, int index, std::optional<qint64> value)
{
    if (value)
        sqlite3_bind_int64(statement, index, *value);
    else
        sqlite3_bind_null(statement, index);
}

std::optional<QString> columnText(sqlite3_stmt *statement, int index)
{
    if (sqlite3_column_type(statement, index) == SQLITE_NULL)
        return std::nullopt;
    // The text is asked for before its length, because reading a number as text converts it and
    // the length must be that of the converted value.
    const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(statement, index));
    return textFromUtf8(QByteArrayView(text, sqlite3_column_bytes(statement, index)));
}

std::optional<int> columnInt(sqlite3_stmt *statement, int index)
{
    if (sqlite3_column_type(statement, index) == SQLITE_NULL)
        return std::nullopt;
    return sqlite3_column_int(statement, index);
}

WriteTransaction::WriteTransaction(const Connection &db) : db_(db)
{
    // A failed BEGIN is only recorded, as a constructor returns nothing: the caller has to check
    // begun() before it writes.
    begun_ = db_.execute(QStringLiteral("BEGIN IMMEDIATE"));
    open_ = begun_.ok();
}

WriteTransaction::~WriteTransaction()
{
    rollback();
}

Status WriteTransaction::commit()
{
    // A commit refused because of a lock leaves the transaction open, so it is rolled back here.
    // The result is kept first, and the caller gets the commit's error whatever the rollback does.
    Status result = db_.execute(QStringLiteral("COMMIT"));
    if (result.ok())
        open_ = false;
    else
        rollback();
    return result;
}

void WriteTransaction::rollback()
{
    // SQLite may already have rolled back on its own (a full disk, an I/O
    // error); a second rollback would only fail.
    if (open_ && !sqlite3_get_autocommit(db_.handle()))
        sqlite3_exec(db_.handle(), "ROLLBACK", nullptr, nullptr, nullptr);
    // Cleared in every case, so that the destructor's rollback after a commit or an earlier
    // rollback does nothing.
    open_ = false;
}

} // namespace catalogue::sql
