// From source columns to catalogue columns: the name matching and the old
// half-speed values, shared by the Access conversion, the Access import and
// the CSV import.

#include "imported_films.h"

namespace transfer {

using catalogue::StoreError;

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

catalogue::Result<ColumnMapping> mapColumns(const QStringList &sourceNames, const QString &sourcePath)
{
    ColumnMapping mapping;
    QStringList seen;
    for (const QString &name : sourceNames) {
        // SQLite would refuse these with words of its own, in English.
        if (name.contains(QChar(0))) {
            QString shown = name;
            shown.replace(QChar(0), QStringLiteral("\\0"));
            return StoreError{StoreError::Kind::Other, sourcePath, 0,
                              QStringLiteral("Sarakkeen nimessä %1 on NUL-merkki (merkki 0), jota sarakkeen nimessä ei "
                                             "voi olla.")
                                  .arg(shown)};
        }
        const QString folded = name.toCaseFolded();
        if (seen.contains(folded)) {
            return StoreError{StoreError::Kind::Other, sourcePath, 0,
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

} // namespace transfer
