// The heading of a printed or exported list.

#include "list_rows.h"

namespace film_list {

QString groupedNumber(qint64 number)
{
    QString digits = QString::number(number);
    for (qsizetype at = digits.size() - 3; at > (number < 0 ? 1 : 0); at -= 3)
        digits.insert(at, u' ');
    return digits;
}

QStringList headingLines(const ListRows &rows)
{
    QStringList lines{QStringLiteral("Filmikortisto"), rows.date.toString(QStringLiteral("d.M.yyyy"))};
    if (!rows.filter.trimmed().isEmpty())
        lines << QStringLiteral("Suodatin: %1").arg(rows.filter.trimmed());
    lines << QStringLiteral("%1 elokuvaa").arg(groupedNumber(rows.count));
    return lines;
}

} // namespace film_list
