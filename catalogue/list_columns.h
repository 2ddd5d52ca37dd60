#pragma once
// The columns of the film list: each shows one or more fields of a film
// joined into one text ("the four actors joined by a comma"). The file keeps a
// sort key per list column and a full-text index of what the list shows, both
// made from these texts, so that what the user sees is what is sorted and
// what the filter finds.

#include "film_record.h"
#include "sort_rules.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <array>

namespace catalogue {

struct ListColumn {
    const char16_t *caption;     // the list's column heading
    std::array<Field, 4> fields; // the fields shown, in order; fieldCount of them
    int fieldCount;
    const char16_t *separator;   // between fields that hold more than spaces
    int keyRules;                // the SortRule keys of the column (sort_rules.h)
    bool shownAtFirst;           // shown before the user chooses the columns
};

inline constexpr int listColumnCount = 14;

inline constexpr std::array<ListColumn, listColumnCount> listColumns{{
    {u"Elokuva", {Field::Elokuva}, 1, u"", Articles, true},
    {u"Alkuperäinen nimi", {Field::Alkuperainen}, 1, u"", Articles, true},
    {u"Ohjaaja", {Field::Ohjaaja}, 1, u"", Surnames, true},
    {u"Näyttelijät", {Field::Nayttelijat1, Field::Nayttelijat2, Field::Nayttelijat3, Field::Nayttelijat4}, 4,
     u", ", Surnames, true},
    {u"Kategoria", {Field::Kategoria}, 1, u"", 0, true},
    {u"Valmistumisvuosi", {Field::ValmVuosi}, 1, u"", 0, true},
    {u"Kasetin numero", {Field::Numero}, 1, u"", 0, true},
    // The borrower, then the day of the loan.
    {u"Lainattu", {Field::Lainassa, Field::Paivamaara}, 2, u" ", Surnames | LoanDates, true},
    {u"Kesto", {Field::Kesto}, 1, u"", Minutes, false},
    {u"Kuvan laatu", {Field::Kuvanlaatu}, 1, u"", 0, false},
    {u"Laskuri", {Field::Laskuri}, 1, u"", 0, false},
    {u"Valmistusmaa", {Field::Valmistusmaa}, 1, u"", 0, false},
    // The notes, their line breaks shown as spaces.
    {u"Muuta tietoa", {Field::Muuta}, 1, u"", 0, false},
    // The half-speed mark: "LP" at half speed, "SP" at normal speed, blank when unknown.
    {u"Puolinopeus", {Field::Sp}, 1, u"", 0, false},
}};

// Every list column, as a set of columns (bit n for column n).
inline constexpr int everyListColumn = (1 << listColumnCount) - 1;

// The list column that shows a field, or -1 for a field the list does not show.
int listColumnOf(Field field);

// The list column named by its heading ("Kasetin numero") or by the stored
// name of a field it shows ("Numero"), letter case ignored; -1 for none.
int listColumnByName(QStringView name);

// The column's text for a film, as the list shows it.
QString listCellText(const FilmRecord &film, int column);
// The same from the fields' values in the column's order (null for none;
// the half-speed mark's value is sp's number as text).
QString joinListFields(int column, const std::array<std::optional<QString>, 4> &values);
// The mark of a film's speed: "LP" for 1, "SP" for 0, blank otherwise.
QString speedMark(QStringView sp);

// The sort key of a list text: Finnish alphabetical order (Å, Ä and Ö after
// Z), letter case ignored, numbers inside the text compared by value ("2"
// before "10"). Keys compare byte by byte, so SQLite orders them as they are.
QByteArray listSortKey(const QString &text);

// The sort key of a column's values under rules (a part of its keyRules,
// not 0): names surname first, titles without their article, the loan date
// by its day and the running time by its minutes (each before other texts).
// Blank values give the empty key, as listSortKey does.
QByteArray listRuleSortKey(int column, int rules, const std::array<std::optional<QString>, 4> &values);

// The Unicode and collation versions the sort keys and the filter texts are
// made by. The file records it beside the list's tables: after a system
// upgrade changes either, the tables are made anew (their triggers find old
// rows by the keys and texts they were made with).
QString listTextsVersion();

// Separates the columns in the text the filter searches, so that no typed
// text can span two columns (the filter takes it out of what is typed).
inline constexpr char16_t filterColumnSeparator = u'\x1f';

// What the filter searches in a film: the text of each list column of the
// set (bit n for column n) folded as the search folds (foldForSearch),
// joined by filterColumnSeparator.
QString listFilterText(const FilmRecord &film, int columns = everyListColumn);

} // namespace catalogue
