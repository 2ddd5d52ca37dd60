// What one keystroke in the title box costs at different catalogue sizes: the
// whole change handler, which re-reads the film count from the file, writes it
// into the counter and copies the title to the record card. Prints, for
// 1,000, 100,000 and 1,000,000 films, the keystroke (a key press through Qt's
// event delivery, as the user types) beside its floor, and the handler alone.
//
// The floor is a bare Qt window doing the same work: a line edit whose change
// runs the SQL one keystroke ran in the program (recorded once: the count
// read), prepared once on a bare SQLite connection, and sets two labels, the
// counter and the card's copy. Keystrokes go to the window and the floor pair
// by pair; each prints min / median / p99 / max and the ratio of each pair.
//
// Usage: keystroke_bench [folder]   (the catalogues are built there, or in a
// temporary folder)

#include "fake_desktop.h"
#include "form1.h"
#include "paired_figures.h"
#include "sql_recording.h"
#include "synthetic_catalogue.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr double keystrokeTargetUs = 1000;
constexpr double growthTarget = 2.0;

double percentile99(std::vector<double> samples)
{
    std::sort(samples.begin(), samples.end());
    return samples[samples.size() * 99 / 100];
}

void typeOne(QLineEdit *box, int i)
{
    QTest::keyClick(box, i % 2 ? Qt::Key_Backspace : Qt::Key_X);
}

double microseconds(const std::function<void()> &work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return timer.nsecsElapsed() / 1000.0;
}

// The same text changes without Qt's key handling: the handler's own share.
std::vector<double> timeHandler(main_window::Form1 &window, int count)
{
    auto *title = window.findChild<QLineEdit *>(QStringLiteral("Text1"));
    const QString base = title->text();
    std::vector<double> samples;
    for (int i = 0; i < count; ++i)
        samples.push_back(microseconds([&] { title->setText(i % 2 ? base : base + QLatin1Char('x')); }));
    return samples;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    QTemporaryDir temporary;
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : temporary.path();
    QDir().mkpath(folder);

    bench::traceEveryConnection();
    std::printf("keystroke in the title box (count re-read + counter + card copy) against a bare Qt window\n"
                "doing the same (the recorded SQL, two labels); times in µs, min / median / max and p99;\n"
                "ratio = window / floor of each pair\n");
    double firstMedian = 0;
    bool met = true;
    QStringList floorSql;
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
        auto *title = window.findChild<QLineEdit *>(QStringLiteral("Text1"));
        title->setFocus();
        for (int i = 0; i < 200; ++i) // warm up
            typeOne(title, i);
        const bench::RecordedSql ran = bench::record([&] { typeOne(title, 0); });
        typeOne(title, 1);
        floorSql = bench::shownSql(ran.expanded);

        bench::BareConnection bare(path);
        bench::Replay replay(bare, ran.expanded);
        QWidget floor;
        auto *box = new QLineEdit(&floor);
        auto *counter = new QLabel(&floor);
        auto *card = new QLabel(&floor);
        auto *layout = new QVBoxLayout(&floor);
        for (QWidget *widget : {static_cast<QWidget *>(box), static_cast<QWidget *>(counter), static_cast<QWidget *>(card)})
            layout->addWidget(widget);
        QObject::connect(box, &QLineEdit::textChanged, card, [&](const QString &text) {
            replay.run();
            counter->setText(QString::number(films));
            card->setText(text);
        });
        floor.show();
        box->setFocus();

        std::vector<double> program, bareKeys;
        for (int i = 0; i < 2000; ++i) {
            // Each keystroke types or erases, so the two sides take turns going first in pairs of two.
            if (i % 4 < 2) {
                program.push_back(microseconds([&] { typeOne(title, i); }));
                bareKeys.push_back(microseconds([&] { typeOne(box, i); }));
            } else {
                bareKeys.push_back(microseconds([&] { typeOne(box, i); }));
                program.push_back(microseconds([&] { typeOne(title, i); }));
            }
        }
        const bench::Paired key = bench::pairUp(program, bareKeys);
        const bench::Spread handler = bench::spreadOf(timeHandler(window, 2000));
        if (firstMedian == 0)
            firstMedian = key.program.median;
        const double growth = key.program.median / firstMedian;
        met = met && key.program.median < keystrokeTargetUs && growth <= growthTarget;
        std::printf("\n%d films\n", films);
        std::printf("  keystroke  window %s (p99 %.1f)   floor %s (p99 %.1f)   ratio per pair %s\n",
                    qPrintable(bench::shown(key.program, 1, 1)), percentile99(program),
                    qPrintable(bench::shown(key.floor, 1, 1)), percentile99(bareKeys),
                    qPrintable(bench::shown(key.ratio, 1, 2)));
        std::printf("  handler alone (setText) %s   growth of the keystroke against 1000 films %.2fx\n",
                    qPrintable(bench::shown(handler, 1, 1)), growth);
        if (!desktop.calls.isEmpty())
            bench::die(QStringLiteral("the window showed a message: ") + desktop.calls.first().text);
        window.hide();
    }
    std::printf("\nFloor statements (what one keystroke ran):\n");
    for (const QString &sql : floorSql)
        std::printf("    %s\n", qPrintable(sql));
    std::printf("Verdict against the targets (under %.0f µs per keystroke, growth within %.0fx): %s\n",
                keystrokeTargetUs, growthTarget, met ? "met" : "MISSED");
    return 0;
}
