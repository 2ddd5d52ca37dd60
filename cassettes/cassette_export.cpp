// Writing the cassettes out.

#include "cassette_export.h"
#include "cassette_texts.h"

#include <csv_codec.h>
#include <written_out.h>

#include <QIODevice>

#include <algorithm>
#include <array>

namespace cassettes {

using catalogue::Cassette;
using catalogue::CassetteColumn;
using catalogue::cassetteColumnCount;

using written_out::displayWidth;
using written_out::flush;

namespace {

// Turns the same CassetteRows into CSV, HTML or aligned text. Each writer asks rows.cassette for
// one row at a time, adds it to a pending byte buffer and hands that to flush, stopping with false
// as soon as flush fails; the closing flush passes true. HTML and text share the display cells
// made by cellsOf, while CSV forms its fields itself, so a new column has to be added there by
// hand. Text goes through the rows twice, so rows.cassette must be able to start again from row 0.
QStringList cellsOf(const Cassette &cassette, int defaultLength)
{
    QStringList cells;
    for (int column = 0; column < cassetteColumnCount; ++column)
        cells << cellText(cassette, CassetteColumn(column), defaultLength);
    return cells;
}

QStringList captions()
{
    QStringList names;
    for (int column = 0; column < cassetteColumnCount; ++column)
        names << columnCaption(CassetteColumn(column));
    return names;
}

} // namespace

// The title has to stay first: writeHtml gives the first line to the page start and sets the rest
// as paragraphs.
QStringList headingLines(const CassetteRows &rows)
{
    QStringList lines{QStringLiteral("Filmikortisto – kasetit"), rows.date.toString(QStringLiteral("d.M.yyyy"))};
    if (rows.roomMinutes)
        lines << QStringLiteral("Tilaa vähintään %1 min %2").arg(QString::number(*rows.roomMinutes),
                                                                 rows.roomSpeed == catalogue::Speed::Half
                                                                     ? QStringLiteral("puolinopeudella")
                                                                     : QStringLiteral("normaalinopeudella"));
    if (!rows.filter.isEmpty())
        lines << QStringLiteral("Suodatin: %1").arg(rows.filter);
    // One cassette takes the singular and any other count the partitive, so 0 gives "0 kasettia".
    lines << (rows.count == 1 ? QStringLiteral("1 kasetti") : QStringLiteral("%1 kasettia").arg(rows.count));
    return lines;
}

// The fields are written one by one and must keep the order of captions(), which makes the header
// record.
bool writeCsv(QIODevice &out, const CassetteRows &rows)
{
    QByteArray pending;
    const QStringList names = captions();
    for (int column = 0; column < names.size(); ++column) {
        if (column > 0)
            pending.append(',');
        const QByteArray name = names[column].toUtf8();
        csv::appendMinimal(pending, name.constData(), name.size());
    }
    csv::endRecord(pending);
    for (qint64 row = 0; row < rows.count; ++row) {
        const Cassette cassette = rows.cassette(row);
        const bool tape = !cassette.key.isEmpty();
        const QByteArray number = cassette.number.toUtf8();
        const QByteArray label = cassette.label.toUtf8();
        csv::appendQuoted(pending, number.constData(), number.size());
        pending += ',' + QByteArray::number(cassette.films) + ',' + QByteArray::number(cassette.usedMinutes()) + ',';
        if (tape) {
            pending += QByteArray::number(cassette.lengthOr(rows.defaultLength)) + ','
                       + QByteArray::number(cassette.freeMinutes(rows.defaultLength, catalogue::Speed::Normal)) + ','
                       + QByteArray::number(cassette.freeMinutes(rows.defaultLength, catalogue::Speed::Half));
        } else {
            // Without a tape the length and both free fields stay empty. With the commas before
            // and after, 250 used minutes and 0 unknown give "250,,,,0", so the later fields keep
            // their columns.
            pending += ",,";
        }
        pending += ',' + QByteArray::number(cassette.unknown) + ',';
        csv::appendQuoted(pending, label.constData(), label.size());
        pending += cassette.noOverwrite ? ",1" : ",0";
        csv::endRecord(pending);
        if (!flush(out, pending))
            return false;
    }
    return flush(out, pending, true);
}

bool writeHtml(QIODevice &out, const CassetteRows &rows)
{
    const QStringList heading = headingLines(rows);
    QString page = written_out::htmlPageStart(heading.first(), QString::fromUtf16(written_out::tableStyle));
    for (const QString &line : heading.mid(1))
        page += QStringLiteral("<p>%1</p>\n").arg(line.toHtmlEscaped());
    page += QStringLiteral("<table>\n<thead><tr>");
    for (const QString &caption : captions())
        page += QStringLiteral("<th>%1</th>").arg(caption.toHtmlEscaped());
    page += QStringLiteral("</tr></thead>\n<tbody>\n");
    // From here the page grows as UTF-8 bytes; its head waits in pending and goes to flush with
    // the first row.
    QByteArray pending = page.toUtf8();
    for (qint64 row = 0; row < rows.count; ++row) {
        QString line = QStringLiteral("<tr>");
        for (const QString &cell : cellsOf(rows.cassette(row), rows.defaultLength))
            line += QStringLiteral("<td>%1</td>").arg(cell.toHtmlEscaped());
        pending += (line + QStringLiteral("</tr>\n")).toUtf8();
        if (!flush(out, pending))
            return false;
    }
    pending += QByteArrayLiteral("</tbody>\n</table>\n</body>\n</html>\n");
    return flush(out, pending, true);
}

// The first pass measures and the second writes, since a column's width is known only after its
// last cell.
bool writeText(QIODevice &out, const CassetteRows &rows)
{
    constexpr qsizetype widest = 40;
    std::array<qsizetype, cassetteColumnCount> widths{};
    const QStringList names = captions();
    for (int column = 0; column < cassetteColumnCount; ++column)
        widths[column] = displayWidth(names[column]);
    for (qint64 row = 0; row < rows.count; ++row) {
        const QStringList cells = cellsOf(rows.cassette(row), rows.defaultLength);
        // A 55-wide label widens its column to 40 and no further, so one long name does not push
        // the whole table apart.
        for (int column = 0; column < cassetteColumnCount; ++column)
            widths[column] = std::min(widest, std::max(widths[column], displayWidth(cells[column])));
    }
    auto lineOf = [&](const QStringList &cells) {
        QString line;
        for (int column = 0; column < cassetteColumnCount; ++column) {
            QString cell = cells[column];
            // A line break inside a label would split the row, so it becomes a space.
            cell.replace(u'\r', u' ').replace(u'\n', u' ');
            line += cell;
            // Two spaces part the columns. A cell wider than its column is written whole: 55 in a
            // 40-wide column gives max(0, -15) + 2 = 2 spaces, and the rest of that row moves
            // right.
            if (column + 1 < cassetteColumnCount)
                line += QString(std::max<qsizetype>(0, widths[column] - displayWidth(cell)) + 2, u' ');
        }
        while (line.endsWith(u' '))
            line.chop(1);
        return line.toUtf8() + '\n';
    };
    QByteArray pending = lineOf(names);
    for (qint64 row = 0; row < rows.count; ++row) {
        pending += lineOf(cellsOf(rows.cassette(row), rows.defaultLength));
        if (!flush(out, pending))
            return false;
    }
    return flush(out, pending, true);
}

} // namespace cassettes
