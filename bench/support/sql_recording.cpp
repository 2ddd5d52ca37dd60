// The recording is SQLite's statement trace, installed on every connection
// by an automatic extension.

#include "sql_recording.h"
#include "synthetic_catalogue.h"

#include <catalogue_schema.h>

#include <sqlite3.h>

namespace bench {
namespace {

// The trace stays installed for good; this flag decides whether a statement is kept. Both
// variables are shared by all traced connections.
bool recording = false;
RecordedSql recorded;

int traceStatement(unsigned, void *, void *statement, void *text)
{
    // Statements of triggers come as "-- TRIGGER ..." comments, and the
    // full-text index runs its own ('main'.'...'): both run again inside the
    // statement that caused them.
    const QByteArrayView sql(static_cast<const char *>(text));
    if (!recording || sql.startsWith("--") || sql.contains("'main'."))
        return 0;
    auto *stmt = static_cast<sqlite3_stmt *>(statement);
    char *expanded = sqlite3_expanded_sql(stmt);
    // sqlite3_expanded_sql can return null, for instance when the result would be too long. The
    // plain text then stands in, so both lists keep the same length and order.
    recorded.expanded.emplace_back(expanded ? expanded : sqlite3_sql(stmt));
    recorded.plain.emplace_back(sqlite3_sql(stmt));
    sqlite3_free(expanded);
    return 0;
}

// SQLite calls this for each connection as it opens; returning SQLITE_OK lets the open go on.
int traceConnection(sqlite3 *db, char **, const sqlite3_api_routines *)
{
    sqlite3_trace_v2(db, SQLITE_TRACE_STMT, traceStatement, nullptr);
    return SQLITE_OK;
}

} // namespace

void traceEveryConnection()
{
    // The API takes a plain void function pointer and calls it with the real extension signature,
    // hence the cast.
    sqlite3_auto_extension(reinterpret_cast<void (*)()>(traceConnection));
}

RecordedSql record(const std::function<void()> &work)
{
    // Clears what an earlier recording left, so the result holds only the statements of this work.
    recorded = {};
    recording = true;
    work();
    recording = false;
    return std::move(recorded);
}

QStringList shownSql(const std::vector<QByteArray> &texts)
{
    QStringList shown;
    for (const QByteArray &text : texts) {
        const QString line = QString::fromUtf8(text).simplified();
        // A line of 100 characters stays whole; one of 101 becomes 97 and three dots.
        shown << (line.size() > 100 ? line.left(97) + QStringLiteral("...") : line);
    }
    return shown;
}

BareConnection::BareConnection(const QString &path)
{
    const QByteArray file = path.toUtf8();
    if (sqlite3_open_v2(file.constData(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK)
        die(QStringLiteral("cannot open ") + path);
    sqlite3_busy_timeout(db_, 2000);
    sqlite3_exec(db_, "PRAGMA synchronous = FULL", nullptr, nullptr, nullptr);
    catalogue::registerFunctions(db_);
}

// sqlite3_close_v2 puts off the real close until the last statement is finalized, so a Replay may
// outlive its connection object.
BareConnection::~BareConnection() { sqlite3_close_v2(db_); }

// The caller owns the statement and must finalize it, as Replay does in its destructor.
sqlite3_stmt *BareConnection::prepare(const QByteArray &text) const
{
    sqlite3_stmt *statement = nullptr;
    if (sqlite3_prepare_v3(db_, text.constData(), int(text.size()), SQLITE_PREPARE_PERSISTENT, &statement, nullptr)
        != SQLITE_OK)
        die(QString::fromUtf8(sqlite3_errmsg(db_)) + QStringLiteral(": ") + QString::fromUtf8(text));
    return statement;
}

void drain(sqlite3_stmt *statement)
{
    int rc;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
        // Fetching the text makes SQLite produce each value, so the replay pays for reading the
        // rows as well as finding them.
        for (int i = 0; i < sqlite3_column_count(statement); ++i)
            sqlite3_column_text(statement, i);
    }
    if (rc != SQLITE_DONE)
        die(QString::fromUtf8(sqlite3_errmsg(sqlite3_db_handle(statement))) + QStringLiteral(": ")
            + QString::fromUtf8(sqlite3_sql(statement)));
    // Makes the statement ready to run again; its bindings stay.
    sqlite3_reset(statement);
}

Replay::Replay(const BareConnection &db, const std::vector<QByteArray> &texts)
{
    for (const QByteArray &text : texts)
        statements_.push_back(db.prepare(text));
}

Replay::~Replay()
{
    for (sqlite3_stmt *statement : statements_)
        sqlite3_finalize(statement);
}

void Replay::bindFirst(qint64 value)
{
    for (sqlite3_stmt *statement : statements_) {
        // Statements without parameters are passed over. Only the first parameter is set, and it
        // keeps its value over later runs until bound again.
        if (sqlite3_bind_parameter_count(statement) > 0)
            sqlite3_bind_int64(statement, 1, value);
    }
}

void Replay::run()
{
    for (sqlite3_stmt *statement : statements_)
        drain(statement);
}

} // namespace bench
