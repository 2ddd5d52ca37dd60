#pragma once
// The list printed as a table on pages: the heading on the first page, the
// column headings at the top of every page (broken between words only), each
// film a row whose cells wrap their text (never cutting it), and at the foot
// the sort and the filter used and "Sivu N / M". The columns
// share the width of the page so that an A4 page in portrait holds them all.

#include "list_rows.h"

#include <QString>

class QPagedPaintDevice;

namespace film_list {

// Paints the rows on the device's pages. Returns the empty text, or a
// Finnish description of what went wrong.
QString printList(QPagedPaintDevice &device, const ListRows &rows);

} // namespace film_list
