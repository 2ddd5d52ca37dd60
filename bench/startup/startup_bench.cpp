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
// The same again with the reminder of late loans due and not due (no backup
// in either), every 100th film on loan and late, as a collection of a
// million lent freely would have it: the start-up to the first film painted,
// when the note shows, and the keystrokes typed in the second after the film
// is painted, as the reminder counts the late loans on the window's thread.
// The program's settings are the bench's own, in its folder.
//
// Usage: startup_bench [folder] [films] [runs]   (defaults: a temporary
// folder, 1000000 films, 11 runs of each)

#include "automatic_backup.h"
#include "catalogue_schema.h"
#include "catalogue_store.h"
#include "daily_backup.h"
#include "fake_desktop.h"
#include "form1.h"
#include "loan_settings.h"
#include "synthetic_catalogue.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLineEdit>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <sqlite3.h>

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
    double noteMs = 0;        // from the start to the reminder's note shown
    std::vector<double> keystrokesUs; // typed while the copy ran (or as many with none)
};

// What a start meets besides the catalogue.
struct Due {
    bool backup = false;
    bool reminder = false;
    bool typeAtOnce = false; // typing from the first film painted (the reminder's pairs), not from the copy's start
};

// Every 100th film lent 31 to 120 days ago, unless the catalogue has its loans already.
void lendEveryHundredth(const QString &catalogue)
{
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(catalogue.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        bench::die(QStringLiteral("cannot open %1").arg(catalogue));
    catalogue::registerFunctions(db);
    const char *lend = "UPDATE VideoTietokanta SET Lainassa = 'Lainaaja ' || (filmikortisto_id % 500), "
                       "\"Päivämäärä\" = strftime('%d.%m.%Y', 'now', '-' || (31 + filmikortisto_id % 90) || ' days') "
                       "WHERE filmikortisto_id % 100 = 0 AND trim(coalesce(Lainassa, '')) = ''";
    char *message = nullptr;
    if (sqlite3_exec(db, lend, nullptr, nullptr, &message) != SQLITE_OK)
        bench::die(QString::fromUtf8(message));
    sqlite3_close(db);
}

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

Run startOnce(const QString &catalogue, const QString &backups, Due due, int typingMs)
{
    const bool withBackup = due.backup;
    if (withBackup)
        QDir(backups).removeRecursively();
    // Shown today already, the reminder only reads the settings.
    loans::setLastReminded(due.reminder ? QDate() : QDate::currentDate());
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
    window.remindOfLateLoans();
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

    if (due.typeAtOnce) {
        // Typing at once, as the reminder counts; then the note it shows.
        title->setFocus();
        QElapsedTimer key, typing;
        typing.start();
        for (int i = 0; typing.elapsed() < typingMs; ++i) {
            key.start();
            QTest::keyClick(title, i % 2 ? Qt::Key_Backspace : Qt::Key_X);
            run.keystrokesUs.push_back(key.nsecsElapsed() / 1000.0);
            // What comes between two keys, as the event loop runs between a user's keystrokes.
            QCoreApplication::processEvents();
            if (!run.noteMs && window.lateLoansNote())
                run.noteMs = clock.nsecsElapsed() / 1e6;
        }
        while (due.reminder && !window.lateLoansNote() && clock.elapsed() < 60'000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        if (due.reminder != bool(window.lateLoansNote()))
            bench::die(due.reminder ? QStringLiteral("the reminder showed no note")
                                    : QStringLiteral("a note showed with no reminder due"));
        if (due.reminder && !run.noteMs)
            run.noteMs = clock.nsecsElapsed() / 1e6;
        if (!desktop.calls.isEmpty())
            bench::die(QStringLiteral("the window showed a message: ") + desktop.calls.first().text);
        window.hide();
        return run;
    }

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
    QTemporaryDir temporary;
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : temporary.path();
    // The reminder's day and the window's place go to settings of the bench's own.
    qputenv("XDG_CONFIG_HOME", QDir(folder).filePath(QStringLiteral("asetukset")).toLocal8Bit());
    QApplication application(argc, argv);
    const int films = argc > 2 ? QByteArray(argv[2]).toInt() : 1000000;
    const int runs = argc > 3 ? QByteArray(argv[3]).toInt() : 11;
    QDir().mkpath(folder);
    const QString catalogue = QDir(folder).filePath(QStringLiteral("videotietokanta.mdb"));
    const QString backups = QDir(folder).filePath(QStringLiteral("varmuuskopiot"));
    if (!QFile::exists(catalogue))
        bench::buildSyntheticCatalogue(catalogue, films);
    lendEveryHundredth(catalogue);
    constexpr int typingMs = 3000;
    constexpr int typingWhileCountingMs = 1000;

    startOnce(catalogue, backups, {false, false}, 0); // warm-up
    startOnce(catalogue, backups, {true, false}, 0);
    QDir(backups).removeRecursively();
    std::vector<double> without, with, copies, keysWithout, keysWith, backupStarts;
    for (int i = 0; i < runs; ++i) {
        // Which goes first alternates from pair to pair.
        for (const bool withBackup : {i % 2 == 0, i % 2 != 0}) {
            const Run run = startOnce(catalogue, backups, {withBackup, false}, typingMs);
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

    startOnce(catalogue, backups, {false, true, true}, 0); // warm-up
    std::vector<double> remindless, reminded, notes, keysRemindless, keysReminded;
    for (int i = 0; i < runs; ++i) {
        // Which goes first alternates from pair to pair.
        for (const bool reminder : {i % 2 == 0, i % 2 != 0}) {
            const Run run = startOnce(catalogue, backups, {false, reminder, true}, typingWhileCountingMs);
            (reminder ? reminded : remindless).push_back(run.startupMs);
            auto &keys = reminder ? keysReminded : keysRemindless;
            keys.insert(keys.end(), run.keystrokesUs.begin(), run.keystrokesUs.end());
            if (reminder)
                notes.push_back(run.noteMs);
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
    std::printf("\nwith 1 film in 100 on loan and late (%d loans)\n", films / 100);
    std::printf("%24s %12s %12s %12s\n", "", "median", "min", "max");
    row("no reminder due", remindless);
    row("the reminder due", reminded);
    row("its note shown", notes);
    const double reminderChange = (median(reminded) / median(remindless) - 1) * 100;
    std::printf("start-up with the reminder due: %+.1f%% of the median without; target at most +5%%: %s\n",
                reminderChange, reminderChange <= 5 ? "met" : "missed");
    std::printf("keystroke in the title box in the %d s after the film is painted: median %.1f µs, p99 %.1f µs, "
                "max %.1f µs with the reminder counting; %.1f µs, %.1f µs, %.1f µs without\n",
                typingWhileCountingMs / 1000, median(keysReminded), percentile99(keysReminded),
                *std::max_element(keysReminded.begin(), keysReminded.end()), median(keysRemindless),
                percentile99(keysRemindless), *std::max_element(keysRemindless.begin(), keysRemindless.end()));
    return 0;
}
