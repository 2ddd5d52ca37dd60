#pragma once
// Which running programs hold a file open, read from /proc: the program keeps
// its catalogue open for its whole run, even while it writes nothing, so this
// finds a window that SQLite's locks (held only during a write) would not.
// Only the processes the user may look into are seen.

#include <QList>
#include <QString>

namespace backups {

// The process ids, other than this process, with the file or its journal open.
QList<qint64> programsHolding(const QString &path);

} // namespace backups
