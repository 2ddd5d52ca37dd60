#pragma once
// How a cassette's figures read, in the window, the printouts and the tool
// alike: minutes as "61 min" (a minus sign when a tape holds more than it
// should), the speed of a film as LP or SP, and a film's running time.

#include <cassette.h>
#include <cassette_source.h>

#include <QString>

namespace cassettes {

// The window's column headings, in CassetteColumn order.
QString columnCaption(catalogue::CassetteColumn column);
// The text of a cassette's cell in that column.
QString cellText(const catalogue::Cassette &cassette, catalogue::CassetteColumn column, int defaultLength);

// "61 min", "−4 min".
QString minutesText(qint64 minutes);
// "LP" at half speed, "SP" otherwise (an unknown speed counts as normal).
QString speedMark(std::optional<int> sp);
// The running time as read, or "tuntematon".
QString runningTimeText(const catalogue::TapeFilm &film);

} // namespace cassettes
