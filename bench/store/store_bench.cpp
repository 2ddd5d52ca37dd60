// Benchmark of the catalogue store. Builds synthetic catalogues (films titled
// "Elokuva <n>", n from 1: see bench/support) of 1,000, 100,000 and 1,000,000
// films and measures, for each size in a process of its own (so that the peak
// memory is that size's), each of the store's operations beside its floor.
//
// The floor is the very SQL the store runs for the operation: the statements
// are recorded from the store's own connection while it does the operation
// once, then prepared once on a bare SQLite connection (opened as the store
// opens its own) and stepped to their end, every column read, with nothing of
// ours around them. Store and floor run pair by pair, alternating which goes
// first; each prints min / median / max and the ratio of each pair. Beside
// them, for the operations the derived tables serve, the naive scan that a
// store without them would need.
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
#include "paired_figures.h"
#include "sql_recording.h"
#include "synthetic_catalogue.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include <sqlite3.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <vector>

using namespace catalogue;
using bench::die;
using bench::drain;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int sizes[] = {1000, 100000, 1000000};
constexpr double floorTarget = 1.5;  // store against its floor
constexpr double growthTarget = 1.5; // store at the largest size against the smallest

struct Operation {
    const char *key;
    const char *label;
    int pairs;
};
constexpr Operation operations[] = {
    {"open", "open + show first film", 31},
    {"count", "RecordCount (2nd opening)", 201},
    {"step", "navigator step", 2001},
    {"hit", "FindNext, hit near", 201},
    {"miss", "FindNext, miss", 201},
    {"add", "AddNew + Update", 21},
    {"delete", "Delete", 21},
};

double nanoseconds(const std::function<void()> &work)
{
    const auto start = Clock::now();
    work();
    return std::chrono::duration<double, std::nano>(Clock::now() - start).count();
}

void require(const Status &status)
{
    if (!status)
        die(describe(status.error()));
}

QString shownTime(double ns)
{
    if (ns >= 1e6)
        return QStringLiteral("%1 ms").arg(ns / 1e6, 0, 'f', 2);
    return QStringLiteral("%1 µs").arg(ns / 1e3, 0, 'f', 1);
}

QString shownTimes(const bench::Spread &spread)
{
    return QStringLiteral("%1 / %2 / %3").arg(shownTime(spread.min), shownTime(spread.median), shownTime(spread.max));
}

// ---- one size, in its own process ---------------------------------------

struct Measured {
    std::vector<double> store, floor, naive;
    QStringList floorSql;
    QString naiveSql;
};

// Store and floor pair by pair (bench::inPairs), each after its own untimed preparation.
void interleave(Measured &m, int pairs, const std::function<void()> &beforeStore, const std::function<void()> &store,
                const std::function<void()> &beforeFloor, const std::function<void()> &floor)
{
    bench::inPairs(
        pairs,
        [&] {
            if (beforeStore)
                beforeStore();
            m.store.push_back(nanoseconds(store));
        },
        [&] {
            if (beforeFloor)
                beforeFloor();
            m.floor.push_back(nanoseconds(floor));
        });
}

int measure(const QString &path)
{
    bench::traceEveryConnection();
    const QByteArray file = path.toUtf8();
    std::map<QString, Measured> results;
    const Operation *op = operations;

    // Open and show the first film: the floor opens, prepares and steps what the store's opening ran.
    {
        Measured &m = results["open"];
        const std::vector<QByteArray> opening = bench::record([&] {
                                                    if (!CatalogueStore::open(path))
                                                        die(QStringLiteral("cannot open ") + path);
                                                }).expanded;
        m.floorSql = bench::shownSql(opening);
        interleave(m, op[0].pairs, {}, [&] {
            auto store = CatalogueStore::open(path);
            if (!store)
                die(describe(store.error()));
        }, {}, [&] {
            sqlite3 *db = nullptr;
            sqlite3_open_v2(file.constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
            for (const QByteArray &text : opening) {
                sqlite3_stmt *statement = nullptr;
                sqlite3_prepare_v2(db, text.constData(), int(text.size()), &statement, nullptr);
                drain(statement);
                sqlite3_finalize(statement);
            }
            sqlite3_close(db);
        });
    }

    auto opened = CatalogueStore::open(path);
    if (!opened)
        die(describe(opened.error()));
    CatalogueStore &store = *opened.value();
    auto counted = FilmCounter::open(path, QStringLiteral("VIDEOtietokanta"));
    if (!counted)
        die(describe(counted.error()));
    FilmCounter &counter = *counted.value();
    bench::BareConnection bare(path);

    // One store operation against the replay of what it ran.
    auto compare = [&](const char *key, int pairs, const std::function<void()> &before,
                       const std::function<void()> &work) {
        Measured &m = results[key];
        if (before)
            before();
        const bench::RecordedSql ran = bench::record(work);
        bench::Replay replay(bare, ran.expanded);
        m.floorSql = bench::shownSql(ran.expanded);
        interleave(m, pairs, before, work, {}, [&] { replay.run(); });
    };
    auto naive = [&](const char *key, int repeats, const char *sql, const std::function<void(sqlite3_stmt *)> &bind) {
        Measured &m = results[key];
        m.naiveSql = QString::fromUtf8(sql);
        sqlite3_stmt *statement = bare.prepare(sql);
        for (int i = 0; i < repeats; ++i) {
            if (bind)
                bind(statement);
            m.naive.push_back(nanoseconds([&] { drain(statement); }));
        }
        sqlite3_finalize(statement);
    };

    compare("count", op[1].pairs, {}, [&] {
        if (!counter.recordCount())
            die(QStringLiteral("count failed"));
    });
    naive("count", 21, "SELECT count(*) FROM VideoTietokanta", {});

    // A navigator step: forward from the first film, back at the end.
    bool forward = true;
    compare("step", op[2].pairs, {}, [&] {
        const qint64 before = store.position();
        require(forward ? store.moveNext() : store.movePrevious());
        if (store.position() == before)
            forward = !forward;
    });

    // FindNext: a hit ten films on, and a miss.
    const QString near = QStringLiteral("ELOKUVA 11");
    compare("hit", op[3].pairs, [&] { require(store.moveFirst()); }, [&] {
        require(store.findNext(u"elokuva", near));
        if (store.noMatch())
            die(QStringLiteral("the near film was not found"));
    });
    const QString missing = QStringLiteral("Ei tällaista elokuvaa");
    compare("miss", op[4].pairs, [&] { require(store.moveFirst()); },
            [&] { require(store.findNext(u"elokuva", missing)); });
    constexpr char scan[] = "SELECT * FROM VideoTietokanta WHERE filmikortisto_id > ?1 AND Elokuva = ?2 COLLATE NOCASE"
                            " ORDER BY filmikortisto_id LIMIT 1";
    naive("hit", 21, scan, [](sqlite3_stmt *s) {
        sqlite3_bind_int64(s, 1, 1);
        sqlite3_bind_text(s, 2, "ELOKUVA 11", -1, SQLITE_STATIC);
    });
    naive("miss", 5, scan, [](sqlite3_stmt *s) {
        sqlite3_bind_int64(s, 1, 1);
        sqlite3_bind_text(s, 2, "Ei tällaista elokuvaa", -1, SQLITE_STATIC);
    });

    // AddNew + Update, then Delete of the last film; store and floor each add
    // as many films as they delete, so the catalogue keeps its size.
    int added = 0;
    compare("add", op[5].pairs, {}, [&] {
        require(store.addNew());
        store.setShownText(Field::Elokuva, QStringLiteral("Uusi %1").arg(++added));
        store.setShownText(Field::Ohjaaja, QStringLiteral("Ohjaaja"));
        require(store.update());
    });
    {
        Measured &m = results["delete"];
        require(store.moveLast());
        const bench::RecordedSql ran = bench::record([&] { require(store.remove()); });
        // The floor deletes the film that is last when its turn comes, bound to every ?1.
        bench::Replay replay(bare, ran.plain);
        m.floorSql = bench::shownSql(ran.plain);
        sqlite3_stmt *last = bare.prepare("SELECT max(filmikortisto_id) FROM VideoTietokanta");
        interleave(m, op[6].pairs - 1, [&] { require(store.moveLast()); }, [&] { require(store.remove()); },
                   [&] {
                       sqlite3_step(last);
                       replay.bindFirst(sqlite3_column_int64(last, 0));
                       sqlite3_reset(last);
                   },
                   [&] { replay.run(); });
        sqlite3_finalize(last);
    }

    for (const auto &[key, m] : results) {
        const bench::Paired paired = bench::pairUp(m.store, m.floor);
        std::printf("M %s %.0f %.0f %.0f %.0f %.0f %.0f %.4f %.4f %.4f", qPrintable(key), paired.program.min,
                    paired.program.median, paired.program.max, paired.floor.min, paired.floor.median,
                    paired.floor.max, paired.ratio.min, paired.ratio.median, paired.ratio.max);
        if (!m.naive.empty())
            std::printf(" %.0f", bench::spreadOf(m.naive).median);
        std::printf("\n");
        for (const QString &sql : m.floorSql)
            std::printf("S %s %s\n", qPrintable(key), qPrintable(sql));
        if (!m.naiveSql.isEmpty())
            std::printf("N %s %s\n", qPrintable(key), qPrintable(m.naiveSql));
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("peak %ld\n", usage.ru_maxrss);
    return 0;
}

// ---- all sizes ----------------------------------------------------------

QByteArray runChild(const QStringList &arguments)
{
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), arguments);
    if (!child.waitForFinished(1800000) || child.exitCode() != 0)
        die(QString::fromLocal8Bit(child.readAllStandardError()));
    return child.readAllStandardOutput();
}

struct SizeFigures {
    std::map<QString, bench::Paired> paired;
    std::map<QString, double> naive;
    std::map<QString, QStringList> floorSql;
    std::map<QString, QString> naiveSql;
    long peakKb = 0;
};

SizeFigures parse(const QByteArray &output)
{
    SizeFigures figures;
    for (const QByteArray &line : output.split('\n')) {
        const QList<QByteArray> words = line.split(' ');
        if (words.size() >= 11 && words[0] == "M") {
            auto at = [&](int i) { return words[i].toDouble(); };
            figures.paired[QString::fromLatin1(words[1])] = {{at(2), at(3), at(4)}, {at(5), at(6), at(7)},
                                                              {at(8), at(9), at(10)}};
            if (words.size() == 12)
                figures.naive[QString::fromLatin1(words[1])] = at(11);
        } else if (words.size() > 2 && (words[0] == "S" || words[0] == "N")) {
            const QString key = QString::fromLatin1(words[1]);
            const QString sql = QString::fromUtf8(line.mid(words[0].size() + words[1].size() + 2));
            if (words[0] == "S")
                figures.floorSql[key] << sql;
            else
                figures.naiveSql[key] = sql;
        } else if (words.size() == 2 && words[0] == "peak") {
            figures.peakKb = words[1].toLong();
        }
    }
    return figures;
}

int runAll(const QString &folder)
{
    QDir().mkpath(folder);
    std::map<int, SizeFigures> all;
    for (int size : sizes) {
        const QString sub = QStringLiteral("%1/%2").arg(folder, QString::number(size));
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
        all[size] = parse(runChild({QStringLiteral("--measure"), path}));
    }

    std::printf("Floor: the SQL the store ran for the operation (listed below), prepared once on a bare SQLite\n"
                "connection and stepped to the end; store and floor pair by pair. Times min / median / max;\n"
                "ratio = store / floor of each pair. Naive: a scan without the count and key tables.\n");
    for (int size : sizes) {
        const SizeFigures &f = all[size];
        std::printf("\n%d films (peak memory %.1f MB)\n", size, f.peakKb / 1024.0);
        // Padded as text: "µs" is one character but two bytes.
        auto line = [](const QString &a, const QString &b, const QString &c, const QString &d, const QString &e) {
            std::printf("  %s %s %s %s %s\n", qPrintable(a.leftJustified(27)), qPrintable(b.leftJustified(32)),
                        qPrintable(c.leftJustified(32)), qPrintable(d.leftJustified(20)), qPrintable(e));
        };
        line(QStringLiteral("operation"), QStringLiteral("store"), QStringLiteral("floor"),
             QStringLiteral("ratio per pair"), QStringLiteral("naive (median)"));
        for (const Operation &op : operations) {
            const auto &p = f.paired.at(QString::fromLatin1(op.key));
            const auto naive = f.naive.find(QString::fromLatin1(op.key));
            line(QString::fromLatin1(op.label), shownTimes(p.program), shownTimes(p.floor), bench::shown(p.ratio, 1, 2),
                 naive == f.naive.end() ? QString() : shownTime(naive->second));
        }
    }

    const int small = sizes[0], large = std::end(sizes)[-1];
    std::printf("\nFloor statements at %d films (what the store ran; values as bound):\n", large);
    for (const Operation &op : operations) {
        std::printf("  %s\n", op.label);
        for (const QString &sql : all[large].floorSql[QString::fromLatin1(op.key)])
            std::printf("    %s\n", qPrintable(sql));
        const auto naive = all[large].naiveSql.find(QString::fromLatin1(op.key));
        if (naive != all[large].naiveSql.end())
            std::printf("    naive: %s\n", qPrintable(naive->second));
    }

    std::printf("\nGrowth from %d to %d films (store median at %d / at %d) and verdict (floor <= %.1fx at %d and %d "
                "films, growth <= %.1fx)\n",
                small, large, large, small, floorTarget, small, large, growthTarget);
    int missed = 0;
    for (const Operation &op : operations) {
        const QString key = QString::fromLatin1(op.key);
        const double growth = all[large].paired[key].program.median / all[small].paired[key].program.median;
        const double atSmall = all[small].paired[key].ratio.median, atLarge = all[large].paired[key].ratio.median;
        const bool met = atSmall <= floorTarget && atLarge <= floorTarget && growth <= growthTarget;
        missed += met ? 0 : 1;
        std::printf("  %-27s growth %6.2f   floor ratio %.2f / %.2f   %s\n", op.label, growth, atSmall, atLarge,
                    met ? "met" : "MISSED");
    }
    std::printf("Verdict: %s\n", missed == 0 ? "every operation within its targets"
                                             : qPrintable(QStringLiteral("%1 operation(s) outside the targets").arg(missed)));
    std::printf("Peak memory: %.1f MB at %d, %.1f MB at %d (difference %.1f MB)\n", all[small].peakKb / 1024.0, small,
                all[large].peakKb / 1024.0, large, (all[large].peakKb - all[small].peakKb) / 1024.0);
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
