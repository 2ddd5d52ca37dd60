// Writing the list out as CSV, HTML or text, film by film.

#include "list_export.h"

#include "csv_codec.h"
#include "list_columns.h"

#include <written_out.h>

#include <QIODevice>

#include <algorithm>
#include <vector>

namespace film_list {

using written_out::displayWidth;
using written_out::flush;

namespace {

// The cells come in the order of columns, whose entries index the catalogue's list columns.
// captionsOf keeps the same order, so the cell and the caption at one position belong together.
QStringList cellsOf(const catalogue::FilmRecord &film, const std::vector<int> &columns)
{
    QStringList cells;
    for (int column : columns)
        cells << catalogue::listCellText(film, column);
    return cells;
}

QStringList captionsOf(const std::vector<int> &columns)
{
    QStringList captions;
    for (int column : columns)
        captions << QString::fromUtf16(catalogue::listColumns[column].caption);
    return captions;
}

// The text cut to width columns of a terminal, its end shown by "…".
QString fitted(const QString &text, qsizetype width)
{
    // A text that already fits is returned as it is, not normalized.
    if (displayWidth(text) <= width)
        return text;
    // Composing first joins a letter and its accent into one character where Unicode has one, so
    // the cut counts them together.
    const QString whole = text.normalized(QString::NormalizationForm_C);
    QString cut;
    qsizetype used = 0;
    for (qsizetype i = 0; i < whole.size(); ++i) {
        const QChar c = whole[i];
        // Combining marks and low surrogates take no column of their own. They stay with the
        // character before them, so the cut never splits a surrogate pair or drops a mark from a
        // kept letter.
        const bool spacing = c.category() != QChar::Mark_NonSpacing && !c.isLowSurrogate();
        // One column is held back for the "…": at width 5, "Draama" stops after four letters and
        // becomes "Draa…".
        if (spacing && used + 1 > width - 1)
            break;
        cut += c;
        used += spacing ? 1 : 0;
    }
    return cut + u'…';
}

} // namespace

// Writes every catalogue column whatever the list shows, and leaves out the group headings. The
// header follows catalogue::columns while the values follow film.texts and then sp, so these
// orders must stay in step.
bool writeCsv(QIODevice &out, const ListRows &rows)
{
    QByteArray pending;
    for (const catalogue::ColumnInfo &column : catalogue::columns) {
        if (column.field != catalogue::Field::Elokuva)
            pending.append(',');
        const QByteArray name = QString::fromUtf16(column.name).toUtf8();
        csv::appendMinimal(pending, name.constData(), name.size());
    }
    csv::endRecord(pending);
    for (qint64 row = 0; row < rows.count; ++row) {
        const catalogue::FilmRecord film = rows.film(row);
        for (int i = 0; i < catalogue::textFieldCount; ++i) {
            if (i > 0)
                pending.append(',');
            // A missing text leaves its field bare between the commas, while a present but empty
            // one still goes through appendQuoted.
            if (film.texts[i]) {
                const QByteArray value = film.texts[i]->toUtf8();
                csv::appendQuoted(pending, value.constData(), value.size());
            }
        }
        pending.append(',');
        if (film.sp)
            pending.append(QByteArray::number(*film.sp));
        csv::endRecord(pending);
        // A refused write ends the export here, before the next film is fetched.
        if (!flush(out, pending))
            return false;
    }
    return flush(out, pending, true);
}

bool writeHtml(QIODevice &out, const ListRows &rows)
{
    // The first heading line opens the page and the others become paragraphs, so headingLines must
    // give at least one.
    const QStringList heading = headingLines(rows);
    QString page = written_out::htmlPageStart(heading.first(), QString::fromUtf16(written_out::tableStyle));
    for (const QString &line : heading.mid(1))
        page += QStringLiteral("<p>%1</p>\n").arg(line.toHtmlEscaped());
    page += QStringLiteral("<table>\n<thead><tr>");
    for (const QString &caption : captionsOf(rows.columns.columns))
        page += QStringLiteral("<th>%1</th>").arg(caption.toHtmlEscaped());
    page += QStringLiteral("</tr></thead>\n<tbody>\n");
    QByteArray pending = page.toUtf8();
    // groupHeadingsAt moves this position forward, so it must live outside the loop and the rows
    // be asked for in rising order.
    size_t group = 0;
    // Runs one step past the last film, so that headings due after it are still written. With two
    // films the steps are 0, 1 and 2, and the break at 2 keeps rows.film from being asked for a
    // third.
    for (qint64 row = 0; row <= rows.count; ++row) {
        // Each group's heading as a row of its own across the table.
        for (const QString &heading : groupHeadingsAt(rows, row, &group))
            pending += QStringLiteral("<tr><th colspan=\"%1\" scope=\"rowgroup\">%2</th></tr>\n")
                           .arg(QString::number(rows.columns.columns.size()), heading.toHtmlEscaped())
                           .toUtf8();
        if (row == rows.count)
            break;
        QString line = QStringLiteral("<tr>");
        for (const QString &cell : cellsOf(rows.film(row), rows.columns.columns))
            line += QStringLiteral("<td>%1</td>").arg(cell.toHtmlEscaped());
        pending += (line + QStringLiteral("</tr>\n")).toUtf8();
        if (!flush(out, pending))
            return false;
    }
    pending += QByteArrayLiteral("</tbody>\n</table>\n</body>\n</html>\n");
    return flush(out, pending, true);
}

// Goes through the films twice, first to measure and then to write, so that no more than the
// widths must be kept in memory. rows.film must therefore give the same film for a row both times.
bool writeText(QIODevice &out, const ListRows &rows)
{
    // The widest cell of each column sets its width, up to a limit that keeps
    // a line within reach; a longer text is cut, its end shown by "…".
    constexpr qsizetype widest = 40;
    const std::vector<int> &shown = rows.columns.columns;
    const QStringList captions = captionsOf(shown);
    std::vector<qsizetype> widths;
    for (const QString &caption : captions)
        widths.push_back(displayWidth(caption));
    for (qint64 row = 0; row < rows.count; ++row) {
        const QStringList cells = cellsOf(rows.film(row), shown);
        // The limit holds for cells only; a longer caption keeps its full width. Under a caption 8
        // wide, cells of 5 and 55 make the column 40.
        for (size_t column = 0; column < widths.size(); ++column)
            widths[column] = std::max(widths[column], std::min(widest, displayWidth(cells[column])));
    }
    const int columnCount = int(widths.size());
    auto lineOf = [&](const QStringList &cells) {
        QString line;
        for (int column = 0; column < columnCount; ++column) {
            QString cell = cells[column];
            // Line breaks inside a value would break the columns.
            cell.replace(u'\r', u' ').replace(u'\n', u' ');
            cell = fitted(cell, widths[column]);
            line += cell;
            // Pads to the column's width plus two spaces between columns; the last column gets no
            // padding.
            if (column + 1 < columnCount)
                line += QString(std::max<qsizetype>(0, widths[column] - displayWidth(cell)) + 2, u' ');
        }
        // Empty cells at the end of a row would otherwise leave the padding before them as
        // trailing spaces.
        while (line.endsWith(u' '))
            line.chop(1);
        return line.toUtf8() + '\n';
    };
    QByteArray pending = lineOf(captions);
    size_t group = 0;
    // As in writeHtml, the extra step at rows.count is for headings alone. They are written uncut,
    // since they belong to no column.
    for (qint64 row = 0; row <= rows.count; ++row) {
        // Each group's heading on a line of its own, a blank line before it.
        for (const QString &heading : groupHeadingsAt(rows, row, &group))
            pending += '\n' + heading.toUtf8() + '\n';
        if (row == rows.count)
            break;
        pending += lineOf(cellsOf(rows.film(row), shown));
        if (!flush(out, pending))
            return false;
    }
    return flush(out, pending, true);
}

} // namespace film_list
