#pragma once
// Work on the films that reads the file in parts of their ids, on worker
// threads beside the window: each thread opens the file read-only on a
// connection of its own, prepares one statement and runs it for one part
// after another (?1 the part's first id, ?2 the id after its last), so that
// a write waits at most for one part. Dropping the work stops it at once
// (SQLite's progress handler: an interrupt before a part begins would be
// lost) and waits for its threads.

#include "store_error.h"

#include <QString>

#include <atomic>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

struct sqlite3_stmt;

namespace catalogue {

class IdPartsWork {
public:
    // readPart runs the bound statement for a part and reads it; false when
    // it failed (the work then ends). It is called on the workers' threads,
    // each part once.
    using ReadPart = std::function<bool(sqlite3_stmt *statement, int part)>;
    IdPartsWork(QString path, QString sql, qint64 firstId, qint64 lastId, int parts, int threads, ReadPart readPart);
    ~IdPartsWork();
    IdPartsWork(const IdPartsWork &) = delete;
    IdPartsWork &operator=(const IdPartsWork &) = delete;

    // The parts: as asked, fewer when there are fewer ids, none for no id.
    int parts() const { return parts_; }
    bool failed() const { return failed_; }
    // Why it failed, once it has (nullopt while it goes on).
    std::optional<StoreError> error() const;

    // The threads such work uses on this machine: one core is left to the window.
    static int threadsToUse();

private:
    void work();
    void fail(const StoreError &error);
    qint64 partStart(int part) const;

    QString path_;
    QString sql_;
    qint64 firstId_;
    qint64 lastId_;
    int parts_;
    ReadPart readPart_;
    std::atomic<int> nextPart_{0};
    std::atomic<bool> failed_{false};
    std::atomic<bool> stopping_{false};
    mutable std::mutex errorMutex_;
    std::optional<StoreError> error_; // the first failure
    std::vector<std::thread> threads_;
};

} // namespace catalogue
