#pragma once
// Small catalogues for tests, written through the store itself, and a way to
// read a catalogue's films back in record order.

#include "deleted_films.h"
#include "film_record.h"

#include <QList>
#include <QString>

namespace testing {

// A film with the given title and, optionally, other columns set.
catalogue::FilmRecord film(const QString &title,
                           std::initializer_list<std::pair<catalogue::Field, QString>> others = {},
                           std::optional<int> sp = std::nullopt);

// Writes a new catalogue file at path holding films in that order.
void writeCatalogue(const QString &path, const QList<catalogue::FilmRecord> &films);

// Every film of the catalogue at path, in record order.
QList<catalogue::FilmRecord> readCatalogue(const QString &path);

// The titles of readCatalogue(path).
QStringList readTitles(const QString &path);

// The films kept aside as deleted (or cancelled), newest first, read-only.
QList<catalogue::DeletedFilm> readDeletedFilms(const QString &path);

// SQLite's integrity check of the file at path, read-only: "ok" when sound.
QString integrityCheck(const QString &path);

} // namespace testing
