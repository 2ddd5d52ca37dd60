#pragma once
// One film of the catalogue: a row of the table VideoTietokanta, with its
// seventeen text columns and the half-speed flag sp. A text column may be
// null, which is kept apart from the empty text; sp is 1 (half speed), 0
// (standard speed) or null (no value; the check box shows it greyed).

#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <array>
#include <optional>

namespace catalogue {

// The columns in the order of the film card's table. The enumerators index
// FilmRecord::texts; Sp is the flag and has no text slot.
enum class Field : int {
    Elokuva,
    Alkuperainen,
    Ohjaaja,
    Nayttelijat1,
    Nayttelijat2,
    Nayttelijat3,
    Nayttelijat4,
    Kategoria,
    Kesto,
    Kuvanlaatu,
    Numero,
    Laskuri,
    ValmVuosi,
    Valmistusmaa,
    Lainassa,
    Paivamaara,
    Muuta,
    Sp,
};

inline constexpr int textFieldCount = 17;
inline constexpr int fieldCount = 18;

struct ColumnInfo {
    Field field;
    const char16_t *name; // the column's name in the file, exactly
    int maxLength;        // what the bound box lets the user type; 0 for sp
    bool searchable;      // compared by the search
};

inline constexpr std::array<ColumnInfo, fieldCount> columns{{
    {Field::Elokuva, u"Elokuva", 40, true},
    {Field::Alkuperainen, u"Alkuperäinen", 40, true},
    {Field::Ohjaaja, u"Ohjaaja", 30, true},
    {Field::Nayttelijat1, u"Näyttelijät1", 30, true},
    {Field::Nayttelijat2, u"Näyttelijät2", 30, true},
    {Field::Nayttelijat3, u"Näyttelijät3", 30, true},
    {Field::Nayttelijat4, u"Näyttelijät4", 30, true},
    {Field::Kategoria, u"Kategoria", 20, true},
    {Field::Kesto, u"Kesto", 10, false},
    {Field::Kuvanlaatu, u"Kuvanlaatu", 20, false},
    {Field::Numero, u"Numero", 10, true},
    {Field::Laskuri, u"Laskuri", 10, false},
    {Field::ValmVuosi, u"ValmVuosi", 4, true},
    {Field::Valmistusmaa, u"Valmistusmaa", 20, true},
    {Field::Lainassa, u"Lainassa", 30, true},
    {Field::Paivamaara, u"Päivämäärä", 10, false},
    {Field::Muuta, u"Muuta", 155, false},
    {Field::Sp, u"sp", 0, false},
}};

inline const ColumnInfo &columnInfo(Field field) { return columns[static_cast<int>(field)]; }
inline QString columnName(Field field) { return QString::fromUtf16(columnInfo(field).name); }

// The column of that name, matched without regard to letter case ("näyttelijät1",
// "VALMVUOSI"); nullopt for a name the catalogue does not have.
std::optional<Field> fieldByName(QStringView name);

// A stored value's UTF-8 bytes as text. A leading U+FEFF is the value's own
// character and is kept (QString::fromUtf8 would take it for a byte order
// mark and drop it).
QString textFromUtf8(QByteArrayView bytes);

struct FilmRecord {
    std::array<std::optional<QString>, textFieldCount> texts{};
    std::optional<int> sp;

    const std::optional<QString> &text(Field field) const { return texts[static_cast<int>(field)]; }
    std::optional<QString> &text(Field field) { return texts[static_cast<int>(field)]; }
    // The text as a box shows it: a null shows as the empty text.
    QString shown(Field field) const { return text(field).value_or(QString()); }

    // True when no column holds anything: every text null or empty, sp null.
    bool isBlank() const;

    bool operator==(const FilmRecord &) const = default;
};

} // namespace catalogue
