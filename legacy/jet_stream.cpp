// Parsing of the reader's stream (see jet_stream.h). The parser trusts
// nothing: every length is checked against what is left, so a stream cut at
// any byte is refused rather than read past its end. A parsed table then
// converts into the films the appender stores.

#include "jet_stream.h"

#include <film_record.h>

namespace legacy {
namespace {

// Walks the stream once, front to back, and steps past a piece only after checking it. A literal
// that doesn't match leaves the position alone, so the caller can try another marker there; after
// a failed number or counted field the parse is given up. It holds a reference, so the byte array
// must outlive it.
class Cursor {
public:
    explicit Cursor(const QByteArray &data) : data_(data) {}

    bool literal(QByteArrayView text)
    {
        if (QByteArrayView(data_).sliced(pos_).startsWith(text)) {
            pos_ += text.size();
            return true;
        }
        return false;
    }

    // A decimal number ended by terminator (which is consumed).
    std::optional<qint64> number(char terminator)
    {
        const qsizetype end = data_.indexOf(terminator, pos_);
        // Covers both a missing terminator (-1) and no digits before it. Eighteen digits always
        // fit in a qint64.
        if (end <= pos_ || end - pos_ > 18)
            return std::nullopt;
        bool ok = false;
        const qint64 value = QByteArrayView(data_).sliced(pos_, end - pos_).toLongLong(&ok);
        if (!ok || value < 0)
            return std::nullopt;
        pos_ = end + 1;
        return value;
    }

    std::optional<QByteArray> counted()
    {
        const auto length = number(':');
        // Compared with the bytes left rather than by adding to the position, so a huge length
        // cannot overflow: "5:abc" fails because 5 > 3.
        if (!length || *length > data_.size() - pos_)
            return std::nullopt;
        QByteArray bytes = data_.sliced(pos_, *length);
        pos_ += *length;
        return bytes;
    }

    bool atEnd() const { return pos_ == data_.size(); }

private:
    const QByteArray &data_;
    qsizetype pos_ = 0;
};

} // namespace

std::optional<JetTable> parseJetStream(const QByteArray &stream)
{
    Cursor in(stream);
    if (!in.literal("FKJET 1\ncolumns "))
        return std::nullopt;
    const auto columnCount = in.number('\n');
    // Bounded before the rows are read, since each row reserves room for this many values.
    if (!columnCount || *columnCount == 0 || *columnCount > 4096)
        return std::nullopt;

    JetTable table;
    for (qint64 i = 0; i < *columnCount; ++i) {
        JetColumn column;
        const auto type = in.number(' ');
        const auto name = in.counted();
        if (!type || !name || !in.literal("\n"))
            return std::nullopt;
        column.type = static_cast<int>(*type);
        column.name = QString::fromUtf8(*name);
        table.columns.append(column);
    }

    while (in.literal("R")) {
        JetRow row;
        row.reserve(*columnCount);
        for (qint64 i = 0; i < *columnCount; ++i) {
            // A length starts with a digit, so N cannot be mistaken for one; "0:" gives an empty
            // text instead of a null.
            if (in.literal("N")) {
                row.emplace_back(std::nullopt);
                continue;
            }
            const auto bytes = in.counted();
            if (!bytes)
                return std::nullopt;
            row.emplace_back(catalogue::textFromUtf8(*bytes));
        }
        if (!in.literal("\n"))
            return std::nullopt;
        table.rows.push_back(std::move(row));
    }

    if (!in.literal("end "))
        return std::nullopt;
    const auto rowCount = in.number('\n');
    // The count must match the rows parsed, and nothing may follow the end line.
    if (!rowCount || static_cast<size_t>(*rowCount) != table.rows.size() || !in.atEnd())
        return std::nullopt;
    return table;
}

catalogue::Result<transfer::ImportedFilms> filmsFromJetTable(const JetTable &table, const QString &sourcePath)
{
    QStringList names;
    for (const JetColumn &column : table.columns)
        names.append(column.name);
    // The names go in table order, so the mapping's entries are looked up below by column
    // position.
    auto mapping = transfer::mapColumns(names, sourcePath);
    if (!mapping)
        return mapping.error();
    const transfer::ColumnMapping &map = mapping.value();

    transfer::ImportedFilms result;
    result.extraColumns = map.extraColumns;
    result.films.reserve(table.rows.size());
    for (const JetRow &row : table.rows) {
        transfer::ImportedFilm film;
        film.extras.resize(map.extraColumns.size());
        // Indexes the mapping without a check: no row may hold more values than the table has
        // columns. parseJetStream gives each row exactly that many.
        for (size_t i = 0; i < row.size(); ++i) {
            // A column with no field of its own keeps its value among the extras, at the place
            // extraIndex gives.
            if (!map.fields[i]) {
                film.extras[map.extraIndex[i]] = row[i];
            } else if (*map.fields[i] == catalogue::Field::Sp) {
                film.record.sp = transfer::speedFromLegacy(row[i]);
            } else {
                film.record.text(*map.fields[i]) = row[i];
            }
        }
        result.films.push_back(std::move(film));
    }
    return result;
}

} // namespace legacy
