#pragma once
// Checking a catalogue file and copying it safely while the program may have
// it open.

#include <catalogue_connection.h>
#include <store_error.h>

#include <QString>
#include <QStringList>

#include <functional>

namespace tools {

struct CheckReport {
    QStringList problems;     // Finnish, one per finding; empty when all is well
    qint64 films = 0;
    QStringList extraColumns; // columns beyond the eighteen
};

// SQLite's integrity check, the table and its eighteen columns, the derived
// tables and triggers the file must hold, and its derived data (the film
// count, the search keys, the film list's tables) against the films.
catalogue::Result<CheckReport> checkCatalogue(const transfer::CatalogueConnection &db);

// Makes the indexes (REINDEX) and every derived table and trigger again from
// the films, in one transaction: what tarkista --korjaa does after a check
// found faults. The films themselves are not touched.
catalogue::Status mendCatalogue(const transfer::CatalogueConnection &db);

// SQLite's quick check: its findings in Finnish, empty when the file is sound.
catalogue::Result<QStringList> quickCheck(const transfer::CatalogueConnection &db);

// The warning for a reading command (export, loans) on a damaged file: what
// was read is given, but not necessarily every film.
QString damageWarning(const QString &catalogue, const QString &result, const QStringList &problems, bool cutShort);

// Copies the catalogue with SQLite's online backup into target, which must
// not exist yet unless replace is given; the copy is written under a
// temporary name, flushed, and renamed into place, so target is either as it
// was or complete.
catalogue::Status backupCatalogue(const transfer::CatalogueConnection &db, const QString &target,
                                  const std::function<void(qint64 done, qint64 total)> &progress = {},
                                  bool replace = false);

} // namespace tools
