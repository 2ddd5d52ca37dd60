#pragma once
// The nine fields a search can look in, in the order of the Etsi menu. Each
// row carries its menu item, the key a search stores for find next, the
// column or columns compared, the texts of the input box and of the message
// shown when nothing is found. The rows differ on purpose (keys that are not
// the item's name, shared prompts, the actor row's full stop): keep each row's
// own values.

#include <QKeyCombination>

#include <array>

namespace search {

struct SearchField {
    const char16_t *itemName;  // the menu item's name
    const char16_t *caption;   // the menu item's caption
    QKeyCombination shortcut;
    const char16_t *key;       // stored in SearchKey; find next finds the row by it
    std::array<const char16_t *, 4> columns; // compared one after another; unused slots null
    const char16_t *prompt;    // of the input box
    const char16_t *title;     // of the input box and of the not-found message
    const char16_t *notFoundBefore;
    const char16_t *notFoundAfter;
};

inline constexpr std::array<SearchField, 9> searchFields{{
    {u"alkuperäinen", u"Alkuperäinen nimi", Qt::CTRL | Qt::Key_A, u"alkuperäinen",
     {u"alkuperäinen"}, u"Mitä elokuvaa etsitään?", u"Etsi Alkuperäinen Nimi",
     u"Elokuvaa ", u" ei löytynyt!"},
    {u"elokuva", u"Elokuva", Qt::CTRL | Qt::Key_E, u"elokuva",
     {u"elokuva"}, u"Mitä elokuvaa etsitään?", u"Etsi Elokuva",
     u"Elokuvaa ", u" ei löytynyt!"},
    {u"kategoria", u"Kategoria", Qt::CTRL | Qt::Key_K, u"kategoria",
     {u"kategoria"}, u"Minkä kategorian mukaan etsitään?", u"Etsi Kategoria",
     u"(Muita) Elokuvia kategoriassa ", u" ei löytynyt!"},
    {u"kasetinnumero", u"Kasetin numero", Qt::CTRL | Qt::Key_U, u"numero",
     {u"numero"}, u"Mitä numeroa etsitään?", u"Etsi Numero",
     u"Numeroa ", u" ei löytynyt!"},
    {u"lainattu", u"Lainattu", Qt::CTRL | Qt::Key_L, u"lainattu",
     {u"lainassa"}, u"Mitä nimeä etsitään?", u"Etsi Lainattu",
     u"", u" ei ole lainannut (muita) elokuvia."},
    {u"näyttelijä", u"Näyttelijä", Qt::CTRL | Qt::Key_N, u"näyttelijä",
     {u"näyttelijät1", u"näyttelijät2", u"näyttelijät3", u"näyttelijät4"},
     u"Ketä näyttelijää etsitään?", u"Etsi Näyttelijä",
     u"Näyttelijää ", u" ei löytynyt."},
    {u"ohjaaja", u"Ohjaaja", Qt::CTRL | Qt::Key_O, u"ohjaaja",
     {u"ohjaaja"}, u"Mitä nimeä etsitään?", u"Etsi Ohjaaja",
     u"Nimeä ", u" ei löytynyt!"},
    {u"valmistumisvuosi", u"Valmistumisvuosi", Qt::CTRL | Qt::Key_V, u"valmvuosi",
     {u"valmvuosi"}, u"Mitä valmistumisvuotta etsitään?", u"Etsi Valmistumisvuosi",
     u"(Muita) Vuonna ", u" valmistuneita elokuvia ei löytynyt!"},
    {u"valmistusmaa", u"Valmistusmaa", Qt::CTRL | Qt::Key_M, u"valmistusmaa",
     {u"valmistusmaa"}, u"Mitä valmistusmaata etsitään?", u"Etsi Valmistusmaa",
     u"Valmistusmaata ", u" ei löytynyt!"},
}};

} // namespace search
