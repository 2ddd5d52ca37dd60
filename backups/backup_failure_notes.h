#pragma once
// A daily backup that could not be made is remembered until one is made:
// since when (the first failure after the last copy) and why (the latest
// failure's reason). A user who starts the program from the desktop never
// sees standard error; the window tells them at the next start instead. The
// notes are kept in a settings file of their own kind (INI), by catalogue,
// so that the backup thread and the window each read and write them through
// their own QSettings.

#include <QDateTime>
#include <QString>

#include <optional>

namespace backups {

struct BackupFailure {
    QDateTime since; // the first failure since the last backup made
    QString reason;  // the latest failure's, in Finnish
};

class BackupFailureNotes {
public:
    explicit BackupFailureNotes(QString settingsFile) : file_(std::move(settingsFile)) {}
    // The program's: beside its other settings (Filmikortisto's own settings file).
    static BackupFailureNotes programs();

    // A backup of the catalogue failed at when; the earliest failure is kept.
    void noteFailure(const QString &cataloguePath, const QString &reason, const QDateTime &when) const;
    // A backup of the catalogue was made, or none was needed: the failure is forgotten.
    void noteSuccess(const QString &cataloguePath) const;
    // The catalogue's failure since its last backup, if any.
    std::optional<BackupFailure> failure(const QString &cataloguePath) const;

private:
    QString file_;
};

} // namespace backups
