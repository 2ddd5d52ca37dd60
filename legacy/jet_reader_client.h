#pragma once
// Runs filmikortisto-jet-lukija on a Jet file and takes its table. The reader
// is a process of its own with a time limit: a file that makes libmdb crash or
// hang ends in an error here, never in the calling program. The file is only
// read.

#include "jet_stream.h"

#include <store_error.h>

#include <QString>

namespace legacy {

inline constexpr int defaultReaderTimeLimitMs = 60'000;
inline const char16_t readerExecutableName[] = u"filmikortisto-jet-lukija";

// The reader among the helpers of the running program's installation.
QString installedReaderPath();

// Reads table (named without regard to letter case) of the Jet file at path.
// Errors carry a Finnish sentence in detail.
catalogue::Result<JetTable> readJetTable(const QString &readerExecutable, const QString &path,
                                         const QString &table, int timeLimitMs);

} // namespace legacy
