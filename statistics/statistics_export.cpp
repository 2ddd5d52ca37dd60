// Writing the statistics out. A page holds a few hundred lines at most, so
// each form is made whole and written in one go.

#include "statistics_export.h"
#include "statistics_texts.h"

#include <csv_codec.h>
#include <written_out.h>

#include <QIODevice>

#include <algorithm>

namespace statistics {

using catalogue::Statistic;
using catalogue::StatisticGroup;

using written_out::displayWidth;

namespace {

// The statistics' tables: as wide as their text, one below the other, the
// figures right-aligned.
constexpr const char16_t *tablesStyle = u"body { font-family: sans-serif; margin: 2em; }\n"
                                        u"table { border-collapse: collapse; margin-bottom: 1.5em; }\n"
                                        u"th, td { border-bottom: 1px solid #ccc; padding: 0.3em 0.6em; text-align: left; }\n"
                                        u"td.luku { text-align: right; }\n"
                                        u"th { background: #eee; }\n";

QString headline()
{
    return QStringLiteral("Filmikortisto – tilastot");
}

QString subheading(const StatisticsPage &page)
{
    // The date has no leading zeros: 5 March 2024 becomes 5.3.2024.
    return QStringLiteral("%1, %2").arg(page.catalogue, page.date.toString(QStringLiteral("d.M.yyyy")));
}

// A short write counts as a failure just as an error does, since write returns the number of bytes
// taken, or -1.
bool written(QIODevice &out, const QByteArray &bytes)
{
    return out.write(bytes) == bytes.size();
}

void appendCsvField(QByteArray &line, const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    csv::appendQuoted(line, bytes.constData(), bytes.size());
}

// Appends one record of five columns. The two texts go through the codec's quoting, while the
// numbers are plain digits that need none.
void appendCsvRow(QByteArray &out, const QString &statistic, const QString &group, qint64 count, qint64 timed,
                  qint64 minutes)
{
    appendCsvField(out, statistic);
    out += ',';
    appendCsvField(out, group);
    out += ',' + QByteArray::number(count) + ',' + QByteArray::number(timed) + ',' + QByteArray::number(minutes);
    csv::endRecord(out);
}

} // namespace

bool writeText(QIODevice &out, const StatisticsPage &page)
{
    QString text = headline() + u'\n' + subheading(page) + QStringLiteral("\n\n");
    const QList<SummaryLine> summary = summaryLines(page.figures);
    // The first pass finds the widest caption, the second pads each to it plus two spaces. With a
    // widest caption of 13, one of 8 gets 13 - 8 + 2 = 7 spaces. Widths come from displayWidth
    // rather than the string's length, because the columns must line up as displayed.
    qsizetype captionWidth = 0;
    for (const SummaryLine &line : summary)
        captionWidth = std::max(captionWidth, displayWidth(line.caption));
    for (const SummaryLine &line : summary)
        text += line.caption + QString(captionWidth - displayWidth(line.caption) + 2, u' ') + line.value + u'\n';

    for (Statistic statistic : catalogue::statisticTables) {
        text += u'\n' + tableTitle(statistic) + u'\n';
        // The captions go in as the first row, so they take part in the widths and are aligned
        // like the figures below them.
        QList<QStringList> rows{tableCaptions(statistic)};
        for (const StatisticGroup &group : page.figures.groups(statistic))
            rows << rowTexts(statistic, group, page.figures.films);
        // Only the captions are there, so the statistic has no groups; the note replaces the whole
        // table, captions included.
        if (rows.size() == 1) {
            text += QStringLiteral("(ei elokuvia)\n");
            continue;
        }
        // One width for each caption. The loops index it by the cells of every row, so rowTexts
        // must not return more cells than tableCaptions.
        std::vector<qsizetype> widths(size_t(rows.first().size()), 0);
        for (const QStringList &row : rows) {
            for (qsizetype column = 0; column < row.size(); ++column)
                widths[size_t(column)] = std::max(widths[size_t(column)], displayWidth(row[column]));
        }
        for (const QStringList &row : rows) {
            QString line;
            for (qsizetype column = 0; column < row.size(); ++column) {
                // In a column 5 wide, "42" gets three spaces of padding, put before it in a figure
                // column and after it in the first.
                const QString padding(widths[size_t(column)] - displayWidth(row[column]), u' ');
                // The group's name to the left, the figures to the right.
                line += column == 0 ? row[column] + padding : padding + row[column];
                if (column + 1 < row.size())
                    line += QStringLiteral("  ");
            }
            // An empty last cell would leave its padding and the column gap at the end of the
            // line.
            while (line.endsWith(u' '))
                line.chop(1);
            text += line + u'\n';
        }
    }
    // The device is touched only here, once the text is complete.
    return written(out, text.toUtf8());
}

bool writeCsv(QIODevice &out, const StatisticsPage &page)
{
    QByteArray bytes;
    for (const char *name : {"Tilasto", "Ryhmä", "Elokuvia", "Kesto tiedossa", "Minuutteja"}) {
        // Empty bytes mark the first caption, which alone gets no comma before it.
        if (!bytes.isEmpty())
            bytes += ',';
        // The length is in bytes, not characters: "Ryhmä" takes 6 in UTF-8.
        csv::appendMinimal(bytes, name, qsizetype(qstrlen(name)));
    }
    csv::endRecord(bytes);
    const catalogue::CatalogueStatistics &figures = page.figures;
    const QString all = QStringLiteral("Kortisto");
    // The catalogue's totals share the columns of the groups, with "Kortisto" in place of a
    // statistic's name, so a reader of the file can tell them apart by the first column.
    appendCsvRow(bytes, all, QStringLiteral("Elokuvia"), figures.films, figures.timed, figures.minutes);
    // Cassettes and loans come without running times here; the zeros keep the record at five
    // columns.
    appendCsvRow(bytes, all, QStringLiteral("Kasetteja"), figures.cassettes, 0, 0);
    appendCsvRow(bytes, all, QStringLiteral("Lainassa"), figures.onLoan, 0, 0);
    for (Statistic statistic : catalogue::statisticTables) {
        // Writes the raw counts and minutes instead of the formatted texts of rowTexts, so another
        // program can calculate with them. The share of all films is left out.
        for (const StatisticGroup &group : figures.groups(statistic))
            appendCsvRow(bytes, groupCaption(statistic), groupName(statistic, group), group.films, group.timed,
                         group.minutes);
    }
    return written(out, bytes);
}

bool writeHtml(QIODevice &out, const StatisticsPage &page)
{
    // Every text from the page is escaped before it goes into the markup, so a name with & or <
    // shows as written and cannot break the table. The body and html elements opened by the page
    // start are closed at the end of this function.
    QString html = written_out::htmlPageStart(headline(), QString::fromUtf16(tablesStyle))
                   + QStringLiteral("<p>%1</p>\n<table>\n").arg(subheading(page).toHtmlEscaped());
    for (const SummaryLine &line : summaryLines(page.figures))
        html += QStringLiteral("<tr><th>%1</th><td>%2</td></tr>\n").arg(line.caption.toHtmlEscaped(), line.value.toHtmlEscaped());
    html += QStringLiteral("</table>\n");
    for (Statistic statistic : catalogue::statisticTables) {
        html += QStringLiteral("<h2>%1</h2>\n<table>\n<thead><tr>").arg(tableTitle(statistic).toHtmlEscaped());
        for (const QString &caption : tableCaptions(statistic))
            html += QStringLiteral("<th>%1</th>").arg(caption.toHtmlEscaped());
        html += QStringLiteral("</tr></thead>\n<tbody>\n");
        // A statistic without groups keeps its heading and captions above an empty table body.
        for (const StatisticGroup &group : page.figures.groups(statistic)) {
            const QStringList cells = rowTexts(statistic, group, page.figures.films);
            html += QStringLiteral("<tr>");
            // The class on every cell but the first is the one tablesStyle aligns to the right;
            // rename it in both places or the figures fall back to the left.
            for (qsizetype column = 0; column < cells.size(); ++column)
                html += (column == 0 ? QStringLiteral("<td>%1</td>") : QStringLiteral("<td class=\"luku\">%1</td>"))
                            .arg(cells[column].toHtmlEscaped());
            html += QStringLiteral("</tr>\n");
        }
        html += QStringLiteral("</tbody>\n</table>\n");
    }
    html += QStringLiteral("</body>\n</html>\n");
    return written(out, html.toUtf8());
}

} // namespace statistics
