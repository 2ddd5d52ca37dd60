#pragma once
// Floors made of the program's own SQL: every connection the process opens
// traces its statements, so the statements the program ran for one operation
// can be recorded, then prepared once on a bare SQLite connection and run
// again with nothing of the program around them.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace bench {

// Makes every connection opened from now on trace its statements. Call once,
// before the program opens anything.
void traceEveryConnection();

struct RecordedSql {
    std::vector<QByteArray> expanded; // with the values they were bound to
    std::vector<QByteArray> plain;    // as prepared, parameters as ?N
};

// The statements work ran, in order; trigger bodies and the full-text index's
// own statements are left out, as they run again inside their statement.
RecordedSql record(const std::function<void()> &work);

// The statements one per line, long ones cut, for the printed description.
QStringList shownSql(const std::vector<QByteArray> &texts);

// A bare connection opened as the catalogue opens its own (read-write, no
// mutex, full sync, the same busy wait), with the program's SQL functions so
// that its writes fire the same triggers.
class BareConnection {
public:
    explicit BareConnection(const QString &path);
    ~BareConnection();
    BareConnection(const BareConnection &) = delete;
    BareConnection &operator=(const BareConnection &) = delete;

    sqlite3 *get() const { return db_; }
    sqlite3_stmt *prepare(const QByteArray &text) const; // ends the benchmark if it fails

private:
    sqlite3 *db_ = nullptr;
};

// Steps to the end, reading every column of every row; ends the benchmark
// on an error, since a floor that failed would be no floor.
void drain(sqlite3_stmt *statement);

// Recorded statements prepared once on a bare connection.
class Replay {
public:
    Replay(const BareConnection &db, const std::vector<QByteArray> &texts);
    ~Replay();
    Replay(const Replay &) = delete;
    Replay &operator=(const Replay &) = delete;

    void bindFirst(qint64 value); // to every ?1 (the row a delete works on)
    void run();

private:
    std::vector<sqlite3_stmt *> statements_;
};

} // namespace bench
