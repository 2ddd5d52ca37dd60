#pragma once
// Whether a catalogue file holds every derived table, index and trigger this
// program makes, each as the program makes it. A user who edits the file with
// another SQLite tool may have dropped or changed some (a web page may tell
// them to drop the triggers first); a write without them would leave the
// count, the search keys or the film list wrong, or lose a deleted film for
// good. The openings that may write remake what is missing (schema_upgrade.h),
// and the check of the tool reports it.
//
// What the program makes is found by making it: in a database in memory, on
// a film table of the same columns, by the same code as the real upgrade, so
// that no second description of the objects can fall out of step with them.

#include "catalogue_layout.h"

#include <QStringList>

namespace catalogue {

// The parts of the derived objects, each made anew as a whole.
enum class DerivedPart {
    CountAndKeys, // the film count, the search keys and their indexes, and the triggers that keep them
    FilmList,     // the film list's order, sort keys and filter index
    DeletedFilms, // the table of deleted films and its trigger
    Cassettes,    // the tapes' derived tables and their triggers (and the user's table of tapes, when missing)
    Statistics,   // the statistics' tallies and their triggers
    ImportHistory, // the imports' history and the trigger that notes changes of their films
    SavedSearches, // the film list's saved searches (the user's, made only when missing)
    FilmVersions,  // the films' earlier versions (the user's, kept) and the trigger that keeps them
    LoanHistory,   // the loans that came back (the user's, kept), their index and the trigger that keeps them
};

// The names of the derived objects the file lacks or holds in another form
// (a trigger, an index or a table of other SQL; the deleted films' or the
// versions' table without a column of the film table; the film list's tables
// made by other
// texts), in the order the program makes them. Empty when all is there.
Result<QStringList> missingDerivedObjects(const sql::Connection &db, const CatalogueLayout &layout);

// The part an object named by missingDerivedObjects() belongs to.
DerivedPart derivedPartOf(const QString &name);

} // namespace catalogue
