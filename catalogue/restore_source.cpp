// The restore window's opening of the catalogue; see restore_source.h.

#include "restore_source.h"
#include "catalogue_schema.h"
#include "sqlite_support.h"

#include <QFileInfo>

#include <functional>

namespace catalogue {

// Keeps one connection to the catalogue and passes the restore window's requests over it to the
// functions that do the reading and writing. open() settles once whether the file may be written,
// and readOnly keeps the answer. Reads go straight to the connection, while the four writes go
// through writing(), which returns the error before their function runs when readOnly is set.
struct RestoreSource::Impl {
    QString path;
    sql::Connection db;
    bool readOnly = false;

    // A write to a file that may not be written fails as the store's do.
    template <typename T>
    Result<T> writing(const std::function<Result<T>()> &write)
    {
        if (readOnly)
            return StoreError{StoreError::Kind::ReadOnly, path, 0, {}};
        return write();
    }
};

RestoreSource::RestoreSource(std::unique_ptr<Impl> impl) : d(std::move(impl)) {}
RestoreSource::~RestoreSource() = default;

Result<std::unique_ptr<RestoreSource>> RestoreSource::open(const QString &givenPath)
{
    auto d = std::make_unique<Impl>();
    d->path = QFileInfo(givenPath).absoluteFilePath();
    auto connection = sql::Connection::open(d->path, SQLITE_OPEN_READWRITE);
    // A failed read-write opening is tried again read-only, so that a file that can only be read
    // can still be listed. If both fail, the error returned is the second one's.
    if (!connection) {
        connection = sql::Connection::open(d->path, SQLITE_OPEN_READONLY);
        if (!connection)
            return connection.error();
    }
    d->db = std::move(connection.value());
    // SQLite may open a write-protected file read-only even when asked for read-write, so the
    // connection itself is asked, whichever opening succeeded.
    d->readOnly = sqlite3_db_readonly(d->db.handle(), "main") == 1;
    // The film table's triggers keep the count and the search keys with the program's functions.
    registerFunctions(d->db.handle());
    return std::unique_ptr<RestoreSource>(new RestoreSource(std::move(d)));
}

QString RestoreSource::path() const { return d->path; }
bool RestoreSource::isReadOnly() const { return d->readOnly; }

// The namespace is spelled out because the member of the same name hides the function;
// undoImport() and storedFilm() need it likewise.
Result<QList<DeletedFilm>> RestoreSource::deletedFilms() { return catalogue::deletedFilms(d->db); }

Result<QList<DeletedFilm>> RestoreSource::restoreDeleted(const QList<qint64> &ids)
{
    return d->writing<QList<DeletedFilm>>([&] { return restoreDeletedFilms(d->db, ids); });
}

Result<qint64> RestoreSource::purgeDeleted(const QList<qint64> &ids)
{
    return d->writing<qint64>([&] { return purgeDeletedFilms(d->db, ids); });
}

Result<QList<ImportRecord>> RestoreSource::imports() { return importRecords(d->db); }

Result<UndoneImport> RestoreSource::undoImport(qint64 id)
{
    return d->writing<UndoneImport>([&] { return catalogue::undoImport(d->db, id); });
}

Result<QList<FilmVersion>> RestoreSource::versionsOf(qint64 filmId)
{
    return filmVersions(d->db, filmId);
}

Result<std::optional<FilmRecord>> RestoreSource::storedFilm(qint64 filmId)
{
    return catalogue::storedFilm(d->db, filmId);
}

Result<RestoredVersion> RestoreSource::restoreVersion(qint64 versionId)
{
    return d->writing<RestoredVersion>([&] { return restoreFilmVersion(d->db, versionId); });
}

} // namespace catalogue
