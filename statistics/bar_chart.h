#pragma once
// A statistic's groups drawn as a bar chart: one band per group, its name at
// the left, a bar as long as its share of the largest group and the number
// of films after it. The same drawing serves the window, the PNG export and
// the printout; the bands' places are computed apart from the drawing, so
// that a click or a key finds the group under it.

#include <catalogue_statistics.h>

#include <QColor>
#include <QFont>
#include <QList>
#include <QRectF>
#include <QString>

class QImage;
class QPainter;

namespace statistics {

struct ChartColours {
    QColor text{0, 0, 0};
    QColor bar{70, 110, 170};
    QColor chosenBar{214, 118, 36};
    QColor background{255, 255, 255};
};

// The band of a group: count bands below the title's line, each at most
// maxBand high.
QRectF chartBand(const QRectF &area, const QFont &font, int count, int index);
// The group under point, or -1.
int chartBandAt(const QRectF &area, const QFont &font, int count, QPointF point);
// The height that shows every band at its full height.
qreal chartHeight(const QFont &font, int count);

// Draws the chart of a statistic; chosen is the group drawn in chosenBar
// (-1 for none).
void drawBarChart(QPainter &painter, const QRectF &area, const QFont &font, catalogue::Statistic statistic,
                  const QList<catalogue::StatisticGroup> &groups, int chosen, const ChartColours &colours = {});

// The chart as a picture of that width, white behind it, every band at its
// full height; for the PNG export.
QImage chartImage(catalogue::Statistic statistic, const QList<catalogue::StatisticGroup> &groups, int width);

} // namespace statistics
