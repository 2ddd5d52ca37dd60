// The heading of a printed or exported list.

#include "list_rows.h"

#include "list_columns.h"

namespace film_list {

QString groupedNumber(qint64 number)
{
    // The blanks go in from the right end, so an insertion never shifts a place still to be
    // handled. For 1004 the only place is 1, giving "1 004". The loop stops above 1 for a negative
    // number, so that no blank follows the minus sign: -100 stays whole and -1004 becomes "-1
    // 004".
    QString digits = QString::number(number);
    for (qsizetype at = digits.size() - 3; at > (number < 0 ? 1 : 0); at -= 3)
        digits.insert(at, u' ');
    return digits;
}

QStringList headingLines(const ListRows &rows)
{
    QStringList lines{QStringLiteral("Filmikortisto"), rows.date.toString(QStringLiteral("d.M.yyyy"))};
    if (!rows.group.isEmpty())
        lines << rows.group;
    // A filter of blanks alone counts as no filter and gets no line.
    if (!rows.filter.trimmed().isEmpty())
        lines << QStringLiteral("Suodatin: %1").arg(rows.filter.trimmed());
    if (!rows.groupedBy.isEmpty())
        lines << QStringLiteral("Ryhmittely: %1").arg(rows.groupedBy);
    lines << QStringLiteral("%1 elokuvaa").arg(groupedNumber(rows.count));
    return lines;
}

catalogue::Status groupRows(catalogue::FilmListSource &source, std::vector<qint64> &ids, catalogue::Grouping grouping,
                            int rules, ListRows &rows)
{
    catalogue::GroupBuilder builder(grouping, rules);
    const catalogue::Field field = catalogue::groupingInfo(grouping).field;
    for (const qint64 id : ids) {
        auto read = source.groupFields(id, field);
        if (!read)
            return read.error();
        if (read.value())
            builder.add(id, read.value()->value, read.value()->kesto);
    }
    // ids is both input and output. It is emptied only after each film has been read, so an error
    // returned above leaves ids and rows as they were.
    ids.clear();
    rows.groups.clear();
    for (const catalogue::FilmGroup &group : builder.take()) {
        // The size of ids before the group's films are appended is the row of its first film.
        // Groups of 3 and 2 films start at rows 0 and 3; a group without films gets the same
        // firstRow as the one after it.
        rows.groups.push_back({qint64(ids.size()), catalogue::groupSummary(group)});
        ids.insert(ids.end(), group.ids.begin(), group.ids.end());
    }
    rows.groupedBy = QString::fromUtf16(catalogue::groupingInfo(grouping).caption);
    return {};
}

QStringList groupHeadingsAt(const ListRows &rows, qint64 row, size_t *next)
{
    QStringList headings;
    // Several headings can come before one row, since a group without films shares its firstRow
    // with the next. The caller starts *next at 0 and asks for rows in ascending order, because
    // headings already passed are not given again.
    while (*next < rows.groups.size() && rows.groups[*next].firstRow <= row)
        headings << rows.groups[(*next)++].text;
    return headings;
}

QString orderName(const catalogue::FilmListSource::Order &order)
{
    const QString column = order.column >= 0 && order.column < catalogue::listColumnCount
                               ? QString::fromUtf16(catalogue::listColumns[order.column].caption)
                               : QStringLiteral("kirjausjärjestys");
    return order.descending ? QStringLiteral("%1, laskeva").arg(column) : column;
}

QString footerLine(const ListRows &rows)
{
    // A list without a recorded order is described by the name of a default Order, so the footer
    // has an order in either case.
    const QString order = rows.sortedBy.isEmpty() ? orderName({}) : rows.sortedBy;
    const QString filter = rows.filter.trimmed();
    if (filter.isEmpty())
        return QStringLiteral("Järjestys: %1").arg(order);
    return QStringLiteral("Järjestys: %1 · Suodatin: %2").arg(order, filter);
}

} // namespace film_list
