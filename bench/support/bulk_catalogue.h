#pragma once
// Large catalogues for the benchmarks, written the way the bulk import writes:
// the films go in without the triggers, in one transaction through the
// catalogue's own schema, and the derived tables are then made in one pass.

#include "film_record.h"

#include <QString>

#include <functional>

struct sqlite3_stmt;

namespace bench {

// Replaces the file at path with a catalogue of that many films, film n
// (from 0) as filmAt(n) makes it.
void buildBulkCatalogue(const QString &path, int films, const std::function<catalogue::FilmRecord(int)> &filmAt);

// Binds the film's columns to a statement of catalogue::insertFilmSql().
void bindFilm(sqlite3_stmt *insert, const catalogue::FilmRecord &film);

} // namespace bench
