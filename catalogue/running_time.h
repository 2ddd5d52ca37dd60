#pragma once
// A film's running time read from its Kesto text, which the card takes as
// typed. The forms people write are read; anything else is unknown, never
// guessed, so that a sum of running times says how many it could not count.
//
//   "121", "121 min", "121min", "121 min."   minutes
//   "90'"                                    minutes
//   "2:01"                                   hours:minutes (two digits, under 60)
//   "2 h 1 min", "2 t 1 min", "2h01", "2 h"  hours (h or t for tunti), then
//                                            minutes under 60, with or without "min"
//
// Spaces around and between the parts and letter case do not matter. Only
// the digits 0 to 9 count. A running time must be at least one minute and
// at most 24 hours; 0 or more is unknown.

#include <QStringView>

#include <optional>

namespace catalogue {

inline constexpr int longestRunningTime = 24 * 60;

// The running time in minutes, or nullopt when the text is not one.
std::optional<int> runningTimeMinutes(QStringView kesto);

} // namespace catalogue
