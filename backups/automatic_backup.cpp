// The backup thread; see automatic_backup.h.

#include "automatic_backup.h"
#include "backup_files.h"
#include "daily_backup.h"

#include <store_error.h>

#include <QDate>
#include <QDir>

#include <cstdio>

namespace backups {
namespace {

void logToStandardError(const QString &line)
{
    std::fputs((QStringLiteral("filmikortisto: ") + line + QLatin1Char('\n')).toUtf8().constData(), stderr);
}

void runBackup(const std::stop_token &stop, const QString &cataloguePath, const QString &folder,
               const AutomaticBackup::Log &log)
{
    auto made = makeDailyBackup(cataloguePath, folder, QDate::currentDate(), [&stop] { return stop.stop_requested(); });
    if (made || stop.stop_requested())
        return;
    QString reason = catalogue::describe(made.error());
    reason.replace(QLatin1Char('\r'), QLatin1Char(' '));
    log(QStringLiteral("Luettelosta %1 ei voitu tehdä varmuuskopiota kansioon %2: %3 "
                       "Varmuuskopiota yritetään uudelleen, kun ohjelma seuraavan kerran käynnistetään.")
            .arg(QDir::toNativeSeparators(cataloguePath), QDir::toNativeSeparators(folder), reason));
}

} // namespace

AutomaticBackup::AutomaticBackup(const QString &cataloguePath, const QString &folder, Log log)
    : thread_(runBackup, cataloguePath, folder, std::move(log))
{
}

AutomaticBackup::AutomaticBackup(const QString &cataloguePath)
    : AutomaticBackup(cataloguePath, backupFolder(), logToStandardError)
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
