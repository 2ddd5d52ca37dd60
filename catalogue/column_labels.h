#pragma once
// The names the card window shows for the columns: the caption of each
// labelled frame and of the half-speed box, with the columns it holds in the
// order the window shows them. A file a user writes by hand or in a
// spreadsheet (a CSV to import) may name its columns so rather than by the
// names stored in the file.

#include "film_record.h"

#include <QStringView>

#include <array>
#include <optional>

namespace catalogue {

struct ColumnLabel {
    const char16_t *label;
    std::array<Field, 4> fields; // in the window's order; fieldCount of them
    int fieldCount;
};

inline constexpr std::array<ColumnLabel, 14> columnLabels{{
    {u"Elokuva", {Field::Elokuva}, 1},
    {u"Alkuperäinen nimi", {Field::Alkuperainen}, 1},
    {u"Ohjaaja", {Field::Ohjaaja}, 1},
    {u"Näyttelijät", {Field::Nayttelijat1, Field::Nayttelijat2, Field::Nayttelijat3, Field::Nayttelijat4}, 4},
    {u"Lainattu", {Field::Lainassa, Field::Paivamaara}, 2},
    {u"Valmistusmaa", {Field::Valmistusmaa}, 1},
    {u"Kategoria", {Field::Kategoria}, 1},
    {u"Laskuri", {Field::Laskuri}, 1},
    {u"Kuvan laatu", {Field::Kuvanlaatu}, 1},
    {u"Valmistumisvuosi", {Field::ValmVuosi}, 1},
    {u"Kesto", {Field::Kesto}, 1},
    {u"Kasetin numero", {Field::Numero}, 1},
    {u"Muuta tietoa", {Field::Muuta}, 1},
    {u"Puolinopeus", {Field::Sp}, 1},
}};

// The label of that name, without regard to letter case and surrounding
// blanks ("kasetin numero "); nullptr for none.
const ColumnLabel *labelByName(QStringView name);

} // namespace catalogue
