#pragma once
// Text in Windows-1252, the code page a spreadsheet on a Finnish Windows
// machine saves CSV files in: the Latin-1 letters (å, ä, ö) as single bytes,
// and typographic marks (€, –, ”) in 0x80–0x9F. Five bytes there have no
// character; they are kept as the control characters of the same number, as
// Windows itself reads them, so that nothing is lost.

#include <QByteArray>
#include <QByteArrayView>

namespace tools {

// Appends the UTF-8 of bytes read as Windows-1252.
void appendUtf8FromWindows1252(QByteArray &out, QByteArrayView bytes);

} // namespace tools
