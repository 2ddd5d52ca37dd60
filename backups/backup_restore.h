#pragma once
// A backup put in the catalogue's place: the tool's palauta-varmuuskopio and
// the restore window. The backup (one of the automatic ones, or any copy
// varmuuskopioi made) is copied beside the catalogue, the catalogue as it
// was is kept under a new name beside it, and the copy is renamed into its
// place: the catalogue changes by that one rename. Refused while another
// program has the catalogue open (its window would go on writing into the
// file kept aside), while a journal of an interrupted write lies beside it
// (it would be rolled into the backup) and while a log of another program
// does. A journal with nothing to roll back is removed under the
// catalogue's exclusive lock, which the restore holds until the backup is
// in place; a backup that fails its full check is refused.

#include <store_error.h>

#include <QString>

#include <functional>
#include <optional>

namespace backups {

struct RestoredBackup {
    QString keptAs; // the catalogue as it was, under its new name; empty when there was none
};

// Why the backup may not take the catalogue's place now (the same file,
// another program holding the catalogue, a journal beside it); nullopt when
// it may. Asked before the program lets go of its own openings.
std::optional<catalogue::StoreError> restoreRefusal(const QString &backup, const QString &cataloguePath);

// Restores backup as the catalogue at cataloguePath. Every refusal and
// failure leaves the catalogue as it was and is an error whose detail says
// why in Finnish (for the tool's and the window's own headline). The
// catalogue's Restoring mark (file_marks.h) is held throughout, so that a
// window starting meanwhile waits and then opens the restored file.
// progress is told the pages of the backup copied beside the catalogue.
catalogue::Result<RestoredBackup> restoreBackup(const QString &backup, const QString &cataloguePath,
                                                const std::function<void(qint64 done, qint64 total)> &progress = {});

} // namespace backups
