// Laying out the labels and the index on pages.

#include "label_printout.h"
#include "cassette_texts.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>

#include <algorithm>

namespace cassettes {

using catalogue::Speed;

namespace {

// Measuring and painting both get their font through fontOf, so this one family decides every
// width and line height on the labels and in the index.
const QString fontFamily = QStringLiteral("DejaVu Sans");

// Millimetres to the device's pixels.
class Scale {
public:
    // Dots per inch over 25.4 millimetres per inch: at 300 dpi one millimetre is about 11.8
    // pixels. One factor serves both directions.
    explicit Scale(QPagedPaintDevice &device) : perMm_(device.logicalDpiX() / 25.4) {}
    double operator()(double mm) const { return mm * perMm_; }
    QRectF operator()(const QRectF &mm) const
    {
        return {mm.x() * perMm_, mm.y() * perMm_, mm.width() * perMm_, mm.height() * perMm_};
    }

private:
    double perMm_;
};

// Sizes are in points, so a label looks the same at any resolution; the pixel width comes only
// from metrics made for the device.
QFont fontOf(double points, bool bold = false)
{
    QFont font(fontFamily);
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

// The font and text that fit width: the text whole at the largest size
// from points down to least, else cut with "…" at the least size.
std::pair<QFont, QString> fitted(QPainter &painter, const QString &text, double width, double points, double least,
                                 bool bold = false)
{
    // Goes down in half points: from 8 to 5.5 it tries 8, 7.5, 7, 6.5, 6 and 5.5. If points is
    // already below least, the loop is skipped and the text gets the least size.
    for (double size = points; size >= least; size -= 0.5) {
        const QFont font = fontOf(size, bold);
        // The metrics must be those of the painted device, since width is in its pixels; screen
        // metrics would give another answer.
        if (QFontMetricsF(font, painter.device()).horizontalAdvance(text) <= width)
            return {font, text};
    }
    const QFont font = fontOf(least, bold);
    // elidedText leaves a text that fits untouched, so a least size the half-point steps passed
    // over still shows the text whole.
    return {font, QFontMetricsF(font, painter.device()).elidedText(text, Qt::ElideRight, width)};
}

// Tells whether fitted could show the text without cutting it, by trying the smallest size it may
// use.
bool fitsWhole(QPainter &painter, const QString &text, double width, double least, bool bold = false)
{
    return QFontMetricsF(fontOf(least, bold), painter.device()).horizontalAdvance(text) <= width;
}

// One line of text in box, fitted, vertically centred; returns its height.
void drawLine(QPainter &painter, const QRectF &box, const QString &text, double points, double least,
              bool bold = false, Qt::Alignment align = Qt::AlignLeft)
{
    const auto [font, shown] = fitted(painter, text, box.width(), points, least, bold);
    painter.setFont(font);
    painter.drawText(box, int(align | Qt::AlignVCenter) | Qt::TextSingleLine, shown);
}

QString freeLine(const catalogue::Cassette &cassette, int defaultLength)
{
    return QStringLiteral("Vapaana %1 (SP) · %2 (LP)")
        .arg(minutesText(cassette.freeMinutes(defaultLength, Speed::Normal)),
             minutesText(cassette.freeMinutes(defaultLength, Speed::Half)));
}

void paintSpine(QPainter &painter, const QRectF &box, const TapeLabel &label)
{
    // The padding follows the height: a spine of 100 × 10 mm gets 1.2 mm on each side, leaving
    // 97.6 × 7.6 mm inside.
    const double pad = box.height() * 0.12;
    const QRectF inner = box.adjusted(pad, pad, -pad, -pad);
    // The number large at the left, in a fifth of the label or what it needs.
    const double numberWidth = std::max(inner.width() * 0.2, inner.height() * 1.6);
    const QRectF numberBox(inner.left(), inner.top(), numberWidth, inner.height());
    // Pixels to inches to points, then three quarters of it: 7.6 mm is about 21.5 points and gives
    // a number of about 16.
    const double points = inner.height() / painter.device()->logicalDpiY() * 72 * 0.75;
    drawLine(painter, numberBox, label.cassette.shownNumber(), points, 6, true);

    const QRectF titlesBox(numberBox.right() + pad, inner.top(), inner.right() - numberBox.right() - pad,
                           inner.height());
    QStringList titles;
    // A film without a title still takes a place in the list, so that +N counts films and not
    // titles.
    for (const catalogue::TapeFilm &film : label.films)
        titles << (film.title.isEmpty() ? QStringLiteral("(nimetön)") : film.title);
    // A little over half the number's size, and never above 11 points: a 16-point number gives
    // titles of about 9.
    const double titlePoints = std::min(points * 0.55, 11.0);
    constexpr double least = 5.5;
    const QString separator = QStringLiteral(" · ");
    // As many whole titles as fit, then +N for the rest.
    QString text;
    // Starts with every title and drops one from the end at a time, so the first text that fits
    // has the most titles. With five films of which three fit, the line ends in " +2". A tape
    // without films never enters the loop and leaves the space blank.
    for (qsizetype shown = titles.size(); shown >= 1; --shown) {
        const QString more = shown < titles.size() ? QStringLiteral(" +%1").arg(titles.size() - shown) : QString();
        const QString candidate = titles.mid(0, shown).join(separator) + more;
        // Fit is judged at the least size; drawLine then enlarges the text as far as the box
        // allows. The last remaining title is accepted whether it fits or not, so a tape with
        // films gets some text.
        if (fitsWhole(painter, candidate, titlesBox.width(), least) || shown == 1) {
            text = candidate;
            if (shown == 1 && !fitsWhole(painter, candidate, titlesBox.width(), least)) {
                // Even one title is too long: it is cut, the +N kept whole.
                const QFontMetricsF metrics(fontOf(least), painter.device());
                const double room = titlesBox.width() - metrics.horizontalAdvance(more);
                text = metrics.elidedText(titles.first(), Qt::ElideRight, std::max(0.0, room)) + more;
            }
            break;
        }
    }
    if (!text.isEmpty())
        drawLine(painter, titlesBox, text, titlePoints, least);
}

void paintFace(QPainter &painter, const QRectF &box, const TapeLabel &label, int defaultLength)
{
    // Taken from the shorter side, so a long low label does not lose its height to padding.
    const double pad = std::min(box.width(), box.height()) * 0.06;
    const QRectF inner = box.adjusted(pad, pad, -pad, -pad);
    // The films and the foot are drawn at 7 points or less, so a pitch taken from 7 points holds
    // them even when a text shrinks.
    const double line = QFontMetricsF(fontOf(7), painter.device()).height() * 1.05;
    const double headHeight = line * 1.6;

    // The number and the label.
    const QRectF head(inner.left(), inner.top(), inner.width(), headHeight);
    const QString number = label.cassette.shownNumber();
    // The number takes the width it needs at 13 points but at most 45 % of the label, so that a
    // long one shrinks instead of pushing the tape's label out.
    const double numberWidth = std::min(inner.width() * 0.45,
                                        QFontMetricsF(fontOf(13, true), painter.device()).horizontalAdvance(number) + pad);
    drawLine(painter, QRectF(head.left(), head.top(), numberWidth, head.height()), number, 13, 6, true);
    if (!label.cassette.label.isEmpty())
        drawLine(painter, QRectF(head.left() + numberWidth + pad, head.top(), head.width() - numberWidth - pad,
                                 head.height()),
                 label.cassette.label, 8, 5.5, false, Qt::AlignRight);

    // The foot is placed before the films, because its top edge limits how many film lines there
    // are.
    const QRectF foot(inner.left(), inner.bottom() - line, inner.width(), line);
    drawLine(painter, foot, freeLine(label.cassette, defaultLength), 7, 5);

    // The films, as many lines as there is room for between head and foot.
    const double top = head.bottom() + pad * 0.5;
    const int room = std::max(0, int((foot.top() - top) / line));
    const qsizetype films = label.films.size();
    // When not all fit, the last line is given up for the +N: with room for 10 lines and 12 films,
    // 9 are drawn and then "+3".
    const qsizetype shown = films <= room ? films : std::max(0, room - 1);
    const double counterWidth = inner.width() * 0.16;
    const double timeWidth = inner.width() * 0.2;
    const double speedWidth = inner.width() * 0.09;
    for (qsizetype i = 0; i < shown; ++i) {
        const catalogue::TapeFilm &film = label.films[i];
        const double y = top + double(i) * line;
        double x = inner.left();
        drawLine(painter, QRectF(x, y, counterWidth - pad * 0.3, line), film.counter, 7, 5);
        x += counterWidth;
        // The title gets what the fixed columns leave, 55 % of the width; a change to any other
        // share is taken from it.
        const double titleWidth = inner.width() - counterWidth - timeWidth - speedWidth;
        drawLine(painter, QRectF(x, y, titleWidth - pad * 0.3, line), film.title, 7, 5);
        x += titleWidth;
        drawLine(painter, QRectF(x, y, timeWidth - pad * 0.3, line), runningTimeText(film), 7, 5, false,
                 Qt::AlignRight);
        x += timeWidth;
        drawLine(painter, QRectF(x, y, speedWidth, line), speedMark(film.sp), 7, 5, false, Qt::AlignRight);
    }
    if (shown < films)
        drawLine(painter, QRectF(inner.left(), top + double(shown) * line, inner.width(), line),
                 QStringLiteral("+%1").arg(films - shown), 7, 5);
}

// Paper as it is: the device's margins are nothing, so that millimetres
// count from the sheet's edge.
bool fullPage(QPagedPaintDevice &device)
{
    return device.setPageSize(QPageSize(QPageSize::A4)) && device.setPageOrientation(QPageLayout::Portrait)
           && device.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

} // namespace

// Clamps the start just as printLabels does, so the count shown and the sheets printed agree. The
// sheet must hold at least one label, as both the clamp and the division need it.
int labelPageCount(const LabelSheet &sheet, qint64 labels, int startAt)
{
    if (labels <= 0)
        return 0;
    // The places skipped on the first sheet count as used. With 24 to a sheet, starting at 20, ten
    // labels need 19 + 10 = 29 places, and (29 + 23) / 24 gives 2 sheets.
    const qint64 positions = qint64(std::clamp(startAt, 1, sheet.perSheet()) - 1) + labels;
    return int((positions + sheet.perSheet() - 1) / sheet.perSheet());
}

// Returns an empty string when the labels were painted, else the text to show the user. A maxPages
// of 0 or less sets no limit; reaching a limit counts as success.
QString printLabels(QPagedPaintDevice &device, const LabelSheet &sheet, const LabelRun &run, int startAt,
                    int maxPages)
{
    if (const QString fault = sheet.fault(); !fault.isEmpty())
        return fault;
    if (run.count == 0)
        return QStringLiteral("Ei tulostettavia kasetteja.");
    // Done before the painter begins, so that the first page already has this layout.
    fullPage(device);
    QPainter painter;
    if (!painter.begin(&device))
        return QStringLiteral("Tulostusta ei voitu aloittaa.");
    const Scale mm(device);
    // Counted from 0 here though startAt counts from 1; only the first sheet starts part-way down.
    int position = std::clamp(startAt, 1, sheet.perSheet()) - 1;
    int page = 1;
    for (qint64 index = 0; index < run.count; ++index) {
        // The page is turned only when another label is waiting, so a last sheet that is exactly
        // full is not followed by a blank one.
        if (position == sheet.perSheet()) {
            if (maxPages > 0 && page == maxPages)
                break;
            if (!device.newPage())
                return QStringLiteral("Uutta sivua ei voitu aloittaa.");
            ++page;
            position = 0;
        }
        const QRectF box = mm(sheet.labelRect(position));
        // Labels are fetched one by one as they are painted, so a long run is not held in memory
        // here.
        const TapeLabel label = run.label(index);
        painter.save();
        // Text or a frame reaching outside the label would land on its neighbour. The restore
        // after painting lifts the clip again, along with the pen and the font.
        painter.setClipRect(box);
        // A hairline frame, for cutting plain paper; a label sheet hides it.
        painter.setPen(QPen(Qt::lightGray, 0));
        painter.drawRect(box);
        painter.setPen(Qt::black);
        if (sheet.kind == LabelKind::Spine)
            paintSpine(painter, box, label);
        else
            paintFace(painter, box, label, run.defaultLength);
        painter.restore();
        ++position;
    }
    // Ending the painter is what finishes the output, so its result is checked before success is
    // reported.
    if (!painter.end())
        return QStringLiteral("Tulostusta ei voitu viedä loppuun.");
    return {};
}

namespace {

// The index's lines, laid out once to count the pages and once to paint them.
class IndexPages {
public:
    // The run is kept by reference and must outlive this object. The device is needed even without
    // a painter, because the counting pass measures with it.
    IndexPages(QPagedPaintDevice &device, QPainter *painter, const LabelRun &run, int pages)
        : device_(device), painter_(painter), run_(run), pages_(pages), mm_(device)
    {
        // Both passes take the line height from the same device, which makes their pages break at
        // the same places.
        line_ = QFontMetricsF(fontOf(9), &device).height() * 1.2;
        // Margins of 18 mm at the sides and 15 mm above and below leave 174 × 267 mm of the A4
        // sheet.
        area_ = QRectF(mm_(18), mm_(15), mm_(a4Width - 36), mm_(a4Height - 30));
    }

    // Runs the whole index; false when the device failed.
    bool run(int maxPages)
    {
        heading();
        for (qint64 index = 0; index < run_.count; ++index) {
            const TapeLabel label = run_.label(index);
            // A tape's heading never stands alone at the foot of a page.
            if (y_ + line_ * 2 > footTop() && !nextPage(maxPages))
                return stopped_;
            row({label.cassette.shownNumber(), label.cassette.label,
                 QStringLiteral("%1 elokuvaa").arg(label.cassette.films),
                 freeLine(label.cassette, run_.defaultLength)},
                true);
            for (const catalogue::TapeFilm &film : label.films) {
                // A tape may break between any two films; the next page then goes on with its
                // films under the column headings, without the tape's own heading.
                if (y_ + line_ > footTop() && !nextPage(maxPages))
                    return stopped_;
                row({film.counter, film.title, runningTimeText(film), speedMark(film.sp)}, false);
            }
            y_ += line_ * 0.4;
        }
        // nextPage draws the foot of every page it leaves, so only the last one remains to be done
        // here.
        foot();
        return true;
    }

    // The page last begun; after a run without a limit it is the number of pages in the index.
    int page() const { return page_; }

private:
    // Rows stop one and a half lines above the bottom: one line for the page number and half a
    // line of space.
    double footTop() const { return area_.bottom() - line_ * 1.5; }

    bool nextPage(int maxPages)
    {
        // The foot comes first, since a page cannot be drawn on once the next has begun. At the
        // limit it also completes the last page shown.
        foot();
        if (maxPages > 0 && page_ == maxPages) {
            stopped_ = true;
            return false;
        }
        // The counting pass asks the device for nothing and only moves the counters on.
        if (painter_ && !device_.newPage()) {
            stopped_ = false;
            return false;
        }
        ++page_;
        y_ = 0;
        heading();
        return true;
    }

    void heading()
    {
        // Sets the writing position itself, so each page begins alike; with the title, the column
        // names and the rule, the first row starts 3.1 lines below the top.
        y_ = area_.top();
        draw(QRectF(area_.left(), y_, area_.width(), line_ * 1.5), QStringLiteral("Kasettihakemisto"), 13, true);
        draw(QRectF(area_.left(), y_, area_.width(), line_ * 1.5), run_.date.toString(QStringLiteral("d.M.yyyy")), 9,
             false, Qt::AlignRight);
        y_ += line_ * 1.8;
        row({QStringLiteral("Laskuri"), QStringLiteral("Elokuva"), QStringLiteral("Kesto"), QStringLiteral("Nopeus")},
            true);
        if (painter_)
            painter_->drawLine(QPointF(area_.left(), y_), QPointF(area_.right(), y_));
        y_ += line_ * 0.3;
    }

    void foot()
    {
        draw(QRectF(area_.left(), area_.bottom() - line_, area_.width(), line_),
             QStringLiteral("Sivu %1 / %2").arg(QString::number(page_), QString::number(pages_)), 8, false, Qt::AlignRight);
    }

    // Writes one line at y_ and moves it down. Tape headings, films and column names all pass
    // through here, so they share the same columns.
    void row(const QStringList &cells, bool bold)
    {
        // The shares add up to 1. On 174 mm the columns are about 24, 97, 31 and 21 mm wide, and a
        // text too wide for its column is shrunk to 6 points, then cut.
        const std::array<double, 4> shares{0.14, 0.56, 0.18, 0.12};
        double x = area_.left();
        for (int i = 0; i < 4; ++i) {
            const double width = area_.width() * shares[size_t(i)];
            const Qt::Alignment align = i >= 2 ? Qt::AlignRight : Qt::AlignLeft;
            draw(QRectF(x, y_, width - mm_(1.5), line_), cells.value(i), 9, bold, align);
            x += width;
        }
        y_ += line_;
    }

    // Without a painter nothing is drawn, but the callers still move y_. That is what makes the
    // counting pass reach the same page breaks, so no position may depend on the drawing.
    void draw(const QRectF &box, const QString &text, double points, bool bold, Qt::Alignment align = Qt::AlignLeft)
    {
        if (painter_)
            drawLine(*painter_, box, text, points, 6, bold, align);
    }

    QPagedPaintDevice &device_;
    QPainter *painter_; // none: only counting the pages
    const LabelRun &run_;
    // The total for the foot; 0 in the counting pass, which draws no foot.
    int pages_;
    Scale mm_;
    double line_ = 0;
    QRectF area_;
    double y_ = 0;
    int page_ = 1;
    bool stopped_ = false;
};

} // namespace

QString printIndex(QPagedPaintDevice &device, const LabelRun &run, int maxPages)
{
    if (run.count == 0)
        return QStringLiteral("Ei tulostettavia kasetteja.");
    fullPage(device);
    // The pages counted first, for "Sivu N / M".
    IndexPages counting(device, nullptr, run, 0);
    // Counted without a limit, so the foot gives the full total even when maxPages paints only the
    // first pages. The result needs no check: with no painter and no limit, nextPage cannot
    // refuse. Each label is fetched again for painting, and the total is right only if both passes
    // get the same films.
    counting.run(0);
    QPainter painter;
    if (!painter.begin(&device))
        return QStringLiteral("Tulostusta ei voitu aloittaa.");
    // A fresh object, so that page number and position start over for the painting.
    IndexPages pages(device, &painter, run, counting.page());
    if (!pages.run(maxPages))
        return QStringLiteral("Uutta sivua ei voitu aloittaa.");
    if (!painter.end())
        return QStringLiteral("Tulostusta ei voitu viedä loppuun.");
    return {};
}

} // namespace cassettes
