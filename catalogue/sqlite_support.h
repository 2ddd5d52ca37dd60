#pragma once
// Small owners and helpers around the SQLite C interface, the one layer below
// every connection to a catalogue file (the store's, the counter's, the
// lists', the tool's): connections that know their file and statements that
// close themselves, a statement use that always resets (so that no read transaction
// stays open and blocks other programs' writes), a write transaction that
// rolls back unless committed, and the turning of SQLite's result codes into
// StoreError values.

#include "store_error.h"

#include <QDateTime>
#include <QString>

#include <memory>
#include <optional>
#include <utility>

#include <sqlite3.h>

namespace catalogue::sql {

struct ConnectionCloser {
    void operator()(sqlite3 *db) const { sqlite3_close_v2(db); }
};

struct StatementFinalizer {
    void operator()(sqlite3_stmt *statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

// How long every connection, the program's and the tool's, waits for another
// program's lock before giving up. A window's write holds it for moments, but
// an import or a restore of a few thousand films holds it for seconds on a
// slow machine, and a wait is better than a refused write.
inline constexpr int busyTimeoutMs = 5000;

// The kind of error for SQLite's result code rc (extended), with the system's
// errno of the failing call. A refused access is a refused read on a
// connection that only reads, and a refused write on one that writes.
StoreError::Kind errorKind(int rc, int systemErrno, bool readsOnly);

// The error for SQLite's result code rc on db (db may be null), naming the
// file at path by its full path.
StoreError errorFrom(sqlite3 *db, int rc, const QString &path);

// A connection to one catalogue file: SQLite's handle and the file's path, so
// that every error it gives names the file. It closes itself.
class Connection {
public:
    Connection() = default;

    // Opens path with SQLite's open flags; sets the busy timeout and the
    // durability the catalogue wants (full sync on the rollback journal).
    static Result<Connection> open(const QString &path, int flags);

    // Opens path only to read a file that nothing changes meanwhile (SQLite's
    // immutable): no lock is taken, and no log or journal is made beside it.
    static Result<Connection> openUnchanging(const QString &path);

    // A private database in memory, for making objects to compare a file's
    // with; its errors name ":memory:".
    static Result<Connection> openInMemory();

    sqlite3 *handle() const { return db_.get(); }
    const QString &path() const { return path_; } // the full path
    explicit operator bool() const { return bool(db_); }

    // The error for SQLite's result code rc on this connection.
    StoreError error(int rc) const;

    // Runs statements that return no rows.
    Status execute(const QString &sqlText) const;

    // A statement meant to be kept and bound many times.
    Result<Statement> prepare(const QString &sqlText) const;

    // Runs a kept statement that reads one number (a count); 0 when it finds no row.
    Result<qint64> readNumber(sqlite3_stmt *statement) const;

    // Runs a kept statement that returns no rows with ?1 bound to id; the
    // number of rows it changed.
    Result<qint64> runFor(sqlite3_stmt *statement, qint64 id) const;

    // Whether the file has the table: a file of an earlier version lacks the
    // tables of later ones.
    Result<bool> hasTable(const QString &name) const;
    // Closes the file now, which finishes any journal; the connection is then
    // closed whatever the outcome.
    Status close();

private:
    Connection(sqlite3 *db, QString path) : db_(db), path_(std::move(path)) {}

    std::unique_ptr<sqlite3, ConnectionCloser> db_;
    QString path_;
};

// The identifier quoted for SQL ("Näyttelijät1", with any quote doubled).
QString quoted(const QString &identifier);
// One of the program's own names (a table, a column), quoted so.
QString quoted(const char16_t *identifier);

// How the catalogue keeps the times of its records (deletions, versions,
// imports, saved searches): UTC with milliseconds, as SQLite's strftime writes
// it. The SQL of such a time of now; modifiers follow 'now' (", ?1" for a
// time that many days before it, bound as "-30 days").
QString utcTimeSql(const QString &modifiers = {});
// The same form as QDateTime writes it.
inline constexpr char16_t utcTimeFormat[] = u"yyyy-MM-dd HH:mm:ss.zzz";
// A time kept so, read as UTC; an invalid time for any other text.
QDateTime utcTimeOf(const QString &stored);

void bindText(sqlite3_stmt *statement, int index, const std::optional<QString> &text);
void bindInt(sqlite3_stmt *statement, int index, std::optional<qint64> value);
std::optional<QString> columnText(sqlite3_stmt *statement, int index);
std::optional<int> columnInt(sqlite3_stmt *statement, int index);

// One use of a kept statement: resets it and clears its bindings when the use
// ends, whatever way it ends.
class StatementUse {
public:
    explicit StatementUse(sqlite3_stmt *statement) : statement_(statement) {}
    ~StatementUse()
    {
        sqlite3_reset(statement_);
        sqlite3_clear_bindings(statement_);
    }
    StatementUse(const StatementUse &) = delete;
    StatementUse &operator=(const StatementUse &) = delete;
    sqlite3_stmt *get() const { return statement_; }

private:
    sqlite3_stmt *statement_;
};

// A write transaction, begun IMMEDIATE so that a lock held by another
// program is met (and waited for) before anything is changed. Rolled back
// when it ends without commit().
class WriteTransaction {
public:
    explicit WriteTransaction(const Connection &db);
    ~WriteTransaction();
    WriteTransaction(const WriteTransaction &) = delete;
    WriteTransaction &operator=(const WriteTransaction &) = delete;

    const Status &begun() const { return begun_; }
    Status commit();
    void rollback();

private:
    const Connection &db_;
    Status begun_;
    bool open_ = false;
};

} // namespace catalogue::sql
