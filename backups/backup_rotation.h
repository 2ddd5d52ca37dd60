#pragma once
// Which automatic backups are kept: the newest copy of each of the last 7
// days that have copies, and the newest copy of each of the last 4 weeks
// (Monday to Sunday) that have copies. The two rules keep their copies
// together; everything else is removed. With a copy every day this keeps a
// week day by day and four weeks back week by week.

#include <QDate>

#include <vector>

namespace backups {

inline constexpr int keptDays = 7;
inline constexpr int keptWeeks = 4;

// The dates of one catalogue's backups to keep, newest first (one copy per date).
std::vector<QDate> datesToKeep(std::vector<QDate> dates);

} // namespace backups
