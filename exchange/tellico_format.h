#pragma once
// Tellico's file, as its DTD (version 11) and its documentation describe it:
//
//   <!DOCTYPE tellico PUBLIC "-//Robby Stephenson/DTD Tellico V11.0//EN"
//             "http://periapsis.org/tellico/dtd/v11/tellico.dtd">
//   <tellico xmlns="http://periapsis.org/tellico/" syntaxVersion="11">
//    <collection title="..." type="3">           3 is a video collection
//     <fields><field name="_default"/> ...</fields>   the defaults, and custom fields
//     <entry id="1">
//      <title>...</title>                       a field of one value
//      <directors><director>...</director></directors>   one of several: plural + "s"
//      <casts><cast><column>actor</column><column>role</column></cast></casts>   a table
//     </entry>
//    </collection>
//    <borrowers><borrower name="...">
//     <loan entryRef="1" loanDate="2024-05-01" dueDate="..." uid="...">note</loan>
//    </borrower></borrowers>
//   </tellico>
//
// A .tc file is a zip archive holding that XML as tellico.xml (and the
// collection's images). The table below is how the card's columns and
// Tellico's fields correspond, both ways; the actors (cast) and the loans
// are mapped by the reader and the writer themselves.

#include <film_record.h>

#include <array>

namespace exchange::tellico {

inline constexpr char16_t namespaceUri[] = u"http://periapsis.org/tellico/";
inline constexpr char16_t publicId[] = u"-//Robby Stephenson/DTD Tellico V11.0//EN";
inline constexpr char16_t systemId[] = u"http://periapsis.org/tellico/dtd/v11/tellico.dtd";
inline constexpr char16_t syntaxVersion[] = u"11";
inline constexpr char16_t xmlMember[] = u"tellico.xml";
inline constexpr int videoCollection = 3;
inline constexpr int customCollection = 1;

// The field types of Tellico that the export declares.
inline constexpr int lineField = 1;

struct FieldMapping {
    catalogue::Field field;
    const char16_t *name;  // Tellico's field name
    bool multiple;         // a field of several values, written in the plural form
    const char16_t *title; // for a field the export declares itself; null for Tellico's default
};

// In order of precedence: where two fields go to one column, the first in
// the table wins (the running time as the card has it before Tellico's
// minutes).
inline constexpr std::array<FieldMapping, 14> fieldMappings{{
    {catalogue::Field::Elokuva, u"title", false, nullptr},
    {catalogue::Field::Alkuperainen, u"origtitle", false, u"Alkuperäinen nimi"},
    {catalogue::Field::Ohjaaja, u"director", true, nullptr},
    {catalogue::Field::Kategoria, u"genre", true, nullptr},
    {catalogue::Field::Kesto, u"kesto", false, u"Kesto"},
    {catalogue::Field::Kesto, u"running-time", false, nullptr},
    {catalogue::Field::ValmVuosi, u"year", false, nullptr},
    {catalogue::Field::Valmistusmaa, u"nationality", true, nullptr},
    {catalogue::Field::Muuta, u"comments", false, nullptr},
    {catalogue::Field::Kuvanlaatu, u"kuvanlaatu", false, u"Kuvan laatu"},
    {catalogue::Field::Numero, u"numero", false, u"Kasetin numero"},
    {catalogue::Field::Laskuri, u"laskuri", false, u"Laskuri"},
    {catalogue::Field::Paivamaara, u"paivamaara", false, u"Lainapäivä"},
    {catalogue::Field::Sp, u"sp", false, u"Puolinopeus (LP)"},
}};

// Tellico's own fields for the actors and a film's medium.
inline constexpr char16_t castField[] = u"cast";
inline constexpr char16_t mediumField[] = u"medium";
inline constexpr char16_t loanedField[] = u"loaned";
// The medium of every film of the catalogue, written for each and not kept
// as a column when read.
inline constexpr char videoTape[] = "VHS";

// Tellico's bookkeeping, which the card has no place for and which Tellico
// makes again: not imported.
inline constexpr std::array<const char16_t *, 3> bookkeepingFields{{u"id", u"cdate", u"mdate"}};

// The extra columns a loan's due day and note go to.
inline constexpr char16_t loanDueColumn[] = u"loan-dueDate";
inline constexpr char16_t loanNoteColumn[] = u"loan-note";

// The default fields of Tellico's video collection that hold several values:
// an extra column of one of these names is written back in the plural form.
inline constexpr std::array<const char16_t *, 13> multipleDefaultFields{{
    u"genre", u"nationality", u"cast", u"director", u"producer", u"writer", u"composer", u"studio", u"language",
    u"subtitle", u"audio-track", u"aspect-ratio", u"keyword",
}};

} // namespace exchange::tellico
