// The cassette window at 1,000,000 films on 200,000 cassettes (or the sizes
// given), measured through the window's own model and view (offscreen), each
// figure beside a bare SQLite floor that runs the same query with nothing of
// ours around it:
//
//   the menu command to the window's first screen of tapes drawn
//   a filter keystroke to its first screen
//   "Etsi tilaa" to its first screen (every tape looked at, the fullest first)
//   a film moved to another tape in the card, to the window showing it
//   the peak memory the window adds to the process
//
// The film table's other texts come from the benchmarks' varied films; the
// cassette number, the counter, the running time (in the forms people
// write, a few unknown) and the speed are set so that every tape holds five
// films. The catalogue is built once (the catalogue's own bulk path) and
// kept in bench-cache/ beside the build's bin/; each size is measured in a
// process of its own, so that its peak memory is its own.
//
// Usage: bench_cassettes [--koot 1000000] [--kansio FOLDER]

#include "bulk_catalogue.h"
#include "cassette_model.h"
#include "cassette_window.h"
#include "cassette_schema.h"
#include "catalogue_layout.h"
#include "catalogue_schema.h"
#include "catalogue_store.h"
#include "fake_desktop.h"
#include "paired_figures.h"
#include "schema_upgrade.h"
#include "size_options.h"
#include "sqlite_support.h"
#include "synthetic_catalogue.h"
#include "varied_films.h"

#include <cassette_source.h>
#include <cassette_writer.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QProcess>
#include <QTableView>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

using bench::die;

constexpr int filmsPerTape = 5;

struct StubCard final : film_list::CardNavigator {
    bool isEnteringNewFilm() const override { return false; }
    void goToFilm(qint64) override {}
};

double ms(const QElapsedTimer &timer) { return timer.nsecsElapsed() / 1e6; }

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double peakMb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    }
    return 0;
}

// Short recordings, two in three at half speed, so that the tapes are left
// with anything from nothing to two hours free.
const std::array<const char *, 8> runningTimes{"25", "30 min", "45", "0:50", "1 t", "20'", "?", "35 min"};

void buildCatalogue(const QString &path, int films)
{
    bench::VariedFilms source;
    bench::buildBulkCatalogue(path, films, [&](int n) {
        catalogue::FilmRecord film = source.next();
        // Tapes in no order of their numbers, five films each.
        const int tape = int((qint64(n / filmsPerTape) * 7919) % (films / filmsPerTape)) + 1;
        film.text(catalogue::Field::Numero) = (tape % 10 == 0 ? QStringLiteral("K-%1") : QStringLiteral("%1")).arg(tape);
        film.text(catalogue::Field::Laskuri) = QString::number((n % filmsPerTape) * 1200);
        film.text(catalogue::Field::Kesto) = QString::fromLatin1(runningTimes[size_t(n % 8)]);
        film.sp = n % 3 == 0 ? 0 : 1;
        return film;
    });
}

bool current(const QString &path)
{
    auto db = catalogue::sql::Connection::open(path, SQLITE_OPEN_READONLY);
    if (!db)
        return false;
    auto layout = catalogue::readLayout(db.value());
    const bool ok = layout && layout.value().hasDerivedTables && layout.value().hasCassetteTables
                    && layout.value().version == catalogue::newestSchemaVersion();
    return ok;
}

// ---- the bare floor -----------------------------------------------------

// The tapes as the window joins them: "u" their use, "c" what is known of them.
QString tapes()
{
    return catalogue::sql::quoted(catalogue::cassetteUseTable) + u" AS u LEFT JOIN "_s
           + catalogue::sql::quoted(catalogue::cassetteTable) + u" AS c ON c.key = u.key"_s;
}

class Floor {
public:
    explicit Floor(const QString &path)
    {
        sqlite3_open_v2(path.toUtf8().constData(), &db_, SQLITE_OPEN_READONLY, nullptr);
        catalogue::registerFunctions(db_);
        const QByteArray row = (u"SELECT u.number, u.films, u.halves, u.unknown, c.length, c.label, c.no_overwrite "
                                "FROM "_s + tapes() + u" WHERE u.id = ?1"_s).toUtf8();
        sqlite3_prepare_v2(db_, row.constData(), -1, &row_, nullptr);
        const QByteArray films = (u"SELECT f.Laskuri, f.Elokuva, f.Kesto, f.sp FROM "_s
                                  + catalogue::sql::quoted(catalogue::cassetteFilmsTable)
                                  + u" AS t JOIN VideoTietokanta AS f ON f.filmikortisto_id = t.id WHERE t.key = ?1 "
                                    "ORDER BY t.counter, t.id"_s).toUtf8();
        sqlite3_prepare_v2(db_, films.constData(), -1, &films_, nullptr);
    }
    ~Floor()
    {
        sqlite3_finalize(row_);
        sqlite3_finalize(films_);
        sqlite3_close(db_);
    }

    // A query of ids (the id last) to rows of them, each tape's row read as
    // the view's first screen reads it; milliseconds.
    double firstScreen(const QString &query, int rows, const std::function<void(sqlite3_stmt *)> &bind = {})
    {
        const QByteArray sql = query.toUtf8();
        QElapsedTimer timer;
        timer.start();
        sqlite3_stmt *statement = nullptr;
        sqlite3_prepare_v2(db_, sql.constData(), -1, &statement, nullptr);
        if (bind)
            bind(statement);
        std::vector<qint64> ids;
        while (int(ids.size()) < rows && sqlite3_step(statement) == SQLITE_ROW)
            ids.push_back(sqlite3_column_int64(statement, sqlite3_column_count(statement) - 1));
        sqlite3_finalize(statement);
        for (qint64 id : ids) {
            sqlite3_bind_int64(row_, 1, id);
            if (sqlite3_step(row_) == SQLITE_ROW) {
                for (int i = 0; i < 7; ++i)
                    sqlite3_column_text(row_, i);
            }
            sqlite3_reset(row_);
        }
        return ms(timer);
    }

    // One tape's films in counter order; milliseconds.
    double tapeFilms(const QByteArray &key)
    {
        QElapsedTimer timer;
        timer.start();
        sqlite3_bind_text(films_, 1, key.constData(), int(key.size()), SQLITE_TRANSIENT);
        while (sqlite3_step(films_) == SQLITE_ROW) {
            for (int i = 0; i < 4; ++i)
                sqlite3_column_text(films_, i);
        }
        sqlite3_reset(films_);
        return ms(timer);
    }

private:
    sqlite3 *db_ = nullptr;
    sqlite3_stmt *row_ = nullptr;
    sqlite3_stmt *films_ = nullptr;
};

QString numberOrder()
{
    return u"SELECT u.sortkey, u.id FROM "_s + tapes() + u" ORDER BY u.sortkey, u.id"_s;
}

QString filtered()
{
    return u"SELECT u.sortkey, u.id FROM "_s + tapes()
           + u" WHERE instr(filmikortisto_fold(u.number || char(31) || coalesce(c.label, '')), ?1) > 0 "
             "ORDER BY u.sortkey, u.id"_s;
}

QString room()
{
    return u"SELECT u.id FROM "_s + tapes()
           + u" WHERE u.key <> '' AND coalesce(c.no_overwrite, 0) = 0 AND (2 * coalesce(c.length, 180) - u.halves) "
             ">= ?1 ORDER BY (2 * coalesce(c.length, 180) - u.halves), u.sortkey, u.id"_s;
}

// ---- the window ---------------------------------------------------------

std::unique_ptr<cassettes::CassetteWindow> openWindow(const QString &path, StubCard &card,
                                                      testing::FakeDesktop &desktop, double *took)
{
    QElapsedTimer timer;
    timer.start();
    auto source = catalogue::CassetteSource::open(path);
    if (!source)
        die(catalogue::describe(source.error()));
    auto writer = catalogue::CassetteWriter::open(path);
    if (!writer)
        die(catalogue::describe(writer.error()));
    auto window = std::make_unique<cassettes::CassetteWindow>(std::move(source.value()), std::move(writer.value()),
                                                               card, desktop, nullptr);
    window->resize(1000, 700);
    window->show();
    window->view().viewport()->repaint();
    *took = ms(timer);
    return window;
}

int visibleRows(cassettes::CassetteWindow &window)
{
    return window.view().viewport()->height() / window.view().verticalHeader()->defaultSectionSize() + 1;
}

double keystroke(cassettes::CassetteWindow &window, QChar letter)
{
    QElapsedTimer timer;
    timer.start();
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(letter));
    QApplication::sendEvent(&window.filterBox(), &press);
    QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(letter));
    QApplication::sendEvent(&window.filterBox(), &release);
    window.view().viewport()->repaint();
    return ms(timer);
}

void line(const char *what, const bench::Paired &figures, double target)
{
    std::printf("  %-26s %s ms   floor %s ms   ratio %s   target %.0f ms: %s\n", what,
                qPrintable(bench::shown(figures.program, 1, 2)), qPrintable(bench::shown(figures.floor, 1, 2)),
                qPrintable(bench::shown(figures.ratio, 1, 2)), target,
                figures.program.median <= target ? "met" : "NOT MET");
}

int measure(const QString &path, int films)
{
    StubCard card;
    testing::FakeDesktop desktop;
    Floor floor(path);
    const double before = peakMb();

    // The menu command to the first screen, five times.
    std::vector<double> openMs, openFloor;
    std::unique_ptr<cassettes::CassetteWindow> window;
    int rows = 30;
    bench::inPairs(
        5,
        [&] {
            window.reset();
            double took = 0;
            window = openWindow(path, card, desktop, &took);
            rows = visibleRows(*window);
            openMs.push_back(took);
        },
        [&] { openFloor.push_back(floor.firstScreen(numberOrder(), rows)); });

    // Filter keystrokes: tape numbers typed digit by digit.
    std::vector<double> keyMs, keyFloor;
    for (const QString &number : {QStringLiteral("1234"), QStringLiteral("k-77"), QStringLiteral("98765"),
                                  QStringLiteral("5555"), QStringLiteral("k-31")}) {
        window->filterBox().clear();
        for (int n = 0; n < number.size(); ++n) {
            const QByteArray typed = catalogue::foldForSearch(number.left(n + 1)).toUtf8();
            bench::inPairs(
                1, [&] { keyMs.push_back(keystroke(*window, number[n])); },
                [&] {
                    keyFloor.push_back(floor.firstScreen(filtered(), rows, [&](sqlite3_stmt *statement) {
                        sqlite3_bind_text(statement, 1, typed.constData(), int(typed.size()), SQLITE_TRANSIENT);
                    }));
                });
        }
    }
    window->filterBox().clear();
    window->model().finishSearch();

    // Etsi tilaa: 60 minutes at normal speed and 120 at half speed.
    std::vector<double> roomMs, roomFloor;
    int found = 0;
    for (int i = 0; i < 6; ++i) {
        const bool half = i % 2 == 1;
        const qint64 minutes = half ? 120 : 60;
        bench::inPairs(
            1,
            [&] {
                window->model().setRoom(std::nullopt);
                QElapsedTimer timer;
                timer.start();
                window->model().setRoom(catalogue::CassetteSource::Room{
                    minutes, half ? catalogue::Speed::Half : catalogue::Speed::Normal});
                window->view().viewport()->repaint();
                roomMs.push_back(ms(timer));
                found = window->model().rowCount();
            },
            [&] {
                roomFloor.push_back(floor.firstScreen(room(), rows, [&](sqlite3_stmt *statement) {
                    sqlite3_bind_int64(statement, 1, half ? minutes : 2 * minutes);
                }));
            });
    }
    window->model().setRoom(std::nullopt);
    window->model().finishSearch();

    // A film moved to another tape in the card: the store writes it, the
    // window is told, as the card window tells it, and shows the tape.
    auto store = catalogue::CatalogueStore::open(path);
    if (!store)
        die(catalogue::describe(store.error()));
    window->view().setCurrentIndex(window->model().index(3, 0));
    const QString chosenKey = window->model().cassette(3).key;
    std::vector<double> moveMs, moveFloor, writeMs;
    for (int i = 0; i < 10; ++i) {
        if (!store.value()->moveTo(qint64(i) * 7 + 11))
            die(QStringLiteral("no film to move"));
        store.value()->setShownText(catalogue::Field::Numero, QStringLiteral("%1").arg(900000 + i));
        QElapsedTimer timer;
        timer.start();
        if (!store.value()->update())
            die(QStringLiteral("the move was not stored"));
        writeMs.push_back(ms(timer));
        bench::inPairs(
            1,
            [&] {
                QElapsedTimer follow;
                follow.start();
                window->catalogueChanged();
                window->view().viewport()->repaint();
                window->filmsView().viewport()->repaint();
                moveMs.push_back(ms(follow));
            },
            [&] {
                QElapsedTimer bare;
                bare.start();
                floor.firstScreen(numberOrder(), rows);
                floor.tapeFilms(chosenKey.toUtf8());
                moveFloor.push_back(ms(bare));
            });
    }
    store.value().reset();
    const double peak = peakMb();

    std::printf("%d films on %d cassettes, %d rows a screen\n", films, films / filmsPerTape, rows);
    line("menu command to screen", bench::pairUp(openMs, openFloor), 150);
    line("filter keystroke", bench::pairUp(keyMs, keyFloor), 30);
    line("Etsi tilaa", bench::pairUp(roomMs, roomFloor), 100);
    std::printf("    (the last found %d tapes)\n", found);
    line("move in the card followed", bench::pairUp(moveMs, moveFloor), 50);
    std::printf("    (the store's write of the move itself: median %.2f ms)\n", median(writeMs));
    std::printf("  peak memory                %.1f MB, %.1f MB over the process before the window   target 60 MB: %s\n",
                peak, peak - before, peak - before < 60 ? "met" : "NOT MET");
    std::fflush(stdout);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    QStringList arguments = application.arguments();
    if (arguments.size() == 4 && arguments[1] == QStringLiteral("--yksi"))
        return measure(arguments[3], arguments[2].toInt());

    const bench::SizeOptions options = bench::readSizeOptions(arguments, {1000000});
    for (int films : options.sizes) {
        const QString path = QDir(options.folder).filePath(QStringLiteral("kasetit-%1.mdb").arg(films));
        if (!QFileInfo::exists(path) || !current(path)) {
            std::printf("building %d films into %s ...\n", films, qPrintable(path));
            std::fflush(stdout);
            QElapsedTimer timer;
            timer.start();
            buildCatalogue(path, films);
            std::printf("  built in %.1f s\n", timer.elapsed() / 1000.0);
        }
        // A copy for the run: the moves write to it.
        const QString run = path + QStringLiteral(".ajo");
        QFile::remove(run);
        QFile::copy(path, run);
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--yksi"), QString::number(films), run});
        child.waitForFinished(-1);
        QFile::remove(run);
    }
    return 0;
}
