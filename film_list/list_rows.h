#pragma once
// The films a printout or an export of the list holds, in the list's order,
// and what its heading says about them.

#include "column_choice.h"
#include "film_list_source.h"
#include "list_grouping.h"
#include "film_record.h"

#include <QDate>
#include <QString>

#include <functional>
#include <vector>

namespace film_list {

// A group's heading in a grouped list, above its first film.
struct ListGroupHeading {
    qint64 firstRow = 0;
    QString text; // "Draama — 52 elokuvaa, 91 h 20 min"
};

struct ListRows {
    qint64 count = 0;
    std::function<catalogue::FilmRecord(qint64 row)> film; // row 0 .. count-1
    catalogue::ColumnChoice columns = catalogue::ColumnChoice::standard(); // the list's columns, in its order
    QString filter; // as typed; empty for none
    QString group;  // the statistics' group the films are of ("Kategoria: Draama"); empty for every film
    QString sortedBy; // orderName() of the list's order
    QDate date;     // the day of the printout
    QString groupedBy; // the grouping's caption; empty when not grouped
    std::vector<ListGroupHeading> groups; // by firstRow; a group may have no row of its own
};

// Puts ids (the films found, in the list's order) into the groups of
// grouping, in the groups' order, and fills rows.groups and rows.groupedBy.
// A film no longer in the file is left out.
catalogue::Status groupRows(catalogue::FilmListSource &source, std::vector<qint64> &ids, catalogue::Grouping grouping,
                            int rules, ListRows &rows);

// The group headings that come before row (those whose first row it is),
// from *next on; *next moves past them.
QStringList groupHeadingsAt(const ListRows &rows, qint64 row, size_t *next);

// The heading's lines: "Filmikortisto", the date, the group and the filter if any, "N elokuvaa".
QStringList headingLines(const ListRows &rows);

// An order as the user reads it: "Kasetin numero", "Elokuva, laskeva",
// "kirjausjärjestys".
QString orderName(const catalogue::FilmListSource::Order &order);

// The printout's footer: "Järjestys: Kasetin numero, laskeva · Suodatin: sota".
QString footerLine(const ListRows &rows);

// The number with thousands apart by a space, as Finnish writes it ("1 004").
QString groupedNumber(qint64 number);

} // namespace film_list
