// Laying the list out on pages, row by row, so that a long list costs no
// more memory than a short one.

#include "list_printout.h"

#include "list_columns.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QTextOption>

#include <array>
#include <cmath>
#include <optional>
#include <vector>

namespace film_list {

namespace {

// Each list column's share of the page's width, against the others printed.
constexpr std::array<int, catalogue::listColumnCount> columnShares{18, 15, 12, 17, 9, 10, 7, 12, 7, 9, 6, 10, 20, 6};

// A cell's lines break between words, and inside a word only when it is
// wider than its column; a heading's only between words (its font is made
// small enough for its longest word).
QTextOption textOption(QTextOption::WrapMode wrap)
{
    QTextOption option(Qt::AlignLeft | Qt::AlignTop);
    option.setWrapMode(wrap);
    return option;
}

// Lays the rows out on pages. The same layout runs twice: first without
// painting, to count the pages for the footers' "Sivu N / M", then painting.
class Pages {
public:
    Pages(QPagedPaintDevice &device, QPainter &painter, const std::vector<int> &shown, const QString &footer,
          int pageCount)
        : device_(device), painter_(painter), shown_(shown), footerText_(footer), pageCount_(pageCount)
    {
        const QRect page = device.pageLayout().paintRectPixels(device.logicalDpiX());
        area_ = QRect(0, 0, page.width(), page.height());
        const int dpi = device.logicalDpiX();
        padding_ = dpi / 50;
        body_ = QFont(QStringLiteral("DejaVu Sans"));
        body_.setPointSizeF(8);
        bold_ = body_;
        bold_.setBold(true);
        title_ = bold_;
        title_.setPointSizeF(13);
        int shares = 0;
        for (int column : shown_)
            shares += columnShares[column];
        int x = 0;
        for (size_t at = 0; at < shown_.size(); ++at) {
            const int width = at + 1 == shown_.size() ? area_.width() - x
                                                      : area_.width() * columnShares[shown_[at]] / shares;
            columns_.push_back({x, width});
            x += width;
        }
        fitHeadings();
        painter_.setFont(body_);
        footer_ = painter_.fontMetrics().height() * 2;
    }

    int pages() const { return page_; }

    void heading(const QStringList &lines)
    {
        for (int i = 0; i < lines.size(); ++i) {
            painter_.setFont(i == 0 ? title_ : body_);
            const QRect line(0, y_, area_.width(), painter_.fontMetrics().height());
            if (painting())
                painter_.drawText(line, Qt::AlignLeft, lines[i]);
            y_ += line.height() + (i == 0 ? padding_ : 0);
        }
        y_ += padding_ * 3;
        columnHeadings();
    }

    // Draws one row of cells, on a new page when it does not fit on this one.
    bool row(const QStringList &cells, bool headings = false)
    {
        const QFont &font = headings ? headingFont_ : body_;
        const QTextOption &option = headings ? headingOption_ : cellOption_;
        painter_.setFont(font);
        int height = 0;
        for (size_t column = 0; column < columns_.size(); ++column) {
            const QRectF room(0, 0, columns_[column].second - 2 * padding_, area_.height());
            height = std::max(height, int(std::ceil(painter_.boundingRect(room, cells[column], option).height())));
        }
        height += 2 * padding_;
        if (y_ + height > area_.height() - footer_ && y_ > top_) {
            if (!newPage())
                return false;
            painter_.setFont(font);
        }
        if (painting()) {
            for (size_t column = 0; column < columns_.size(); ++column) {
                const QRect cell(columns_[column].first + padding_, y_ + padding_,
                                 columns_[column].second - 2 * padding_, height - 2 * padding_);
                painter_.drawText(QRectF(cell), cells[column], option);
            }
        }
        y_ += height;
        if (painting())
            painter_.drawLine(0, y_, area_.width(), y_);
        return true;
    }

    // A group's heading across the page, on a new page when it and a line
    // of its first film do not fit on this one.
    bool groupHeading(const QString &text)
    {
        painter_.setFont(bold_);
        const int height = painter_.fontMetrics().height() + 3 * padding_;
        if (y_ + 2 * height > area_.height() - footer_ && y_ > top_) {
            if (!newPage())
                return false;
            painter_.setFont(bold_);
        }
        if (painting())
            painter_.drawText(QRect(padding_, y_ + 2 * padding_, area_.width() - 2 * padding_, height - 2 * padding_),
                              Qt::AlignLeft, text);
        y_ += height;
        if (painting())
            painter_.drawLine(0, y_, area_.width(), y_);
        return true;
    }

    void finish() { pageNumber(); }

private:
    bool painting() const { return pageCount_ > 0; }

    // The headings' font: bold, and smaller where a heading's longest word
    // would not fit its column.
    void fitHeadings()
    {
        headingFont_ = bold_;
        for (qreal size = bold_.pointSizeF(); size >= 4; size -= 0.5) {
            headingFont_.setPointSizeF(size);
            const QFontMetricsF metrics(headingFont_, &device_);
            bool fits = true;
            for (size_t column = 0; column < columns_.size() && fits; ++column) {
                const qreal room = columns_[column].second - 2 * padding_;
                for (const QString &word :
                     QString::fromUtf16(catalogue::listColumns[shown_[column]].caption).split(u' '))
                    fits = fits && metrics.horizontalAdvance(word) <= room;
            }
            if (fits)
                return;
        }
    }

    void columnHeadings()
    {
        QStringList captions;
        for (int column : shown_)
            captions << QString::fromUtf16(catalogue::listColumns[column].caption);
        top_ = y_;
        row(captions, true);
        top_ = y_;
    }

    bool newPage()
    {
        pageNumber();
        if (painting() && !device_.newPage())
            return false;
        ++page_;
        y_ = 0;
        top_ = 0;
        columnHeadings();
        return true;
    }

    // The footer: what the list was sorted and filtered by, and the page.
    void pageNumber()
    {
        if (!painting())
            return;
        painter_.setFont(body_);
        const QRect foot(0, area_.height() - footer_ / 2 - painter_.fontMetrics().height() / 2, area_.width(),
                         painter_.fontMetrics().height());
        const QString page = QStringLiteral("Sivu %1 / %2").arg(QString::number(page_), QString::number(pageCount_));
        const int pageWidth = painter_.fontMetrics().horizontalAdvance(page) + 4 * padding_;
        painter_.drawText(foot.adjusted(0, 0, -pageWidth, 0), Qt::AlignLeft,
                          painter_.fontMetrics().elidedText(footerText_, Qt::ElideRight, foot.width() - pageWidth));
        painter_.drawText(foot, Qt::AlignRight, page);
    }

    QPagedPaintDevice &device_;
    QPainter &painter_;
    const std::vector<int> &shown_; // the list columns printed, in order
    QRect area_;
    int padding_ = 0;
    int footer_ = 0;
    int y_ = 0;
    int top_ = 0; // below the column headings of this page
    int page_ = 1;
    QFont body_, bold_, title_, headingFont_;
    const QString footerText_;
    const int pageCount_; // 0 while the pages are only counted
    const QTextOption cellOption_ = textOption(QTextOption::WrapAtWordBoundaryOrAnywhere);
    const QTextOption headingOption_ = textOption(QTextOption::WordWrap);
    std::vector<std::pair<int, int>> columns_; // each printed column's x and width
};

} // namespace

QString printList(QPagedPaintDevice &device, const ListRows &rows)
{
    QPainter painter;
    if (!painter.begin(&device))
        return QStringLiteral("Kirjoitin ei ottanut tulostetta vastaan.");
    const QString footer = footerLine(rows);
    auto layOut = [&](int pageCount) -> std::optional<int> {
        Pages pages(device, painter, rows.columns.columns, footer, pageCount);
        pages.heading(headingLines(rows));
        size_t group = 0;
        for (qint64 row = 0; row <= rows.count; ++row) {
            for (const QString &heading : groupHeadingsAt(rows, row, &group)) {
                if (!pages.groupHeading(heading))
                    return std::nullopt;
            }
            if (row == rows.count)
                break;
            const catalogue::FilmRecord film = rows.film(row);
            QStringList cells;
            for (int column : rows.columns.columns)
                cells << catalogue::listCellText(film, column);
            if (!pages.row(cells))
                return std::nullopt;
        }
        pages.finish();
        return pages.pages();
    };
    const std::optional<int> pageCount = layOut(0);
    if (!pageCount || !layOut(*pageCount))
        return QStringLiteral("Uutta sivua ei voitu aloittaa.");
    if (!painter.end())
        return QStringLiteral("Tulosteen kirjoittaminen epäonnistui.");
    return {};
}

} // namespace film_list
