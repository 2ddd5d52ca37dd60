/*
 * Fills a new SQLite catalogue from film records that a callback supplies one at a time. One
 * prepared insert serves the whole run: bindFilm gives it a film's values, then it is stepped and
 * reset. The derived tables are made only after the last insert, inside the same transaction.
 * Failed checks go to die, which ends the process.
 */
#include "bulk_catalogue.h"
#include "synthetic_catalogue.h"

#include "catalogue_layout.h"
#include "catalogue_schema.h"
#include "schema_upgrade.h"
#include "sqlite_support.h"

#include <QFile>

#include <sqlite3.h>

namespace bench {

namespace {

void exec(sqlite3 *db, const char *sql)
{
    char *message = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &message) != SQLITE_OK)
        die(QString::fromUtf8(message));
}

} // namespace

void bindFilm(sqlite3_stmt *insert, const catalogue::FilmRecord &film)
{
    for (int i = 0; i < catalogue::textFieldCount; ++i) {
        if (!film.texts[i]) {
            sqlite3_bind_null(insert, i + 1);
            continue;
        }
        const QByteArray bytes = film.texts[i]->toUtf8();
        // SQLITE_TRANSIENT makes SQLite copy the text, as bytes is gone before the statement is
        // stepped.
        sqlite3_bind_text(insert, i + 1, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
    }
    // Both branches bind, since sqlite3_reset keeps old bindings and a skipped one would carry
    // over the previous film's value.
    if (film.sp)
        sqlite3_bind_int(insert, catalogue::fieldCount, *film.sp);
    else
        sqlite3_bind_null(insert, catalogue::fieldCount);
}

void buildBulkCatalogue(const QString &path, int films, const std::function<catalogue::FilmRecord(int)> &filmAt)
{
    // SQLITE_OPEN_CREATE would open an existing file with its old contents.
    QFile::remove(path);
    auto opened = catalogue::sql::Connection::open(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    if (!opened)
        die(QStringLiteral("cannot create ") + path);
    const catalogue::sql::Connection &connection = opened.value();
    sqlite3 *db = connection.handle();
    catalogue::registerFunctions(db);
    // A negative size is in KiB, so this allows 256 MiB.
    exec(db, "PRAGMA cache_size = -262144");
    exec(db, "PRAGMA temp_store = MEMORY");
    if (!catalogue::createSchema(connection))
        die(QStringLiteral("cannot create the schema in ") + path);
    exec(db, "BEGIN");
    if (!catalogue::dropDerivedTriggers(connection))
        die(QStringLiteral("cannot drop the triggers in ") + path);
    sqlite3_stmt *insert = nullptr;
    sqlite3_prepare_v2(db, catalogue::insertFilmSql().toUtf8().constData(), -1, &insert, nullptr);
    for (int n = 0; n < films; ++n) {
        bindFilm(insert, filmAt(n));
        if (sqlite3_step(insert) != SQLITE_DONE)
            die(QString::fromUtf8(sqlite3_errmsg(db)));
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    catalogue::CatalogueLayout layout = catalogue::createdLayout();
    // Marking the derived tables as missing makes upgradeSchema build them from the inserted
    // films.
    layout.hasDerivedTables = false;
    if (!catalogue::upgradeSchema(connection, layout))
        die(QStringLiteral("cannot make the derived tables in ") + path);
    exec(db, "COMMIT");
}

} // namespace bench
