// Laying the list out on pages, row by row, so that a long list costs no
// more memory than a short one.

#include "list_printout.h"

#include "list_columns.h"

#include <QFont>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QTextOption>

#include <array>
#include <cmath>

namespace film_list {

namespace {

// Each column's share of the page's width, in per cent.
constexpr std::array<int, catalogue::listColumnCount> columnShares{18, 15, 12, 17, 9, 10, 7, 12};

// Lines break between words, and inside a word only when it is wider than its column.
QTextOption cellOption()
{
    QTextOption option(Qt::AlignLeft | Qt::AlignTop);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    return option;
}

class Pages {
public:
    Pages(QPagedPaintDevice &device, QPainter &painter) : device_(device), painter_(painter)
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
        int x = 0;
        for (int column = 0; column < catalogue::listColumnCount; ++column) {
            const int width = column + 1 == catalogue::listColumnCount ? area_.width() - x
                                                                       : area_.width() * columnShares[column] / 100;
            columns_[column] = {x, width};
            x += width;
        }
        painter_.setFont(body_);
        footer_ = painter_.fontMetrics().height() * 2;
    }

    void heading(const QStringList &lines)
    {
        for (int i = 0; i < lines.size(); ++i) {
            painter_.setFont(i == 0 ? title_ : body_);
            const QRect line(0, y_, area_.width(), painter_.fontMetrics().height());
            painter_.drawText(line, Qt::AlignLeft, lines[i]);
            y_ += line.height() + (i == 0 ? padding_ : 0);
        }
        y_ += padding_ * 3;
        columnHeadings();
    }

    // Draws one row of cells, on a new page when it does not fit on this one.
    bool row(const QStringList &cells, bool headings = false)
    {
        const QFont &font = headings ? bold_ : body_;
        painter_.setFont(font);
        int height = 0;
        for (int column = 0; column < catalogue::listColumnCount; ++column) {
            const QRectF room(0, 0, columns_[column].second - 2 * padding_, area_.height());
            height = std::max(height, int(std::ceil(painter_.boundingRect(room, cells[column], option_).height())));
        }
        height += 2 * padding_;
        if (y_ + height > area_.height() - footer_ && y_ > top_) {
            if (!newPage())
                return false;
            painter_.setFont(font);
        }
        for (int column = 0; column < catalogue::listColumnCount; ++column) {
            const QRect cell(columns_[column].first + padding_, y_ + padding_, columns_[column].second - 2 * padding_,
                             height - 2 * padding_);
            painter_.drawText(QRectF(cell), cells[column], option_);
        }
        y_ += height;
        painter_.drawLine(0, y_, area_.width(), y_);
        return true;
    }

    void finish() { pageNumber(); }

private:
    void columnHeadings()
    {
        QStringList captions;
        for (const catalogue::ListColumn &column : catalogue::listColumns)
            captions << QString::fromUtf16(column.caption);
        top_ = y_;
        row(captions, true);
        top_ = y_;
    }

    bool newPage()
    {
        pageNumber();
        if (!device_.newPage())
            return false;
        ++page_;
        y_ = 0;
        top_ = 0;
        columnHeadings();
        return true;
    }

    void pageNumber()
    {
        painter_.setFont(body_);
        const QRect foot(0, area_.height() - footer_ / 2 - painter_.fontMetrics().height() / 2, area_.width(),
                         painter_.fontMetrics().height());
        painter_.drawText(foot, Qt::AlignHCenter, QStringLiteral("Sivu %1").arg(page_));
    }

    QPagedPaintDevice &device_;
    QPainter &painter_;
    QRect area_;
    int padding_ = 0;
    int footer_ = 0;
    int y_ = 0;
    int top_ = 0; // below the column headings of this page
    int page_ = 1;
    QFont body_, bold_, title_;
    const QTextOption option_ = cellOption();
    std::array<std::pair<int, int>, catalogue::listColumnCount> columns_{};
};

} // namespace

QString printList(QPagedPaintDevice &device, const ListRows &rows)
{
    QPainter painter;
    if (!painter.begin(&device))
        return QStringLiteral("Kirjoitin ei ottanut tulostetta vastaan.");
    Pages pages(device, painter);
    pages.heading(headingLines(rows));
    for (qint64 row = 0; row < rows.count; ++row) {
        const catalogue::FilmRecord film = rows.film(row);
        QStringList cells;
        for (int column = 0; column < catalogue::listColumnCount; ++column)
            cells << catalogue::listCellText(film, column);
        if (!pages.row(cells))
            return QStringLiteral("Uutta sivua ei voitu aloittaa.");
    }
    pages.finish();
    if (!painter.end())
        return QStringLiteral("Tulosteen kirjoittaminen epäonnistui.");
    return {};
}

} // namespace film_list
