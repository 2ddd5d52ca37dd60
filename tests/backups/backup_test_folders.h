#pragma once
// Folders for the backup tests: one that refuses new files (for root, who may
// write anywhere, by the immutable attribute), and a look at everything a
// folder holds.

#include <QString>
#include <QStringList>

namespace backup_tests {

// Makes folder refuse (on) or accept new files again; false where that cannot be done.
bool makeReadOnlyFolder(const QString &folder, bool on);

// The names of everything in folder, hidden files included, sorted.
QStringList folderNames(const QString &folder);

} // namespace backup_tests
