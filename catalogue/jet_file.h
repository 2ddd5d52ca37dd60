#pragma once
// Recognising an old Access catalogue by its header, without libmdb: the
// program asks this of every catalogue file it opens, so it reads 20 bytes.

#include <QString>

namespace catalogue {

// True when the file's header is that of a Jet (Access 97 to 2003, .mdb) or
// ACE (Access 2007 and later, .accdb) database.
bool isLegacyJetFile(const QString &path);

} // namespace catalogue
