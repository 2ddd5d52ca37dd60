#pragma once
// The statistics written out: aligned text for a terminal, CSV (one row per
// figure and group, numbers bare) or one HTML page, for the tool and the
// window's export alike.

#include <catalogue_statistics.h>

#include <QDate>
#include <QString>

class QIODevice;

namespace statistics {

struct StatisticsPage {
    QString catalogue; // the file's path, for the heading
    QDate date;
    catalogue::CatalogueStatistics figures;
};

bool writeText(QIODevice &out, const StatisticsPage &page);
bool writeCsv(QIODevice &out, const StatisticsPage &page);
bool writeHtml(QIODevice &out, const StatisticsPage &page);

} // namespace statistics
