#pragma once
// File operations whose result must survive a crash or a power cut: flushing a
// file and its folder to the disk, and keeping a file under a second name
// without ever replacing another file.

#include <QString>

namespace transfer {

// fsync of a file or a folder; false with the system's words in error.
bool syncPath(const QString &path, bool isFolder, QString *error);

// Gives the file at original a second name in its folder: base, or when that
// name is taken base with a number inserted before its last suffix
// ("videotietokanta.mdb.2.jet"). A hard link where the file system has them,
// else a flushed copy; either way the original stays where it is and no
// existing file is touched. Returns the new name, or the empty text with the
// system's words in error.
QString keepUnderNewName(const QString &original, const QString &base, QString *error);

} // namespace transfer
