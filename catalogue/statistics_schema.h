#pragma once
// What the statistics add to the catalogue file: one table of tallies,
//
//   filmikortisto_tally   per statistic (kind) and group (key): the group's
//                         name as first stored (label), how many films it
//                         has, how many of them have a running time that
//                         reads, and the sum of those running times.
//
// A group is the film's value with spaces around it and letter case not
// counting (as the cassettes' numbers are compared); the decade and the
// speed are read from the year and the flag. A film counts once in each
// statistic, and once for each different actor of its four. The table is
// derived from the film table and kept by triggers of its own, so that the
// figures of a catalogue of a million films are read from a few hundred
// rows, and a file of an earlier version gains it without the film list's
// tables being made again.

#include "catalogue_layout.h"
#include "store_error.h"

#include <QString>
#include <QStringList>

#include <optional>

struct sqlite3;

namespace catalogue {

inline constexpr char16_t tallyTable[] = u"filmikortisto_tally";

// The statistics kept, by their number in the tally table (stored: never
// renumber them).
enum class Statistic : int {
    Category = 1,
    Decade = 2,
    Country = 3,
    Quality = 4,
    Speed = 5,
    Director = 6,
    Actor = 7,
    Loaned = 8, // one group, "1", of the films on loan
};

// The keys of groups that are not a value typed as such.
inline constexpr char16_t blankKey[] = u"";         // no value (every statistic but the people's)
inline constexpr char16_t unreadableYearKey[] = u"?"; // a year that does not read as one
inline constexpr char16_t halfSpeedKey[] = u"1";
inline constexpr char16_t normalSpeedKey[] = u"0";
inline constexpr char16_t onLoanKey[] = u"1";

// A value's group key: its text without the spaces around it, folded as the
// search folds; the empty text for none.
QString statisticKey(const std::optional<QString> &value);
// The decade's key of a year: "1980" for 1980 to 1989, the blank key for
// none, unreadableYearKey for a text that is not a year from 1800 to 2199.
QString decadeKey(const std::optional<QString> &year);

// The tally table, its triggers, for the check that a file has them.
QStringList statisticsObjectNames();
// The triggers, for a bulk load that drops them.
QStringList statisticsTriggerNames();

// The SQL that creates a tally table named table (quoted, with its schema
// when it is not main) and fills it from the films: what the tally table
// holds when nothing is wrong, for the check to compare with.
QString tallyTableSql(const CatalogueLayout &layout, const QString &table);

// Makes the tally table and its triggers anew for the films the file holds.
// The caller holds the transaction.
Status createStatisticsTables(const sql::Connection &db, const CatalogueLayout &layout);

// Registers the SQL functions the triggers call.
void registerStatisticsFunctions(sqlite3 *db);

// The SQL test that the film under prefix ("f.") is in the group of the
// statistic whose key is bound at parameter: the same test the tallies count
// by, for the film list that shows a group's films.
QString statisticTestSql(const CatalogueLayout &layout, Statistic statistic, const QString &prefix, int parameter);

} // namespace catalogue
