// The backup thread; see automatic_backup.h.

#include "automatic_backup.h"
#include "backup_files.h"
#include "daily_backup.h"

#include <store_error.h>

#include <QDate>
#include <QDateTime>
#include <QDir>

#include <condition_variable>
#include <cstdio>
#include <mutex>

#include <sys/resource.h>
#include <unistd.h>

namespace backups {
namespace {

constexpr int backgroundNice = 10;

void logToStandardError(const QString &line)
{
    std::fputs((QStringLiteral("filmikortisto: ") + line + QLatin1Char('\n')).toUtf8().constData(), stderr);
}

// The copy is background work: it yields the processor to the window. Only
// lowered, not idle: a step holds the catalogue's read lock, and a thread
// starved while it holds it would keep the window's next write waiting.
void lowerPriority()
{
    setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), backgroundNice);
}

void runBackup(const std::stop_token &stop, const QString &cataloguePath, const QString &folder,
               const AutomaticBackup::Log &log, std::chrono::milliseconds delay, const BackupFailureNotes &notes)
{
    lowerPriority();
    // Waits out the delay, or until the program ends.
    std::mutex mutex;
    std::condition_variable_any wake;
    std::unique_lock lock(mutex);
    if (wake.wait_for(lock, stop, delay, [] { return false; }) || stop.stop_requested())
        return;
    lock.unlock();
    auto made = makeDailyBackup(cataloguePath, folder, QDate::currentDate(), [&stop] { return stop.stop_requested(); });
    if (made && !made.value().versionsKept.isEmpty()) {
        QString reason = made.value().versionsKept;
        reason.replace(QLatin1Char('\r'), QLatin1Char(' '));
        log(QStringLiteral("Kortiston %1 vanhoja elokuvien versioita ei voitu poistaa: %2 Ne poistetaan seuraavan "
                           "varmuuskopion yhteydessä.")
                .arg(QDir::toNativeSeparators(cataloguePath), reason));
    }
    if (made && made.value().outcome != DailyBackup::Outcome::NoCatalogue)
        notes.noteSuccess(cataloguePath);
    if (made || stop.stop_requested())
        return;
    QString reason = catalogue::describe(made.error());
    reason.replace(QLatin1Char('\r'), QLatin1Char(' '));
    notes.noteFailure(cataloguePath, reason, QDateTime::currentDateTime());
    log(QStringLiteral("Kortistosta %1 ei voitu tehdä varmuuskopiota kansioon %2: %3 "
                       "Varmuuskopiota yritetään uudelleen, kun ohjelma seuraavan kerran käynnistetään.")
            .arg(QDir::toNativeSeparators(cataloguePath), QDir::toNativeSeparators(folder), reason));
}

} // namespace

AutomaticBackup::AutomaticBackup(const QString &cataloguePath, const QString &folder, Log log,
                                 std::chrono::milliseconds delay, BackupFailureNotes notes)
    : thread_(runBackup, cataloguePath, folder, std::move(log), delay, std::move(notes))
{
}

AutomaticBackup::AutomaticBackup(const QString &cataloguePath)
    : AutomaticBackup(cataloguePath, backupFolder(), logToStandardError, programDelay, BackupFailureNotes::programs())
{
}

// The thread is asked to stop and joined: a copy under way ends at its next step.
AutomaticBackup::~AutomaticBackup() = default;

void AutomaticBackup::wait()
{
    if (thread_.joinable())
        thread_.join();
}

} // namespace backups
