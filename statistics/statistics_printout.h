#pragma once
// The statistics printed: the heading and the summary, then each statistic
// as a table whose every row carries its bar, laid out row by row on as many
// pages as it takes, with "Sivu N / M" at the foot.

#include "statistics_export.h"

#include <QString>

class QPagedPaintDevice;

namespace statistics {

// The empty text when printed, otherwise a Finnish description of the failure.
QString printStatistics(QPagedPaintDevice &device, const StatisticsPage &page);

} // namespace statistics
