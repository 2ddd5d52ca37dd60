// The film list window at 1,000, 50,000 and 1,000,000 films, measured through
// the window's own model and view (offscreen), each figure beside a bare
// SQLite floor that runs the same query with nothing of ours around it:
//
//   opening the list to its first screen of rows drawn, with 12 columns shown
//   a filter keystroke of three or more letters to its first screen of hits
//   a filter of one or two letters: the longest the window is held at a time,
//   and how long until the count line is final
//   changing the sort column to its first screen
//   grouping by category and by director (Ryhmittele), from the menu item
//   to the first screen of groups drawn
//   scrolling to the end of the list
//   the peak memory of the process
//   the file's size with and without what the list adds
//   a bare LIKE '%text%' scan over the same films, beside the index
//
// Each size runs in a process of its own, so that its peak memory is its own.
// The catalogues are built once (the catalogue's own bulk path) and kept in
// the folder given, by default bench-cache/ beside the build's bin/.
//
// Usage: bench_film_list [--koot 1000,50000,1000000] [--kansio FOLDER]

#include "bulk_catalogue.h"
#include "catalogue_layout.h"
#include "catalogue_schema.h"
#include "column_choice.h"
#include "fake_desktop.h"
#include "film_list_model.h"
#include "film_list_source.h"
#include "film_list_window.h"
#include "list_columns.h"
#include "list_schema.h"
#include "schema_upgrade.h"
#include "size_options.h"
#include "sqlite_support.h"
#include "synthetic_catalogue.h"
#include "varied_films.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QProcess>
#include <QScrollBar>
#include <QTableView>
#include <QTest>

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

using bench::die;

struct StubCard final : film_list::CardNavigator {
    bool isEnteringNewFilm() const override { return false; }
    void goToFilm(qint64) override {}
};

double ms(const QElapsedTimer &timer)
{
    return timer.nsecsElapsed() / 1e6;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double percentile99(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, values.size() * 99 / 100)];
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

void exec(sqlite3 *db, const char *sql)
{
    char *message = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &message) != SQLITE_OK)
        die(QString::fromUtf8(message));
}

// The catalogue's own bulk path, over films of every kind.
void buildCatalogue(const QString &path, int films)
{
    bench::VariedFilms source;
    bench::buildBulkCatalogue(path, films, [&](int) { return source.next(); });
}

// A catalogue kept from an earlier run is used when its list tables are as
// this program makes them.
bool listTablesCurrent(const QString &path)
{
    auto db = catalogue::sql::Connection::open(path, SQLITE_OPEN_READONLY);
    if (!db)
        return false;
    auto layout = catalogue::readLayout(db.value());
    const bool current =
        layout && layout.value().hasDerivedTables && layout.value().version == catalogue::newestSchemaVersion();
    return current;
}

// The same catalogue without the list's tables, for the size they add.
qint64 sizeWithoutList(const QString &path)
{
    const QString copy = path + QStringLiteral(".ilman-luetteloa");
    if (!QFileInfo::exists(copy) || QFileInfo(copy).lastModified() < QFileInfo(path).lastModified()) {
        QFile::remove(copy);
        QFile::copy(path, copy);
        sqlite3 *db = nullptr;
        sqlite3_open(copy.toUtf8().constData(), &db);
        catalogue::registerFunctions(db);
        QString script = QStringLiteral("PRAGMA cache_size = -262144;");
        for (const QString &table : catalogue::listObjectNames())
            script += QStringLiteral("DROP TABLE %1;").arg(table);
        exec(db, script.toUtf8().constData());
        exec(db, "VACUUM");
        sqlite3_close(db);
    }
    return QFileInfo(copy).size();
}

// ---- the bare floor -----------------------------------------------------

class Floor {
public:
    explicit Floor(const QString &path)
    {
        sqlite3_open_v2(path.toUtf8().constData(), &db_, SQLITE_OPEN_READONLY, nullptr);
        catalogue::registerFunctions(db_);
        sqlite3_prepare_v2(db_,
                           "SELECT Elokuva, \"Alkuperäinen\", Ohjaaja, \"Näyttelijät1\", \"Näyttelijät2\", "
                           "\"Näyttelijät3\", \"Näyttelijät4\", Kategoria, ValmVuosi, Numero, Lainassa, "
                           "\"Päivämäärä\" FROM VideoTietokanta WHERE filmikortisto_id = ?1",
                           -1, &row_, nullptr);
    }
    ~Floor()
    {
        sqlite3_finalize(row_);
        sqlite3_close(db_);
    }

    // Runs a query of ids (text may bind ?1) to rows ids, reading each film's
    // list fields as the view's first screen does; milliseconds.
    double firstScreen(const QString &query, int rows, const QByteArray &text = {})
    {
        const QByteArray sql = query.toUtf8();
        QElapsedTimer timer;
        timer.start();
        sqlite3_stmt *statement = nullptr;
        sqlite3_prepare_v2(db_, sql.constData(), -1, &statement, nullptr);
        if (!text.isNull())
            sqlite3_bind_text(statement, 1, text.constData(), int(text.size()), SQLITE_TRANSIENT);
        std::vector<qint64> ids;
        while (int(ids.size()) < rows && sqlite3_step(statement) == SQLITE_ROW)
            ids.push_back(sqlite3_column_int64(statement, sqlite3_column_count(statement) - 1));
        sqlite3_finalize(statement);
        for (qint64 id : ids) {
            sqlite3_bind_int64(row_, 1, id);
            if (sqlite3_step(row_) == SQLITE_ROW) {
                for (int i = 0; i < 12; ++i)
                    sqlite3_column_text(row_, i);
            }
            sqlite3_reset(row_);
        }
        return ms(timer);
    }

    // Counts what a query finds, to its end; milliseconds.
    double countAll(const QString &query, const QByteArray &text, qint64 *count)
    {
        const QByteArray sql = query.toUtf8();
        QElapsedTimer timer;
        timer.start();
        sqlite3_stmt *statement = nullptr;
        sqlite3_prepare_v2(db_, sql.constData(), -1, &statement, nullptr);
        sqlite3_bind_text(statement, 1, text.constData(), int(text.size()), SQLITE_TRANSIENT);
        *count = sqlite3_step(statement) == SQLITE_ROW ? sqlite3_column_int64(statement, 0) : -1;
        sqlite3_finalize(statement);
        return ms(timer);
    }

private:
    sqlite3 *db_ = nullptr;
    sqlite3_stmt *row_ = nullptr;
};

// ---- the window ---------------------------------------------------------

struct Opened {
    std::unique_ptr<film_list::FilmListWindow> window;
    double ms = 0;
};

Opened openWindow(const QString &path, StubCard &card, testing::FakeDesktop &desktop)
{
    QElapsedTimer timer;
    timer.start();
    auto source = catalogue::FilmListSource::open(path);
    if (!source)
        die(catalogue::describe(source.error()));
    Opened opened;
    opened.window = std::make_unique<film_list::FilmListWindow>(std::move(source.value()), card, desktop, nullptr);
    opened.window->resize(1000, 700);
    // Twelve columns: the first eight, then the running time, the picture
    // quality, the counter and the country.
    opened.window->setColumnChoice(*catalogue::ColumnChoice::fromText(QStringLiteral(
        "Elokuva, Alkuperäinen nimi, Ohjaaja, Näyttelijät, Kategoria, Valmistumisvuosi, Kasetin numero, Lainattu, "
        "Kesto, Kuvan laatu, Laskuri, Valmistusmaa")));
    opened.window->show();
    opened.window->view().viewport()->repaint();
    opened.ms = ms(timer);
    return opened;
}

int visibleRows(film_list::FilmListWindow &window)
{
    return window.view().viewport()->height() / window.view().verticalHeader()->defaultSectionSize() + 1;
}

void runToEnd(film_list::FilmListWindow &window)
{
    window.model().finishSearch();
}

// One keystroke into the filter box, to the first screen drawn.
double keystroke(film_list::FilmListWindow &window, QChar letter)
{
    QElapsedTimer timer;
    timer.start();
    // A key press as Qt delivers it; the text carries the letter, ä and ö included.
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(letter));
    QApplication::sendEvent(&window.filterBox(), &press);
    QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(letter));
    QApplication::sendEvent(&window.filterBox(), &release);
    window.view().viewport()->repaint();
    return ms(timer);
}

// The filter words typed: words of the films' own texts, read from the file.
QStringList filterWords(const QString &path)
{
    QStringList words;
    sqlite3 *db = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt *statement = nullptr;
    sqlite3_prepare_v2(db,
                       "SELECT Elokuva || ' ' || coalesce(Ohjaaja, '') FROM VideoTietokanta "
                       "WHERE filmikortisto_id % 9973 = 1 LIMIT 30",
                       -1, &statement, nullptr);
    while (sqlite3_step(statement) == SQLITE_ROW) {
        const QString text = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, 0)));
        for (const QString &word : text.split(u' ', Qt::SkipEmptyParts)) {
            if (word.size() >= 5 && !words.contains(word))
                words << word;
        }
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return words.mid(0, 12);
}

// The index's query of a word: each of its trigrams, all of them required.
QByteArray trigramQuery(const QString &word)
{
    QStringList trigrams;
    const QString folded = catalogue::foldForSearch(word);
    for (qsizetype at = 0; at + 3 <= folded.size(); ++at)
        trigrams << u'"' + folded.mid(at, 3) + u'"';
    return trigrams.join(QStringLiteral(" AND ")).toUtf8();
}

const char *likeScan = "SELECT count(*) FROM VideoTietokanta WHERE Elokuva LIKE ?1 OR \"Alkuperäinen\" LIKE ?1 "
                       "OR Ohjaaja LIKE ?1 OR \"Näyttelijät1\" LIKE ?1 OR \"Näyttelijät2\" LIKE ?1 "
                       "OR \"Näyttelijät3\" LIKE ?1 OR \"Näyttelijät4\" LIKE ?1 OR Kategoria LIKE ?1 "
                       "OR ValmVuosi LIKE ?1 OR Numero LIKE ?1 OR Lainassa LIKE ?1 OR \"Päivämäärä\" LIKE ?1";

// Measures one size in this process and prints its lines.
int measure(const QString &path, int films)
{
    StubCard card;
    testing::FakeDesktop desktop;
    Floor floor(path);
    // The list's tables, by the names the catalogue gives them.
    const QString order = catalogue::sql::quoted(catalogue::listOrderTable);
    const QString filter = catalogue::sql::quoted(catalogue::listFilterIndex);

    // Opening, five times.
    std::vector<double> openMs, openFloor;
    Opened opened;
    for (int i = 0; i < 5; ++i) {
        opened = openWindow(path, card, desktop);
        const int rows = visibleRows(*opened.window);
        openMs.push_back(opened.ms);
        openFloor.push_back(floor.firstScreen(u"SELECT id FROM "_s + order + u" ORDER BY id"_s, rows));
        if (i < 4)
            opened.window.reset();
    }
    film_list::FilmListWindow &window = *opened.window;
    const int rows = visibleRows(window);
    QElapsedTimer timer;
    timer.start();
    runToEnd(window);
    const double fullListMs = ms(timer);

    // Filter keystrokes of three or more letters, each word typed letter by letter.
    std::vector<double> keyMs, keyFloor;
    const QStringList words = filterWords(path);
    for (const QString &word : words) {
        window.filterBox().clear();
        window.filterBox().setText(word.left(2));
        for (int n = 2; n < word.size(); ++n) {
            keyMs.push_back(keystroke(window, word[n]));
            const QByteArray match = trigramQuery(word.left(n + 1));
            keyFloor.push_back(floor.firstScreen(
                u"SELECT rowid FROM "_s + filter + u" WHERE "_s + filter + u" MATCH ?1 ORDER BY rowid"_s, rows, match));
        }
    }
    // The whole of one word's hits: through the index, and by LIKE over every list column.
    const QString probe = words.isEmpty() ? QStringLiteral("sotilas") : words.first();
    qint64 indexHits = 0, likeHits = 0;
    const double indexAllMs = floor.countAll(
        u"SELECT count(*) FROM "_s + filter + u" WHERE "_s + filter + u" MATCH ?1"_s, trigramQuery(probe), &indexHits);
    const double likeAllMs = floor.countAll(likeScan, ('%' + probe + '%').toUtf8(), &likeHits);

    // A filter of one letter and of two: the longest hold of the window.
    std::vector<double> shortHolds;
    double shortTotal = 0, shortCounted = 0;
    for (const QString &letters : {QStringLiteral("a"), QStringLiteral("ko")}) {
        window.filterBox().clear();
        runToEnd(window);
        QElapsedTimer whole;
        whole.start();
        double longest = 0;
        for (QChar letter : letters)
            longest = std::max(longest, keystroke(window, letter));
        double counted = window.model().isCountFinal() ? ms(whole) : -1;
        while (!window.model().isComplete()) {
            QElapsedTimer hold;
            hold.start();
            QApplication::processEvents();
            longest = std::max(longest, ms(hold));
            if (counted < 0 && window.model().isCountFinal())
                counted = ms(whole);
        }
        shortCounted = std::max(shortCounted, counted);
        shortHolds.push_back(longest);
        shortTotal = std::max(shortTotal, ms(whole));
    }

    // Changing the sort column (Järjestys, as by Ctrl and the column's
    // number), unfiltered; the running time and the country among them.
    window.filterBox().clear();
    runToEnd(window);
    std::vector<double> sortMs, sortFloor;
    for (int column : {0, 3, 6, 0, 2, 5, 8, 11}) {
        QAction *item = window.findChild<QAction *>(QStringLiteral("jarjestys_%1").arg(column));
        if (!item)
            die(QStringLiteral("no sort item for column %1").arg(column));
        timer.start();
        item->trigger();
        window.view().viewport()->repaint();
        sortMs.push_back(ms(timer));
        // The table the window walks under its sort rules (all on), blanks after the rest.
        const catalogue::FilmListSource::Order order = window.model().order();
        const QByteArray query =
            QStringLiteral("SELECT key, id FROM %1 WHERE key > x'' ORDER BY key, id")
                .arg(catalogue::listSortTable(column, order.rules & catalogue::listColumns[column].keyRules))
                .toUtf8();
        sortFloor.push_back(floor.firstScreen(query.constData(), rows));
        runToEnd(window);
    }

    // Grouping by category and by director, unfiltered, from the menu item
    // to the first screen of groups drawn; the floor is the same groups
    // counted and their running times summed by bare SQL over the film table.
    struct GroupingRun {
        const char *item;
        const char *floorQuery;
        std::vector<double> ms, floor;
        size_t groups = 0;
    };
    std::array<GroupingRun, 2> groupingRuns{{
        {"ryhmittely_kategoria",
         "SELECT lower(trim(Kategoria)), count(*), sum(CAST(Kesto AS INTEGER)) FROM VideoTietokanta GROUP BY 1", {},
         {}},
        {"ryhmittely_ohjaaja",
         "SELECT lower(trim(Ohjaaja)), count(*), sum(CAST(Kesto AS INTEGER)) FROM VideoTietokanta GROUP BY 1", {},
         {}},
    }};
    for (int round = 0; round < 3; ++round) {
        for (GroupingRun &run : groupingRuns) {
            QAction *none = window.findChild<QAction *>(QStringLiteral("ryhmittely_ei"));
            QAction *item = window.findChild<QAction *>(QString::fromLatin1(run.item));
            none->trigger();
            runToEnd(window);
            timer.start();
            item->trigger();
            while (!window.model().isComplete())
                QApplication::processEvents();
            window.view().viewport()->repaint();
            run.ms.push_back(ms(timer));
            run.groups = window.model().groups().size();
            timer.start();
            qint64 groups = 0;
            floor.countAll(run.floorQuery, QByteArray(), &groups);
            run.floor.push_back(ms(timer));
        }
    }
    const double groupedPeak = peakMb();
    window.findChild<QAction *>(QStringLiteral("ryhmittely_ei"))->trigger();
    runToEnd(window);

    // Scrolling to the end, the list complete.
    std::vector<double> endMs, endFloor;
    for (int i = 0; i < 5; ++i) {
        window.view().scrollToTop();
        window.view().viewport()->repaint();
        timer.start();
        window.view().scrollToBottom();
        window.view().viewport()->repaint();
        endMs.push_back(ms(timer));
        endFloor.push_back(floor.firstScreen(
            u"SELECT key, id FROM "_s + catalogue::sql::quoted(catalogue::listSortTable(5)) + u" ORDER BY key DESC, id DESC"_s,
            rows));
    }

    std::printf("%d films\n", films);
    std::printf("  open to first screen      %8.2f ms   floor %7.2f ms   (median of 5; whole list found in %.0f ms)\n",
                median(openMs), median(openFloor), fullListMs);
    std::printf("  filter key, 3+ letters    %8.2f ms median, %7.2f ms p99   floor %7.2f ms median   (%zu keys)\n",
                median(keyMs), percentile99(keyMs), median(keyFloor), keyMs.size());
    std::printf("  filter of 1-2 letters     %8.2f ms longest hold of the window   (count final in %.0f ms, all "
                "hits in %.0f ms)\n",
                *std::max_element(shortHolds.begin(), shortHolds.end()), shortCounted, shortTotal);
    std::printf("  sort column change        %8.2f ms median, %7.2f ms max   floor %7.2f ms median\n",
                median(sortMs), *std::max_element(sortMs.begin(), sortMs.end()), median(sortFloor));
    for (const GroupingRun &run : groupingRuns)
        std::printf("  %-25s %8.2f ms median, %7.2f ms max   floor %7.2f ms median   (%zu groups)\n",
                    run.item, median(run.ms), *std::max_element(run.ms.begin(), run.ms.end()), median(run.floor),
                    run.groups);
    std::printf("  peak memory once grouped  %8.1f MB\n", groupedPeak);
    std::printf("  scroll to the end         %8.2f ms median   floor %7.2f ms median\n", median(endMs),
                median(endFloor));
    std::printf("  all hits of \"%s\"   index %.2f ms (%lld films)   LIKE scan %.2f ms (%lld films)   ratio %.0fx\n",
                qPrintable(probe), indexAllMs, indexHits, likeAllMs, likeHits,
                indexAllMs > 0 ? likeAllMs / indexAllMs : 0.0);
    const double peak = peakMb();
    std::printf("  peak memory               %8.1f MB\n", peak);
    std::printf("RESULT %d open=%.3f peak=%.1f\n", films, median(openMs), peak);
    std::fflush(stdout);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    QStringList arguments = application.arguments();

    // The child: one size, in this process.
    if (arguments.size() == 4 && arguments[1] == QStringLiteral("--yksi"))
        return measure(arguments[3], arguments[2].toInt());

    const bench::SizeOptions options = bench::readSizeOptions(arguments, {1000, 50000, 1000000});

    double openAtThousand = 0, peakAtThousand = 0;
    for (int films : options.sizes) {
        const QString path = QDir(options.folder).filePath(QStringLiteral("luettelo-%1.mdb").arg(films));
        if (!QFileInfo::exists(path) || !listTablesCurrent(path)) {
            std::printf("building %d films into %s ...\n", films, qPrintable(path));
            std::fflush(stdout);
            QElapsedTimer timer;
            timer.start();
            buildCatalogue(path, films);
            std::printf("  built in %.1f s\n", timer.elapsed() / 1000.0);
        }
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--yksi"), QString::number(films), path});
        child.waitForFinished(-1);
        const QString output = QString::fromUtf8(child.readAllStandardOutput());
        for (const QString &line : output.split(u'\n', Qt::SkipEmptyParts)) {
            if (!line.startsWith(QStringLiteral("RESULT"))) {
                std::printf("%s\n", qPrintable(line));
                continue;
            }
            const QStringList parts = line.split(u' ');
            const double open = parts[2].section(u'=', 1).toDouble();
            const double peak = parts[3].section(u'=', 1).toDouble();
            if (films == 1000) {
                openAtThousand = open;
                peakAtThousand = peak;
            } else if (openAtThousand > 0) {
                std::printf("  against 1,000 films: opening x%.2f, peak memory +%.1f MB\n", open / openAtThousand,
                            peak - peakAtThousand);
            }
        }
        const qint64 without = sizeWithoutList(path);
        std::printf("  file                      %8.1f MB   without the list's tables %.1f MB   (x%.2f)\n",
                    QFileInfo(path).size() / 1048576.0, without / 1048576.0,
                    double(QFileInfo(path).size()) / double(without));
        std::fflush(stdout);
    }
    return 0;
}
