#pragma once
// The catalogue file's schema, for the store and for the tools that write
// catalogues in bulk (conversion of old Access files, CSV import). Everyone who
// writes a catalogue goes through these, so the film count and the search keys
// stay right.
//
// The file is an SQLite database. Beside VideoTietokanta (an internal id that
// keeps the record order, then the eighteen columns, then any extra columns an
// imported file brought along) it holds derived tables that triggers keep up to
// date: the film count, and the case-folded search keys of the searchable
// columns with their indexes. The folding is the program's own SQL function,
// registered by registerFunctions(); the plain sqlite3 shell reads every table,
// and refuses (rather than silently breaking the search keys) to change films.

#include "store_error.h"

#include <QString>
#include <QStringList>

struct sqlite3;

namespace catalogue::sql {
class Connection;
}

namespace catalogue {

// Registers the program's SQL functions on a connection; needed before writing films.
void registerFunctions(sqlite3 *db);

// Creates the schema in an empty database, in one transaction. extraColumns
// are text columns kept after the eighteen (names as given, quoted safely).
Status createSchema(const sql::Connection &db, const QStringList &extraColumns = {});

// The text folded for case-insensitive equality: NFC, then Unicode case folding.
QString foldForSearch(const QString &text);
// The SQL call that folds an SQL expression so, as the search keys are made.
QString foldSql(const QString &expression);

// foldForSearch() of UTF-8 text made only of Latin-1 characters, byte for
// byte into out (size bytes), without Qt; false for any other text (µ and ß
// among them, which fold outside Latin-1), which then takes foldForSearch().
bool foldLatin1(const char *text, int size, QByteArray &out);

// The SQL of an INSERT of one film into VideoTietokanta with the eighteen
// columns then extraColumns, bound in that order (?1 = Elokuva ... ?18 = sp).
QString insertFilmSql(const QStringList &extraColumns = {});

// The SQL that adds a text column of that name after the others, as an
// import adds a column of its own.
QString addFilmColumnSql(const QString &name);

// The SQL that reads the columns (as the file spells them) of every film in
// the order of the id column orderColumn.
QString filmsInOrderSql(const QStringList &columns, const QString &orderColumn);

// The SQL that counts the rows of a table, one by one.
QString countRowsSql(const QString &table);

// The SQL that reads the film count the file keeps in its count table.
QString keptFilmCountSql();

} // namespace catalogue
