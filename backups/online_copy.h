#pragma once
// Copying a catalogue file while the program may be writing to it: SQLite's
// online backup copies a consistent state of the file page by page (a write
// in the middle makes the copy start over), into a temporary file beside the
// target that is flushed and then renamed into place. The target is either
// absent or complete; an existing file is never replaced unless the user asked.

#include <store_error.h>

#include <QDateTime>
#include <QString>

#include <functional>

struct sqlite3;

namespace backups {

struct CopyControl {
    std::function<void(qint64 done, qint64 total)> progress; // pages copied of all
    std::function<bool()> stopRequested;                       // asked between steps
    bool replaceExisting = false; // the user asked for an existing target to be replaced
};

// Copies the database open on source into target, which must not exist yet
// (unless control.replaceExisting; the old file then stays until the copy is whole).
// A stop request ends the copy with an error and leaves no file behind.
// keepModified, when valid, becomes the copy's modification time.
catalogue::Status copyCatalogue(sqlite3 *source, const QString &target, const CopyControl &control = {},
                                const QDateTime &keepModified = {});

} // namespace backups
