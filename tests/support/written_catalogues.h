#pragma once
// Small catalogues for tests, written through the store itself, ways to
// read a catalogue's films back in record order, and SQL run on the file as
// another program runs it.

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

// Every value of the film's row after its internal id, in column order, as
// "text" or <null>: "Alien",<null>,"7",...; empty when there is no such film.
QString rowOnDisk(const QString &path, qint64 id);

// rowOnDisk() of every film, in record order.
QStringList rowsOnDisk(const QString &path);

// Runs script on the catalogue at path as another program would, with the
// program's SQL functions; true when every statement ran.
bool executeSql(const QString &path, const QByteArray &script);

// The file's bytes; empty when it cannot be read.
QByteArray bytesOf(const QString &path);

} // namespace testing
