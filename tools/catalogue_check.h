#pragma once
// Checking a catalogue file and copying it safely while the program may have
// it open.

#include <store_error.h>

#include <QString>
#include <QStringList>

#include <functional>

struct sqlite3;

namespace tools {

struct CheckReport {
    QStringList problems;     // Finnish, one per finding; empty when all is well
    qint64 films = 0;
    QStringList extraColumns; // columns beyond the eighteen
};

// SQLite's integrity check, the table and its eighteen columns, and the film
// count the file keeps against the films in the table.
catalogue::Result<CheckReport> checkCatalogue(sqlite3 *db, const QString &path);

// Copies the catalogue with SQLite's online backup into target, which must
// not exist yet; the copy is written under a temporary name, flushed, and
// renamed into place, so target is either absent or complete.
catalogue::Status backupCatalogue(sqlite3 *db, const QString &target,
                                  const std::function<void(qint64 done, qint64 total)> &progress = {});

} // namespace tools
