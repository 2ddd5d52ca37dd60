// The tilastot command.

#include "statistics_command.h"
#include "command_messages.h"

#include <catalogue_statistics.h>
#include <statistics_export.h>

#include <QFile>

namespace tools {

int statisticsCommand(const CommandContext &context)
{
    if (!context.arguments.isEmpty())
        return usage(QStringLiteral("Komennolle tilastot ei anneta argumentteja."));
    // Without --muoto the format is teksti. The comparison uses the lower-case copy, so CSV and
    // csv are the same, while the error message quotes the value as the user typed it.
    const QString given = context.options.value(QStringLiteral("muoto"), QStringLiteral("teksti"));
    const QString format = given.toLower();
    if (!QStringList{QStringLiteral("teksti"), QStringLiteral("csv"), QStringLiteral("html")}.contains(format))
        return usage(QStringLiteral("Tuntematon muoto %1: tilastojen muoto on teksti, csv tai html.").arg(given));

    const QString headline = QStringLiteral("Kortiston %1 tilastoja ei voitu tulostaa.").arg(shown(context.catalogue));
    // Checked before the open so that a mistyped path gets a plain reason of its own.
    if (!QFile::exists(context.catalogue))
        return fail(headline, catalogue::StoreError{catalogue::StoreError::Kind::Other, context.catalogue, 0,
                                                    QStringLiteral("Tiedostoa ei ole.")});
    auto source = catalogue::StatisticsSource::open(context.catalogue);
    if (!source)
        return fail(headline, source.error());
    auto figures = source.value()->read();
    if (!figures)
        return fail(headline, figures.error());

    // The figures are complete before standard output is opened, so a catalogue that cannot be
    // read leaves the output empty.
    const statistics::StatisticsPage page{shown(context.catalogue), QDate::currentDate(), figures.value()};
    QFile out;
    // One flag carries the outcome of both the opening and the writing. The format was checked
    // above, so the last branch can be nothing but teksti.
    bool written = out.open(stdout, QIODevice::WriteOnly);
    if (written && format == QLatin1String("csv"))
        written = statistics::writeCsv(out, page);
    else if (written && format == QLatin1String("html"))
        written = statistics::writeHtml(out, page);
    else if (written)
        written = statistics::writeText(out, page);
    out.close();
    return written ? Success : fail(headline, catalogue::StoreError{catalogue::StoreError::Kind::Other, context.catalogue, 0, out.errorString()});
}

} // namespace tools
