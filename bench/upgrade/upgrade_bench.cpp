// What the first opening of a big catalogue of an earlier version costs, and
// the check of a big file. A catalogue of the version before the film list
// (its count and search keys kept by that version's triggers) is opened by
// the program, which upgrades it: beside it, the same file with one of its
// count's triggers dropped, which the program must then make again whole from
// the films, as every upgrade did before an upgrade step built only what it
// adds. The check (tarkista's SQLite integrity check and the derived data
// against the films) runs with the page cache it now gets, beside SQLite's
// default of 2 MB; the reads are counted from the system's own count of the
// process's read calls.
//
//     upgrade_bench [--koot 200000] [--kansio DIR]

#include "bulk_catalogue.h"
#include "paired_figures.h"
#include "size_options.h"
#include "synthetic_catalogue.h"
#include "varied_films.h"

#include <catalogue_schema.h>
#include <catalogue_store.h>
#include <derived_check.h>
#include <schema_upgrade.h>
#include <sqlite_support.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

#include <sqlite3.h>

namespace {

using bench::die;

void exec(sqlite3 *db, const char *sql)
{
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
        die(QString::fromUtf8(sqlite3_errmsg(db)));
}

// The earlier version's catalogue of that many varied films, kept between runs.
QString earlierCatalogue(const QString &folder, int films)
{
    const QString path = QDir(folder).filePath(QStringLiteral("versio-1-%1.mdb").arg(films));
    if (QFileInfo::exists(path))
        return path;
    const QString building = path + QStringLiteral(".tekeillä");
    QFile::remove(building);
    if (!QFile::copy(QStringLiteral(EARLIER_VERSION_FILE), building))
        die(QStringLiteral("cannot copy ") + QStringLiteral(EARLIER_VERSION_FILE));
    QFile::setPermissions(building, QFile::ReadOwner | QFile::WriteOwner);
    sqlite3 *db = nullptr;
    if (sqlite3_open(building.toUtf8().constData(), &db) != SQLITE_OK)
        die(building);
    catalogue::registerFunctions(db);
    exec(db, "PRAGMA cache_size = -262144; BEGIN; DELETE FROM VideoTietokanta;");
    sqlite3_stmt *insert = nullptr;
    if (sqlite3_prepare_v2(db, catalogue::insertFilmSql().toUtf8().constData(), -1, &insert, nullptr) != SQLITE_OK)
        die(QString::fromUtf8(sqlite3_errmsg(db)));
    bench::VariedFilms generator;
    for (int n = 0; n < films; ++n) {
        bench::bindFilm(insert, generator.next());
        if (sqlite3_step(insert) != SQLITE_DONE)
            die(QString::fromUtf8(sqlite3_errmsg(db)));
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    exec(db, "COMMIT");
    sqlite3_close(db);
    QFile::rename(building, path);
    return path;
}

QString freshCopy(const QString &source, const QString &name)
{
    const QString copy = QFileInfo(source).dir().filePath(name);
    QFile::remove(copy);
    if (!QFile::copy(source, copy))
        die(QStringLiteral("cannot copy ") + source);
    return copy;
}

// Seconds of the program's first opening of path.
double firstOpening(const QString &path)
{
    QElapsedTimer timer;
    timer.start();
    auto store = catalogue::CatalogueStore::open(path);
    const double seconds = timer.nsecsElapsed() / 1e9;
    if (!store)
        die(catalogue::describe(store.error()));
    return seconds;
}

struct Reads {
    qint64 calls = 0;
    qint64 bytes = 0;
};

Reads readsSoFar()
{
    QFile io(QStringLiteral("/proc/self/io"));
    Reads reads;
    if (!io.open(QIODevice::ReadOnly))
        return reads;
    for (const QByteArray &line : io.readAll().split('\n')) {
        if (line.startsWith("syscr: "))
            reads.calls = line.mid(7).toLongLong();
        if (line.startsWith("rchar: "))
            reads.bytes = line.mid(7).toLongLong();
    }
    return reads;
}

// What tarkista checks: SQLite's integrity check, then the derived data against the films.
catalogue::Result<QStringList> checks(const catalogue::sql::Connection &connection)
{
    sqlite3 *db = connection.handle();
    QStringList problems;
    sqlite3_stmt *integrity = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &integrity, nullptr) != SQLITE_OK)
        die(QString::fromUtf8(sqlite3_errmsg(db)));
    while (sqlite3_step(integrity) == SQLITE_ROW) {
        const QString line = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(integrity, 0)));
        if (line != QStringLiteral("ok"))
            problems << line;
    }
    sqlite3_finalize(integrity);
    auto layout = catalogue::readLayout(connection);
    if (!layout)
        return layout.error();
    auto derived = catalogue::derivedDataProblems(connection, layout.value());
    if (!derived)
        return derived.error();
    return problems + derived.value();
}

struct CheckRun {
    double seconds = 0;
    Reads reads;
};

// tarkista's checks of the file: SQLite's integrity check and the derived
// data against the films, with the check's page cache or SQLite's default.
CheckRun check(const QString &path, bool checkCache)
{
    auto db = catalogue::sql::Connection::open(path, SQLITE_OPEN_READONLY);
    if (!db)
        die(catalogue::describe(db.error()));
    catalogue::registerFunctions(db.value().handle());
    const Reads before = readsSoFar();
    QElapsedTimer timer;
    timer.start();
    if (checkCache)
        catalogue::useCheckPageCache(db.value());
    auto problems = checks(db.value());
    CheckRun run;
    run.seconds = timer.nsecsElapsed() / 1e9;
    const Reads after = readsSoFar();
    run.reads = {after.calls - before.calls, after.bytes - before.bytes};
    if (!problems)
        die(catalogue::describe(problems.error()));
    if (!problems.value().isEmpty())
        die(problems.value().join(u'\n'));
    return run;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    const bench::SizeOptions options = bench::readSizeOptions(application.arguments(), {200000});
    std::printf("upgrade_bench: the first opening of a catalogue of the version before the film list, and tarkista's "
                "checks\n");
    for (const int films : options.sizes) {
        const QString earlier = earlierCatalogue(options.folder, films);
        std::printf("\n%d films (%.0f MB before the upgrade)\n", films, QFileInfo(earlier).size() / 1e6);

        std::vector<double> upgraded, remade;
        bench::inPairs(
            3,
            [&] { upgraded.push_back(firstOpening(freshCopy(earlier, QStringLiteral("paivitys.mdb")))); },
            [&] {
                const QString copy = freshCopy(earlier, QStringLiteral("kokonaan.mdb"));
                sqlite3 *db = nullptr;
                sqlite3_open(copy.toUtf8().constData(), &db);
                exec(db, "DROP TRIGGER filmikortisto_insert");
                sqlite3_close(db);
                remade.push_back(firstOpening(copy));
            });
        const bench::Paired opening = bench::pairUp(upgraded, remade);
        std::printf("  first opening, upgrade (s, min / median / max):            %s\n",
                    qPrintable(bench::shown(opening.program, 1, 2)));
        std::printf("  first opening, count and keys made again (as before):     %s\n",
                    qPrintable(bench::shown(opening.floor, 1, 2)));
        std::printf("  ratio upgrade / made again:                                %s\n",
                    qPrintable(bench::shown(opening.ratio, 1, 2)));

        const QString checked = QFileInfo(earlier).dir().filePath(QStringLiteral("paivitys.mdb"));
        std::printf("  the upgraded file: %.0f MB\n", QFileInfo(checked).size() / 1e6);
        std::vector<CheckRun> withCache, withDefault;
        std::vector<double> cacheSeconds, defaultSeconds;
        bench::inPairs(
            3,
            [&] {
                withCache.push_back(check(checked, true));
                cacheSeconds.push_back(withCache.back().seconds);
            },
            [&] {
                withDefault.push_back(check(checked, false));
                defaultSeconds.push_back(withDefault.back().seconds);
            });
        const bench::Paired checks = bench::pairUp(cacheSeconds, defaultSeconds);
        std::printf("  tarkista's checks, page cache of the file (s):             %s  (%lld reads, %.2f GB)\n",
                    qPrintable(bench::shown(checks.program, 1, 2)), withCache.front().reads.calls,
                    withCache.front().reads.bytes / 1e9);
        std::printf("  tarkista's checks, SQLite's default cache (s, as before):  %s  (%lld reads, %.2f GB)\n",
                    qPrintable(bench::shown(checks.floor, 1, 2)), withDefault.front().reads.calls,
                    withDefault.front().reads.bytes / 1e9);
        std::printf("  ratio:                                                     %s\n",
                    qPrintable(bench::shown(checks.ratio, 1, 2)));
        QFile::remove(checked);
        QFile::remove(QFileInfo(earlier).dir().filePath(QStringLiteral("kokonaan.mdb")));
    }
    return 0;
}
