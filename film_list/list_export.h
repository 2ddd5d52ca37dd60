#pragma once
// The list written out: as CSV in the form of the tool's export (a header
// line of the catalogue's column names, Elokuva first, then every film's
// columns), as one self-contained HTML page of the list's columns with the
// heading, or as aligned columns of text for a terminal. Each returns false
// when the device refused a write.

#include "list_rows.h"

class QIODevice;

namespace film_list {

bool writeCsv(QIODevice &out, const ListRows &rows);
bool writeHtml(QIODevice &out, const ListRows &rows);
bool writeText(QIODevice &out, const ListRows &rows);

} // namespace film_list
