// Laying the statistics out on pages. The layout runs twice: first without
// painting, to count the pages for the footers, then painting.

#include "statistics_printout.h"
#include "bar_chart.h"
#include "statistics_texts.h"

#include <QFontMetricsF>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>

#include <algorithm>
#include <array>
#include <optional>

namespace statistics {

using catalogue::Statistic;
using catalogue::StatisticGroup;

namespace {

// The table's columns' shares of the page's width, in per cent; the bars take the rest.
constexpr std::array<int, 4> columnShares{30, 10, 10, 16};

// Lays the printout out from the top down, one object for each of printStatistics()'s two runs. y_
// is where the next line starts, and room() moves on to a new page when a height would reach into
// the footer. With painting_ false the same calls move y_ and page_ but draw nothing and start no
// page on the device, so the number of pages counted in one run holds for the next. That only
// works while the steps that move y_ or page_ stay the same in both runs.
class Pages {
public:
    Pages(QPagedPaintDevice &device, QPainter &painter, int pageCount, bool painting)
        : device_(device), painter_(painter), pageCount_(pageCount), painting_(painting)
    {
        // Only the size is taken from the printable area, since the layout counts from 0, 0.
        const QRect page = device.pageLayout().paintRectPixels(device.logicalDpiX());
        area_ = QRectF(0, 0, page.width(), page.height());
        body_ = QFont(QStringLiteral("DejaVu Sans"));
        body_.setPointSizeF(9);
        bold_ = body_;
        bold_.setBold(true);
        title_ = bold_;
        title_.setPointSizeF(14);
        painter_.setFont(body_);
        // A row is 35 per cent higher than the font: a font 20 pixels high gives rows of 27.
        line_ = QFontMetricsF(body_, &device_).height() * 1.35;
        // One row at the bottom is kept for the footer, so the other rows must end at or above
        // this.
        footerTop_ = area_.bottom() - line_;
    }

    // Must come first: the title asks for no room because y_ is still 0.
    bool heading(const QString &title, const QString &subheading)
    {
        setFont(title_);
        const qreal height = QFontMetricsF(title_, &device_).height() * 1.4;
        text(QRectF(0, y_, area_.width(), height), title, Qt::AlignLeft);
        y_ += height;
        return textLine({subheading}, body_) && space();
    }

    bool summary(const QList<SummaryLine> &lines)
    {
        for (const SummaryLine &line : lines) {
            // Room is asked line by line, so a page may end between two lines of the summary.
            if (!room(line_))
                return false;
            setFont(bold_);
            text(QRectF(0, y_, area_.width() * 0.3, line_), line.caption, Qt::AlignLeft);
            setFont(body_);
            text(QRectF(area_.width() * 0.3, y_, area_.width() * 0.7, line_), line.value, Qt::AlignLeft);
            y_ += line_;
        }
        return true;
    }

    bool table(Statistic statistic, const QList<StatisticGroup> &groups, qint64 allFilms)
    {
        // The title, the headings and the first row stay together.
        if (!space() || !room(3 * line_))
            return false;
        if (!textLine({tableTitle(statistic)}, bold_) || !cells(tableCaptions(statistic), bold_, -1, 0))
            return false;
        if (groups.isEmpty())
            return textLine({QStringLiteral("(ei elokuvia)")}, body_);
        // The scale is the table's own, its largest group getting the full bar. Starting from 1
        // keeps it above zero, without which cells() draws no bar.
        qint64 largest = 1;
        for (const StatisticGroup &group : groups)
            largest = std::max(largest, group.films);
        for (const StatisticGroup &group : groups) {
            // A table that runs over the foot goes on with its next row; the headings are not
            // repeated.
            if (!room(line_))
                return false;
            if (!cells(rowTexts(statistic, group, allFilms), body_, group.films, largest))
                return false;
        }
        return true;
    }

    void finish() { footer(); }
    int pages() const { return page_; }

private:
    void setFont(const QFont &font)
    {
        if (painting_)
            painter_.setFont(font);
    }
    void text(const QRectF &rect, const QString &text, Qt::Alignment alignment)
    {
        if (painting_)
            painter_.drawText(rect, int(alignment | Qt::AlignVCenter), text);
    }
    bool space()
    {
        // Asks for no room itself, as the next part's room() call notices when the gap has used up
        // the page.
        y_ += line_ / 2;
        return true;
    }
    bool textLine(const QStringList &texts, const QFont &font)
    {
        if (!room(line_))
            return false;
        setFont(font);
        text(QRectF(0, y_, area_.width(), line_), texts.join(u' '), Qt::AlignLeft);
        y_ += line_;
        return true;
    }
    // A table's row: the group and its figures, and a bar for films of
    // largest (none for the headings).
    bool cells(const QStringList &texts, const QFont &font, qint64 films, qint64 largest)
    {
        // The caller has already asked room() for this line.
        setFont(font);
        qreal x = 0;
        const qreal padding = area_.width() / 100;
        for (qsizetype column = 0; column < texts.size() && column < qsizetype(columnShares.size()); ++column) {
            const qreal width = area_.width() * columnShares[size_t(column)] / 100;
            const QRectF cell(x, y_, width - padding, line_);
            const QString shown = QFontMetricsF(font, &device_).elidedText(texts[column], Qt::ElideRight, cell.width());
            text(cell, shown, column == 0 ? Qt::AlignLeft : Qt::AlignRight);
            x += width;
        }
        // Films of -1 marks the headings. On a page 1000 wide the columns take 660, so the bar
        // starts at 670 and has 330 to grow in: 5 films of a largest 20 give 82.5. The smallest
        // bar is one pixel.
        if (films >= 0 && largest > 0 && painting_) {
            const qreal room = area_.width() - x - padding;
            painter_.fillRect(QRectF(x + padding, y_ + line_ * 0.2, std::max<qreal>(1, room * qreal(films) / qreal(largest)),
                                     line_ * 0.6),
                              ChartColours().bar);
        }
        y_ += line_;
        return true;
    }
    // Starts a new page when height does not fit on this one.
    bool room(qreal height)
    {
        if (y_ + height <= footerTop_)
            return true;
        // The footer goes out before newPage() and before page_ is raised, while the painter is
        // still on the page being left.
        footer();
        // The counting run must not reach newPage(), or the device would get blank pages.
        if (painting_ && !device_.newPage())
            return false;
        ++page_;
        y_ = 0;
        return true;
    }
    void footer()
    {
        setFont(body_);
        text(QRectF(0, footerTop_, area_.width(), line_),
             QStringLiteral("Sivu %1 / %2").arg(QString::number(page_), QString::number(std::max(pageCount_, page_))),
             Qt::AlignRight);
    }

    QPagedPaintDevice &device_;
    QPainter &painter_;
    int pageCount_;
    bool painting_;
    QRectF area_;
    QFont body_, bold_, title_;
    qreal line_ = 0;
    qreal footerTop_ = 0;
    qreal y_ = 0;
    int page_ = 1;
};

} // namespace

QString printStatistics(QPagedPaintDevice &device, const StatisticsPage &page)
{
    QPainter painter;
    if (!painter.begin(&device))
        return QStringLiteral("Kirjoitin ei ottanut tulostetta vastaan.");
    // A new Pages starts each run at the top of page 1; no value means that a new page was
    // refused.
    auto layOut = [&](int pageCount, bool painting) -> std::optional<int> {
        Pages pages(device, painter, pageCount, painting);
        if (!pages.heading(QStringLiteral("Filmikortisto – tilastot"),
                           QStringLiteral("%1, %2").arg(page.catalogue, page.date.toString(QStringLiteral("d.M.yyyy"))))
            || !pages.summary(summaryLines(page.figures)))
            return std::nullopt;
        for (Statistic statistic : catalogue::statisticTables) {
            if (!pages.table(statistic, page.figures.groups(statistic), page.figures.films))
                return std::nullopt;
        }
        // room() writes a footer only on leaving a page, so the last page needs its own.
        pages.finish();
        return pages.pages();
    };
    // Counted beforehand because page 1's footer, "Sivu 1 / 3", is painted before page 3 is laid
    // out.
    const std::optional<int> pageCount = layOut(0, false);
    if (!pageCount || !layOut(*pageCount, true))
        return QStringLiteral("Uutta sivua ei voitu aloittaa.");
    // Ending the painting finishes the output, so it can fail even after both runs have succeeded.
    if (!painter.end())
        return QStringLiteral("Tulosteen kirjoittaminen epäonnistui.");
    return {};
}

} // namespace statistics
