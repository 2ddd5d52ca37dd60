// The rotation of the automatic backups; see backup_rotation.h.

#include "backup_rotation.h"

#include <algorithm>

namespace backups {

std::vector<QDate> datesToKeep(std::vector<QDate> dates)
{
    std::sort(dates.begin(), dates.end(), std::greater<>());
    dates.erase(std::unique(dates.begin(), dates.end()), dates.end());

    std::vector<QDate> kept;
    // Newest first, so the first copy met in a day or a week is its newest.
    int days = 0, weeks = 0;
    QDate lastWeekStart;
    for (const QDate &date : dates) {
        bool keep = false;
        if (days < keptDays) {
            ++days;
            keep = true;
        }
        const QDate weekStart = date.addDays(1 - date.dayOfWeek());
        if (weekStart != lastWeekStart) {
            lastWeekStart = weekStart;
            if (weeks < keptWeeks) {
                ++weeks;
                keep = true;
            }
        }
        if (keep)
            kept.push_back(date);
    }
    return kept;
}

} // namespace backups
