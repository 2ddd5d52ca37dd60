#pragma once
// What is made sure of before SQLite opens a catalogue file, by the store and
// by the bulk transfer connection alike. Left to itself SQLite would block for
// ever on a pipe, take a name beginning with "file:" for a URI, apply a
// write-ahead log that belongs to another database, and roll another file's
// journal into the catalogue, each before the program could look at the file.
//
// A hot journal is the journal of a write that was interrupted (the program
// or the computer stopped in the middle of it): SQLite rolls it back at the
// next opening, which puts the catalogue back as it was before that write.
// The journal cannot tell which file it belongs to, so the rollback is made
// under a kept copy and its result checked; a journal that does not fit is
// set aside and the catalogue restored byte for byte.

#include "store_error.h"

#include <QString>

namespace catalogue {

// The name SQLite is given for path: absolute, so that it is never read as a
// URI ("file:kortisto.mdb?mode=memory" is a file of that name).
QString sqliteFileName(const QString &path);

// Refuses a name that is not a regular file (a pipe, a device, a socket; a
// symbolic link to a regular file is fine) with NotRegularFile, without
// opening it. A name that does not exist passes.
Status checkFileType(const QString &path);

// Refuses a catalogue beside which lies a write-ahead log (path + "-wal") with
// WriteAheadLog: the program's catalogues never use one. Nothing is opened.
Status checkNoWriteAheadLog(const QString &path);

// True when SQLite would find a hot journal beside the catalogue (one that no
// other program is writing at this moment).
bool hasHotJournal(const QString &path);

// When the catalogue has a hot journal, rolls it back: copies of the catalogue
// and the journal are kept first, and the rolled-back file must pass SQLite's
// quick check and hold the catalogue's table. When it does not, the copy goes
// back in place, the journal is kept under a new name beside the catalogue,
// and the error (ForeignJournal) names it. A journal that cannot be rolled
// back (the file or folder may not be written) is HotJournal, with nothing
// changed. Without a hot journal nothing is done.
Status rollBackHotJournal(const QString &path);

} // namespace catalogue
