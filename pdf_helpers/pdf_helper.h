#pragma once
// What the command-line tool's PDF helpers share (filmikortisto-luettelo-pdf,
// filmikortisto-tarrat-pdf). The tool has no painter or fonts of its own, so
// it starts a helper that writes one printout into a PDF file. A helper shows
// nothing and needs no display; when it fails, it says why on standard error
// after its own name and ends with status 1.

#include <QString>

class QPdfWriter;

namespace pdf_helpers {

// Chooses the offscreen platform unless the environment names another; call
// it before the application object is made.
void chooseOffscreenPlatform();

// Writes "helper: text" on standard error, each line break of text (the
// store's messages break lines with '\r') a line feed, and returns 1.
int failed(const char *helper, const QString &text);

// Sets pdf to the resolution of every printout and gives it its title.
void preparePdf(QPdfWriter &pdf, const QString &title);

} // namespace pdf_helpers
