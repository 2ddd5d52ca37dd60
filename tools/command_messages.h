#pragma once
// The tool's shared wording: paths as the user sees them, film counts, and
// the failure and usage messages every command prints in the same way.

#include "tool_commands.h"

#include <store_error.h>

#include <QString>

namespace tools {

// A path as the user sees it: absolute, in the system's separators.
QString shown(const QString &path);

// "1 elokuva", "3 elokuvaa".
QString filmCount(qint64 films);

// Prints headline and the reason of error on stderr; returns Failure. The
// store's texts for the store's errors; the tool's own reasons (CSV syntax,
// the Access reader) are complete sentences already.
int fail(const QString &headline, const catalogue::StoreError &error);

// The headline of a failed import. An import into a catalogue that did not
// exist creates it, and a failed one removes it again when it can (see
// discardIfCreated); when the new, empty file stays (the disk failed while
// it was being made or removed), the headline says so rather than calling
// the catalogue unchanged. An empty source names standard input.
QString failedImportHeadline(const QString &source, const QString &catalogue, bool catalogueExisted);

// Prints a usage error with the pointer to the help; returns UsageError.
int usage(const QString &text);

// True when the command was given exactly count arguments; otherwise prints
// the usage error (what names the missing argument) into *status.
bool needsArguments(const CommandContext &context, int count, const QString &command, const QString &what, int *status);

} // namespace tools
