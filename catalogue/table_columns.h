#pragma once
// The columns of the tables that keep copies of films (the deleted films,
// the earlier versions): each holds every column the film table has, under
// the film table's own spelling, so that a copy stays whole when an import
// brings new columns. These read what a table has and compare names as
// SQLite does.

#include "store_error.h"

#include <QString>
#include <QStringList>

namespace catalogue::sql {
class Connection;
}

namespace catalogue {

// SQLite matches column names without regard to case for ASCII letters only.
bool sameColumn(const QString &a, const QString &b);
bool containsColumn(const QStringList &names, const QString &name);

// The table's columns in table order; none for a table that is not there.
Result<QStringList> columnsOf(const sql::Connection &db, const QString &table);

// Each name quoted for SQL, after prefix ("old.").
QStringList quotedAll(const QStringList &names, const QString &prefix = {});

// The film table's columns that a copy keeps: all of them but its id and
// the copy table's own columns (ownColumns), which a film table never has.
Result<QStringList> copiedFilmColumns(const sql::Connection &db, const QString &filmTable, const QString &filmId,
                                      const QStringList &ownColumns);

// Makes the copy table of its own column definitions (SQL, "a INTEGER, b
// TEXT") followed by a column for each film column, or adds to the table that
// is there the film columns it lacks. The film columns have no declared type,
// so that every value is kept as it was stored. A new table is made by one
// CREATE TABLE: each ALTER TABLE has SQLite read the whole schema again, every
// trigger's text included.
Status keepFilmCopyColumns(const sql::Connection &db, const QString &table, const QString &ownDefinitions,
                           const QStringList &filmColumns);

} // namespace catalogue
