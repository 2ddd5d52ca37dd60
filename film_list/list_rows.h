#pragma once
// The films a printout or an export of the list holds, in the list's order,
// and what its heading says about them.

#include "column_choice.h"
#include "film_list_source.h"
#include "film_record.h"

#include <QDate>
#include <QString>

#include <functional>

namespace film_list {

struct ListRows {
    qint64 count = 0;
    std::function<catalogue::FilmRecord(qint64 row)> film; // row 0 .. count-1
    catalogue::ColumnChoice columns = catalogue::ColumnChoice::standard(); // the list's columns, in its order
    QString filter; // as typed; empty for none
    QString group;  // the statistics' group the films are of ("Kategoria: Draama"); empty for every film
    QString sortedBy; // orderName() of the list's order
    QDate date;     // the day of the printout
};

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
