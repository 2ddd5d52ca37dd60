// The bulk insert behind every import: one prepared statement from the
// catalogue's own insertFilmSql, bound per film, inside BEGIN IMMEDIATE ...
// COMMIT; any failure rolls the whole import back.

#include "film_appender.h"

#include <catalogue_layout.h>
#include <deleted_films.h>
#include <film_versions.h>
#include <import_history.h>
#include <catalogue_schema.h>
#include <schema_upgrade.h>

#include <sqlite3.h>

namespace transfer {
namespace {

using catalogue::Field;

// The bytes stay the caller's until the next film, and the statement is
// stepped before then, so SQLite need not copy them.
int bindText(sqlite3_stmt *statement, int index, const std::optional<QByteArrayView> &utf8)
{
    if (!utf8)
        return sqlite3_bind_null(statement, index);
    // A null pointer would bind NULL; the empty text stays an empty text.
    return sqlite3_bind_text(statement, index, utf8->isEmpty() ? "" : utf8->data(), int(utf8->size()), SQLITE_STATIC);
}

catalogue::StoreError columnCountError(const CatalogueConnection &db)
{
    return catalogue::StoreError{catalogue::StoreError::Kind::Other, db.path(), 0,
                                 QStringLiteral("Elokuvan sarakkeiden määrä ei täsmää.")};
}

catalogue::Status addMissingColumns(const CatalogueConnection &db, const QStringList &extraColumns)
{
    auto existing = db.filmColumns();
    if (!existing)
        return existing.error();
    // The internal id and the columns there are, against SQLite's limit.
    const int limit = sqlite3_limit(db.handle(), SQLITE_LIMIT_COLUMN, -1);
    qsizetype columns = existing.value().size() + 1;
    auto order = db.orderColumn();
    if (!order)
        return order.error();
    for (const QString &name : extraColumns) {
        if (existing.value().contains(name, Qt::CaseInsensitive))
            continue;
        if (name.compare(order.value(), Qt::CaseInsensitive) == 0) {
            return catalogue::StoreError{catalogue::StoreError::Kind::Other, db.path(), 0,
                                         QStringLiteral("Sarakkeen nimi %1 on kortiston oma sisäinen sarake, eikä sen "
                                                        "nimistä saraketta voi tuoda. Anna sarakkeelle toinen nimi.")
                                             .arg(name)};
        }
        if (++columns > limit) {
            return catalogue::StoreError{catalogue::StoreError::Kind::Other, db.path(), 0,
                                         QStringLiteral("Kortiston tauluun mahtuu enintään %1 saraketta; sarake %2 ja "
                                                        "sen jälkeiset eivät enää mahdu.")
                                             .arg(QString::number(limit - 1), name)};
        }
        if (auto added = db.execute(catalogue::addFilmColumnSql(name)); !added)
            return added;
    }
    return {};
}

catalogue::Status insertAll(const CatalogueConnection &db, const QStringList &extraColumns, const Utf8FilmSource &next,
                            AppendedFilms &appended)
{
    if (auto added = addMissingColumns(db, extraColumns); !added)
        return added;
    // A film deleted or changed later keeps its new columns too.
    if (!extraColumns.isEmpty()) {
        auto layout = catalogue::readLayout(db);
        if (!layout)
            return layout.error();
        if (auto kept = catalogue::keepDeletedFilms(db, layout.value()); !kept)
            return kept;
        if (auto kept = catalogue::keepFilmVersions(db, layout.value()); !kept)
            return kept;
    }
    const QByteArray sql = catalogue::insertFilmSql(extraColumns).toUtf8();
    sqlite3_stmt *raw = nullptr;
    int rc = sqlite3_prepare_v2(db.handle(), sql.constData(), static_cast<int>(sql.size()), &raw, nullptr);
    if (rc != SQLITE_OK)
        return db.error(rc);
    std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt *)> statement(raw, sqlite3_finalize);

    Utf8Film film;
    for (;;) {
        auto more = next(film);
        if (!more)
            return more.error();
        if (!more.value())
            break;
        if (film.extras.size() != static_cast<size_t>(extraColumns.size()))
            return columnCountError(db);
        int index = 1;
        for (int field = 0; field < catalogue::textFieldCount; ++field)
            rc = rc == SQLITE_OK ? bindText(raw, index++, film.texts[field]) : rc;
        if (rc == SQLITE_OK)
            rc = film.sp ? sqlite3_bind_int(raw, index, *film.sp) : sqlite3_bind_null(raw, index);
        ++index;
        for (const auto &extra : film.extras)
            rc = rc == SQLITE_OK ? bindText(raw, index++, extra) : rc;
        if (rc != SQLITE_OK)
            return db.error(rc);
        rc = sqlite3_step(raw);
        if (rc != SQLITE_DONE)
            return db.error(rc);
        appended.last = sqlite3_last_insert_rowid(db.handle());
        if (appended.count++ == 0)
            appended.first = appended.last;
        sqlite3_reset(raw);
        rc = SQLITE_OK;
    }
    return {};
}

// A catalogue made by another tool or an earlier version may lack the film
// count, the search keys or later parts; the catalogue's own upgrade makes
// them now, for every film, inside the import's transaction.
catalogue::Status completeDerivedTables(const CatalogueConnection &db, bool rebuild)
{
    auto layout = catalogue::readLayout(db);
    if (!layout)
        return layout.error();
    if (rebuild)
        layout.value().hasDerivedTables = false;
    if (!catalogue::needsUpgrade(layout.value()))
        return {};
    return catalogue::upgradeSchema(db, layout.value());
}

} // namespace

catalogue::Status appendUtf8Films(const CatalogueConnection &db, const QStringList &extraColumns,
                                  const Utf8FilmSource &next, AppendedFilms *appended,
                                  const AppendControl &control)
{
    AppendedFilms inserted;
    catalogue::sql::WriteTransaction transaction(db);
    if (!transaction.begun())
        return transaction.begun();
    // Into an empty catalogue, the films go in without the per-film triggers
    // and the count and the search keys are then made in one pass (indexes
    // built by sorting, not by a million single inserts). The same
    // transaction holds it all, so nobody sees the catalogue without them.
    catalogue::Status stored;
    bool rebuild = false;
    if (auto count = db.filmCount(); !count) {
        stored = count.error();
    } else if (count.value() == 0) {
        stored = catalogue::dropDerivedTriggers(db);
        rebuild = true;
    } else {
        // Each insert fires the search-key triggers, so SQLite keeps a
        // statement journal of every page it touches; in memory rather than
        // in a temporary file, that costs nothing per film. Not for the
        // rebuild: its index sorts spill to temporary files, which are far
        // slower in memory. This connection only.
        sqlite3_exec(db.handle(), "PRAGMA temp_store = MEMORY", nullptr, nullptr, nullptr);
    }
    if (stored && control.begun)
        stored = control.begun();
    if (stored)
        stored = insertAll(db, extraColumns, next, inserted);
    if (stored)
        stored = completeDerivedTables(db, rebuild);
    // After the upgrade, which makes the history's table in an older file.
    if (stored && !control.importedFrom.isEmpty() && inserted.count > 0)
        stored = catalogue::recordImport(db, control.importedFrom, inserted.first, inserted.last, inserted.count);
    if (stored)
        stored = transaction.commit();
    if (stored && appended)
        *appended = inserted;
    return stored;
}

} // namespace transfer

namespace transfer {

catalogue::Status appendFilms(const CatalogueConnection &db, const QStringList &extraColumns, const FilmSource &next,
                              AppendedFilms *appended, const QString &importedFrom)
{
    ImportedFilm film;
    std::vector<QByteArray> utf8(catalogue::textFieldCount + extraColumns.size());
    auto asUtf8 = [&](const std::optional<QString> &text, size_t slot) -> std::optional<QByteArrayView> {
        if (!text)
            return std::nullopt;
        utf8[slot] = text->toUtf8();
        return QByteArrayView(utf8[slot]);
    };
    return appendUtf8Films(db, extraColumns, [&](Utf8Film &out) -> catalogue::Result<bool> {
        auto more = next(film);
        if (!more || !more.value())
            return more;
        for (int field = 0; field < catalogue::textFieldCount; ++field)
            out.texts[field] = asUtf8(film.record.texts[field], size_t(field));
        out.sp = film.record.sp;
        if (film.extras.size() != size_t(extraColumns.size()))
            return columnCountError(db);
        out.extras.resize(film.extras.size());
        for (size_t i = 0; i < film.extras.size(); ++i)
            out.extras[i] = asUtf8(film.extras[i], catalogue::textFieldCount + i);
        return true;
    }, appended, AppendControl{importedFrom, {}});
}

catalogue::Status appendFilms(const CatalogueConnection &db, const ImportedFilms &films)
{
    size_t index = 0;
    return appendFilms(db, films.extraColumns, [&](ImportedFilm &film) -> catalogue::Result<bool> {
        if (index == films.films.size())
            return false;
        film = films.films[index++];
        return true;
    });
}

} // namespace transfer
