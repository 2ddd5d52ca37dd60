#pragma once
// Counts the films that pass a film list search's tests ahead of the search
// itself, for the count line: a filter of one or two letters leaves the
// trigram index nothing to narrow, so the search tests every film in turn
// and would know how many pass only at its end. The count runs beside it on
// worker threads, each with a read-only connection of its own, over parts
// of the films' ids; each part is a statement of its own that lets go of the
// file at its end, so that a write waits at most for one part. Dropping the
// count stops it at once (SQLite's progress handler) and waits for its threads.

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
    static std::unique_ptr<PassingCount> start(Query query, int threads);
    ~PassingCount();
    PassingCount(const PassingCount &) = delete;
    PassingCount &operator=(const PassingCount &) = delete;

    // The films that pass, once every part is counted; nullopt before, and
    // after a part failed (the search then counts them itself).
    std::optional<qint64> count() const;

    // The threads a count uses on this machine: one core is left to the window.
    static int threadsToUse();

private:
    struct Shared;
    explicit PassingCount(std::unique_ptr<Shared> shared);
    std::unique_ptr<Shared> shared_;
};

} // namespace catalogue
