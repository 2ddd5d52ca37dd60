// From source columns to catalogue columns: the name matching and the old
// half-speed values, shared by the Access conversion, the Access import and
// the CSV import.

#include "imported_films.h"

#include <column_labels.h>

#include <array>

namespace transfer {

using catalogue::StoreError;

std::optional<int> speedFromLegacy(const std::optional<QString> &value)
{
    // Empty optional, blank text and 2 all end as nullopt, so a caller can't tell which of them
    // the source held.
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
    // Reached by numbers other than 0 and 2 and by text that toLongLong can't read: "-1", "x" and
    // "0.0" all give 1, while " 0 " was trimmed and gave 0 above.
    return 1;
}

// Works in three passes: stored names claim their fields, then labels take fields still free, then
// what is left becomes extra columns. The result's fields and extraIndex stay parallel to
// sourceNames.
catalogue::Result<ColumnMapping> mapColumns(const QStringList &sourceNames, const QString &sourcePath,
                                            ColumnNaming naming)
{
    ColumnMapping mapping;
    const bool byLabel = naming == ColumnNaming::StoredOrLabel;
    // Stored names first, so that "Näyttelijät1" keeps its column even after
    // a "Näyttelijät" before it.
    std::vector<std::optional<catalogue::Field>> fields(sourceNames.size());
    // For each field, the index of the source column that claimed it, or -1 while it is free; the
    // label pass relies on this to skip taken fields.
    std::array<int, catalogue::fieldCount> namedBy;
    namedBy.fill(-1);
    auto clash = [&](qsizetype first, qsizetype second) {
        return StoreError{StoreError::Kind::Other, sourcePath, 0,
                          QStringLiteral("Sarakkeet %1 ja %2 ovat tiedostossa sama sarake.")
                              .arg(sourceNames[first].trimmed(), sourceNames[second].trimmed())};
    };
    QStringList seen;
    for (qsizetype i = 0; i < sourceNames.size(); ++i) {
        const QString &name = sourceNames[i];
        // SQLite would refuse these with words of its own, in English.
        if (name.contains(QChar(0))) {
            QString shown = name;
            shown.replace(QChar(0), QStringLiteral("\\0"));
            return StoreError{StoreError::Kind::Other, sourcePath, 0,
                              QStringLiteral("Sarakkeen nimessä %1 on NUL-merkki (merkki 0), jota sarakkeen nimessä ei "
                                             "voi olla.")
                                  .arg(shown)};
        }
        const QString key = byLabel ? name.trimmed() : name;
        const QString folded = key.toCaseFolded();
        // A label of several columns may come once for each.
        const catalogue::ColumnLabel *label = byLabel ? catalogue::labelByName(key) : nullptr;
        // A key that is also a stored name is not repeatable, since the stored name would claim
        // the same field both times.
        const bool repeatable = label && label->fieldCount > 1 && !catalogue::fieldByName(key);
        // Names are compared case-folded, so "Abc" and "ABC" clash even when neither is a known
        // field.
        if (seen.contains(folded) && !repeatable) {
            return StoreError{StoreError::Kind::Other, sourcePath, 0,
                              QStringLiteral("Sarake %1 on tiedostossa kahdesti.").arg(key)};
        }
        seen.append(folded);
        if (const auto field = catalogue::fieldByName(key)) {
            fields[size_t(i)] = field;
            namedBy[size_t(*field)] = int(i);
        }
    }
    if (byLabel) {
        for (qsizetype i = 0; i < sourceNames.size(); ++i) {
            if (fields[size_t(i)])
                continue;
            const catalogue::ColumnLabel *label = catalogue::labelByName(sourceNames[i]);
            if (!label)
                continue;
            // Takes the first free field in the label's order: if a stored name holds fields[0],
            // the first column with the label gets fields[1] and the next one fields[2].
            for (int k = 0; k < label->fieldCount && !fields[size_t(i)]; ++k) {
                const catalogue::Field field = label->fields[size_t(k)];
                if (namedBy[size_t(field)] < 0) {
                    fields[size_t(i)] = field;
                    namedBy[size_t(field)] = int(i);
                }
            }
            // No field of the label is free, so the message pairs this column with the one that
            // claimed the label's last field. This also catches a stored name and its own label
            // used together.
            if (!fields[size_t(i)])
                return clash(namedBy[size_t(label->fields[size_t(label->fieldCount - 1)])], i);
        }
    }
    for (qsizetype i = 0; i < sourceNames.size(); ++i) {
        const auto field = fields[size_t(i)];
        mapping.fields.push_back(field);
        if (field) {
            mapping.extraIndex.push_back(-1);
        } else {
            // The size is read before the append, so it is the index the name is about to get:
            // extra, known, extra gives 0, -1, 1.
            mapping.extraIndex.push_back(static_cast<int>(mapping.extraColumns.size()));
            mapping.extraColumns.append(byLabel ? sourceNames[i].trimmed() : sourceNames[i]);
        }
    }
    return mapping;
}

} // namespace transfer
