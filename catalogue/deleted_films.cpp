// The table of deleted films, its trigger, and the listing, restoring and
// purging of what it holds. Column names are the film table's own, quoted;
// every value is bound or copied by SQL itself, never written into SQL text.

#include "deleted_films.h"
#include "film_versions.h"
#include "loan_history.h"
#include "sqlite_support.h"
#include "table_columns.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace catalogue {

namespace {

// The table's own columns, before the copies of the film's columns.
constexpr char16_t deletedId[] = u"filmikortisto_deleted_id";
constexpr char16_t deletedAt[] = u"filmikortisto_deleted_at";
constexpr char16_t filmId[] = u"filmikortisto_film_id";
constexpr char16_t reason[] = u"filmikortisto_reason";

// The values of the reason column; a film kept before the column was there
// was deleted.
constexpr char16_t reasonDeleted[] = u"deleted";
constexpr char16_t reasonCancelled[] = u"cancelled";

// The value goes between the quotes as it stands, with nothing escaped, so it must hold no single
// quote itself; the two reason constants meet this.
QString quotedValue(const char16_t *value)
{
    return u'\'' + QString::fromUtf16(value) + u'\'';
}

// The table's own columns, which no film table has.
QStringList ownColumns()
{
    return {QString::fromUtf16(deletedId), QString::fromUtf16(deletedAt), QString::fromUtf16(filmId),
            QString::fromUtf16(reason)};
}

// The film table's columns that a deleted film keeps (all but the id).
Result<QStringList> keptColumns(const sql::Connection &db, const CatalogueLayout &layout)
{
    // Making the table, writing the trigger and restoring all take their column list from here, so
    // they agree on which columns are copied. The id is left out because a restored film gets a
    // new one.
    return copiedFilmColumns(db, layout.table, layout.id, ownColumns());
}

// The listing and the purges ask this first: preparing a statement on a missing table would fail,
// whereas a file without the table simply has no deleted films.
Result<bool> hasDeletedFilmsTable(const sql::Connection &db)
{
    return db.hasTable(QString::fromUtf16(deletedFilmsTable));
}

StoreError noSuchDeletedFilm(qint64 id, const QString &path)
{
    StoreError error;
    error.kind = StoreError::Kind::Other;
    error.path = path;
    error.detail = QStringLiteral("Poistettujen elokuvien joukossa ei ole tunnusta %1.").arg(id);
    return error;
}

// Shared by the new table and by ALTER TABLE, so both give the same column. SQLite adds a NOT NULL
// column only with a default that is not null, and rows already there then read as that default.
// The trigger relies on the default too, since it never names this column.
QString reasonDefinition()
{
    return sql::quoted(reason) + u" TEXT NOT NULL DEFAULT "_s + quotedValue(reasonDeleted);
}

} // namespace

Status keepDeletedFilms(const sql::Connection &db, const CatalogueLayout &layout)
{
    const QString table = sql::quoted(deletedFilmsTable);
    auto film = keptColumns(db, layout);
    if (!film)
        return film.error();
    // AUTOINCREMENT keeps a number from being given again after its row is gone, so a number that
    // a caller still holds cannot come to mean a later film. The film id may be null, which is how
    // a cancelled new film is stored.
    if (Status s = keepFilmCopyColumns(db, QString::fromUtf16(deletedFilmsTable),
                                       sql::quoted(deletedId) + u" INTEGER PRIMARY KEY AUTOINCREMENT, "_s
                                           + sql::quoted(deletedAt) + u" TEXT NOT NULL, "_s + sql::quoted(filmId)
                                           + u" INTEGER, "_s + reasonDefinition(),
                                       film.value());
        !s)
        return s;
    // The trigger spells out its columns, so one made earlier would leave out a column added
    // since; it is dropped and written again from the present list.
    QString script = u"DROP TRIGGER IF EXISTS "_s + sql::quoted(deletedFilmsTrigger) + u";\n"_s;
    // With film columns a and b the trigger inserts (deleted at, film id, "a", "b") with the
    // values (now, old id, old."a", old."b"). Both lists come from the same film.value(), which
    // keeps names and values in step.
    script += u"CREATE TRIGGER "_s + sql::quoted(deletedFilmsTrigger) + u" AFTER DELETE ON "_s
              + sql::quoted(layout.table) + u" BEGIN\n  INSERT INTO "_s + table + u" ("_s + sql::quoted(deletedAt)
              + u", "_s + sql::quoted(filmId) + u", "_s + quotedAll(film.value()).join(u", "_s) + u") VALUES ("_s
              + sql::utcTimeSql() + u", old."_s + sql::quoted(layout.id) + u", "_s
              + quotedAll(film.value(), u"old."_s).join(u", "_s) + u");\nEND;\n"_s;
    return db.execute(script);
}

Status markWhyFilmsAreKept(const sql::Connection &db, const CatalogueLayout &)
{
    auto kept = columnsOf(db, QString::fromUtf16(deletedFilmsTable));
    if (!kept)
        return kept.error();
    // A table that has the column already is left alone, so calling this again does no harm.
    if (containsColumn(kept.value(), QString::fromUtf16(reason)))
        return {};
    return db.execute(u"ALTER TABLE "_s + sql::quoted(deletedFilmsTable) + u" ADD COLUMN "_s + reasonDefinition());
}

// The film id is not named in this INSERT and so stays null: the film never had a row in the film
// table. deletedFilms() reads that null as 0.
QString keepCancelledFilmSql(const CatalogueLayout &layout)
{
    // The copies bear the film table's spelling of the columns.
    const QStringList names(layout.columns.begin(), layout.columns.end());
    // The placeholders are numbered from ?1 in the order of layout.columns, so the nth bound value
    // lands in the nth named column.
    QStringList places;
    for (int i = 1; i <= fieldCount; ++i)
        places << QStringLiteral("?%1").arg(i);
    return u"INSERT INTO "_s + sql::quoted(deletedFilmsTable) + u" ("_s + sql::quoted(deletedAt) + u", "_s
           + sql::quoted(reason) + u", "_s + quotedAll(names).join(u", "_s) + u") VALUES ("_s
           + sql::utcTimeSql() + u", "_s + quotedValue(reasonCancelled) + u", "_s + places.join(u", "_s)
           + u')';
}

Result<QList<DeletedFilm>> deletedFilms(const sql::Connection &db)
{
    auto exists = hasDeletedFilmsTable(db);
    if (!exists)
        return exists.error();
    if (!exists.value())
        return QList<DeletedFilm>();
    auto layout = readLayout(db);
    if (!layout)
        return layout.error();
    // The copies bear the film table's spelling of the columns.
    const QStringList names(layout.value().columns.begin(), layout.value().columns.end());
    // A file that may not be written is read as its version made it.
    auto kept = columnsOf(db, QString::fromUtf16(deletedFilmsTable));
    if (!kept)
        return kept.error();
    // Without the reason column, the literal 'deleted' is selected in its place. The result has
    // the same number of columns either way, so the positions read below hold for both kinds of
    // table.
    const QString why = containsColumn(kept.value(), QString::fromUtf16(reason)) ? sql::quoted(reason)
                                                                                 : quotedValue(reasonDeleted);
    // Result columns: 0 the deleted film's number, 1 the time, 2 the reason, then the film's
    // fields from 3, and the film id last at fieldCount + 3. With eighteen fields that is 3 to 20
    // and 21. Numbers only grow, so descending order puts the newest first.
    auto select = db.prepare(u"SELECT "_s + sql::quoted(deletedId) + u", "_s + sql::quoted(deletedAt) + u", "_s + why
                             + u", "_s + quotedAll(names).join(u", "_s) + u", "_s + sql::quoted(filmId) + u" FROM "_s
                             + sql::quoted(deletedFilmsTable) + u" ORDER BY "_s + sql::quoted(deletedId) + u" DESC"_s);
    if (!select)
        return select.error();
    sql::StatementUse use(select.value().get());
    QList<DeletedFilm> films;
    int rc;
    while ((rc = sqlite3_step(use.get())) == SQLITE_ROW) {
        DeletedFilm film;
        film.id = sqlite3_column_int64(use.get(), 0);
        film.deletedAt = sql::utcTimeOf(sql::columnText(use.get(), 1).value_or(QString()));
        // Only the exact text for a cancelled film counts as such; a null or any other value reads
        // as deleted.
        film.reason = sql::columnText(use.get(), 2) == QString::fromUtf16(reasonCancelled) ? KeptBecause::CancelledNew
                                                                                            : KeptBecause::Deleted;
        // The text fields sit at their index plus 3, after the three leading columns; sp is a
        // number and is read apart from them.
        for (int i = 0; i < textFieldCount; ++i)
            film.record.texts[i] = sql::columnText(use.get(), i + 3);
        film.record.sp = sql::columnInt(use.get(), int(Field::Sp) + 3);
        // SQLite returns 0 for a null integer column, which gives a cancelled new film its filmId
        // of 0.
        film.filmId = sqlite3_column_int64(use.get(), fieldCount + 3);
        films << film;
    }
    // The loop also ends on an error, so the rows read so far are returned only if the statement
    // ran to its end.
    if (rc != SQLITE_DONE)
        return db.error(rc);
    return films;
}

// Looks up every number in the listing first, so an unknown one fails before anything is written.
// The rows are then copied by SQL from table to table, not from the records read here, so extra
// columns that a FilmRecord does not carry come back too.
Result<QList<DeletedFilm>> restoreDeletedFilms(const sql::Connection &db, const QList<qint64> &ids)
{
    auto all = deletedFilms(db);
    if (!all)
        return all;
    QList<DeletedFilm> restored;
    for (qint64 id : ids) {
        const auto found = std::find_if(all.value().begin(), all.value().end(),
                                        [&](const DeletedFilm &film) { return film.id == id; });
        if (found == all.value().end())
            return noSuchDeletedFilm(id, db.path());
        restored << *found;
    }
    // An empty list ends here without taking a write transaction.
    if (restored.isEmpty())
        return restored;

    auto layout = readLayout(db);
    if (!layout)
        return layout.error();
    sql::WriteTransaction transaction(db);
    if (!transaction.begun())
        return transaction.begun().error();
    // Read inside the transaction: the columns both tables have now.
    auto film = keptColumns(db, layout.value());
    if (!film)
        return film.error();
    auto kept = columnsOf(db, QString::fromUtf16(deletedFilmsTable));
    if (!kept)
        return kept.error();
    // A film column that the deleted films' table lacks cannot be selected from it, so only names
    // found in both are copied; a column left out gets the film table's own default.
    QStringList shared;
    for (const QString &name : film.value()) {
        if (containsColumn(kept.value(), name))
            shared << name;
    }
    const QString names = quotedAll(shared).join(u", "_s);
    // The same name list serves the INSERT and the SELECT, so each value returns to its own
    // column. The id is not among them, and SQLite gives the row a new one.
    auto insert =
        db.prepare(u"INSERT INTO "_s + sql::quoted(layout.value().table) + u" ("_s + names + u") SELECT "_s + names
                   + u" FROM "_s + sql::quoted(deletedFilmsTable) + u" WHERE "_s + sql::quoted(deletedId) + u" = ?1"_s);
    if (!insert)
        return insert.error();
    auto remove = db.prepare(u"DELETE FROM "_s + sql::quoted(deletedFilmsTable) + u" WHERE "_s + sql::quoted(deletedId)
                             + u" = ?1"_s);
    if (!remove)
        return remove.error();
    for (const DeletedFilm &each : restored) {
        // The insert must run before the delete, because it reads the very row that the delete
        // removes. A number given twice fails on its second round: the row is gone, the insert
        // changes 0 rows, and the restore ends with an error before the commit.
        for (sqlite3_stmt *statement : {insert.value().get(), remove.value().get()}) {
            sql::StatementUse use(statement);
            sqlite3_bind_int64(statement, 1, each.id);
            if (const int rc = sqlite3_step(statement); rc != SQLITE_DONE)
                return db.error(rc);
            // Another program may have restored or purged it meanwhile.
            if (sqlite3_changes(db.handle()) != 1)
                return noSuchDeletedFilm(each.id, db.path());
            // A film id of 0 means a cancelled new film, which has no earlier id to move versions
            // or loans from. For the others the new id is read straight after the insert, before
            // the moves write anything.
            if (statement == insert.value().get() && each.filmId != 0) {
                const qint64 restoredAs = sqlite3_last_insert_rowid(db.handle());
                if (Status s = moveFilmVersions(db, each.filmId, restoredAs); !s)
                    return s.error();
                if (Status s = moveFilmLoans(db, each.filmId, restoredAs); !s)
                    return s.error();
            }
        }
    }
    if (Status s = transaction.commit(); !s)
        return s.error();
    // These are the films as listed before the restore: filmId is still the old id, not the one
    // the film has now.
    return restored;
}

namespace {

// The condition that picks the films a purge removes: ?1 the age, ?2 the newest number.
QString purgeCondition(std::optional<int> olderThanDays, std::optional<qint64> upToId)
{
    // Each limit adds a term only when it is given; with neither, the result is empty and the
    // statement takes in the whole table.
    QStringList terms;
    // For 30 days, ?1 is bound to "-30 days", which shifts the present time back, and a film goes
    // only if its time of deletion is earlier than that.
    if (olderThanDays)
        terms << sql::quoted(deletedAt) + u" < "_s + sql::utcTimeSql(u", ?1"_s);
    // The explicit number keeps this parameter at 2 even when the age term, and with it ?1, is
    // absent.
    if (upToId)
        terms << sql::quoted(deletedId) + u" <= ?2"_s;
    return terms.isEmpty() ? QString() : u" WHERE "_s + terms.join(u" AND "_s);
}

// Must follow purgeCondition() with the same arguments: a value is bound only where that function
// wrote its placeholder.
void bindPurgeCondition(sqlite3_stmt *statement, std::optional<int> olderThanDays, std::optional<qint64> upToId)
{
    if (olderThanDays)
        sql::bindText(statement, 1, QStringLiteral("-%1 days").arg(*olderThanDays));
    if (upToId)
        sqlite3_bind_int64(statement, 2, *upToId);
}

} // namespace

// Counts with the same age condition that the purge uses. Passing newestId on as the purge's
// upToId keeps films deleted after this count out of it.
Result<DeletedFilmsToPurge> deletedFilmsToPurge(const sql::Connection &db, std::optional<int> olderThanDays)
{
    auto exists = hasDeletedFilmsTable(db);
    if (!exists)
        return exists.error();
    if (!exists.value())
        return DeletedFilmsToPurge{};
    // max() over no rows is null, which coalesce turns into 0. An aggregate without GROUP BY gives
    // one row even for an empty table, so anything but a row below is an error.
    auto select = db.prepare(u"SELECT count(*), coalesce(max("_s + sql::quoted(deletedId) + u"), 0) FROM "_s
                             + sql::quoted(deletedFilmsTable) + purgeCondition(olderThanDays, std::nullopt));
    if (!select)
        return select.error();
    sql::StatementUse use(select.value().get());
    bindPurgeCondition(use.get(), olderThanDays, std::nullopt);
    if (const int rc = sqlite3_step(use.get()); rc != SQLITE_ROW)
        return db.error(rc);
    return DeletedFilmsToPurge{sqlite3_column_int64(use.get(), 0), sqlite3_column_int64(use.get(), 1)};
}

namespace {

// Removes the deleted films that condition picks (bound by bind), and their
// earlier versions and loans, inside the caller's transaction; returns how many went.
template <typename Bind>
Result<qint64> purgeWhere(const sql::Connection &db, const QString &condition, Bind bind)
{
    // The film ids are collected before the DELETE, since these rows are the only place here that
    // ties a deleted film to its versions and loans. The condition is used in two statements, so
    // bind is called once for each.
    auto films =
        db.prepare(u"SELECT "_s + sql::quoted(filmId) + u" FROM "_s + sql::quoted(deletedFilmsTable) + condition);
    if (!films)
        return films.error();
    QList<qint64> filmIds;
    {
        // The block ends the use of the reading statement before the removals below begin to
        // write.
        sql::StatementUse use(films.value().get());
        bind(use.get());
        int rc;
        while ((rc = sqlite3_step(use.get())) == SQLITE_ROW) {
            // A cancelled new film has a null film id and nothing stored under it; reading it
            // would add a false id 0 to the list.
            if (sqlite3_column_type(use.get(), 0) != SQLITE_NULL)
                filmIds << sqlite3_column_int64(use.get(), 0);
        }
        if (rc != SQLITE_DONE)
            return db.error(rc);
    }
    if (Status s = removeFilmVersions(db, filmIds); !s)
        return s.error();
    if (Status s = removeFilmLoans(db, filmIds); !s)
        return s.error();
    auto purge = db.prepare(u"DELETE FROM "_s + sql::quoted(deletedFilmsTable) + condition);
    if (!purge)
        return purge.error();
    sql::StatementUse use(purge.value().get());
    bind(use.get());
    if (const int rc = sqlite3_step(use.get()); rc != SQLITE_DONE)
        return db.error(rc);
    // sqlite3_changes() tells of the latest finished INSERT, UPDATE or DELETE, so it is read right
    // after the DELETE, with no other statement between. It is 0 when the condition picked
    // nothing.
    return qint64(sqlite3_changes(db.handle()));
}

// Overwrites the bytes of what is deleted, on this connection only.
Status overwriteWhatIsDeleted(const sql::Connection &db)
{
    // SQLite then writes zeros over deleted content instead of just marking its space free. The
    // setting stays on for the connection after the purge.
    return db.execute(u"PRAGMA secure_delete = ON"_s);
}

} // namespace

Result<qint64> purgeDeletedFilms(const sql::Connection &db, std::optional<int> olderThanDays,
                                 std::optional<qint64> upToId)
{
    auto exists = hasDeletedFilmsTable(db);
    if (!exists)
        return exists.error();
    if (!exists.value())
        return qint64(0);
    // Set before the first removal, so that it covers the versions and loans as well as the
    // deleted films' own rows.
    if (Status s = overwriteWhatIsDeleted(db); !s)
        return s.error();
    sql::WriteTransaction transaction(db);
    if (!transaction.begun())
        return transaction.begun().error();
    // The lambda holds the two limits by reference, which is enough because purgeWhere() calls it
    // only before returning.
    auto removed = purgeWhere(db, purgeCondition(olderThanDays, upToId),
                              [&](sqlite3_stmt *statement) { bindPurgeCondition(statement, olderThanDays, upToId); });
    if (!removed)
        return removed;
    if (Status s = transaction.commit(); !s)
        return s.error();
    return removed;
}

Result<qint64> purgeDeletedFilms(const sql::Connection &db, const QList<qint64> &ids)
{
    auto exists = hasDeletedFilmsTable(db);
    if (!exists)
        return exists.error();
    // With no table, no number can be found: the first one asked for is reported as unknown, while
    // an empty list removes 0 films and succeeds.
    if (!exists.value()) {
        if (ids.isEmpty())
            return qint64(0);
        return noSuchDeletedFilm(ids.first(), db.path());
    }
    if (Status s = overwriteWhatIsDeleted(db); !s)
        return s.error();
    sql::WriteTransaction transaction(db);
    if (!transaction.begun())
        return transaction.begun().error();
    const QString condition = u" WHERE "_s + sql::quoted(deletedId) + u" = ?1"_s;
    qint64 removed = 0;
    // Purging one number at a time lets the error name the one that is missing. A number given
    // twice finds no row the second time and fails the whole purge, as an unknown one does.
    for (qint64 id : ids) {
        auto one = purgeWhere(db, condition, [id](sqlite3_stmt *statement) { sqlite3_bind_int64(statement, 1, id); });
        if (!one)
            return one;
        // Another program may have restored or purged it meanwhile.
        if (one.value() != 1)
            return noSuchDeletedFilm(id, db.path());
        ++removed;
    }
    if (Status s = transaction.commit(); !s)
        return s.error();
    return removed;
}

} // namespace catalogue
