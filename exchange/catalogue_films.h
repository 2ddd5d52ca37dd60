#pragma once
// Every film of a catalogue in record order, for the writers of other
// programs' files: the card's columns and the extra columns, read in one read
// transaction, so that the file written shows one moment of the catalogue.

#include <catalogue_connection.h>
#include <film_record.h>
#include <store_error.h>

#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace exchange {

struct CatalogueFilm {
    qint64 id = 0; // the catalogue's own id of the film
    catalogue::FilmRecord record;
    std::vector<std::optional<QString>> extras; // one per extra column

    // The value of an extra column, by name without regard to letter case.
    std::optional<QString> extra(const QStringList &columns, QStringView name) const;
};

// The extra columns (beyond the card's eighteen), as the file spells them.
catalogue::Result<QStringList> extraColumnsOf(const transfer::CatalogueConnection &db);

// Calls each with every film in record order. each returns false to stop.
catalogue::Status forEachFilm(const transfer::CatalogueConnection &db, const QStringList &extraColumns,
                              const std::function<bool(const CatalogueFilm &)> &each);

} // namespace exchange
