#pragma once
// The rows of the comparison of a film's earlier version with the stored
// film: every field in the card's order of the columns, named as a screen
// reader names its box in the card.

#include <film_record.h>

#include <array>

namespace restore_window {

struct VersionField {
    catalogue::Field field;
    const char16_t *label;
};

inline constexpr std::array<VersionField, catalogue::fieldCount> versionFields{{
    {catalogue::Field::Elokuva, u"Elokuva"},
    {catalogue::Field::Alkuperainen, u"Alkuperäinen nimi"},
    {catalogue::Field::Ohjaaja, u"Ohjaaja"},
    {catalogue::Field::Nayttelijat1, u"Näyttelijä 1"},
    {catalogue::Field::Nayttelijat2, u"Näyttelijä 2"},
    {catalogue::Field::Nayttelijat3, u"Näyttelijä 3"},
    {catalogue::Field::Nayttelijat4, u"Näyttelijä 4"},
    {catalogue::Field::Kategoria, u"Kategoria"},
    {catalogue::Field::Kesto, u"Kesto"},
    {catalogue::Field::Kuvanlaatu, u"Kuvan laatu"},
    {catalogue::Field::Numero, u"Kasetin numero"},
    {catalogue::Field::Laskuri, u"Laskuri"},
    {catalogue::Field::ValmVuosi, u"Valmistumisvuosi"},
    {catalogue::Field::Valmistusmaa, u"Valmistusmaa"},
    {catalogue::Field::Lainassa, u"Lainattu: kenelle"},
    {catalogue::Field::Paivamaara, u"Lainattu: milloin"},
    {catalogue::Field::Muuta, u"Muuta tietoa"},
    {catalogue::Field::Sp, u"Puolinopeus"},
}};

} // namespace restore_window
