#pragma once
// Running one of the tool's PDF helpers (filmikortisto-luettelo-pdf,
// filmikortisto-tarrat-pdf), which print what the tool has no painter or
// fonts for, and passing the PDF it wrote on to standard output.

#include <QString>
#include <QStringList>

namespace tools {

// Runs the installed helper of that name with arguments and waits for it.
// When it fails, prints headline and the helper's own words on stderr and
// returns false.
bool runPdfHelper(const QString &helper, const QStringList &arguments, const QString &headline);

// Writes the PDF at path to standard output; when it cannot, prints headline
// and why on stderr and returns false.
bool copyPdfToStandardOutput(const QString &path, const QString &headline);

} // namespace tools
