// The tables of imports and of their changed films, the trigger that notes a
// change, and the recording, listing and undoing of imports. Column names are
// the film table's own, quoted; every value is bound, never written into SQL.

#include "import_history.h"
#include "sqlite_support.h"

using namespace Qt::StringLiterals;

namespace catalogue {

namespace {

// A null text gives an invalid QDateTime, which is how an import that has not been undone shows in
// undoneAt.
QDateTime utcTime(const std::optional<QString> &text)
{
    return text ? sql::utcTimeOf(*text) : QDateTime();
}

Result<bool> hasImportsTable(const sql::Connection &db)
{
    return db.hasTable(QString::fromUtf16(importsTable));
}

// Given both for an unknown number and for a file that has no table of imports.
StoreError noSuchImport(qint64 id, const QString &path)
{
    StoreError error;
    error.kind = StoreError::Kind::Other;
    error.path = path;
    error.detail = QStringLiteral("Tuontia %1 ei ole (katso komento tuonnit).").arg(id);
    return error;
}

} // namespace

Status keepImportHistory(const sql::Connection &db, const CatalogueLayout &layout)
{
    const QString imports = sql::quoted(importsTable);
    const QString edits = sql::quoted(importEditsTable);
    const QString id = sql::quoted(layout.id);
    // A change is a value that differs, not a write of the same values.
    QStringList changed;
    // IS NOT takes null as a value, so a change to or from null counts as an edit, which <> would
    // miss.
    for (const QString &column : layout.columns)
        changed << u"old."_s + sql::quoted(column) + u" IS NOT new."_s + sql::quoted(column);
    // The tables are made only when missing, so the history stays, but the trigger is made anew
    // because it names every column. It notes a film only if its id lies in some import's range:
    // with films 101 to 150 imported, an edit of 120 is noted and one of 99 is not. OR IGNORE lets
    // a film be edited many times and still have one row.
    const QString script =
        u"CREATE TABLE IF NOT EXISTS "_s + imports
        + u" (import_id INTEGER PRIMARY KEY AUTOINCREMENT, imported_at TEXT NOT NULL, source TEXT NOT NULL, "
          "first_film INTEGER NOT NULL, last_film INTEGER NOT NULL, films INTEGER NOT NULL, undone_at TEXT);\n"_s
        + u"CREATE TABLE IF NOT EXISTS "_s + edits + u" (film_id INTEGER PRIMARY KEY);\n"_s
        + u"DROP TRIGGER IF EXISTS "_s + sql::quoted(importEditTrigger) + u";\n"_s
        + u"CREATE TRIGGER "_s + sql::quoted(importEditTrigger) + u" AFTER UPDATE ON "_s + sql::quoted(layout.table)
        + u" WHEN ("_s + changed.join(u" OR "_s) + u") AND EXISTS (SELECT 1 FROM "_s + imports + u" WHERE old."_s + id
        + u" BETWEEN first_film AND last_film) BEGIN\n  INSERT OR IGNORE INTO "_s + edits + u" (film_id) VALUES (old."_s
        + id + u");\nEND;\n"_s;
    return db.execute(script);
}

// first and last are both inclusive and are what undoImport later deletes by, so the range must
// hold no films but this import's. count is stored for the listing and plays no part in the
// undoing.
Status recordImport(const sql::Connection &db, const QString &source, qint64 first, qint64 last, qint64 count)
{
    auto insert = db.prepare(u"INSERT INTO "_s + sql::quoted(importsTable)
                             + u" (imported_at, source, first_film, last_film, films) VALUES ("_s + sql::utcTimeSql()
                             + u", ?1, ?2, ?3, ?4)"_s);
    if (!insert)
        return insert.error();
    sql::StatementUse use(insert.value().get());
    sql::bindText(use.get(), 1, source);
    sqlite3_bind_int64(use.get(), 2, first);
    sqlite3_bind_int64(use.get(), 3, last);
    sqlite3_bind_int64(use.get(), 4, count);
    if (const int rc = sqlite3_step(use.get()); rc != SQLITE_DONE)
        return db.error(rc);
    return {};
}

Result<QList<ImportRecord>> importRecords(const sql::Connection &db)
{
    auto exists = hasImportsTable(db);
    if (!exists)
        return exists.error();
    if (!exists.value())
        return QList<ImportRecord>();
    // The loop below reads by position: films comes before first_film and last_film here, unlike
    // in recordImport's INSERT.
    auto select = db.prepare(u"SELECT import_id, imported_at, source, films, first_film, last_film, undone_at FROM "_s
                             + sql::quoted(importsTable) + u" ORDER BY import_id DESC"_s);
    if (!select)
        return select.error();
    sql::StatementUse use(select.value().get());
    QList<ImportRecord> records;
    int rc;
    while ((rc = sqlite3_step(use.get())) == SQLITE_ROW) {
        ImportRecord record;
        record.id = sqlite3_column_int64(use.get(), 0);
        record.importedAt = utcTime(sql::columnText(use.get(), 1));
        record.source = sql::columnText(use.get(), 2).value_or(QString());
        record.films = sqlite3_column_int64(use.get(), 3);
        record.firstFilm = sqlite3_column_int64(use.get(), 4);
        record.lastFilm = sqlite3_column_int64(use.get(), 5);
        record.undoneAt = utcTime(sql::columnText(use.get(), 6));
        records << record;
    }
    // An error midway gives no list at all, rather than a shortened one.
    if (rc != SQLITE_DONE)
        return db.error(rc);
    return records;
}

// Removes the import's films except those edited since, which stay in the catalogue and are
// counted in the result. The number is checked before anything is written, and the deletion and
// the mark are committed together.
Result<UndoneImport> undoImport(const sql::Connection &db, qint64 id)
{
    auto exists = hasImportsTable(db);
    if (!exists)
        return exists.error();
    if (!exists.value())
        return noSuchImport(id, db.path());
    auto layout = readLayout(db);
    if (!layout)
        return layout.error();
    sql::WriteTransaction transaction(db);
    if (!transaction.begun())
        return transaction.begun().error();

    const QString films = sql::quoted(layout.value().table);
    const QString filmId = sql::quoted(layout.value().id);
    const QString imports = sql::quoted(importsTable);
    const QString edits = sql::quoted(importEditsTable);
    // ?1 stands twice but is one parameter, so a single bind serves both bounds.
    const QString ofImport = u" WHERE "_s + filmId + u" BETWEEN (SELECT first_film FROM "_s + imports
                             + u" WHERE import_id = ?1) AND (SELECT last_film FROM "_s + imports
                             + u" WHERE import_id = ?1)"_s;
    auto known = db.prepare(u"SELECT count(*) FROM "_s + imports + u" WHERE import_id = ?1"_s);
    // Counts only edited films that are still in the film table. Of films 101 to 150 with 120 and
    // 130 edited and 140 deleted by hand, this gives 2 and the DELETE takes the other 47.
    auto edited = db.prepare(u"SELECT count(*) FROM "_s + films + ofImport + u" AND "_s + filmId
                             + u" IN (SELECT film_id FROM "_s + edits + u")"_s);
    auto remove = db.prepare(u"DELETE FROM "_s + films + ofImport + u" AND "_s + filmId
                             + u" NOT IN (SELECT film_id FROM "_s + edits + u")"_s);
    auto mark =
        db.prepare(u"UPDATE "_s + imports + u" SET undone_at = "_s + sql::utcTimeSql() + u" WHERE import_id = ?1"_s);
    // All four are prepared and checked before the first one runs, so a statement that SQLite
    // rejects is found before any film is deleted.
    for (const auto *statement : {&known, &edited, &remove, &mark}) {
        if (!*statement)
            return statement->error();
    }
    auto count = [&](sqlite3_stmt *statement) -> Result<qint64> {
        sql::StatementUse use(statement);
        sqlite3_bind_int64(statement, 1, id);
        return db.readNumber(statement);
    };
    auto found = count(known.value().get());
    if (!found)
        return found.error();
    // Needed because an unknown number would otherwise pass for success: its bounds would be null,
    // BETWEEN would match no film, and the result would be zeros.
    if (found.value() == 0)
        return noSuchImport(id, db.path());
    UndoneImport undone;
    auto kept = count(edited.value().get());
    if (!kept)
        return kept.error();
    undone.edited = kept.value();
    auto moved = db.runFor(remove.value().get(), id);
    if (!moved)
        return moved.error();
    undone.moved = moved.value();
    // The row of the import is kept and only gets its time of undoing, so importRecords still
    // lists it.
    if (auto marked = db.runFor(mark.value().get(), id); !marked)
        return marked.error();
    // Until this succeeds neither the deletion nor the mark is in the file, so an import can't be
    // marked as undone with its films still there.
    if (Status s = transaction.commit(); !s)
        return s.error();
    return undone;
}

} // namespace catalogue
