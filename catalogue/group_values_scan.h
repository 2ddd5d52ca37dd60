#pragma once
// Reads every film's value of one field and its Kesto for the film list's
// groups (list_grouping.h), on worker threads: the film table is read in
// parts of its ids (id_parts_work.h), each handed over as soon as it is
// read. A part keeps each different text once, however many films hold it,
// so that the window works out a value's group and a running time's minutes
// once per text.

#include "id_parts_work.h"

#include <QString>

#include <atomic>
#include <memory>
#include <vector>

namespace catalogue {

class GroupValuesScan {
public:
    // sql selects (id, value, Kesto) of the films whose ids are from ?1 to
    // before ?2, in id order; the scan covers the ids firstId to lastId.
    struct Query {
        QString path;
        QString sql;
        qint64 firstId = 0;
        qint64 lastId = -1;
    };
    static std::unique_ptr<GroupValuesScan> start(Query query, int threads = IdPartsWork::threadsToUse());

    // The films of a part, in id order, each with its value's and its
    // Kesto's text (a null value read as the empty text) by number.
    struct Part {
        std::vector<qint64> ids;
        std::vector<quint32> values;
        std::vector<quint32> kestos;
        std::vector<QString> valueTexts;
        std::vector<QString> kestoTexts;
    };
    int partCount() const;
    // A part once it is read; nullptr before, and for every part once one failed.
    const Part *part(int index) const;
    bool failed() const;
    std::optional<StoreError> error() const { return work_->error(); }

private:
    GroupValuesScan() = default;
    bool readPart(sqlite3_stmt *statement, int part);

    std::vector<Part> read_;                         // by part
    std::unique_ptr<std::atomic<bool>[]> readDone_; // by part
    std::unique_ptr<IdPartsWork> work_;              // last: stopped before the rest goes
};

} // namespace catalogue
