// Reading the films in parts of their ids on worker threads.

#include "id_parts_work.h"

#include "catalogue_schema.h"
#include "sqlite_support.h"

#include <sqlite3.h>

#include <algorithm>

namespace catalogue {

IdPartsWork::IdPartsWork(QString path, QString sql, qint64 firstId, qint64 lastId, int parts, int threads,
                         ReadPart readPart)
    : path_(std::move(path)), sql_(std::move(sql)), firstId_(firstId), lastId_(lastId),
      parts_(lastId < firstId ? 0 : int(std::min<qint64>(std::max(1, parts), lastId - firstId + 1))),
      readPart_(std::move(readPart))
{
    // Never more threads than parts, and none when there are no ids. They start in the body, once
    // all the members they use are built.
    for (int i = 0; i < std::min(std::max(1, threads), parts_); ++i)
        threads_.emplace_back([this] { work(); });
}

IdPartsWork::~IdPartsWork()
{
    // Set before the joins: the progress handler sees it and breaks off a running step, and the
    // loop in work takes no further part.
    stopping_ = true;
    for (std::thread &thread : threads_)
        thread.join();
}

// Parts of as many ids as can be, the first ones a id shorter.
qint64 IdPartsWork::partStart(int part) const
{
    const qint64 span = lastId_ - firstId_ + 1;
    // Ids 1 to 10 in 4 parts start at 1, 3, 6 and 8, and partStart(4) gives 11, the end of the
    // last part. Dividing before multiplying keeps wide spans from overflowing.
    return firstId_ + span / parts_ * part + span % parts_ * part / parts_;
}

void IdPartsWork::work()
{
    auto connection = sql::Connection::open(path_, SQLITE_OPEN_READONLY);
    if (!connection) {
        fail(connection.error());
        return;
    }
    sqlite3 *db = connection.value().handle();
    registerFunctions(db);
    // Looked at every thousand steps of SQLite's machine.
    sqlite3_progress_handler(
        db, 1000, [](void *stop) { return static_cast<std::atomic<bool> *>(stop)->load() ? 1 : 0; }, &stopping_);
    auto statement = connection.value().prepare(sql_);
    if (!statement) {
        fail(statement.error());
        return;
    }
    sqlite3_stmt *part = statement.value().get();
    // The atomic increment gives each part to one thread alone.
    for (int next = nextPart_++; next < parts_ && !stopping_ && !failed_; next = nextPart_++) {
        sqlite3_bind_int64(part, 1, partStart(next));
        sqlite3_bind_int64(part, 2, partStart(next + 1));
        // sqlite3_reset returns the code of the step that failed, which becomes the error's
        // reason.
        if (!readPart_(part, next)) // stopped, or the file could not be read
            fail(connection.value().error(sqlite3_reset(part)));
        sqlite3_reset(part);
    }
    statement.value().reset();
}

void IdPartsWork::fail(const StoreError &error)
{
    std::lock_guard lock(errorMutex_);
    // Later failures don't replace the first.
    if (!error_)
        error_ = error;
    failed_ = true;
}

std::optional<StoreError> IdPartsWork::error() const
{
    std::lock_guard lock(errorMutex_);
    return error_;
}

int IdPartsWork::threadsToUse()
{
    // hardware_concurrency may be 0 when unknown, which still gives 1 thread; 8 cores give 4.
    const int cores = int(std::thread::hardware_concurrency());
    return std::clamp(cores - 1, 1, 4);
}

} // namespace catalogue
