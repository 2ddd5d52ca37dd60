#pragma once
// Appends imported films to a catalogue in one transaction: either every film
// is stored, after the films already there and in the given order, or the
// file stays as it was. Columns the catalogue does not yet have are added to
// it inside the same transaction.

#include "catalogue_connection.h"
#include "imported_films.h"

#include <store_error.h>

#include <functional>

namespace transfer {

// Gives the next film: true with film filled in, false after the last one,
// or an error (which rolls the whole import back).
using FilmSource = std::function<catalogue::Result<bool>(ImportedFilm &film)>;

// extraColumns name the extra values each film carries.
catalogue::Status appendFilms(const CatalogueConnection &db, const QStringList &extraColumns, const FilmSource &next);

// The same for films already in memory, in their order.
catalogue::Status appendFilms(const CatalogueConnection &db, const ImportedFilms &films);

} // namespace transfer
