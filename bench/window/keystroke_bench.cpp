// What one keystroke in the title box costs at different catalogue sizes: the
// whole change handler, which re-reads the film count from the file, writes it
// into the counter and copies the title to the record card. Prints, for
// 1,000, 100,000 and 1,000,000 films, the median and the 99th percentile of
// the keystroke (a key press through Qt's event delivery, as the user types)
// and of the handler alone, and their growth against 1,000 films.
//
// Usage: keystroke_bench [folder]   (the catalogues are built there, or in a
// temporary folder)

#include "fake_desktop.h"
#include "form1.h"
#include "synthetic_catalogue.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

struct Figures {
    double medianUs;
    double p99Us;
};

Figures summarise(std::vector<double> samples)
{
    std::sort(samples.begin(), samples.end());
    return {samples[samples.size() / 2], samples[samples.size() * 99 / 100]};
}

Figures timeKeystrokes(main_window::Form1 &window, int count)
{
    auto *title = window.findChild<QLineEdit *>(QStringLiteral("Text1"));
    title->setFocus();
    std::vector<double> samples;
    QElapsedTimer timer;
    for (int i = 0; i < count; ++i) {
        const bool erase = i % 2;
        timer.start();
        if (erase)
            QTest::keyClick(title, Qt::Key_Backspace);
        else
            QTest::keyClick(title, Qt::Key_X);
        samples.push_back(timer.nsecsElapsed() / 1000.0);
    }
    return summarise(samples);
}

// The same text changes without Qt's key handling: the handler's own share.
Figures timeHandler(main_window::Form1 &window, int count)
{
    auto *title = window.findChild<QLineEdit *>(QStringLiteral("Text1"));
    const QString base = title->text();
    std::vector<double> samples;
    QElapsedTimer timer;
    for (int i = 0; i < count; ++i) {
        timer.start();
        title->setText(i % 2 ? base : base + QLatin1Char('x'));
        samples.push_back(timer.nsecsElapsed() / 1000.0);
    }
    return summarise(samples);
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    QTemporaryDir temporary;
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : temporary.path();
    QDir().mkpath(folder);

    std::printf("keystroke in the title box (count re-read + counter + card copy)\n");
    std::printf("%10s %14s %14s %14s %14s %10s\n", "films", "key median", "key p99", "handler med.", "handler p99",
                "growth");
    double firstMedian = 0;
    for (int films : {1000, 100000, 1000000}) {
        // The count is read from videotietokanta.mdb beside the catalogue.
        const QString sizeFolder = QDir(folder).filePath(QStringLiteral("%1").arg(films));
        QDir().mkpath(sizeFolder);
        const QString path = QDir(sizeFolder).filePath(QStringLiteral("videotietokanta.mdb"));
        if (!QFile::exists(path))
            bench::buildSyntheticCatalogue(path, films);
        auto opened = catalogue::CatalogueStore::open(path);
        if (!opened.ok())
            bench::die(catalogue::describe(opened.error()));
        testing::FakeDesktop desktop;
        main_window::Form1 window(std::move(opened.value()), desktop);
        window.show();
        window.start();
        timeKeystrokes(window, 200); // warm up
        const Figures key = timeKeystrokes(window, 2000);
        const Figures handler = timeHandler(window, 2000);
        if (firstMedian == 0)
            firstMedian = key.medianUs;
        std::printf("%10d %12.1f µs %12.1f µs %12.1f µs %12.1f µs %9.2fx\n", films, key.medianUs, key.p99Us,
                    handler.medianUs, handler.p99Us, key.medianUs / firstMedian);
        if (!desktop.calls.isEmpty())
            bench::die(QStringLiteral("the window showed a message: ") + desktop.calls.first().text);
        window.hide();
    }
    std::printf("targets: under 1000 µs per keystroke, growth within 2x\n");
    return 0;
}
