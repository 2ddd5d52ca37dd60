// The statistics at 1,000,000 films (or the sizes given), each figure beside
// a floor that does the same work with nothing of ours around it:
//
//   every figure read as the window and the tool read them (a read-only
//   connection opened, the tallies, the film count and the cassettes read),
//   beside the same statements prepared and stepped on a bare connection;
//   the window's menu command to its first page drawn (offscreen), beside
//   the same floor;
//   the same figures by GROUP BY over the film table, once, as a catalogue
//   without the tallies would have to count them;
//   what the tallies' triggers add to a film's insert and delete (each in a
//   transaction rolled back, so that the file stays as it is).
//
// The films are the benchmarks' varied films, with 100,000 different actors
// and 20,000 directors so that the most frequent are looked for among many.
// The catalogue is built once (the catalogue's own bulk path) and kept in
// bench-cache/ beside the build's bin/.
//
// Usage: bench_statistics [--koot 1000000] [--kansio FOLDER]

#include "bulk_catalogue.h"
#include "size_options.h"
#include "paired_figures.h"
#include "synthetic_catalogue.h"
#include "varied_films.h"

#include <cassette_schema.h>
#include <catalogue_layout.h>
#include <catalogue_schema.h>
#include <catalogue_statistics.h>
#include <schema_upgrade.h>
#include <statistics_schema.h>
#include <sqlite_support.h>

#include "fake_desktop.h"
#include "statistics_window.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <sqlite3.h>

#include <cstdio>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

using bench::die;

double ms(const QElapsedTimer &timer) { return double(timer.nsecsElapsed()) / 1e6; }

void exec(sqlite3 *db, const char *sql)
{
    char *message = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &message) != SQLITE_OK)
        die(QString::fromUtf8(message));
}

catalogue::FilmRecord nextFilm(bench::VariedFilms &source, int n)
{
    catalogue::FilmRecord film = source.next();
    using catalogue::Field;
    film.text(Field::Ohjaaja) = QStringLiteral("Ohjaaja %1").arg(n * 7 % 20000);
    for (int i = 0; i < 4; ++i) {
        const Field actor = Field(int(Field::Nayttelijat1) + i);
        if (film.text(actor))
            film.text(actor) = QStringLiteral("Näyttelijä %1").arg((n * 13 + i * 7919) % 100000);
    }
    return film;
}

void buildCatalogue(const QString &path, int films)
{
    bench::VariedFilms source;
    bench::buildBulkCatalogue(path, films, [&](int n) { return nextFilm(source, n); });
}

bool current(const QString &path)
{
    if (!QFile::exists(path))
        return false;
    auto db = catalogue::sql::Connection::open(path, SQLITE_OPEN_READONLY);
    if (!db)
        return false;
    auto layout = catalogue::readLayout(db.value());
    const bool ok = layout && layout.value().hasStatisticsTables && layout.value().hasDerivedTables
                    && layout.value().version == catalogue::newestSchemaVersion();
    return ok;
}

// The statements the program reads the figures by, on a bare connection.
QStringList floorStatements()
{
    const QString count = catalogue::sql::quoted(catalogue::countTable);
    const QString use = catalogue::sql::quoted(catalogue::cassetteUseTable);
    const QString tally = catalogue::sql::quoted(catalogue::tallyTable);
    const QString group = u"SELECT key, label, films, timed, minutes FROM "_s + tally + u" WHERE kind = "_s;
    return {
        u"SELECT films FROM "_s + count + u" WHERE one = 1"_s,
        u"SELECT count(*) FROM "_s + use + u" WHERE films > 0 AND key <> ''"_s,
        u"SELECT films FROM "_s + tally + u" WHERE kind = 8 AND key = '1'"_s,
        u"SELECT coalesce(sum(timed), 0), coalesce(sum(minutes), 0) FROM "_s + tally + u" WHERE kind = 1"_s,
        group + u'1',
        group + u'2',
        group + u'3',
        group + u'4',
        group + u'5',
        group + u"6 ORDER BY films DESC, key LIMIT 20"_s,
        group + u"7 ORDER BY films DESC, key LIMIT 20"_s,
    };
}

// Without the tallies: every figure counted from the films (folded and
// trimmed as the program groups them), the actors' four columns together.
const QStringList scanStatements = {
    "SELECT count(*), count(filmikortisto_minutes(Kesto)), sum(filmikortisto_minutes(Kesto)) FROM VideoTietokanta",
    "SELECT count(*) FROM VideoTietokanta WHERE filmikortisto_statistic_key(Lainassa) <> ''",
    "SELECT count(DISTINCT filmikortisto_statistic_key(Numero)) FROM VideoTietokanta",
    "SELECT filmikortisto_statistic_key(Kategoria), count(*) FROM VideoTietokanta GROUP BY 1",
    "SELECT filmikortisto_decade(ValmVuosi), count(*) FROM VideoTietokanta GROUP BY 1",
    "SELECT filmikortisto_statistic_key(Valmistusmaa), count(*) FROM VideoTietokanta GROUP BY 1",
    "SELECT filmikortisto_statistic_key(Kuvanlaatu), count(*) FROM VideoTietokanta GROUP BY 1",
    "SELECT sp, count(*) FROM VideoTietokanta GROUP BY 1",
    "SELECT filmikortisto_statistic_key(Ohjaaja) AS k, count(*) AS c FROM VideoTietokanta WHERE k <> '' "
    "GROUP BY k ORDER BY c DESC LIMIT 20",
    "SELECT k, count(*) AS c FROM (SELECT filmikortisto_statistic_key(\"Näyttelijät1\") AS k FROM VideoTietokanta "
    "UNION ALL SELECT filmikortisto_statistic_key(\"Näyttelijät2\") FROM VideoTietokanta UNION ALL SELECT "
    "filmikortisto_statistic_key(\"Näyttelijät3\") FROM VideoTietokanta UNION ALL SELECT "
    "filmikortisto_statistic_key(\"Näyttelijät4\") FROM VideoTietokanta) WHERE k <> '' GROUP BY k ORDER BY c DESC "
    "LIMIT 20",
};

double runAll(sqlite3 *db, const QStringList &statements)
{
    QElapsedTimer timer;
    timer.start();
    exec(db, "BEGIN");
    for (const QString &text : statements) {
        const QByteArray sql = text.toUtf8();
        sqlite3_stmt *statement = nullptr;
        if (sqlite3_prepare_v2(db, sql.constData(), -1, &statement, nullptr) != SQLITE_OK)
            die(QString::fromUtf8(sqlite3_errmsg(db)));
        while (sqlite3_step(statement) == SQLITE_ROW) {
            for (int c = 0; c < sqlite3_column_count(statement); ++c)
                sqlite3_column_text(statement, c);
        }
        sqlite3_finalize(statement);
    }
    exec(db, "COMMIT");
    return ms(timer);
}

double programRead(const QString &path, catalogue::CatalogueStatistics *figures)
{
    QElapsedTimer timer;
    timer.start();
    auto source = catalogue::StatisticsSource::open(path);
    if (!source)
        die(catalogue::describe(source.error()));
    auto read = source.value()->read();
    if (!read)
        die(catalogue::describe(read.error()));
    *figures = read.value();
    return ms(timer);
}

struct NoList final : statistics::FilmGroupOpener {
    void showFilmsOfGroup(const catalogue::FilmListSource::Group &, const QString &) override {}
};

// The menu command: the source opened, the window made, shown and painted.
double windowOpen(const QString &path, NoList &opener, testing::FakeDesktop &desktop)
{
    QElapsedTimer timer;
    timer.start();
    auto source = catalogue::StatisticsSource::open(path);
    if (!source)
        die(catalogue::describe(source.error()));
    statistics::StatisticsWindow window(std::move(source.value()), opener, desktop, nullptr);
    window.resize(900, 560);
    window.show();
    window.repaint();
    const double took = ms(timer);
    window.hide();
    return took;
}

double floorRead(const QString &path)
{
    QElapsedTimer timer;
    timer.start();
    sqlite3 *db = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    runAll(db, floorStatements());
    sqlite3_close(db);
    return ms(timer);
}

// One film inserted and deleted again in a transaction that is rolled back,
// with the tallies' triggers or without them; milliseconds of the two writes.
double writeFilm(sqlite3 *db, sqlite3_stmt *insert, sqlite3_stmt *remove, const catalogue::FilmRecord &film,
                 bool tallies)
{
    exec(db, "BEGIN");
    if (!tallies) {
        exec(db, "DROP TRIGGER filmikortisto_tally_insert; DROP TRIGGER filmikortisto_tally_update; "
                 "DROP TRIGGER filmikortisto_tally_delete");
    }
    QElapsedTimer timer;
    timer.start();
    bench::bindFilm(insert, film);
    if (sqlite3_step(insert) != SQLITE_DONE)
        die(QString::fromUtf8(sqlite3_errmsg(db)));
    sqlite3_reset(insert);
    sqlite3_bind_int64(remove, 1, sqlite3_last_insert_rowid(db));
    if (sqlite3_step(remove) != SQLITE_DONE)
        die(QString::fromUtf8(sqlite3_errmsg(db)));
    sqlite3_reset(remove);
    const double took = ms(timer);
    exec(db, "ROLLBACK");
    return took;
}

void line(const char *what, const bench::Paired &figures, const char *verdict)
{
    std::printf("  %-28s %s ms   floor %s ms   ratio %s   %s\n", what, qPrintable(bench::shown(figures.program, 1, 2)),
                qPrintable(bench::shown(figures.floor, 1, 2)), qPrintable(bench::shown(figures.ratio, 1, 2)), verdict);
}

void measure(const QString &path, int films)
{
    std::vector<double> programMs, floorMs;
    catalogue::CatalogueStatistics figures;
    bench::inPairs(
        15, [&] { programMs.push_back(programRead(path, &figures)); }, [&] { floorMs.push_back(floorRead(path)); });
    const bench::Paired read = bench::pairUp(programMs, floorMs);

    NoList opener;
    testing::FakeDesktop desktop;
    std::vector<double> windowMs, windowFloorMs;
    bench::inPairs(
        9, [&] { windowMs.push_back(windowOpen(path, opener, desktop)); },
        [&] { windowFloorMs.push_back(floorRead(path)); });
    const bench::Paired window = bench::pairUp(windowMs, windowFloorMs);

    sqlite3 *db = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    catalogue::registerFunctions(db);
    const double scan = runAll(db, scanStatements);
    sqlite3_close(db);

    sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    catalogue::registerFunctions(db);
    sqlite3_stmt *insert = nullptr;
    sqlite3_stmt *remove = nullptr;
    sqlite3_prepare_v2(db, catalogue::insertFilmSql().toUtf8().constData(), -1, &insert, nullptr);
    sqlite3_prepare_v2(db, "DELETE FROM VideoTietokanta WHERE filmikortisto_id = ?1", -1, &remove, nullptr);
    bench::VariedFilms source(7);
    std::vector<double> withMs, withoutMs;
    for (int i = 0; i < 40; ++i) {
        const catalogue::FilmRecord film = nextFilm(source, i);
        bench::inPairs(
            1, [&] { withMs.push_back(writeFilm(db, insert, remove, film, true)); },
            [&] { withoutMs.push_back(writeFilm(db, insert, remove, film, false)); });
    }
    sqlite3_finalize(insert);
    sqlite3_finalize(remove);
    sqlite3_close(db);
    const bench::Paired write = bench::pairUp(withMs, withoutMs);

    std::printf("%d films (%lld cassettes, %lld on loan, the most frequent actor in %lld)\n", films,
                figures.cassettes, figures.onLoan,
                figures.groups(catalogue::Statistic::Actor).isEmpty()
                    ? 0LL
                    : qint64(figures.groups(catalogue::Statistic::Actor).first().films));
    line("every figure read", read,
         read.ratio.median <= 1.5 && read.program.median <= 500 ? "target 1.5x and 500 ms: met"
                                                                : "target 1.5x and 500 ms: NOT MET");
    line("menu command to first page", window,
         window.program.median <= 500 ? "target 500 ms: met" : "target 500 ms: NOT MET");
    std::printf("  %-28s %.0f ms, once (what the tallies save)\n", "the same by scanning films", scan);
    line("a film inserted and deleted", write, "(floor: without the tallies' triggers)");
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    const bench::SizeOptions options = bench::readSizeOptions(arguments, {1000000});
    for (int films : options.sizes) {
        const QString path = QDir(options.folder).filePath(QStringLiteral("statistics-people-%1.mdb").arg(films));
        if (!current(path)) {
            std::printf("building %s ...\n", qPrintable(path));
            std::fflush(stdout);
            QElapsedTimer timer;
            timer.start();
            buildCatalogue(path, films);
            std::printf("  built in %.1f s\n", timer.elapsed() / 1000.0);
        }
        measure(path, films);
    }
    return 0;
}
