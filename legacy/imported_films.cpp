// From source columns to catalogue columns: the name matching and the old
// half-speed values, shared by the Access conversion, the Access import and
// the CSV import.

#include "imported_films.h"

namespace legacy {

using catalogue::Field;
using catalogue::StoreError;

// An absent or blank value and the number 2 give no speed, and 0 gives 0. Everything else gives 1,
// including text that is not a number: " 0 " becomes 0, "-1" and "x" become 1.
std::optional<int> speedFromLegacy(const std::optional<QString> &value)
{
    if (!value)
        return std::nullopt;
    const QString text = value->trimmed();
    if (text.isEmpty())
        return std::nullopt;
    bool isNumber = false;
    const qlonglong number = text.toLongLong(&isNumber);
    if (isNumber && number == 0)
        return 0;
    if (isNumber && number == 2)
        return std::nullopt;
    return 1;
}

// fields and extraIndex run parallel to sourceNames. A column the catalogue knows has its field
// and the index -1; another has no field and its place in extraColumns. One known column followed
// by two unknown ones gives the indexes -1, 0, 1.
catalogue::Result<ColumnMapping> mapColumns(const QStringList &sourceNames, const QString &sourcePath)
{
    ColumnMapping mapping;
    QStringList seen;
    for (const QString &name : sourceNames) {
        // Names are compared case-folded, so two columns that differ only in case count as the
        // same one and the whole mapping is refused.
        const QString folded = name.toCaseFolded();
        if (seen.contains(folded)) {
            return StoreError{StoreError::Kind::NotACatalogue, sourcePath, 0,
                              QStringLiteral("Sarake %1 on tiedostossa kahdesti.").arg(name)};
        }
        seen.append(folded);
        const auto field = catalogue::fieldByName(name);
        mapping.fields.push_back(field);
        if (field) {
            mapping.extraIndex.push_back(-1);
        } else {
            mapping.extraIndex.push_back(static_cast<int>(mapping.extraColumns.size()));
            mapping.extraColumns.append(name);
        }
    }
    return mapping;
}

catalogue::Result<ImportedFilms> filmsFromJetTable(const JetTable &table, const QString &sourcePath)
{
    QStringList names;
    for (const JetColumn &column : table.columns)
        names.append(column.name);
    auto mapping = mapColumns(names, sourcePath);
    if (!mapping)
        return mapping.error();
    const ColumnMapping &map = mapping.value();

    ImportedFilms result;
    result.extraColumns = map.extraColumns;
    result.films.reserve(table.rows.size());
    for (const JetRow &row : table.rows) {
        ImportedFilm film;
        // Sized before the values are read, so each film has one entry per extra column, absent
        // where a row ends early. The insert in appendFilms relies on that.
        film.extras.resize(map.extraColumns.size());
        // A cell is matched to its column by position, so a row must not have more cells than the
        // table has columns.
        for (size_t i = 0; i < row.size(); ++i) {
            if (!map.fields[i]) {
                film.extras[map.extraIndex[i]] = row[i];
            } else if (*map.fields[i] == Field::Sp) {
                // The speed is the one field stored as a number, so its text goes through
                // speedFromLegacy; the other fields take the cell unchanged, absent values
                // included.
                film.record.sp = speedFromLegacy(row[i]);
            } else {
                film.record.text(*map.fields[i]) = row[i];
            }
        }
        result.films.push_back(std::move(film));
    }
    return result;
}

} // namespace legacy
