// The film record's helpers: finding a column by a name given in any letter
// case, and telling a blank row (one the user typed nothing into) apart.

#include "film_record.h"

#include <QStringDecoder>

namespace catalogue {

std::optional<Field> fieldByName(QStringView name)
{
    // Qt's case-insensitive comparison folds every letter, so "NÄYTTELIJÄT1"
    // finds Näyttelijät1; SQLite's own matching would fold ASCII letters only.
    for (const ColumnInfo &column : columns) {
        if (name.compare(QStringView(column.name), Qt::CaseInsensitive) == 0)
            return column.field;
    }
    return std::nullopt;
}

QString textFromUtf8(QByteArrayView bytes)
{
    if (!bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes);
    QStringDecoder decoder(QStringDecoder::Utf8, QStringConverter::Flag::ConvertInitialBom);
    return decoder.decode(bytes);
}

bool FilmRecord::isBlank() const
{
    for (const std::optional<QString> &value : texts) {
        if (value && !value->isEmpty())
            return false;
    }
    return !sp.has_value();
}

} // namespace catalogue
