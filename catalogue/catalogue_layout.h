#pragma once
// Where the film columns are in a particular catalogue file. A file written by
// this program has the names as created; one made by another tool may spell
// the table and columns in another letter case (SQLite itself matches only
// ASCII letters without regard to case, so "NÄYTTELIJÄT1" would not find
// "Näyttelijät1"), may lack the internal id (the row id serves) and may lack
// the derived tables. The store and the counter build their statements from
// the names found here.

#include "film_record.h"
#include "store_error.h"

#include <QString>
#include <QStringList>

#include <array>

namespace catalogue::sql {
class Connection;
}

namespace catalogue {

inline constexpr char16_t catalogueTable[] = u"VideoTietokanta";
inline constexpr char16_t countTable[] = u"filmikortisto_count";
inline constexpr char16_t keysTable[] = u"filmikortisto_keys";

// The searchable columns, in the order of the card's table; each has a column
// of the same name in the keys table.
inline constexpr int searchableCount = 12;
std::array<Field, searchableCount> searchableFields();
// The index into searchableFields(), or -1 for a column that is not searched.
int searchableIndex(Field field);

struct CatalogueLayout {
    QString table;                              // as the file spells it
    QString id;                                 // the id column, or "rowid"
    std::array<QString, fieldCount> columns{};  // as the file spells them, in Field order
    bool hasDerivedTables = false;              // count, keys, the film list's tables, their indexes and triggers
    bool hasCassetteTables = false;             // the cassettes' tables and triggers
    bool hasStatisticsTables = false;           // the statistics' tallies and their triggers
    int version = 0;                            // the schema version (user_version)
    QStringList missing;                        // derived objects missing or not as made (derived_objects.h)
};

// The names a file created by createSchema() has (its version and derived
// tables as the upgrade leaves them).
CatalogueLayout createdLayout();

// Finds the film table and its columns, and what the file lacks of the
// derived objects. NotACatalogue when the table or any of the eighteen
// columns is missing; the detail then says which. TooNew for a file of a
// newer schema version than this program knows.
Result<CatalogueLayout> readLayout(const sql::Connection &db);

// Makes the count and the search keys from scratch (dropping any partial
// ones) for the rows the table holds. Needs registerFunctions(); the caller
// holds the transaction.
Status createDerivedTables(const sql::Connection &db, const CatalogueLayout &layout);

// The two parts of createDerivedTables on their own, each with the three
// triggers made anew: the count and the search keys, and the film list's
// tables. For an upgrade that adds one part to a file that has the other.
Status createCountAndKeys(const sql::Connection &db, const CatalogueLayout &layout);
Status createListTables(const sql::Connection &db, const CatalogueLayout &layout);
// The film table's triggers alone made anew, for a file whose count, keys
// and list tables are right but whose triggers an earlier version made.
Status createFilmTriggers(const sql::Connection &db, const CatalogueLayout &layout);

// The triggers on the film table that keep the count, the search keys and
// the film list's tables.
QStringList filmTriggerNames();

// For a bulk load: drops the triggers that keep the count and the search keys,
// so that films go in without them; createDerivedTables then makes count, keys
// and triggers anew in one pass. The caller holds the transaction, so nobody
// sees the catalogue without them.
Status dropDerivedTriggers(const sql::Connection &db);

} // namespace catalogue
