#pragma once
// The cassettes written out as aligned text for a terminal, as CSV (minutes
// as bare numbers, the mark as 1 or 0) or as one HTML page, cassette by
// cassette, so that 200,000 tapes are never held whole.

#include "cassette_rows.h"

class QIODevice;

namespace cassettes {

bool writeText(QIODevice &out, const CassetteRows &rows);
bool writeCsv(QIODevice &out, const CassetteRows &rows);
bool writeHtml(QIODevice &out, const CassetteRows &rows);

} // namespace cassettes
