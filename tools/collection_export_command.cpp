// vie --muoto tellico|xml TIEDOSTO: the catalogue written for another
// collection manager (a Tellico .tc file) or as the program's own plain XML
// (exchange/). The file is made whole under a temporary name and put in
// place at the end, replacing an existing one only with --korvaa.

#include "command_messages.h"
#include "exchange_commands.h"
#include "output_file.h"

#include <catalogue_connection.h>
#include <catalogue_xml_writer.h>
#include <tellico_writer.h>

#include <QDate>
#include <QFileInfo>

namespace tools {

// Exports the whole catalogue to one file, either as a Tellico collection or as the program's own
// XML. Arguments and format are settled first, then the target is opened, and only then the
// catalogue, read-only. The writer for the chosen format builds the complete file in memory, and
// it goes to disk in one write followed by a commit. Every failure after the format check shares
// one headline and returns through fail, so the success line is printed only when the target is in
// place.
int exportCommand(const CommandContext &context)
{
    int status = Success;
    if (!needsArguments(context, 1, QStringLiteral("vie"), QStringLiteral("kohdetiedoston nimen"), &status))
        return status;
    const QString target = context.arguments.first();
    QString format = context.options.value(QStringLiteral("muoto")).trimmed().toLower();
    // The option wins over the file name; the suffix is looked at only when the option is missing
    // or blank. For example, films.TC gives the suffix tc and so tellico, while films.txt leaves
    // format empty and ends in a usage error.
    if (format.isEmpty()) {
        const QString suffix = QFileInfo(target).suffix().toLower();
        format = suffix == QLatin1String("tc") ? QStringLiteral("tellico")
                 : suffix == QLatin1String("xml") ? QStringLiteral("xml")
                                                   : QString();
        if (format.isEmpty())
            return usage(QStringLiteral("Anna muoto valitsimella --muoto tellico tai --muoto xml."));
    }
    if (format != QLatin1String("tellico") && format != QLatin1String("xml"))
        return usage(QStringLiteral("Tuntematon muoto %1: komento vie kirjoittaa muodot tellico ja xml.")
                         .arg(context.options.value(QStringLiteral("muoto"))));
    const QString headline = QStringLiteral("Kortistoa %1 ei voitu viedä tiedostoon %2.")
                                 .arg(shown(context.catalogue), shown(target));

    // Opened before the catalogue, so a target that cannot be written stops the command before any
    // film is read.
    OutputFile out(target, context.options.contains(QStringLiteral("korvaa")));
    if (!out.open())
        return fail(headline, catalogue::StoreError{catalogue::StoreError::Kind::Other, target, 0, out.errorString()});
    auto db = transfer::CatalogueConnection::open(context.catalogue, transfer::OpenMode::ReadOnly);
    if (!db)
        return fail(headline, db.error());

    QByteArray bytes;
    QString result;
    QStringList skipped;
    if (format == QLatin1String("tellico")) {
        auto made = exchange::tellicoFileOf(db.value(), QDate::currentDate());
        if (!made)
            return fail(headline, made.error());
        bytes = made.value().xml;
        // Only the Tellico branch fills this; it stays empty for XML, and the closing note about
        // left-out columns is then not printed.
        skipped = made.value().skippedColumns;
        result = QStringLiteral("Kortisto %1 vietiin Tellico-kokoelmaksi %2: %3, lainassa %4.")
                     .arg(shown(context.catalogue), shown(target), filmCount(made.value().films),
                          QString::number(made.value().loans));
    } else {
        auto made = exchange::catalogueXmlOf(db.value());
        if (!made)
            return fail(headline, made.error());
        bytes = made.value().xml;
        result = QStringLiteral("Kortisto %1 vietiin XML-tiedostoon %2: %3, kasetteja %4, lainassa %5.")
                     .arg(shown(context.catalogue), shown(target), filmCount(made.value().films),
                          QString::number(made.value().cassettes), QString::number(made.value().loans));
    }
    // All the content is in bytes by now, so the catalogue need not stay open while the target is
    // written.
    db.value().close();
    // A short write counts as a failure, and commit is then not attempted. The reason comes from
    // the output file when it has one, otherwise from its device.
    if (out.device().write(bytes) != bytes.size() || !out.commit())
        return fail(headline, catalogue::StoreError{catalogue::StoreError::Kind::Other, target, 0,
                                                    out.errorString().isEmpty() ? out.device().errorString()
                                                                                : out.errorString()});
    printOut(result);
    if (!skipped.isEmpty())
        printOut(QStringLiteral("Sarakkeet, joiden nimi ei kelpaa Tellicon omaksi kentäksi, jätettiin pois: %1.")
                     .arg(skipped.join(QStringLiteral(", "))));
    return Success;
}

} // namespace tools
