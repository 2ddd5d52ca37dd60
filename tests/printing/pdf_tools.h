#pragma once
// The poppler command-line tools, for looking into what was printed.

#include <QString>

namespace testing {

// False when pdftotext, pdfinfo and pdftoppm are not installed.
bool havePdfTools();
QString pdfText(const QString &pdf);
// The "Pages:" line of pdfinfo, or -1.
int pdfPageCount(const QString &pdf);
// Renders the first page to <pngPath>; true on success.
bool pdfToPng(const QString &pdf, const QString &pngPath);

} // namespace testing
