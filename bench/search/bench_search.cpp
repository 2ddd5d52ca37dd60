// How long the search and find-next commands take on catalogues of 1,000,
// 100,000 and 1,000,000 films: each catalogue is the benchmarks' synthetic
// one (films "Elokuva <n>"), a main window is opened over it with a scripted
// desktop, and the Etsi and Seuraava buttons are pressed as the user presses
// them. A search that finds nothing must not read the whole catalogue, so its
// time should hardly grow with the catalogue.
//
// The floor of a command is the SQL it ran (the find, the count re-read),
// recorded once and prepared on a bare SQLite connection: the ratio is what
// the window and the store add to it. Command and floor run pair by pair.
//
// Usage: bench_search [films ...]   (default 1000 100000 1000000)

#include "catalogue_store.h"
#include "fake_desktop.h"
#include "form1.h"
#include "paired_figures.h"
#include "sql_recording.h"
#include "synthetic_catalogue.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>

#include <cstdio>
#include <map>
#include <vector>

namespace {

constexpr int pairs = 12;
constexpr double growthTarget = 1.5; // the command's median at the largest size against the smallest

QString titleOf(long long number)
{
    return QStringLiteral("Elokuva %1").arg(number);
}

double milliseconds(const std::function<void()> &work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return timer.nsecsElapsed() / 1e6;
}

struct Command {
    const char *what;
    bench::Paired figures;
    QStringList sql;
};

// The command (after before, untimed) against the replay of the SQL it ran, pair by pair.
Command measure(const char *what, const bench::BareConnection &bare, const std::function<void()> &before,
                const std::function<void()> &command)
{
    before();
    const bench::RecordedSql ran = bench::record(command);
    bench::Replay replay(bare, ran.expanded);
    std::vector<double> program, floor;
    bench::inPairs(
        pairs,
        [&] {
            before();
            program.push_back(milliseconds(command));
        },
        [&] { floor.push_back(milliseconds([&] { replay.run(); })); });
    return {what, bench::pairUp(program, floor), bench::shownSql(ran.expanded)};
}

std::vector<Command> runOne(long long count)
{
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(QStringLiteral("videotietokanta.mdb"));
    QElapsedTimer timer;
    timer.start();
    bench::buildSyntheticCatalogue(path, int(count));
    const double writeSeconds = timer.elapsed() / 1000.0;

    auto opened = catalogue::CatalogueStore::open(path);
    if (!opened.ok())
        bench::die(catalogue::describe(opened.error()));
    testing::FakeDesktop desktop;
    main_window::Form1 form1(std::move(opened.value()), desktop);
    form1.show();
    form1.start();
    bench::BareConnection bare(path);
    auto *etsi = form1.findChild<QPushButton *>(QStringLiteral("Command3"));
    auto *seuraava = form1.findChild<QPushButton *>(QStringLiteral("Command5"));
    auto *first = form1.findChild<QWidget *>(QStringLiteral("Data1"))->findChild<QToolButton *>(
        QStringLiteral("ensimmainen"));
    auto search = [&](const QString &text) {
        desktop.inputAnswers = {text};
        etsi->click();
    };
    auto atFirstFilm = [&] {
        first->click();
        desktop.clear();
    };

    std::vector<Command> commands;
    auto report = [&](Command command, bool expectFound) {
        if (desktop.callsOf(testing::DesktopCall::Message).isEmpty() != expectFound)
            bench::die(QStringLiteral("%1: unexpected result").arg(QString::fromUtf8(command.what)));
        commands.push_back(std::move(command));
    };
    report(measure("search, hit in the middle (title)", bare, atFirstFilm, [&] { search(titleOf(count / 2)); }), true);
    report(measure("search, hit at the last film (title)", bare, atFirstFilm, [&] { search(titleOf(count)); }), true);
    report(measure("search, miss (title)", bare, atFirstFilm, [&] { search(QStringLiteral("Ei tällaista")); }), false);
    form1.findChild<QAction *>(QStringLiteral("ohjaaja"))->trigger();
    report(measure("search, hit (director)", bare, atFirstFilm,
                   [&] { search(QStringLiteral("Ohjaaja %1").arg(count / 2 % 997)); }),
           true);
    // The actor chain: four finds, one for each actor field.
    form1.findChild<QAction *>(QStringLiteral("näyttelijä"))->trigger();
    report(measure("search, miss in all four actor fields", bare, atFirstFilm,
                   [&] { search(QStringLiteral("Ei ketään")); }),
           false);
    // Find next over a value that 1 film in 70 shares: from the first film
    // each press goes to the next one.
    form1.findChild<QAction *>(QStringLiteral("valmistumisvuosi"))->trigger();
    atFirstFilm();
    search(QStringLiteral("1951"));
    report(measure("find next, hit 70 films on (year)", bare, [&] { desktop.clear(); }, [&] { seuraava->click(); }),
           true);
    form1.hide();

    std::printf("\n%lld films (written in %.1f s)\n", count, writeSeconds);
    std::printf("  %-40s %-26s %-26s %s\n", "command", "window (ms)", "floor (ms)", "ratio per pair");
    for (const Command &c : commands) {
        std::printf("  %-40s %-26s %-26s %s\n", c.what, qPrintable(bench::shown(c.figures.program, 1, 3)),
                    qPrintable(bench::shown(c.figures.floor, 1, 3)), qPrintable(bench::shown(c.figures.ratio, 1, 1)));
    }
    std::fflush(stdout);
    return commands;
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    std::vector<long long> counts{1000, 100000, 1000000};
    if (argc > 1) {
        counts.clear();
        for (int i = 1; i < argc; ++i)
            counts.push_back(QByteArray(argv[i]).toLongLong());
    }
    bench::traceEveryConnection();
    std::printf("Window: the command through Form1, min / median / max of %d runs. Floor: the SQL the command\n"
                "ran (listed below), prepared once on a bare SQLite connection; ratio = window / floor of each\n"
                "pair.\n",
                pairs);
    std::map<long long, std::vector<Command>> all;
    for (long long count : counts)
        all[count] = runOne(count);

    const long long small = counts.front(), large = counts.back();
    std::printf("\nFloor statements at %lld films (values as bound):\n", large);
    for (const Command &c : all[large]) {
        std::printf("  %s\n", c.what);
        for (const QString &sql : c.sql)
            std::printf("    %s\n", qPrintable(sql));
    }
    std::printf("\nGrowth from %lld to %lld films (window median at %lld / at %lld), target <= %.1fx\n", small,
                large, large, small, growthTarget);
    int missed = 0;
    for (size_t i = 0; i < all[large].size(); ++i) {
        const double growth = all[large][i].figures.program.median / all[small][i].figures.program.median;
        missed += growth <= growthTarget ? 0 : 1;
        std::printf("  %-40s %6.2f   %s\n", all[large][i].what, growth, growth <= growthTarget ? "met" : "MISSED");
    }
    std::printf("Verdict: %s\n", missed == 0 ? "every command within its target"
                                             : qPrintable(QStringLiteral("%1 command(s) outside the target").arg(missed)));
    return 0;
}
