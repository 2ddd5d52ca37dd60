// The notes of failed backups; see backup_failure_notes.h.

#include "backup_failure_notes.h"
#include "backup_files.h"

#include <QSettings>

namespace backups {
namespace {

// One group per catalogue, named by its backups' key (percent-encoded: a
// folder's name may hold what QSettings reads as a separator).
QString group(const QString &cataloguePath)
{
    // The slash makes the catalogue's group a subgroup: the key elokuvat-1f3a9c07 is kept as it
    // is, while a space in a folder's name becomes %20.
    return QStringLiteral("epaonnistuneet-varmuuskopiot/")
           + QString::fromLatin1(catalogueKey(cataloguePath).toUtf8().toPercentEncoding());
}

const QString sinceKey = QStringLiteral("alkaen");
const QString reasonKey = QStringLiteral("syy");

} // namespace

BackupFailureNotes BackupFailureNotes::programs()
{
    // Opened only to learn where the platform keeps such a file. The notes themselves are read and
    // written by that path as INI.
    const QSettings settings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Filmikortisto"),
                             QStringLiteral("varmuuskopiot"));
    return BackupFailureNotes(settings.fileName());
}

void BackupFailureNotes::noteFailure(const QString &cataloguePath, const QString &reason, const QDateTime &when) const
{
    QSettings settings(file_, QSettings::IniFormat);
    settings.beginGroup(group(cataloguePath));
    // With failures on Monday and Tuesday, the time stays Monday's and the reason becomes
    // Tuesday's. A missing or unreadable time counts as none and is written anew.
    if (!settings.value(sinceKey).toDateTime().isValid())
        settings.setValue(sinceKey, when.toUTC());
    settings.setValue(reasonKey, reason);
}

void BackupFailureNotes::noteSuccess(const QString &cataloguePath) const
{
    QSettings settings(file_, QSettings::IniFormat);
    // Without a noted failure nothing is changed. Removing the group drops the time and the reason
    // together, so the next failure starts from its own time.
    if (settings.contains(group(cataloguePath) + QLatin1Char('/') + sinceKey))
        settings.remove(group(cataloguePath));
}

std::optional<BackupFailure> BackupFailureNotes::failure(const QString &cataloguePath) const
{
    const QSettings settings(file_, QSettings::IniFormat);
    const QDateTime since = settings.value(group(cataloguePath) + QLatin1Char('/') + sinceKey).toDateTime();
    // The time decides whether there is a failure: a reason without a valid time is not reported.
    if (!since.isValid())
        return std::nullopt;
    return BackupFailure{since, settings.value(group(cataloguePath) + QLatin1Char('/') + reasonKey).toString()};
}

} // namespace backups
