// The count of the films that pass a search, on worker threads.

#include "passing_count.h"

#include "sqlite_support.h"

#include <sqlite3.h>

namespace catalogue {

namespace {

// Parts per count: at a million films a part holds the file for some tens of
// milliseconds, and the threads end close together.
constexpr int partCount = 64;

} // namespace

std::unique_ptr<PassingCount> PassingCount::start(Query query, int threads)
{
    std::unique_ptr<PassingCount> count(new PassingCount);
    count->texts_ = std::move(query.texts);
    count->work_ = std::make_unique<IdPartsWork>(
        query.path, query.countSql, query.firstId, query.lastId, partCount, threads,
        [counting = count.get()](sqlite3_stmt *statement, int) {
            for (const auto &[parameter, text] : counting->texts_)
                sql::bindText(statement, parameter, text);
            if (sqlite3_step(statement) != SQLITE_ROW)
                return false;
            counting->total_ += sqlite3_column_int64(statement, 0);
            ++counting->partsDone_;
            return true;
        });
    return count;
}

std::optional<qint64> PassingCount::count() const
{
    if (work_->failed() || partsDone_ < work_->parts())
        return std::nullopt;
    return total_.load();
}

} // namespace catalogue
