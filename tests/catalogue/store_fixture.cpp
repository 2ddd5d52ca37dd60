// The catalogue tests' shared helpers.

#include "store_fixture.h"

#include <catalogue_schema.h>

#include <QFile>
#include <QtTest>

#include <sqlite3.h>

using namespace catalogue;

namespace fixture {

QString cataloguePath(const QTemporaryDir &dir)
{
    return dir.filePath(QString::fromUtf16(fileName));
}

// Logs the reason and returns null on failure, so a caller only has to test the pointer. On
// success the caller owns the store.
std::unique_ptr<CatalogueStore> open(const QString &path)
{
    auto store = CatalogueStore::open(path);
    if (!store) {
        qWarning().noquote() << describe(store.error());
        return nullptr;
    }
    return std::move(store.value());
}

std::unique_ptr<FilmCounter> openCounter(const QString &path)
{
    auto counter = FilmCounter::open(path, QStringLiteral("VideoTietokanta"));
    if (!counter) {
        qWarning().noquote() << describe(counter.error());
        return nullptr;
    }
    return std::move(counter.value());
}

// Only the last film gets an update of its own; the earlier ones rely on addNew storing the film
// still pending. For A and B the steps are addNew, A, addNew, B, update. An empty list succeeds
// without update, as nothing is pending.
bool storeFilms(CatalogueStore &store, const QStringList &titles)
{
    for (const QString &title : titles) {
        if (!store.addNew())
            return false;
        store.setShownText(Field::Elokuva, title);
    }
    return titles.isEmpty() || store.update().ok();
}

// Stops at the first step that fails. The close is checked too, so true means the file was also
// closed without an error.
bool makeCatalogue(const QString &path, const QStringList &titles)
{
    auto store = open(path);
    return store && storeFilms(*store, titles) && store->close().ok();
}

// Reads through SQLite directly and not through the store, so a test sees what is in the file and
// not what the store holds in memory.
QStringList titlesOnDisk(const QString &path)
{
    QStringList titles;
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt *statement = nullptr;
        // The internal id is what keeps the record order.
        sqlite3_prepare_v2(db, "SELECT Elokuva FROM VideoTietokanta ORDER BY filmikortisto_id", -1, &statement,
                           nullptr);
        while (statement && sqlite3_step(statement) == SQLITE_ROW) {
            // A NULL title becomes a marker text, which keeps it apart from an empty one.
            const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(statement, 0));
            titles << (text ? QString::fromUtf8(text) : QStringLiteral("<null>"));
        }
        sqlite3_finalize(statement);
    } else {
        titles << QStringLiteral("<cannot open>");
    }
    // Called after a failed open as well, since SQLite usually hands out a handle even then. The
    // statement is finalized first, because sqlite3_close refuses a connection with statements
    // left.
    sqlite3_close(db);
    return titles;
}

// Gives −1 when the file cannot be opened or counted, so 0 really means an empty catalogue.
qint64 countOnDisk(const QString &path)
{
    auto counter = openCounter(path);
    if (!counter)
        return -1;
    auto count = counter->recordCount();
    return count ? count.value() : -1;
}

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArrayLiteral("<unreadable>");
    return file.readAll();
}

QString sqlValue(const QString &path, const char *query)
{
    sqlite3 *db = nullptr;
    QString value = QStringLiteral("<none>");
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt *statement = nullptr;
        sqlite3_prepare_v2(db, query, -1, &statement, nullptr);
        if (statement && sqlite3_step(statement) == SQLITE_ROW)
            value = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, 0)));
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return value;
}

const QStringList &columnNames()
{
    static const QStringList names{
        "Elokuva",      "Alkuperäinen", "Ohjaaja",  "Näyttelijät1", "Näyttelijät2", "Näyttelijät3",
        "Näyttelijät4", "Kategoria",    "Kesto",    "Kuvanlaatu",   "Numero",       "Laskuri",
        "ValmVuosi",    "Valmistusmaa", "Lainassa", "Päivämäärä",   "Muuta",        "sp",
    };
    return names;
}

// Leaves the target as a half-written catalogue with its rollback journal, and the source as it
// was. The 300 rows of 1000 bytes make about 300 kB, far more than two cached pages can hold.
bool makeInterruptedWrite(const QString &source, const QString &target)
{
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(source.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return false;
    }
    // SQL functions belong to one connection, so this one gets them before it runs any statement.
    registerFunctions(db);
    // A cache of two pages makes SQLite write changed pages into the file
    // before the commit, as a large write does: the state a crash can leave.
    bool ok = sqlite3_exec(db,
                           "PRAGMA cache_size = 2; BEGIN;"
                           "UPDATE VideoTietokanta SET Elokuva = 'Kesken';"
                           "CREATE TABLE filler (x);"
                           "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 300)"
                           " INSERT INTO filler SELECT randomblob(1000) FROM n;",
                           nullptr, nullptr, nullptr)
              == SQLITE_OK;
    // The copies taken in the middle of the write are the crash.
    for (const QString &suffix : {QString(), QStringLiteral("-journal")}) {
        // QFile::copy never overwrites, so files from an earlier call have to go first.
        QFile::remove(target + suffix);
        ok = ok && QFile::copy(source + suffix, target + suffix);
    }
    // Has to wait until both files are copied: the rollback undoes the changes in the source and
    // finishes with its journal.
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    // Without a journal that has content there would be nothing for the next opening to roll back,
    // and the copy would not stand for a crash.
    return ok && QFileInfo(target + QStringLiteral("-journal")).size() > 0;
}

} // namespace fixture
