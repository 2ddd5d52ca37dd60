#pragma once
// The automatic backup of one start of the program: at most one copy a day,
// and none when the catalogue has not changed since the last copy (each copy
// carries the catalogue's modification time of the moment it was taken);
// after a new copy, the copies the rotation no longer keeps are removed, and
// so are the films' earlier versions that their rule no longer keeps (the
// new copy still holds them).

#include <store_error.h>

#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>

namespace backups {

struct DailyBackup {
    enum class Outcome {
        Made,         // a new copy was made
        AlreadyToday, // today's copy exists
        Unchanged,    // the catalogue is as it was at the last copy
        NoCatalogue,  // there is no catalogue file to copy
    };
    Outcome outcome = Outcome::Made;
    QString copy;        // the new copy
    QStringList removed; // old copies removed by the rotation
    qint64 versionsRemoved = 0; // the films' earlier versions let go
    QString versionsKept;       // why they could not be let go this time (empty when they were)
};

// Makes today's backup of the catalogue into folder when one is due. The
// catalogue is read through a connection of its own, so this may run beside
// the program's window on another thread. stopRequested ends a copy under way
// (an error; no file is left behind).
catalogue::Result<DailyBackup> makeDailyBackup(const QString &cataloguePath, const QString &folder, QDate today,
                                               const std::function<bool()> &stopRequested = {});

// Makes today's backup now, as the user asks for it: also when today's copy
// exists (the new one takes its place once whole) or nothing has changed.
catalogue::Result<DailyBackup> makeBackupNow(const QString &cataloguePath, const QString &folder, QDate today);

} // namespace backups
