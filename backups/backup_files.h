#pragma once
// Where the automatic backups are kept and what they are called. Every
// catalogue's copies lie in one folder of the user's data
// ($XDG_DATA_HOME/filmikortisto/varmuuskopiot, or ~/.local/share/...), named
// by the catalogue's folder and the day of the copy:
//
//   elokuvat-1f3a9c07-2026-12-20.mdb
//
// The eight hex digits after the folder's name tell apart catalogues in
// folders of the same name (they are taken from the catalogue's full path).

#include <QDate>
#include <QDateTime>
#include <QString>

#include <vector>

namespace backups {

// The folder of the backups, from the environment (it need not exist yet).
QString backupFolder();

// What every backup of the catalogue at cataloguePath is named by, before the date.
QString catalogueKey(const QString &cataloguePath);

// The file name of the catalogue's backup of one day.
QString backupFileName(const QString &cataloguePath, QDate date);

struct StoredBackup {
    QString path;
    QString key; // catalogueKey() of the catalogue it is a copy of
    QDate date;
    qint64 bytes = 0;
    QDateTime modified; // the catalogue's modification time when it was copied
};

// The backups in folder, newest first: of one catalogue when key is given,
// else of every catalogue. Files with other names are left out.
std::vector<StoredBackup> storedBackups(const QString &folder, const QString &key = {});

// Removes the half-written copies of the catalogue's backups that an ended
// (or killed) program left behind; a copy under way is left alone.
void removeStaleCopies(const QString &folder, const QString &key);

} // namespace backups
