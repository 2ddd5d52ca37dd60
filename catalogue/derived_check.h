#pragma once
// The check of a catalogue's derived data against its films: the count, the
// search keys, the film list's order, sort keys and filter index, and the
// statistics' tallies must hold exactly what the program would make from the
// films. SQLite's own
// integrity check finds an index that does not match its table, but not a
// derived table that holds the wrong values, nor a filter index that has lost
// or gained a film's text (it keeps only trigrams, no text to compare with):
// that index is made again from the films in a temporary table and the two
// are compared entry by entry.

#include "catalogue_layout.h"

#include <QStringList>

namespace catalogue {

// The findings in Finnish, one line each; empty when the derived data is
// right. Parts the file does not have (an earlier version's file) are not
// checked. Reads only (the temporary table lives in the connection's own
// temporary database). Needs registerFunctions().
Result<QStringList> derivedDataProblems(const sql::Connection &db, const CatalogueLayout &layout);

// Gives the checks on db a page cache that holds the whole file, up to
// 256 MiB (the main file's and the temporary tables'), for the rest of the
// connection's life.
void useCheckPageCache(const sql::Connection &db);

// SQLite's integrity check, then derivedDataProblems(): what a copy of a
// catalogue must pass before it is trusted (a daily backup just made, a
// backup about to be restored). Findings in Finnish; errors name path.
Result<QStringList> copyProblems(const sql::Connection &db);

} // namespace catalogue
