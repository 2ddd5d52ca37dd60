#pragma once
// Counts the films that pass a film list search's tests ahead of the search
// itself, for the count line: a filter of one or two letters leaves the
// trigram index nothing to narrow, so the search tests every film in turn
// and would know how many pass only at its end. The count runs beside it on
// worker threads, over parts of the films' ids (id_parts_work.h).

#include "id_parts_work.h"

#include <QString>

#include <atomic>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace catalogue {

class PassingCount {
public:
    // Counts the rows of countSql (a "SELECT count(*) ... WHERE id >= ?1 AND
    // id < ?2 AND tests" that binds texts at the given parameters) for the
    // ids from firstId to lastId, on up to threads threads.
    struct Query {
        QString path;
        QString countSql;
        std::vector<std::pair<int, QString>> texts; // (parameter, text)
        qint64 firstId = 0;
        qint64 lastId = -1;
    };
    static std::unique_ptr<PassingCount> start(Query query, int threads = IdPartsWork::threadsToUse());

    // The films that pass, once every part is counted; nullopt before, and
    // after a part failed (the search then counts them itself).
    std::optional<qint64> count() const;

private:
    PassingCount() = default;

    std::vector<std::pair<int, QString>> texts_;
    std::atomic<int> partsDone_{0};
    std::atomic<qint64> total_{0};
    std::unique_ptr<IdPartsWork> work_; // last: stopped before the rest goes
};

} // namespace catalogue
