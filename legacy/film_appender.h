#pragma once
// Appends imported films to a catalogue in one transaction: either every film
// is stored, after the films already there and in the given order, or the
// file stays as it was. Columns the catalogue does not yet have are added to
// it inside the same transaction.

#include "imported_films.h"

#include <store_error.h>

#include <functional>

struct sqlite3;

namespace legacy {

// Called now and then with the number of films stored so far.
using Progress = std::function<void(qint64 done, qint64 total)>;

// db must come from openCatalogue/openNewFile (the program's SQL functions registered).
catalogue::Status appendFilms(sqlite3 *db, const QString &path, const ImportedFilms &films,
                              const Progress &progress = {});

} // namespace legacy
