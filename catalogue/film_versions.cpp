// The table of earlier versions, its trigger, and the listing, restoring and
// pruning of what it holds. Column names are the film table's own, quoted;
// every value is bound or copied by SQL itself, never written into SQL text.

#include "film_versions.h"
#include "sqlite_support.h"
#include "table_columns.h"

using namespace Qt::StringLiterals;

namespace catalogue {

namespace {

// The table's own columns, before the copies of the film's columns.
constexpr char16_t versionId[] = u"filmikortisto_version_id";
// prunedVersionsSql compares this as text, so the trigger's utcTimeSql and the time that
// pruneFilmVersions binds must spell a time in the same form.
constexpr char16_t replacedAt[] = u"filmikortisto_replaced_at";
// The id the film had when it was changed. No foreign key is declared, so the column itself ties a
// version to no living film row.
constexpr char16_t versionFilmId[] = u"filmikortisto_version_film_id";

// keepFilmVersions and restoreFilmVersion both hand this same list to copiedFilmColumns, so that
// they agree on which film columns are copied.
QStringList ownColumns()
{
    return {QString::fromUtf16(versionId), QString::fromUtf16(replacedAt), QString::fromUtf16(versionFilmId)};
}

StoreError noSuchVersion(qint64 id, const QString &path)
{
    StoreError error;
    error.kind = StoreError::Kind::Other;
    error.path = path;
    error.detail = QStringLiteral("Kortistossa ei ole aiempaa versiota %1 (katso komento versiot).").arg(id);
    return error;
}

// Returned by a restore whose UPDATE met no row. The text tells the user to bring the film back
// from the deleted ones first.
StoreError filmGone(qint64 filmId, const QString &path)
{
    StoreError error;
    error.kind = StoreError::Kind::Other;
    error.path = path;
    error.detail = QStringLiteral("Elokuvaa %1 ei enää ole kortistossa. Jos se on poistettu, palauta se ensin "
                                  "poistetuista elokuvista.")
                       .arg(filmId);
    return error;
}

// A failed look-up and a missing table are different answers: callers test the Result first, then
// its value, and take a missing table for one without versions.
Result<bool> hasVersionsTable(const sql::Connection &db)
{
    return db.hasTable(QString::fromUtf16(filmVersionsTable));
}

// The versions the statement gives: the version's number, its film, its time,
// then the eighteen columns in Field order.
Result<QList<FilmVersion>> readVersions(const sql::Connection &db, sqlite3_stmt *statement)
{
    QList<FilmVersion> versions;
    // Declared outside the loop because its last value tells a finished reading from a broken one.
    int rc;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
        FilmVersion version;
        version.id = sqlite3_column_int64(statement, 0);
        version.filmId = sqlite3_column_int64(statement, 1);
        version.replacedAt = sql::utcTimeOf(sql::columnText(statement, 2).value_or(QString()));
        // The version's own three columns come first, so text i stands in column i + 3: text 0 in
        // column 3, text 1 in column 4.
        for (int i = 0; i < textFieldCount; ++i)
            version.record.texts[i] = sql::columnText(statement, i + 3);
        version.record.sp = sql::columnInt(statement, int(Field::Sp) + 3);
        versions << version;
    }
    // A step that fails midway gives the error alone; the versions read so far are dropped, so a
    // caller never takes a part for the whole.
    if (rc != SQLITE_DONE)
        return db.error(rc);
    return versions;
}

// Runs the SELECT of versions that follows the columns (a WHERE, an ORDER BY),
// with bind setting its parameters.
template <typename Bind>
Result<QList<FilmVersion>> selectVersions(const sql::Connection &db, const QString &rest, Bind bind)
{
    // Asked first because preparing a SELECT on a missing table would fail, while a file that has
    // kept nothing yet should give an empty list.
    auto exists = hasVersionsTable(db);
    if (!exists)
        return exists.error();
    if (!exists.value())
        return QList<FilmVersion>();
    auto layout = readLayout(db);
    if (!layout)
        return layout.error();
    // The copies bear the film table's spelling of the columns.
    const QStringList names(layout.value().columns.begin(), layout.value().columns.end());
    // The order number, film, time, then the film's columns is what readVersions counts on: it
    // reads by position, so a change here needs the same change there.
    auto select = db.prepare(u"SELECT "_s + sql::quoted(versionId) + u", "_s + sql::quoted(versionFilmId) + u", "_s
                             + sql::quoted(replacedAt) + u", "_s + quotedAll(names).join(u", "_s) + u" FROM "_s
                             + sql::quoted(filmVersionsTable) + u' ' + rest);
    if (!select)
        return select.error();
    sql::StatementUse use(select.value().get());
    // The parameters go in before readVersions takes the first step, as SQLite refuses to bind to
    // a statement that is already running.
    bind(use.get());
    return readVersions(db, use.get());
}

// The versions the rule lets go, by number: ?1 is the oldest time a version
// is kept for in any case.
QString prunedVersionsSql()
{
    // Places are counted for each film from its newest version, and both conditions must hold. Of
    // a film's 25 versions those at places 21 to 25 may go, and of these just the ones replaced
    // before ?1; a film with 20 versions loses none, however old they are.
    return u"SELECT "_s + sql::quoted(versionId) + u" FROM (SELECT "_s + sql::quoted(versionId) + u", "_s
           + sql::quoted(replacedAt) + u", row_number() OVER (PARTITION BY "_s + sql::quoted(versionFilmId)
           + u" ORDER BY "_s + sql::quoted(versionId) + u" DESC) AS place FROM "_s + sql::quoted(filmVersionsTable)
           + u") WHERE place > "_s + QString::number(keptVersionsPerFilm) + u" AND "_s + sql::quoted(replacedAt)
           + u" < ?1"_s;
}

// One step is enough for the UPDATE and DELETE statements given to it, since SQLite does all their
// changes in the first step. Finding no row to change counts as success.
Status stepOnce(const sql::Connection &db, sqlite3_stmt *statement)
{
    if (const int rc = sqlite3_step(statement); rc != SQLITE_DONE && rc != SQLITE_ROW)
        return db.error(rc);
    return {};
}

} // namespace

// Works in the order the parts need each other: the table with its columns first, then the index
// and the trigger that name them.
Status keepFilmVersions(const sql::Connection &db, const CatalogueLayout &layout)
{
    const QString table = sql::quoted(filmVersionsTable);
    auto film = copiedFilmColumns(db, layout.table, layout.id, ownColumns());
    if (!film)
        return film.error();
    // AUTOINCREMENT never gives a number again, even after its row is pruned. A number the user
    // has seen therefore can't come to mean another version, and a higher number is always a later
    // version, which the listings, the pruning and the restore all rely on.
    if (Status s = keepFilmCopyColumns(db, QString::fromUtf16(filmVersionsTable),
                                       sql::quoted(versionId) + u" INTEGER PRIMARY KEY AUTOINCREMENT, "_s
                                           + sql::quoted(replacedAt) + u" TEXT NOT NULL, "_s
                                           + sql::quoted(versionFilmId) + u" INTEGER NOT NULL"_s,
                                       film.value());
        !s)
        return s;
    QString script = u"CREATE INDEX IF NOT EXISTS "_s + sql::quoted(filmVersionsIndex) + u" ON "_s + table + u" ("_s
                     + sql::quoted(versionFilmId) + u");\n"_s;
    // A change is a value that differs, not a write of the same values.
    QStringList changed;
    // IS NOT compares nulls as values. With <> a text changed to null would give null, the WHEN
    // would not hold and the old text would be lost; null against null is no difference.
    for (const QString &name : film.value())
        changed << u"old."_s + sql::quoted(name) + u" IS NOT new."_s + sql::quoted(name);
    // The trigger's text spells out every column, so one made before a column was added would miss
    // it. It is dropped and written again rather than left when it exists.
    script += u"DROP TRIGGER IF EXISTS "_s + sql::quoted(filmVersionsTrigger) + u";\n"_s;
    // Fires once for each changed row and stores the old values, filed under the old id. The
    // column list and the VALUES must keep the same order: time, film id, then the film's columns.
    script += u"CREATE TRIGGER "_s + sql::quoted(filmVersionsTrigger) + u" AFTER UPDATE ON "_s
              + sql::quoted(layout.table) + u" WHEN "_s + changed.join(u" OR "_s) + u" BEGIN\n  INSERT INTO "_s
              + table + u" ("_s + sql::quoted(replacedAt) + u", "_s + sql::quoted(versionFilmId) + u", "_s
              + quotedAll(film.value()).join(u", "_s) + u") VALUES ("_s + sql::utcTimeSql() + u", old."_s
              + sql::quoted(layout.id) + u", "_s + quotedAll(film.value(), u"old."_s).join(u", "_s)
              + u");\nEND;\n"_s;
    // Between the DROP and the CREATE no trigger stands; the caller's transaction keeps other
    // writers from changing a film in that gap.
    return db.execute(script);
}

// Ordered by number and not by time, so that versions with equal times still come in the order
// they were made.
Result<QList<FilmVersion>> filmVersions(const sql::Connection &db, qint64 filmId)
{
    return selectVersions(
        db, u"WHERE "_s + sql::quoted(versionFilmId) + u" = ?1 ORDER BY "_s + sql::quoted(versionId) + u" DESC"_s,
        [filmId](sqlite3_stmt *statement) { sqlite3_bind_int64(statement, 1, filmId); });
}

// SQLite takes a negative LIMIT as no limit at all, and 0 gives an empty list.
Result<QList<FilmVersion>> latestVersions(const sql::Connection &db, int limit)
{
    return selectVersions(db, u"ORDER BY "_s + sql::quoted(versionId) + u" DESC LIMIT ?1"_s,
                          [limit](sqlite3_stmt *statement) { sqlite3_bind_int(statement, 1, limit); });
}

// The number is the primary key, so at most one row comes back. A file without the table ends in
// the same error as an unknown number, since selectVersions gives an empty list for both.
Result<FilmVersion> filmVersion(const sql::Connection &db, qint64 id)
{
    auto found = selectVersions(db, u"WHERE "_s + sql::quoted(versionId) + u" = ?1"_s,
                                [id](sqlite3_stmt *statement) { sqlite3_bind_int64(statement, 1, id); });
    if (!found)
        return found.error();
    if (found.value().isEmpty())
        return noSuchVersion(id, db.path());
    return found.value().first();
}

Result<std::optional<FilmRecord>> storedFilm(const sql::Connection &db, qint64 filmId)
{
    auto layout = readLayout(db);
    if (!layout)
        return layout.error();
    const QStringList names(layout.value().columns.begin(), layout.value().columns.end());
    auto select =
        db.prepare(u"SELECT "_s + quotedAll(names).join(u", "_s) + u" FROM "_s + sql::quoted(layout.value().table)
                   + u" WHERE "_s + sql::quoted(layout.value().id) + u" = ?1"_s);
    if (!select)
        return select.error();
    sql::StatementUse use(select.value().get());
    sqlite3_bind_int64(use.get(), 1, filmId);
    const int rc = sqlite3_step(use.get());
    // No row is an answer and not a failure: the film is not in the table.
    if (rc == SQLITE_DONE)
        return std::optional<FilmRecord>();
    if (rc != SQLITE_ROW)
        return db.error(rc);
    FilmRecord film;
    for (int i = 0; i < textFieldCount; ++i)
        film.texts[i] = sql::columnText(use.get(), i);
    // This SELECT has no columns before the film's, so a field's place is its Field value without
    // the 3 that readVersions adds.
    film.sp = sql::columnInt(use.get(), int(Field::Sp));
    return std::optional<FilmRecord>(film);
}

// Looser than the trigger's test: a text that went from null to empty makes a version, yet gives
// no field here. An empty result thus doesn't mean that the two rows were stored alike.
std::vector<Field> changedFields(const FilmRecord &earlier, const FilmRecord &later)
{
    std::vector<Field> fields;
    for (const ColumnInfo &column : columns) {
        const bool differs = column.field == Field::Sp ? earlier.sp != later.sp
                                                       : earlier.shown(column.field) != later.shown(column.field);
        if (differs)
            fields.push_back(column.field);
    }
    return fields;
}

Result<RestoredVersion> restoreFilmVersion(const sql::Connection &db, qint64 id)
{
    auto layout = readLayout(db);
    if (!layout)
        return layout.error();
    // Every return before the commit leaves the file as it was, including the one after an UPDATE
    // that found no film.
    sql::WriteTransaction transaction(db);
    if (!transaction.begun())
        return transaction.begun().error();
    // Read inside the transaction: another program may have pruned it.
    auto version = filmVersion(db, id);
    if (!version)
        return version.error();
    auto film = copiedFilmColumns(db, layout.value().table, layout.value().id, ownColumns());
    if (!film)
        return film.error();
    auto kept = columnsOf(db, QString::fromUtf16(filmVersionsTable));
    if (!kept)
        return kept.error();
    QStringList shared;
    // Only columns that both tables have can be copied; naming one that the versions table lacks
    // would make the UPDATE fail. A film column left out here keeps its present value.
    for (const QString &name : film.value()) {
        if (containsColumn(kept.value(), name))
            shared << name;
    }
    const QString names = quotedAll(shared).join(u", "_s);
    // max over an empty table is null, which coalesce turns into 0 so that there is always a
    // number to compare.
    const QString newest = u"SELECT coalesce(max("_s + sql::quoted(versionId) + u"), 0) FROM "_s
                           + sql::quoted(filmVersionsTable);
    auto before = db.prepare(newest);
    if (!before)
        return before.error();
    // Noted before the UPDATE to learn whether the trigger kept a version. If the newest is 41
    // before and 42 after, the film's values changed; if it is 41 both times, the film had them
    // already.
    auto newestBefore = db.readNumber(before.value().get());
    if (!newestBefore)
        return newestBefore.error();
    // The same list of names stands on both sides, so each value returns to its own column. If
    // version ?1 were missing, the inner SELECT would give no row and set the columns to null;
    // reading the version earlier in this transaction rules that out.
    auto update =
        db.prepare(u"UPDATE "_s + sql::quoted(layout.value().table) + u" SET ("_s + names + u") = (SELECT "_s + names
                   + u" FROM "_s + sql::quoted(filmVersionsTable) + u" WHERE "_s + sql::quoted(versionId)
                   + u" = ?1) WHERE "_s + sql::quoted(layout.value().id) + u" = ?2"_s);
    if (!update)
        return update.error();
    {
        sql::StatementUse use(update.value().get());
        sqlite3_bind_int64(use.get(), 1, id);
        sqlite3_bind_int64(use.get(), 2, version.value().filmId);
        if (const int rc = sqlite3_step(use.get()); rc != SQLITE_DONE)
            return db.error(rc);
        // sqlite3_changes counts the rows of the UPDATE itself and not the trigger's INSERT. It is
        // 1 even when the values were the same already, and 0 when the film is gone.
        if (sqlite3_changes(db.handle()) != 1)
            return filmGone(version.value().filmId, db.path());
    }
    // Read before the commit, so that no other writer's version can slip in between the two
    // readings and pass for the trigger's.
    auto newestAfter = db.readNumber(before.value().get());
    if (!newestAfter)
        return newestAfter.error();
    if (Status s = transaction.commit(); !s)
        return s.error();
    return RestoredVersion{version.value(), newestAfter.value() != newestBefore.value()};
}

Result<qint64> pruneFilmVersions(const sql::Connection &db, const QDateTime &now)
{
    auto exists = hasVersionsTable(db);
    if (!exists)
        return exists.error();
    if (!exists.value())
        return qint64(0);
    // Written in the stored format because the comparison is between texts. The test is "less
    // than", so a version replaced exactly keptVersionDays ago stays.
    const QString oldest = now.toUTC().addDays(-keptVersionDays).toString(QString::fromUtf16(sql::utcTimeFormat));
    // Counts with the very SELECT that the DELETE uses, so the two can't follow different rules.
    auto count = db.prepare(u"SELECT count(*) FROM ("_s + prunedVersionsSql() + u')');
    if (!count)
        return count.error();
    qint64 due = 0;
    {
        sql::StatementUse use(count.value().get());
        sql::bindText(use.get(), 1, oldest);
        auto counted = db.readNumber(use.get());
        if (!counted)
            return counted.error();
        due = counted.value();
    }
    if (due == 0)
        return qint64(0);
    // The count was taken outside this transaction, so it only decides whether to write. The
    // DELETE picks its rows afresh, and the number returned is what it removed, even if another
    // program has pruned meanwhile.
    sql::WriteTransaction transaction(db);
    if (!transaction.begun())
        return transaction.begun().error();
    auto prune = db.prepare(u"DELETE FROM "_s + sql::quoted(filmVersionsTable) + u" WHERE "_s + sql::quoted(versionId)
                            + u" IN ("_s + prunedVersionsSql() + u')');
    if (!prune)
        return prune.error();
    qint64 removed = 0;
    {
        sql::StatementUse use(prune.value().get());
        sql::bindText(use.get(), 1, oldest);
        if (Status s = stepOnce(db, use.get()); !s)
            return s.error();
        removed = sqlite3_changes(db.handle());
    }
    if (Status s = transaction.commit(); !s)
        return s.error();
    return removed;
}

// Versions keep their numbers and times, so if toFilm has versions of its own the two histories
// merge in order of number. The trigger watches the film table and keeps nothing for this UPDATE.
Status moveFilmVersions(const sql::Connection &db, qint64 fromFilm, qint64 toFilm)
{
    auto exists = hasVersionsTable(db);
    if (!exists)
        return exists.error();
    if (!exists.value())
        return {};
    auto move = db.prepare(u"UPDATE "_s + sql::quoted(filmVersionsTable) + u" SET "_s + sql::quoted(versionFilmId)
                           + u" = ?2 WHERE "_s + sql::quoted(versionFilmId) + u" = ?1"_s);
    if (!move)
        return move.error();
    sql::StatementUse use(move.value().get());
    sqlite3_bind_int64(use.get(), 1, fromFilm);
    sqlite3_bind_int64(use.get(), 2, toFilm);
    return stepOnce(db, use.get());
}

// Deletes film by film with one prepared statement; an id without versions, or one given twice,
// does no harm. A failure stops at once and leaves it to the caller's transaction to take back the
// deletions already made.
Status removeFilmVersions(const sql::Connection &db, const QList<qint64> &filmIds)
{
    auto exists = hasVersionsTable(db);
    if (!exists)
        return exists.error();
    if (!exists.value() || filmIds.isEmpty())
        return {};
    auto remove = db.prepare(u"DELETE FROM "_s + sql::quoted(filmVersionsTable) + u" WHERE "_s
                             + sql::quoted(versionFilmId) + u" = ?1"_s);
    if (!remove)
        return remove.error();
    for (qint64 film : filmIds) {
        sql::StatementUse use(remove.value().get());
        sqlite3_bind_int64(use.get(), 1, film);
        if (Status s = stepOnce(db, use.get()); !s)
            return s;
    }
    return {};
}

} // namespace catalogue
