#pragma once
// What the cassettes add to the catalogue file.
//
//   filmikortisto_cassettes       what the user has said of a tape: its
//                                 length, label and "ei saa nauhoittaa päälle"
//                                 mark, by cassette key. The user's own data:
//                                 never made anew, kept when the tape's films
//                                 come and go.
//   filmikortisto_cassette_use    one row per cassette that has films or a
//                                 row above: its number, its sort key (the
//                                 film list's Finnish order, numbers by
//                                 value), how many films, the tape they take
//                                 in half minutes and how many running times
//                                 are unknown. Its id is the cassette's id.
//   filmikortisto_cassette_films  the films by cassette key in counter
//                                 (Laskuri) order.
//
// The last two are derived from the film table and kept by triggers of their
// own, so that a file of an earlier version gains them without the film
// list's tables being made again. The functions the triggers call are the
// program's own (registerFunctions()).

#include "catalogue_layout.h"
#include "cassette.h"
#include "store_error.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

struct sqlite3;
struct sqlite3_stmt;

namespace catalogue {

inline constexpr char16_t cassetteTable[] = u"filmikortisto_cassettes";
inline constexpr char16_t cassetteUseTable[] = u"filmikortisto_cassette_use";
inline constexpr char16_t cassetteFilmsTable[] = u"filmikortisto_cassette_films";

// The derived tables, their index and triggers, for the check that a file has them.
QStringList cassetteObjectNames();
// The cassette triggers, for a bulk load that drops them.
QStringList cassetteTriggerNames();

// Makes the table of what is known of the tapes when it is missing; the
// upgrade then makes the derived tables. The caller holds the transaction.
Status keepCassettes(const sql::Connection &db, const CatalogueLayout &layout);

// Makes the derived tables and their triggers anew for the films the file
// holds (the cassette table must be there). The caller holds the transaction.
Status createCassetteTables(const sql::Connection &db, const CatalogueLayout &layout);

// Registers the SQL functions the triggers call.
void registerCassetteFunctions(sqlite3 *db);

// The cassette's sort key (the film list's order of a number).
QByteArray cassetteSortKey(const QString &number);
// A film's place on its tape as a sort key (Laskuri, numbers by value).
QByteArray counterSortKey(const std::optional<QString> &laskuri);

// The SELECT of a cassette row as Cassette wants it: id, key, number, films,
// halves, unknown, length, label, mark, sort key. The use table is "u", the
// cassette table "c"; the caller adds WHERE and ORDER BY.
QString cassetteSelectSql();
Cassette cassetteFromRow(sqlite3_stmt *statement);
// The free time in half minutes at normal speed as SQL over the same names,
// with the default length bound as ?defaultParameter.
QString freeHalvesSql(int defaultParameter);

// What the user changes of a tape; an unset member is kept as it was.
struct CassetteChange {
    std::optional<std::optional<int>> length; // a length, or none for the default
    std::optional<QString> label;
    std::optional<bool> noOverwrite;
};

// Stores the change of the cassette with that number (any spelling of it) in
// one transaction, upgrading an older file first. A cassette without films
// is made. Returns the cassette as it now is.
Result<Cassette> changeCassette(const sql::Connection &db, const QString &number, const CassetteChange &change);

// One cassette by its number (any spelling); nullopt when the file knows none.
Result<std::optional<Cassette>> cassetteByNumber(const sql::Connection &db, const QString &number);

// Whether a file has the cassette tables (one of an earlier version, or one
// that may not be written, may not).
Result<bool> hasCassetteTables(const sql::Connection &db);

} // namespace catalogue
