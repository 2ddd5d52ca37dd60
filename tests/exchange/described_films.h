#pragma once
// A film read from a collection as the exchange tests compare it: lines of
// "column=value", the card's columns with a value in the card's order, then
// the extra columns as "+name=value" in the collection's order.

#include <exchanged_collection.h>

#include <QStringList>

inline QStringList described(const exchange::ExchangedCollection &collection, size_t index)
{
    QStringList lines;
    const auto &film = collection.films.films.at(index);
    for (const catalogue::ColumnInfo &column : catalogue::columns) {
        if (column.field == catalogue::Field::Sp) {
            if (film.record.sp)
                lines << QStringLiteral("sp=%1").arg(*film.record.sp);
        } else if (const auto &text = film.record.text(column.field)) {
            lines << QStringLiteral("%1=%2").arg(QString::fromUtf16(column.name), *text);
        }
    }
    for (qsizetype i = 0; i < collection.films.extraColumns.size(); ++i) {
        if (const auto &extra = film.extras.at(size_t(i)))
            lines << QStringLiteral("+%1=%2").arg(collection.films.extraColumns[i], *extra);
    }
    return lines;
}

