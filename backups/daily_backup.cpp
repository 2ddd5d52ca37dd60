// The daily backup's decisions: whether a copy is due, the copy, the rotation.

#include "daily_backup.h"
#include "backup_files.h"
#include "backup_rotation.h"
#include "online_copy.h"

#include <catalogue_schema.h>
#include <derived_check.h>
#include <film_versions.h>
#include <sqlite_support.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <algorithm>
#include <optional>

namespace backups {

using catalogue::StoreError;

namespace {

// File times advance by the system's clock tick; a time read less than this
// after the last write could be shared by a write that follows at once.
constexpr int clockTickMs = 100;

// A file time further ahead than this was not written by a write going on
// now, but with the clock ahead (or by another machine's clock).
constexpr int futureTimeMs = 2000;

// The catalogue's modification time, read once it lies a clock tick in the
// past: a write after the copy then always gives the file another time. A
// time in the future is taken as it is: a write today gives the file
// another time too, and waiting for it would stop every backup until then.
std::optional<QDateTime> settledModificationTime(const QString &path, const std::function<bool()> &stopRequested)
{
    for (;;) {
        const QDateTime modified = QFileInfo(path).lastModified();
        const QDateTime now = QDateTime::currentDateTime();
        if (now >= modified.addMSecs(clockTickMs) || modified > now.addMSecs(futureTimeMs))
            return modified;
        if (stopRequested && stopRequested())
            return std::nullopt;
        QThread::msleep(clockTickMs / 4);
    }
}

// Lets go of the films' earlier versions that their rule no longer keeps,
// through a connection of its own that writes nothing else.
catalogue::Result<qint64> pruneVersions(const QString &path)
{
    auto db = catalogue::sql::Connection::open(path, SQLITE_OPEN_READWRITE);
    if (!db)
        return db.error();
    return catalogue::pruneFilmVersions(db.value(), QDateTime::currentDateTimeUtc());
}

// The copy's check: SQLite's integrity check and the derived data against
// the films. A damaged copy is the catalogue's damage, and is reported so.
catalogue::Status checkCopy(const QString &copy, const QString &cataloguePath)
{
    auto opened = catalogue::sql::Connection::open(copy, SQLITE_OPEN_READONLY);
    if (!opened)
        return opened.error();
    catalogue::registerFunctions(opened.value().handle());
    auto problems = catalogue::copyProblems(opened.value());
    if (!problems)
        return catalogue::aboutFile(QFileInfo(cataloguePath).absoluteFilePath(), problems.error());
    if (problems.value().isEmpty())
        return {};
    StoreError damaged{StoreError::Kind::Corrupt, cataloguePath, 0,
                       QStringLiteral("Varmuuskopion tarkistus löysi kortistosta vikoja: %1 Tarkista kortisto komennolla "
                                      "filmikortisto-tyokalu tarkista.")
                           .arg(problems.value().join(QLatin1Char(' ')))};
    damaged.action = StoreError::Action::Reading;
    return damaged;
}

// The day's backup; at once (asked for by the user) even when one was made
// today already, which the new one replaces, or the catalogue is unchanged.
catalogue::Result<DailyBackup> makeBackup(const QString &cataloguePath, const QString &folder, QDate today,
                                          const std::function<bool()> &stopRequested, bool atOnce)
{
    DailyBackup result;
    const QFileInfo catalogue(cataloguePath);
    if (!catalogue.isFile() || catalogue.size() == 0) {
        result.outcome = DailyBackup::Outcome::NoCatalogue;
        return result;
    }
    if (!QDir().mkpath(folder))
        return StoreError{StoreError::Kind::Other, QDir(folder).absolutePath(), 0,
                          QStringLiteral("Varmuuskopioiden kansiota ei voitu luoda.")};
    const QString key = catalogueKey(cataloguePath);
    removeStaleCopies(folder, key);

    // A copy dated after today (made with the clock ahead) is no copy of
    // today: it neither stops today's copy nor stands for it.
    const std::vector<StoredBackup> existing = storedBackups(folder, key);
    if (!atOnce
        && std::any_of(existing.begin(), existing.end(), [&](const StoredBackup &backup) { return backup.date == today; })) {
        result.outcome = DailyBackup::Outcome::AlreadyToday;
        return result;
    }
    const auto modified = settledModificationTime(catalogue.absoluteFilePath(), stopRequested);
    if (!modified)
        return StoreError{StoreError::Kind::Other, catalogue.absoluteFilePath(), 0, QStringLiteral("Kopiointi keskeytettiin.")};
    if (!atOnce && !existing.empty() && existing.front().modified == *modified) {
        result.outcome = DailyBackup::Outcome::Unchanged;
        return result;
    }

    auto source = catalogue::sql::Connection::open(catalogue.absoluteFilePath(), SQLITE_OPEN_READONLY);
    if (!source)
        return source.error();
    result.copy = QDir(folder).filePath(backupFileName(cataloguePath, today));
    if (auto copied = copyCatalogue(source.value().handle(), result.copy, {{}, stopRequested, atOnce}, *modified); !copied) {
        // Today's copy appeared meanwhile: a second window of the catalogue,
        // started at the same time, made it.
        if (!atOnce && QFileInfo::exists(result.copy) && !(stopRequested && stopRequested())) {
            result.outcome = DailyBackup::Outcome::AlreadyToday;
            result.copy.clear();
            return result;
        }
        return copied.error();
    }
    // A copy is kept only once it has proved sound, and the older copies
    // stay until then: a damaged catalogue must not push its last sound
    // copies out of the rotation.
    if (auto checked = checkCopy(result.copy, catalogue.absoluteFilePath()); !checked) {
        QFile::remove(result.copy);
        return checked.error();
    }

    std::vector<QDate> dates{today};
    for (const StoredBackup &backup : existing)
        dates.push_back(backup.date);
    const std::vector<QDate> kept = datesToKeep(dates);
    for (const StoredBackup &backup : existing) {
        if (std::find(kept.begin(), kept.end(), backup.date) == kept.end() && QFile::remove(backup.path))
            result.removed << backup.path;
    }
    source.value().close();
    // A catalogue that may not be written keeps them until it may.
    if (catalogue.isWritable()) {
        auto pruned = pruneVersions(catalogue.absoluteFilePath());
        if (pruned)
            result.versionsRemoved = pruned.value();
        else
            result.versionsKept = catalogue::describe(pruned.error());
    }
    return result;
}

} // namespace

catalogue::Result<DailyBackup> makeDailyBackup(const QString &cataloguePath, const QString &folder, QDate today,
                                               const std::function<bool()> &stopRequested)
{
    return makeBackup(cataloguePath, folder, today, stopRequested, false);
}

catalogue::Result<DailyBackup> makeBackupNow(const QString &cataloguePath, const QString &folder, QDate today)
{
    return makeBackup(cataloguePath, folder, today, {}, true);
}

} // namespace backups
