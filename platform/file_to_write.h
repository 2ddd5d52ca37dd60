#pragma once
// A file the program writes on the user's behalf (a print into a PDF file,
// an exported list) never replaces an existing file unasked: when the name
// is taken, the user chooses between replacing that file and a new name
// beside it that no file has.

#include <QString>

namespace platform {

class Desktop;

// A name beside path that no file has: the number 2, 3, ... joined to the
// name before its last suffix ("westernit.pdf" -> "westernit-2.pdf"; a name
// that ends in such a number counts on from it: "westernit-2.pdf" ->
// "westernit-3.pdf").
QString freeFileName(const QString &path);

// The file to write for path: path itself when no file has that name or the
// user says to replace it, the free name when the user takes it, or the empty
// text when the user cancels. The question comes after a beep, as every box
// of the program does.
QString fileToWrite(Desktop &desktop, const QString &path);

} // namespace platform
