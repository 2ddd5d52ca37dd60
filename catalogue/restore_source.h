#pragma once
// The restore window's own opening of the catalogue: what it lists (the
// deleted films, the imports, a film's earlier versions) and what it writes
// (a restore, a purge, an undone import, a version restored), each write one
// transaction as the tool makes it. The program's other openings see a write
// at their next read; the window tells the card to read again.

#include "deleted_films.h"
#include "film_versions.h"
#include "import_history.h"
#include "store_error.h"

#include <QString>

#include <memory>
#include <optional>

namespace catalogue {

class RestoreSource {
public:
    // Opens the catalogue at path (already opened by the program, so known
    // to be one), writable when the file may be written.
    static Result<std::unique_ptr<RestoreSource>> open(const QString &path);
    ~RestoreSource();

    QString path() const;
    bool isReadOnly() const;

    Result<QList<DeletedFilm>> deletedFilms();
    Result<QList<DeletedFilm>> restoreDeleted(const QList<qint64> &ids);
    Result<qint64> purgeDeleted(const QList<qint64> &ids);

    Result<QList<ImportRecord>> imports();
    Result<UndoneImport> undoImport(qint64 id);

    Result<QList<FilmVersion>> versionsOf(qint64 filmId);
    Result<std::optional<FilmRecord>> storedFilm(qint64 filmId);
    Result<RestoredVersion> restoreVersion(qint64 versionId);

private:
    struct Impl;
    explicit RestoreSource(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> d;
};

} // namespace catalogue
