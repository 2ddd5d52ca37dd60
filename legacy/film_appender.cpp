// The bulk insert behind every import: one prepared statement from the
// catalogue's own insertFilmSql, bound per film, inside BEGIN IMMEDIATE ...
// COMMIT; any failure rolls the whole import back.

#include "film_appender.h"
#include "catalogue_connection.h"

#include <catalogue_schema.h>

#include <sqlite3.h>

namespace legacy {
namespace {

using catalogue::Field;

// Returns SQLite's result code. An absent text is bound as NULL. The UTF-8 bytes live only until
// this function returns, while the statement runs later, so SQLITE_TRANSIENT makes SQLite take its
// own copy.
int bindText(sqlite3_stmt *statement, int index, const std::optional<QString> &text)
{
    if (!text)
        return sqlite3_bind_null(statement, index);
    const QByteArray utf8 = text->toUtf8();
    // A null pointer would bind NULL; the empty text stays an empty text.
    return sqlite3_bind_text(statement, index, utf8.isEmpty() ? "" : utf8.constData(), utf8.size(),
                             SQLITE_TRANSIENT);
}

catalogue::Status addMissingColumns(sqlite3 *db, const QString &path, const QStringList &extraColumns)
{
    auto existing = filmColumns(db, path);
    if (!existing)
        return existing.error();
    for (const QString &name : extraColumns) {
        // SQLite ignores ASCII case in column names, so adding a name that differs only in case
        // would fail as a duplicate. The list of existing columns is not extended in the loop;
        // extraColumns must therefore not repeat a name, which mapColumns sees to.
        if (existing.value().contains(name, Qt::CaseInsensitive))
            continue;
        const QByteArray sql =
            QStringLiteral("ALTER TABLE VideoTietokanta ADD COLUMN %1 TEXT").arg(quoteIdentifier(name)).toUtf8();
        if (auto added = execute(db, sql.constData(), path); !added)
            return added;
    }
    return {};
}

catalogue::Status insertAll(sqlite3 *db, const QString &path, const ImportedFilms &films, const Progress &progress)
{
    // The columns must exist before the insert is prepared, as SQLite refuses to prepare a
    // statement that names an unknown column.
    if (auto added = addMissingColumns(db, path, films.extraColumns); !added)
        return added;
    const QByteArray sql = catalogue::insertFilmSql(films.extraColumns).toUtf8();
    sqlite3_stmt *raw = nullptr;
    int rc = sqlite3_prepare_v2(db, sql.constData(), static_cast<int>(sql.size()), &raw, nullptr);
    if (rc != SQLITE_OK)
        return sqliteError(db, rc, path);
    // Finalizes the statement on each way out, and so before appendFilms goes on to COMMIT or
    // ROLLBACK.
    std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt *)> statement(raw, sqlite3_finalize);

    const auto total = static_cast<qint64>(films.films.size());
    qint64 done = 0;
    for (const ImportedFilm &film : films.films) {
        // SQLite numbers parameters from 1. The order here, the text fields, then sp, then the
        // extras, has to match insertFilmSql. After the first failed bind rc keeps its error and
        // the remaining binds are skipped.
        int index = 1;
        for (int field = 0; field < catalogue::textFieldCount; ++field)
            rc = rc == SQLITE_OK ? bindText(raw, index++, film.record.texts[field]) : rc;
        if (rc == SQLITE_OK)
            rc = film.record.sp ? sqlite3_bind_int(raw, index, *film.record.sp) : sqlite3_bind_null(raw, index);
        ++index;
        // Each film needs one entry per extra column: sqlite3_reset keeps old bindings, so a
        // shorter list would store the previous film's values.
        for (const auto &extra : film.extras)
            rc = rc == SQLITE_OK ? bindText(raw, index++, extra) : rc;
        if (rc != SQLITE_OK)
            return sqliteError(db, rc, path);
        rc = sqlite3_step(raw);
        if (rc != SQLITE_DONE)
            return sqliteError(db, rc, path);
        sqlite3_reset(raw);
        // A successful step leaves SQLITE_DONE in rc, which would make the next film's binds be
        // skipped.
        rc = SQLITE_OK;
        // With 10000 films the calls come at 4096, 8192 and 10000; an empty import makes none.
        if (progress && (++done % 4096 == 0 || done == total))
            progress(done, total);
    }
    return {};
}

} // namespace

// BEGIN IMMEDIATE takes the write lock at the start, so a catalogue locked by another writer is
// reported before any film is handled.
catalogue::Status appendFilms(sqlite3 *db, const QString &path, const ImportedFilms &films, const Progress &progress)
{
    if (auto begun = execute(db, "BEGIN IMMEDIATE", path); !begun)
        return begun;
    catalogue::Status stored = insertAll(db, path, films, progress);
    if (stored)
        stored = execute(db, "COMMIT", path);
    // After some errors, such as a full disk, SQLite may have rolled back by itself and is in
    // autocommit mode again; a ROLLBACK would then fail. A COMMIT that fails as busy leaves the
    // transaction open, and it is ended here. The result of ROLLBACK is ignored, so the caller
    // gets the first error.
    if (!stored && !sqlite3_get_autocommit(db))
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    return stored;
}

} // namespace legacy
