#pragma once
// Appends imported films to a catalogue in one transaction: either every film
// is stored, after the films already there and in the given order, or the
// file stays as it was. Columns the catalogue does not yet have are added to
// it inside the same transaction, and so is the record of an import.

#include "catalogue_connection.h"
#include "imported_films.h"

#include <store_error.h>

#include <QByteArrayView>

#include <array>
#include <functional>
#include <optional>
#include <vector>

namespace transfer {

// The films one append stored: their ids run from first to last.
struct AppendedFilms {
    qint64 count = 0;
    qint64 first = 0;
    qint64 last = 0;
};

// Gives the next film: true with film filled in, false after the last one,
// or an error (which rolls the whole import back).
using FilmSource = std::function<catalogue::Result<bool>(ImportedFilm &film)>;

// extraColumns name the extra values each film carries.
catalogue::Status appendFilms(const CatalogueConnection &db, const QStringList &extraColumns, const FilmSource &next,
                              AppendedFilms *appended = nullptr, const QString &importedFrom = {});

// A film as the UTF-8 bytes of its values, for a source that reads UTF-8
// already (a CSV file): the values go into the file as they are, without a
// round trip through QString. Each view must be valid UTF-8 and stay valid
// until the source is asked for the next film.
struct Utf8Film {
    std::array<std::optional<QByteArrayView>, catalogue::textFieldCount> texts{}; // in Field order
    std::optional<int> sp;
    std::vector<std::optional<QByteArrayView>> extras; // one per extra column
};
using Utf8FilmSource = std::function<catalogue::Result<bool>(Utf8Film &film)>;

struct AppendControl {
    // When set, the films are recorded as one import from this file (the
    // catalogue's import history), in the same transaction.
    QString importedFrom;
    // Runs inside the transaction before the first film is asked for (a
    // source that reads the catalogue as it was, such as a look for
    // duplicates, starts there).
    std::function<catalogue::Status()> begun;
};

catalogue::Status appendUtf8Films(const CatalogueConnection &db, const QStringList &extraColumns,
                                  const Utf8FilmSource &next, AppendedFilms *appended = nullptr,
                                  const AppendControl &control = {});

// The same for films already in memory, in their order.
catalogue::Status appendFilms(const CatalogueConnection &db, const ImportedFilms &films);

} // namespace transfer
