// Start-up with and without the daily backup: from opening the catalogue to
// the first film painted in the title box, at 1,000,000 films (or the size
// given), each run either with a backup due (the backup folder emptied first,
// so the copy starts right after the window shows its film) or with none; and
// the copy on its own. Then the keystrokes typed into the title box for three
// seconds from the moment the copy begins (as the program waits before it),
// while it runs, against the same typing with no copy. After one warm-up run of each, the runs go in pairs
// (which of the two goes first alternates), each begun after half a second
// of quiet, so that the file cache and the machine treat both alike.
//
// Usage: startup_bench [folder] [films] [runs]   (defaults: a temporary
// folder, 1000000 films, 11 runs of each)

#include "automatic_backup.h"
#include "catalogue_store.h"
#include "daily_backup.h"
#include "fake_desktop.h"
#include "form1.h"
#include "synthetic_catalogue.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <vector>

#include <unistd.h>

namespace {

// Notes the first paint of a box that shows a text.
class FirstPaint : public QObject {
public:
    explicit FirstPaint(QLineEdit *box) : box_(box) { box->installEventFilter(this); }
    bool seen() const { return seen_; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == box_ && event->type() == QEvent::Paint && !box_->text().isEmpty())
            seen_ = true;
        return false;
    }

private:
    QLineEdit *box_;
    bool seen_ = false;
};

constexpr int settleMs = 500;

struct Run {
    double startupMs = 0;
    double backupStartUs = 0; // what starting the backup took on the window's thread
    std::vector<double> keystrokesUs; // typed while the copy ran (or as many with none)
};

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

double percentile99(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() * 99 / 100];
}

Run startOnce(const QString &catalogue, const QString &backups, bool withBackup, int typingMs)
{
    if (withBackup)
        QDir(backups).removeRecursively();
    // Each run starts from a quiet machine: the copies written before (and
    // their removal) flushed to the disk first.
    ::sync();
    QThread::msleep(settleMs);
    Run run;
    QElapsedTimer clock;
    clock.start();
    auto opened = catalogue::CatalogueStore::open(catalogue);
    if (!opened.ok())
        bench::die(catalogue::describe(opened.error()));
    testing::FakeDesktop desktop;
    main_window::Form1 window(std::move(opened.value()), desktop);
    auto *title = window.findChild<QLineEdit *>(QStringLiteral("Text1"));
    FirstPaint painted(title);
    window.showMaximized();
    window.start();
    // As the program does: the backup starts once the window shows its film.
    std::atomic<bool> failed = false;
    std::optional<backups::AutomaticBackup> backup;
    QElapsedTimer starting;
    starting.start();
    if (withBackup)
        backup.emplace(
            catalogue, backups,
            [&failed](const QString &line) {
                std::fprintf(stderr, "%s\n", qPrintable(line));
                failed = true;
            },
            backups::AutomaticBackup::programDelay, backups::BackupFailureNotes(backups + QStringLiteral(".ini")));
    run.backupStartUs = withBackup ? starting.nsecsElapsed() / 1000.0 : 0;
    while (!painted.seen())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    run.startupMs = clock.nsecsElapsed() / 1e6;

    // Typing from the moment the copy begins, for a while, in both kinds of run.
    title->setFocus();
    while (clock.elapsed() < backups::AutomaticBackup::programDelay.count())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QElapsedTimer key, typing;
    typing.start();
    for (int i = 0; typing.elapsed() < typingMs; ++i) {
        key.start();
        QTest::keyClick(title, i % 2 ? Qt::Key_Backspace : Qt::Key_X);
        run.keystrokesUs.push_back(key.nsecsElapsed() / 1000.0);
    }
    if (backup) {
        backup->wait();
        if (failed || QDir(backups).entryList(QDir::Files).size() != 1)
            bench::die(QStringLiteral("the backup was not made"));
    }
    if (!desktop.calls.isEmpty())
        bench::die(QStringLiteral("the window showed a message: ") + desktop.calls.first().text);
    window.hide();
    return run;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    QTemporaryDir temporary;
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : temporary.path();
    const int films = argc > 2 ? QByteArray(argv[2]).toInt() : 1000000;
    const int runs = argc > 3 ? QByteArray(argv[3]).toInt() : 11;
    QDir().mkpath(folder);
    const QString catalogue = QDir(folder).filePath(QStringLiteral("videotietokanta.mdb"));
    const QString backups = QDir(folder).filePath(QStringLiteral("varmuuskopiot"));
    if (!QFile::exists(catalogue))
        bench::buildSyntheticCatalogue(catalogue, films);
    constexpr int typingMs = 3000;

    startOnce(catalogue, backups, false, 0); // warm-up
    startOnce(catalogue, backups, true, 0);
    QDir(backups).removeRecursively();
    std::vector<double> without, with, copies, keysWithout, keysWith, backupStarts;
    for (int i = 0; i < runs; ++i) {
        // Which goes first alternates from pair to pair.
        for (const bool withBackup : {i % 2 == 0, i % 2 != 0}) {
            const Run run = startOnce(catalogue, backups, withBackup, typingMs);
            (withBackup ? with : without).push_back(run.startupMs);
            auto &keys = withBackup ? keysWith : keysWithout;
            keys.insert(keys.end(), run.keystrokesUs.begin(), run.keystrokesUs.end());
            if (withBackup) {
                backupStarts.push_back(run.backupStartUs);
                // The copy on its own, with nothing beside it.
                QDir(backups).removeRecursively();
                QElapsedTimer copy;
                copy.start();
                if (!backups::makeDailyBackup(catalogue, backups, QDate::currentDate()))
                    bench::die(QStringLiteral("the backup was not made"));
                copies.push_back(copy.nsecsElapsed() / 1e6);
            }
        }
    }

    std::printf("start-up to the first film painted, %d films (%.0f MB), %d runs each\n", films,
                QFileInfo(catalogue).size() / 1e6, runs);
    std::printf("%24s %12s %12s %12s\n", "", "median", "min", "max");
    auto row = [](const char *name, const std::vector<double> &values) {
        std::printf("%24s %9.1f ms %9.1f ms %9.1f ms\n", name, median(values),
                    *std::min_element(values.begin(), values.end()), *std::max_element(values.begin(), values.end()));
    };
    row("without a backup", without);
    row("with a backup due", with);
    row("the backup on its own", copies);
    std::printf("starting the backup on the window's thread: median %.1f µs, max %.1f µs\n", median(backupStarts),
                *std::max_element(backupStarts.begin(), backupStarts.end()));
    const double change = (median(with) / median(without) - 1) * 100;
    std::printf("start-up with a backup due: %+.1f%% of the median without; target at most +5%%: %s\n", change,
                change <= 5 ? "met" : "missed");
    std::printf("keystroke in the title box in the %d s from the copy's start: median %.1f µs, p99 %.1f µs with "
                "the backup; %.1f µs, %.1f µs without\n",
                typingMs / 1000,
                median(keysWith), percentile99(keysWith), median(keysWithout), percentile99(keysWithout));
    return 0;
}
