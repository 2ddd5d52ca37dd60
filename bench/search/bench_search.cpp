// How long the search and find-next commands take on catalogues of 1,000,
// 100,000 and 1,000,000 films: each catalogue is the benchmarks' synthetic
// one (films "Elokuva <n>"), a main window is opened over it
// with a scripted desktop, and the Etsi and Seuraava buttons are pressed as
// the user presses them. A search that finds nothing must not read the whole
// catalogue, so its time should hardly grow with the catalogue.
//
// Usage: bench_search [films ...]   (default 1000 100000 1000000)

#include "catalogue_store.h"
#include "fake_desktop.h"
#include "form1.h"
#include "synthetic_catalogue.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int repetitions = 12;

QString titleOf(long long number)
{
    return QStringLiteral("Elokuva %1").arg(number);
}

struct Figures {
    double medianMs, worstMs;
};

Figures measure(const std::function<void()> &before, const std::function<void()> &command)
{
    std::vector<double> times;
    for (int i = 0; i < repetitions; ++i) {
        before();
        QElapsedTimer timer;
        timer.start();
        command();
        times.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::sort(times.begin(), times.end());
    return {times[times.size() / 2], times.back()};
}

void runOne(long long count)
{
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(QStringLiteral("videotietokanta.mdb"));
    QElapsedTimer timer;
    timer.start();
    bench::buildSyntheticCatalogue(path, int(count));
    const double writeSeconds = timer.elapsed() / 1000.0;

    auto opened = catalogue::CatalogueStore::open(path);
    if (!opened.ok()) {
        std::printf("%lld films: %s\n", count, qPrintable(catalogue::describe(opened.error())));
        return;
    }
    testing::FakeDesktop desktop;
    main_window::Form1 form1(std::move(opened.value()), desktop);
    form1.show();
    form1.start();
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

    std::printf("%lld films (written in %.1f s)\n", count, writeSeconds);
    auto report = [&](const char *what, const Figures &f, bool expectFound) {
        const bool found = desktop.callsOf(testing::DesktopCall::Message).isEmpty();
        std::printf("  %-44s median %8.3f ms  worst %8.3f ms  %s\n", what, f.medianMs, f.worstMs,
                    found == expectFound ? "" : "(UNEXPECTED RESULT)");
    };
    report("search, hit in the middle (title)", measure(atFirstFilm, [&] { search(titleOf(count / 2)); }), true);
    report("search, hit at the last film (title)", measure(atFirstFilm, [&] { search(titleOf(count)); }), true);
    report("search, miss (title)", measure(atFirstFilm, [&] { search(QStringLiteral("Ei tällaista")); }), false);
    form1.findChild<QAction *>(QStringLiteral("ohjaaja"))->trigger();
    report("search, hit (director)",
           measure(atFirstFilm, [&] { search(QStringLiteral("Ohjaaja %1").arg(count / 2 % 997)); }), true);
    // The actor chain: four finds, one for each actor field.
    form1.findChild<QAction *>(QStringLiteral("näyttelijä"))->trigger();
    report("search, miss in all four actor fields",
           measure(atFirstFilm, [&] { search(QStringLiteral("Ei ketään")); }), false);
    // Find next over a value that 1 film in 70 shares: from the first film
    // each press goes to the next one.
    form1.findChild<QAction *>(QStringLiteral("valmistumisvuosi"))->trigger();
    atFirstFilm();
    search(QStringLiteral("1951"));
    report("find next, hit 70 films on (year)", measure([&] { desktop.clear(); }, [&] { seuraava->click(); }), true);
    form1.hide();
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
    for (long long count : counts)
        runOne(count);
    return 0;
}
