// The bar chart's bands and their drawing.

#include "bar_chart.h"
#include "statistics_texts.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>

#include <algorithm>

namespace statistics {

namespace {

// The title, the bands and the bottom space are multiples of this height, so the chart grows with
// the font.
qreal lineHeight(const QFont &font) { return QFontMetricsF(font).height(); }
qreal titleHeight(const QFont &font) { return lineHeight(font) * 1.8; }
qreal fullBand(const QFont &font) { return lineHeight(font) * 1.5; }

} // namespace

// No groups count as one band, which holds the text drawn for an empty chart. With a line height
// of 20, three groups need 36 + 3 * 30 + 10 = 136.
qreal chartHeight(const QFont &font, int count)
{
    return titleHeight(font) + fullBand(font) * std::max(count, 1) + lineHeight(font) * 0.5;
}

QRectF chartBand(const QRectF &area, const QFont &font, int count, int index)
{
    const qreal top = area.top() + titleHeight(font);
    // In a low area the bands shrink to share the room below the title. With a line height of 20
    // and three groups, an area 136 high leaves 100, so each band keeps its full 30; an area 96
    // high leaves 60 and each band gets 20.
    const qreal band = count > 0 ? std::min(fullBand(font), (area.bottom() - top) / count) : fullBand(font);
    return QRectF(area.left(), top + band * index, area.width(), band);
}

int chartBandAt(const QRectF &area, const QFont &font, int count, QPointF point)
{
    // Asks chartBand for the same rectangles the drawing uses, so a hit matches what is on screen.
    // A point on the edge between two bands goes to the upper one, and the title belongs to none.
    for (int index = 0; index < count; ++index) {
        if (chartBand(area, font, count, index).contains(point))
            return index;
    }
    return -1;
}

void drawBarChart(QPainter &painter, const QRectF &area, const QFont &font, catalogue::Statistic statistic,
                  const QList<catalogue::StatisticGroup> &groups, int chosen, const ChartColours &colours)
{
    painter.save();
    painter.setFont(font);
    painter.setPen(colours.text);
    const QFontMetricsF metrics(font);
    QFont bold = font;
    bold.setBold(true);
    painter.setFont(bold);
    painter.drawText(QRectF(area.left(), area.top(), area.width(), titleHeight(font)), Qt::AlignLeft | Qt::AlignVCenter,
                     tableTitle(statistic));
    painter.setFont(font);
    if (groups.isEmpty()) {
        painter.drawText(chartBand(area, font, 1, 0), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("(ei elokuvia)"));
        painter.restore();
        return;
    }

    // Starts at 1 so that the division by largest below holds even when every group has zero
    // films.
    qint64 largest = 1;
    qreal nameWidth = 0;
    qreal numberWidth = 0;
    for (const catalogue::StatisticGroup &group : groups) {
        largest = std::max(largest, group.films);
        nameWidth = std::max(nameWidth, metrics.horizontalAdvance(groupName(statistic, group)));
        numberWidth = std::max(numberWidth, metrics.horizontalAdvance(numberText(group.films)));
    }
    const qreal gap = metrics.averageCharWidth();
    // Long names may take at most 40 % of the width, 120 of 300, and are elided to fit; the rest
    // stays for the bars.
    nameWidth = std::min(nameWidth, area.width() * 0.4);
    const qreal barLeft = area.left() + nameWidth + gap;
    // Room for the widest number is set aside first, so the number after the longest bar still
    // fits. The floor of 1 keeps the bar's width positive in a narrow area.
    const qreal barRoom = std::max<qreal>(1, area.right() - barLeft - numberWidth - gap);
    for (int index = 0; index < groups.size(); ++index) {
        const catalogue::StatisticGroup &group = groups[index];
        const QRectF band = chartBand(area, font, int(groups.size()), index);
        const QString name = metrics.elidedText(groupName(statistic, group), Qt::ElideRight, nameWidth);
        painter.setPen(colours.text);
        painter.drawText(QRectF(area.left(), band.top(), nameWidth, band.height()), Qt::AlignLeft | Qt::AlignVCenter, name);
        // With room for 200 and a largest group of 20 films, 5 films give a bar of 50. A tiny
        // group still gets a bar one unit long.
        const qreal length = std::max<qreal>(1, barRoom * qreal(group.films) / qreal(largest));
        const QRectF bar(barLeft, band.top() + band.height() * 0.15, length, band.height() * 0.7);
        painter.fillRect(bar, index == chosen ? colours.chosenBar : colours.bar);
        painter.drawText(QRectF(bar.right() + gap / 2, band.top(), numberWidth + gap, band.height()),
                         Qt::AlignLeft | Qt::AlignVCenter, numberText(group.films));
    }
    painter.restore();
}

QImage chartImage(catalogue::Statistic statistic, const QList<catalogue::StatisticGroup> &groups, int width)
{
    // A fixed font with a pixel size keeps the picture's layout apart from the window's font and
    // the screen's resolution.
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(14);
    const int margin = 12;
    const int height = int(chartHeight(font, int(groups.size()))) + 2 * margin;
    QImage image(width, height, QImage::Format_RGB32);
    // A new QImage holds uninitialised pixels, and drawBarChart paints no background of its own.
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    drawBarChart(painter, QRectF(margin, margin, width - 2 * margin, height - 2 * margin), font, statistic, groups, -1);
    painter.end();
    return image;
}

} // namespace statistics
