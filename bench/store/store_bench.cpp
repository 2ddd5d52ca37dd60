// Benchmark of the catalogue store. Builds synthetic catalogues (films titled
// "Elokuva <n>", n from 1: see bench/support) of 1,000,
// 100,000 and 1,000,000 films and measures, for each size in a process of its
// own (so that the peak memory is that size's), the store's operations beside
// the same work done by bare SQLite statements: the floor. Prints each time,
// its ratio to the floor, the peak memory, and how the times at the largest
// size compare with those at the smallest.
//
//   store_bench [folder]               all sizes; catalogues are kept in folder
//   store_bench --build <file> <size>  builds one catalogue (run by the above)
//   store_bench --measure <file>       measures one size (run by the above)
//
// The building and each measuring run in processes of their own: Linux keeps
// a process's peak memory across exec, so a measuring process started by one
// that had built a large catalogue would report the builder's peak.

#include "catalogue_schema.h"
#include "catalogue_store.h"
#include "film_counter.h"
#include "synthetic_catalogue.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include <sqlite3.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <vector>

using namespace catalogue;
using bench::die;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int sizes[] = {1000, 100000, 1000000};

// The rows of the printed table, in order; names are also the keys the
// measuring process reports under.
struct Measured {
    const char *key;
    const char *label;
    const char *floor; // what the floor does
};
constexpr Measured measured[] = {
    {"open", "open + show first film", "open, SELECT first row"},
    {"count", "RecordCount (2nd opening)", "SELECT count(*)"},
    {"step", "navigator step", "SELECT next row by id"},
    {"hit", "FindNext, hit near", "scan until hit (NOCASE)"},
    {"miss", "FindNext, miss", "scan to end (NOCASE)"},
    {"add", "AddNew + Update", "INSERT in a transaction"},
    {"delete", "Delete", "DELETE in a transaction"},
};

// The median time of one call of work, in nanoseconds; before() runs
// untimed ahead of each call.
double medianNs(int repeats, const std::function<void()> &work, const std::function<void()> &before = {})
{
    std::vector<double> times;
    times.reserve(size_t(repeats));
    for (int i = 0; i < repeats; ++i) {
        if (before)
            before();
        const auto start = Clock::now();
        work();
        times.push_back(std::chrono::duration<double, std::nano>(Clock::now() - start).count());
    }
    std::nth_element(times.begin(), times.begin() + repeats / 2, times.end());
    return times[size_t(repeats / 2)];
}

void require(const Status &status)
{
    if (!status)
        die(describe(status.error()));
}

// ---- one size, in its own process ---------------------------------------

// Bare SQLite: the floor.
struct Bare {
    sqlite3 *db = nullptr;
    sqlite3_stmt *prepare(const char *text)
    {
        sqlite3_stmt *statement = nullptr;
        if (sqlite3_prepare_v2(db, text, -1, &statement, nullptr) != SQLITE_OK)
            die(QString::fromUtf8(sqlite3_errmsg(db)));
        return statement;
    }
    // Steps to the end, reading every column of every row.
    static void drain(sqlite3_stmt *statement)
    {
        while (sqlite3_step(statement) == SQLITE_ROW) {
            for (int i = 0; i < sqlite3_column_count(statement); ++i)
                sqlite3_column_text(statement, i);
        }
        sqlite3_reset(statement);
    }
};

constexpr char columnsSql[] =
    "filmikortisto_id, Elokuva, \"Alkuperäinen\", Ohjaaja, \"Näyttelijät1\", \"Näyttelijät2\", \"Näyttelijät3\", "
    "\"Näyttelijät4\", Kategoria, Kesto, Kuvanlaatu, Numero, Laskuri, ValmVuosi, Valmistusmaa, Lainassa, "
    "\"Päivämäärä\", Muuta, sp";

int measure(const QString &path)
{
    std::map<QString, std::pair<double, double>> results;
    const QByteArray file = path.toUtf8();
    const QByteArray selectFirst = QByteArray("SELECT ") + columnsSql + " FROM VideoTietokanta ORDER BY filmikortisto_id LIMIT 1";
    const QByteArray selectNext = QByteArray("SELECT ") + columnsSql
                                  + " FROM VideoTietokanta WHERE filmikortisto_id > ?1 ORDER BY filmikortisto_id LIMIT 1";
    const QByteArray scan = QByteArray("SELECT ") + columnsSql
                            + " FROM VideoTietokanta WHERE filmikortisto_id > ?1 AND Elokuva = ?2 COLLATE NOCASE"
                              " ORDER BY filmikortisto_id LIMIT 1";

    // Open and show the first film.
    const double openStore = medianNs(51, [&] {
        auto store = CatalogueStore::open(path);
        if (!store)
            die(describe(store.error()));
    });
    const double openBare = medianNs(51, [&] {
        Bare bare;
        sqlite3_open_v2(file.constData(), &bare.db, SQLITE_OPEN_READWRITE, nullptr);
        sqlite3_stmt *first = bare.prepare(selectFirst.constData());
        Bare::drain(first);
        sqlite3_finalize(first);
        sqlite3_close(bare.db);
    });
    results["open"] = {openStore, openBare};

    auto opened = CatalogueStore::open(path);
    if (!opened)
        die(describe(opened.error()));
    CatalogueStore &store = *opened.value();
    auto counted = FilmCounter::open(path, QStringLiteral("VIDEOtietokanta"));
    if (!counted)
        die(describe(counted.error()));
    FilmCounter &counter = *counted.value();
    Bare bare;
    sqlite3_open_v2(file.constData(), &bare.db, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_exec(bare.db, "PRAGMA synchronous = FULL", nullptr, nullptr, nullptr);
    registerFunctions(bare.db); // the floor's writes fire the same triggers

    // RecordCount.
    const double countStore = medianNs(201, [&] {
        if (!counter.recordCount())
            die(QStringLiteral("count failed"));
    });
    sqlite3_stmt *countAll = bare.prepare("SELECT count(*) FROM VideoTietokanta");
    const double countBare = medianNs(51, [&] { Bare::drain(countAll); });
    results["count"] = {countStore, countBare};

    // A navigator step: forward from the first film, back at the end.
    bool forward = true;
    const double stepStore = medianNs(2001, [&] {
        const qint64 before = store.position();
        require(forward ? store.moveNext() : store.movePrevious());
        if (store.position() == before)
            forward = !forward;
    });
    sqlite3_stmt *next = bare.prepare(selectNext.constData());
    qint64 at = 0;
    const double stepBare = medianNs(2001, [&] {
        sqlite3_bind_int64(next, 1, at);
        if (sqlite3_step(next) == SQLITE_ROW) {
            at = sqlite3_column_int64(next, 0);
            for (int i = 1; i <= fieldCount; ++i)
                sqlite3_column_text(next, i);
        }
        sqlite3_reset(next);
    });
    results["step"] = {stepStore, stepBare};

    // FindNext: a hit ten films on, and a miss that the floor scans to the end for.
    sqlite3_stmt *find = bare.prepare(scan.constData());
    auto findBare = [&](const char *text) {
        sqlite3_bind_int64(find, 1, 1);
        sqlite3_bind_text(find, 2, text, -1, SQLITE_STATIC);
        Bare::drain(find);
    };
    const QString near = QStringLiteral("ELOKUVA 11");
    results["hit"] = {medianNs(
                          201,
                          [&] {
                              require(store.findNext(u"elokuva", near));
                              if (store.noMatch())
                                  die(QStringLiteral("the near film was not found"));
                          },
                          [&] { require(store.moveFirst()); }),
                      medianNs(201, [&] { findBare("ELOKUVA 11"); })};
    const QString missing = QStringLiteral("Ei tällaista elokuvaa");
    results["miss"] = {medianNs(201, [&] { require(store.findNext(u"elokuva", missing)); },
                                [&] { require(store.moveFirst()); }),
                       medianNs(7, [&] { findBare("Ei tällaista elokuvaa"); })};

    // AddNew + Update, then Delete of the film added; the catalogue keeps its size.
    int added = 0;
    results["add"].first = medianNs(21, [&] {
        require(store.addNew());
        store.setShownText(Field::Elokuva, QStringLiteral("Uusi %1").arg(++added));
        store.setShownText(Field::Ohjaaja, QStringLiteral("Ohjaaja"));
        require(store.update());
    });
    results["delete"].first = medianNs(21, [&] { require(store.remove()); }, [&] { require(store.moveLast()); });
    sqlite3_stmt *insert = bare.prepare(insertFilmSql().toUtf8().constData());
    results["add"].second = medianNs(21, [&] {
        sqlite3_exec(bare.db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        sqlite3_bind_text(insert, 1, "Uusi", -1, SQLITE_STATIC);
        sqlite3_bind_text(insert, 3, "Ohjaaja", -1, SQLITE_STATIC);
        sqlite3_step(insert);
        sqlite3_reset(insert);
        sqlite3_exec(bare.db, "COMMIT", nullptr, nullptr, nullptr);
    });
    sqlite3_stmt *remove = bare.prepare("DELETE FROM VideoTietokanta WHERE filmikortisto_id = "
                                        "(SELECT max(filmikortisto_id) FROM VideoTietokanta)");
    results["delete"].second = medianNs(21, [&] {
        sqlite3_exec(bare.db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        sqlite3_step(remove);
        sqlite3_reset(remove);
        sqlite3_exec(bare.db, "COMMIT", nullptr, nullptr, nullptr);
    });
    for (sqlite3_stmt *statement : {countAll, next, find, insert, remove})
        sqlite3_finalize(statement);
    sqlite3_close(bare.db);

    for (const auto &[key, times] : results)
        std::printf("%s %.0f %.0f\n", qPrintable(key), times.first, times.second);
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("peak %ld\n", usage.ru_maxrss);
    return 0;
}

// ---- all sizes ----------------------------------------------------------

QString shownTime(double ns)
{
    if (ns >= 1e6)
        return QStringLiteral("%1 ms").arg(ns / 1e6, 0, 'f', 2);
    return QStringLiteral("%1 µs").arg(ns / 1e3, 0, 'f', 1);
}

QByteArray runChild(const QStringList &arguments)
{
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), arguments);
    if (!child.waitForFinished(600000) || child.exitCode() != 0)
        die(QString::fromLocal8Bit(child.readAllStandardError()));
    return child.readAllStandardOutput();
}

int runAll(const QString &folder)
{
    QDir().mkpath(folder);
    std::map<int, std::map<QString, std::pair<double, double>>> all;
    std::map<int, long> peaks;
    for (int size : sizes) {
        const QString sub = QStringLiteral("%1/%2").arg(folder).arg(size);
        QDir().mkpath(sub);
        const QString path = sub + QStringLiteral("/videotietokanta.mdb");
        auto counter = QFileInfo::exists(path) ? FilmCounter::open(path, QStringLiteral("VideoTietokanta"))
                                               : Result<std::unique_ptr<FilmCounter>>(StoreError{});
        const bool ready = counter && counter.value()->recordCount().ok()
                           && counter.value()->recordCount().value() == size;
        counter = StoreError{};
        if (!ready) {
            const auto start = Clock::now();
            runChild({QStringLiteral("--build"), path, QString::number(size)});
            std::printf("built %d films in %.1f s\n", size,
                        std::chrono::duration<double>(Clock::now() - start).count());
            std::fflush(stdout);
        }
        for (const QByteArray &line : runChild({QStringLiteral("--measure"), path}).split('\n')) {
            const QList<QByteArray> words = line.split(' ');
            if (words.size() == 3)
                all[size][QString::fromLatin1(words[0])] = {words[1].toDouble(), words[2].toDouble()};
            else if (words.size() == 2 && words[0] == "peak")
                peaks[size] = words[1].toLong();
        }
    }

    for (int size : sizes) {
        std::printf("\n%d films (peak memory %.1f MB)\n", size, peaks[size] / 1024.0);
        std::printf("  %-28s %12s %12s %8s   floor\n", "operation", "store", "floor", "ratio");
        for (const Measured &m : measured) {
            const auto [store, floor] = all[size][QString::fromLatin1(m.key)];
            std::printf("  %-28s %12s %12s %8.2f   %s\n", m.label, qPrintable(shownTime(store)),
                        qPrintable(shownTime(floor)), store / floor, m.floor);
        }
    }
    const int small = sizes[0], large = std::end(sizes)[-1];
    std::printf("\nGrowth from %d to %d films (store time at %d / at %d)\n", small, large, large, small);
    for (const Measured &m : measured) {
        const double growth = all[large][QString::fromLatin1(m.key)].first / all[small][QString::fromLatin1(m.key)].first;
        std::printf("  %-28s %8.2f\n", m.label, growth);
    }
    std::printf("Peak memory: %.1f MB at %d, %.1f MB at %d (difference %.1f MB)\n", peaks[small] / 1024.0, small,
                peaks[large] / 1024.0, large, (peaks[large] - peaks[small]) / 1024.0);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 3 && args[1] == u"--measure")
        return measure(args[2]);
    if (args.size() == 4 && args[1] == u"--build") {
        bench::buildSyntheticCatalogue(args[2], args[3].toInt());
        return 0;
    }
    return runAll(args.size() > 1 ? args[1] : QDir::tempPath() + QStringLiteral("/filmikortisto-store-bench"));
}
