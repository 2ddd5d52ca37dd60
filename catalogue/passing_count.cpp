// The count of the films that pass a search, on worker threads.

#include "passing_count.h"

#include "catalogue_schema.h"
#include "sqlite_support.h"

#include <sqlite3.h>

#include <algorithm>
#include <thread>

namespace catalogue {

namespace {

// Parts per count: small enough that a part holds the file for tens of
// milliseconds at a million films, and that the threads end close together.
constexpr int partCount = 64;

} // namespace

struct PassingCount::Shared {
    Query query;
    int parts = partCount;
    std::atomic<int> nextPart{0};
    std::atomic<int> partsDone{0};
    std::atomic<qint64> total{0};
    std::atomic<bool> failed{false};
    std::atomic<bool> stopping{false};
    std::vector<std::thread> threads;

    // The ids of a part: from its first to before the next part's first.
    qint64 partStart(int part) const
    {
        const qint64 span = query.lastId - query.firstId + 1;
        return query.firstId + span / parts * part + span % parts * part / parts;
    }
    void work();
};

void PassingCount::Shared::work()
{
    auto connection = sql::Connection::open(query.path, SQLITE_OPEN_READONLY);
    if (!connection) {
        failed = true;
        return;
    }
    sqlite3 *db = connection.value().handle();
    registerFunctions(db);
    // Looked at every thousand steps of SQLite's machine, so that dropping
    // the count ends a part midway (an interrupt before a part begins
    // would be lost).
    sqlite3_progress_handler(
        db, 1000, [](void *stop) { return static_cast<std::atomic<bool> *>(stop)->load() ? 1 : 0; }, &stopping);
    auto statement = connection.value().prepare(query.countSql);
    if (!statement) {
        failed = true;
        return;
    }
    sqlite3_stmt *count = statement.value().get();
    for (int part = nextPart++; part < parts && !stopping && !failed; part = nextPart++) {
        sqlite3_bind_int64(count, 1, partStart(part));
        sqlite3_bind_int64(count, 2, partStart(part + 1));
        for (const auto &[parameter, text] : query.texts)
            sql::bindText(count, parameter, text);
        if (sqlite3_step(count) == SQLITE_ROW) {
            total += sqlite3_column_int64(count, 0);
            ++partsDone;
        } else {
            failed = true; // interrupted, or the file could not be read
        }
        sqlite3_reset(count);
    }
    statement.value().reset();
}

PassingCount::PassingCount(std::unique_ptr<Shared> shared) : shared_(std::move(shared)) {}

std::unique_ptr<PassingCount> PassingCount::start(Query query, int threads)
{
    auto shared = std::make_unique<Shared>();
    shared->query = std::move(query);
    if (shared->query.lastId < shared->query.firstId) {
        shared->parts = 0;
        return std::unique_ptr<PassingCount>(new PassingCount(std::move(shared)));
    }
    shared->parts = int(std::min<qint64>(partCount, shared->query.lastId - shared->query.firstId + 1));
    for (int i = 0; i < std::max(1, threads); ++i)
        shared->threads.emplace_back([work = shared.get()] { work->work(); });
    return std::unique_ptr<PassingCount>(new PassingCount(std::move(shared)));
}

PassingCount::~PassingCount()
{
    shared_->stopping = true;
    for (std::thread &thread : shared_->threads)
        thread.join();
}

std::optional<qint64> PassingCount::count() const
{
    if (shared_->failed || shared_->partsDone < shared_->parts)
        return std::nullopt;
    return shared_->total.load();
}

int PassingCount::threadsToUse()
{
    const int cores = int(std::thread::hardware_concurrency());
    return std::clamp(cores - 1, 1, 4);
}

} // namespace catalogue
