// Benchmark of the films' earlier versions at 1,000,000 films (or the size
// given): what keeping a version adds to the store's Update of an edited
// film, what reading a film's versions costs (the restore window's tab reads
// them at every move of the card), and how much the file grows.
//
// The Update is measured through the store on two copies of one synthetic
// catalogue: one as the program makes it, one with the versions' trigger
// dropped (the store as it wrote before versions were kept). The two run
// pair by pair, alternating which goes first, each edit on a film chosen at
// random; the ratio of each pair is printed, target at most 1.2.
//
// The versions of a film are read as the tab reads them (the film as stored
// and its versions, newest first) for films with 20 versions; target 20 ms.
// Then the same through the window itself: the restore window open on the
// tab "Aiemmat versiot", the card moved to such a film, the time until the
// tab has read and painted it.
//
// The growth: 100,000 edits of random films (in transactions of 1,000, as
// another program writes), then the rotation as the daily backup applies it;
// the file's size before and after, target at most 10% more.
//
//   versions_bench [films] [folder]

#include "card_access.h"
#include "catalogue_schema.h"
#include "catalogue_store.h"
#include "fake_desktop.h"
#include "film_versions.h"
#include "paired_figures.h"
#include "restore_source.h"
#include "restore_window.h"
#include "sqlite_support.h"
#include "synthetic_catalogue.h"
#include "versions_tab.h"

#include <QApplication>
#include <QTabWidget>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <vector>

using namespace catalogue;
using bench::die;
using Clock = std::chrono::steady_clock;

namespace {

double milliseconds(Clock::time_point since)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - since).count();
}

void say(const QString &line)
{
    std::fputs((line + u'\n').toUtf8().constData(), stdout);
    std::fflush(stdout);
}

void run(const QString &path, const QByteArray &script)
{
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        die(QStringLiteral("cannot open %1").arg(path));
    registerFunctions(db);
    if (sqlite3_exec(db, script.constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
        die(QString::fromUtf8(sqlite3_errmsg(db)));
    sqlite3_close(db);
}

// One edit through the store: the film at id gets a new note; only the Update is timed.
double timedEdit(CatalogueStore &store, qint64 id, int n)
{
    if (!store.moveTo(id))
        die(QStringLiteral("no film %1").arg(id));
    store.setShownText(Field::Muuta, QStringLiteral("muutos %1").arg(n));
    const auto start = Clock::now();
    if (Status s = store.update(); !s)
        die(describe(s.error()));
    return milliseconds(start);
}

// The card as the restore window sees it: only the film it shows matters here.
class MovingCard final : public restore_window::CardAccess {
public:
    qint64 filmId = 0;
    qint64 currentFilmId() const override { return filmId; }
    bool settleCard(QString *) override { return true; }
    void catalogueWrittenElsewhere() override {}
    void releaseCatalogue() override {}
    bool reopenCatalogue() override { return true; }
};

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int films = argc > 1 ? QByteArray(argv[1]).toInt() : 1'000'000;
    QTemporaryDir temporary;
    const QString folder = argc > 2 ? QString::fromLocal8Bit(argv[2]) : temporary.path();
    QDir().mkpath(folder);
    const QString versioned = QDir(folder).filePath(QStringLiteral("versiot-%1.mdb").arg(films));
    const QString plain = QDir(folder).filePath(QStringLiteral("ilman-versioita-%1.mdb").arg(films));

    say(QStringLiteral("versions_bench: %1 films").arg(films));
    auto start = Clock::now();
    bench::buildSyntheticCatalogue(versioned, films);
    QFile::remove(plain);
    if (!QFile::copy(versioned, plain))
        die(QStringLiteral("cannot copy %1").arg(versioned));
    run(plain, "DROP TRIGGER filmikortisto_keep_version");
    say(QStringLiteral("built in %1 s").arg(QString::number(milliseconds(start) / 1000, 'f', 1)));

    // ---- the Update, with and without keeping a version -----------------
    {
        auto withVersions = CatalogueStore::open(versioned);
        auto without = CatalogueStore::open(plain);
        if (!withVersions || !without)
            die(QStringLiteral("cannot open the catalogues"));
        QRandomGenerator random(7);
        std::vector<double> kept, notKept;
        int n = 0;
        bench::inPairs(
            201, [&] { kept.push_back(timedEdit(*withVersions.value(), random.bounded(films) + 1, ++n)); },
            [&] { notKept.push_back(timedEdit(*without.value(), random.bounded(films) + 1, ++n)); });
        const bench::Paired paired = bench::pairUp(kept, notKept);
        say(QStringLiteral("Update of an edited film, min / median / max (ms): keeping a version %1, without %2")
                .arg(bench::shown(paired.program, 1, 2), bench::shown(paired.floor, 1, 2)));
        say(QStringLiteral("  ratio per pair %1; target median at most 1.2: %2")
                .arg(bench::shown(paired.ratio, 1, 3), paired.ratio.median <= 1.2 ? QStringLiteral("met")
                                                                                   : QStringLiteral("NOT MET")));
    }

    // ---- reading a film's versions, as the tab does at a move ------------
    {
        QByteArray edits = "BEGIN;";
        for (int film = 1; film <= 50; ++film) {
            for (int i = 0; i < 20; ++i)
                edits += QByteArray("UPDATE VideoTietokanta SET Muuta = 'versio ") + QByteArray::number(i)
                         + "' WHERE filmikortisto_id = " + QByteArray::number(film * (films / 50)) + ';';
        }
        run(versioned, edits + "COMMIT;");
        auto source = RestoreSource::open(versioned);
        if (!source)
            die(describe(source.error()));
        std::vector<double> reads;
        for (int round = 0; round < 5; ++round) {
            for (int film = 1; film <= 50; ++film) {
                const qint64 id = film * (films / 50);
                const auto begun = Clock::now();
                auto stored = source.value()->storedFilm(id);
                auto versions = source.value()->versionsOf(id);
                reads.push_back(milliseconds(begun));
                if (!stored || !versions || versions.value().size() < 20)
                    die(QStringLiteral("film %1: its versions were not read").arg(id));
            }
        }
        const bench::Spread spread = bench::spreadOf(reads);
        say(QStringLiteral("a film's 20 versions and the film read, min / median / max (ms): %1; target 20 ms: %2")
                .arg(bench::shown(spread, 1, 3), spread.max <= 20 ? QStringLiteral("met") : QStringLiteral("NOT MET")));

        MovingCard card;
        testing::FakeDesktop desktop;
        auto windowSource = RestoreSource::open(versioned);
        if (!windowSource)
            die(describe(windowSource.error()));
        restore_window::RestoreWindow window(std::move(windowSource.value()), folder, card, desktop, nullptr);
        window.show();
        window.tabs().setCurrentWidget(&window.versionsTab());
        std::vector<double> follows;
        for (int round = 0; round < 5; ++round) {
            for (int film = 1; film <= 50; ++film) {
                card.filmId = film * (films / 50);
                const auto begun = Clock::now();
                window.cardMoved();
                window.versionsTab().repaint();
                follows.push_back(milliseconds(begun));
                if (window.versionsTab().filmShown() != card.filmId)
                    die(QStringLiteral("film %1: the tab did not follow").arg(card.filmId));
            }
        }
        const bench::Spread follow = bench::spreadOf(follows);
        say(QStringLiteral("the tab \"Aiemmat versiot\" following a move to such a film, min / median / max (ms): %1; "
                           "target 20 ms: %2")
                .arg(bench::shown(follow, 1, 3), follow.max <= 20 ? QStringLiteral("met") : QStringLiteral("NOT MET")));
    }

    // ---- the file's growth -----------------------------------------------
    {
        const qint64 before = QFileInfo(versioned).size();
        QRandomGenerator random(11);
        start = Clock::now();
        for (int batch = 0; batch < 100; ++batch) {
            QByteArray edits = "BEGIN;";
            for (int i = 0; i < 1000; ++i)
                edits += QByteArray("UPDATE VideoTietokanta SET Muuta = 'muokattu ") + QByteArray::number(batch * 1000 + i)
                         + "' WHERE filmikortisto_id = " + QByteArray::number(random.bounded(films) + 1) + ';';
            run(versioned, edits + "COMMIT;");
        }
        const double editing = milliseconds(start);
        auto db = sql::Connection::open(versioned, SQLITE_OPEN_READWRITE);
        if (!db)
            die(describe(db.error()));
        auto pruned = pruneFilmVersions(db.value(), QDateTime::currentDateTimeUtc());
        db.value().close();
        if (!pruned)
            die(describe(pruned.error()));
        const qint64 after = QFileInfo(versioned).size();
        const double growth = double(after - before) / double(before);
        auto figure = [](double value) { return QString::number(value, 'f', 1); };
        say(QStringLiteral("100,000 edits (%1 s), the rotation applied (%2 versions let go): %3 MB -> %4 MB, %5% more; "
                           "target at most 10%: %6")
                .arg(figure(editing / 1000), QString::number(pruned.value()), figure(double(before) / 1e6),
                     figure(double(after) / 1e6), figure(growth * 100),
                     growth <= 0.10 ? QStringLiteral("met") : QStringLiteral("NOT MET")));
    }
    return 0;
}
