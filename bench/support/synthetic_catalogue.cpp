#include "synthetic_catalogue.h"

#include "catalogue_layout.h"
#include "catalogue_schema.h"
#include "schema_upgrade.h"
#include "film_record.h"

#include <QFile>

#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>

namespace bench {

namespace {

QString bound(int n, int pool, const char *stem)
{
    return QStringLiteral("%1 %2").arg(QString::fromUtf8(stem), QString::number(n % pool));
}

} // namespace

void die(const QString &message)
{
    std::fprintf(stderr, "%s\n", qPrintable(message));
    std::exit(1);
}

void buildSyntheticCatalogue(const QString &path, int films)
{
    QFile::remove(path);
    sqlite3 *db = nullptr;
    if (sqlite3_open(path.toUtf8().constData(), &db) != SQLITE_OK)
        die(QStringLiteral("cannot create ") + path);
    catalogue::registerFunctions(db);
    sqlite3_exec(db, "PRAGMA cache_size = -262144", nullptr, nullptr, nullptr);
    if (!catalogue::createSchema(db).ok())
        die(QStringLiteral("cannot create the schema in ") + path);
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    // As the bulk import does: the films go in without the triggers, and the
    // derived tables are then made in one pass.
    if (!catalogue::dropDerivedTriggers(db, path).ok())
        die(QStringLiteral("cannot drop the triggers in ") + path);
    sqlite3_stmt *insert = nullptr;
    sqlite3_prepare_v2(db, catalogue::insertFilmSql().toUtf8().constData(), -1, &insert, nullptr);
    for (int n = 1; n <= films; ++n) {
        const QString values[] = {
            QStringLiteral("Elokuva %1").arg(n), QStringLiteral("Film %1").arg(n), bound(n, 997, "Ohjaaja"),
            bound(n, 1999, "Näyttelijä"), bound(n + 1, 1999, "Näyttelijä"), bound(n + 2, 1999, "Näyttelijä"),
            QString(), bound(n, 23, "Kategoria"), QStringLiteral("%1 min").arg(80 + n % 60), QStringLiteral("Hyvä"),
            QString::number(n / 4), QString::number(n % 4 * 1500), QString::number(1950 + n % 70),
            bound(n, 41, "Maa"), QString(), QString(), QStringLiteral("Nauhoitettu televisiosta."),
        };
        for (int i = 0; i < catalogue::textFieldCount; ++i) {
            const QByteArray bytes = values[i].toUtf8();
            if (values[i].isNull())
                sqlite3_bind_null(insert, i + 1);
            else
                sqlite3_bind_text(insert, i + 1, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
        }
        sqlite3_bind_int(insert, catalogue::fieldCount, n % 2);
        if (sqlite3_step(insert) != SQLITE_DONE)
            die(QString::fromUtf8(sqlite3_errmsg(db)));
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    auto layout = catalogue::readLayout(db, path);
    if (!layout)
        die(catalogue::describe(layout.error()));
    layout.value().hasDerivedTables = false;
    if (!catalogue::upgradeSchema(db, layout.value(), path).ok())
        die(QStringLiteral("cannot make the derived tables in ") + path);
    if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
        die(QString::fromUtf8(sqlite3_errmsg(db)));
    sqlite3_close(db);
}

} // namespace bench
