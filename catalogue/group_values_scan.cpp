// The films' values of a grouping, read on worker threads.

#include "group_values_scan.h"

#include "film_record.h"

#include <QByteArray>
#include <QHash>

#include <sqlite3.h>

#include <algorithm>

namespace catalogue {

namespace {

// Parts per scan: a part holds the file for some tens of milliseconds at a
// million films, and the window takes the first ones while the rest are read.
constexpr int partsPerScan = 64;

// A text's number in a part, each different text given the next.
class TextNumbers {
public:
    explicit TextNumbers(std::vector<QString> &texts) : texts_(texts) {}
    quint32 numberOf(sqlite3_stmt *statement, int column)
    {
        const auto *bytes = reinterpret_cast<const char *>(sqlite3_column_text(statement, column));
        const int size = sqlite3_column_bytes(statement, column);
        // Looked up by the bytes as SQLite holds them, copied only when new.
        const QByteArray held = QByteArray::fromRawData(bytes ? bytes : "", size);
        if (const auto found = numbers_.constFind(held); found != numbers_.cend())
            return found.value();
        const auto number = quint32(texts_.size());
        texts_.push_back(textFromUtf8(QByteArrayView(held)));
        numbers_.insert(QByteArray(held.constData(), held.size()), number);
        return number;
    }

private:
    std::vector<QString> &texts_;
    QHash<QByteArray, quint32> numbers_;
};

} // namespace

std::unique_ptr<GroupValuesScan> GroupValuesScan::start(Query query, int threads)
{
    std::unique_ptr<GroupValuesScan> scan(new GroupValuesScan);
    const qint64 span = query.lastId - query.firstId + 1;
    const size_t parts = span <= 0 ? 0 : size_t(std::min<qint64>(partsPerScan, span));
    scan->read_.resize(parts);
    scan->readDone_ = std::make_unique<std::atomic<bool>[]>(parts);
    for (size_t i = 0; i < parts; ++i)
        scan->readDone_[i] = false;
    scan->work_ = std::make_unique<IdPartsWork>(
        query.path, query.sql, query.firstId, query.lastId, partsPerScan, threads,
        [reading = scan.get()](sqlite3_stmt *statement, int part) { return reading->readPart(statement, part); });
    return scan;
}

bool GroupValuesScan::readPart(sqlite3_stmt *statement, int part)
{
    Part &out = read_[size_t(part)];
    TextNumbers values(out.valueTexts);
    TextNumbers kestos(out.kestoTexts);
    int rc;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
        out.ids.push_back(sqlite3_column_int64(statement, 0));
        out.values.push_back(values.numberOf(statement, 1));
        out.kestos.push_back(kestos.numberOf(statement, 2));
    }
    if (rc != SQLITE_DONE)
        return false;
    readDone_[size_t(part)].store(true, std::memory_order_release);
    return true;
}

int GroupValuesScan::partCount() const { return work_->parts(); }

const GroupValuesScan::Part *GroupValuesScan::part(int index) const
{
    if (work_->failed() || index < 0 || index >= work_->parts() || !readDone_[size_t(index)].load(std::memory_order_acquire))
        return nullptr;
    return &read_[size_t(index)];
}

bool GroupValuesScan::failed() const { return work_->failed(); }

} // namespace catalogue
