// tuo TIEDOSTO: a collection file of any kind the program knows, by its
// content. CSV and old Access files go to their own imports (tuo-csv,
// tuo-access, with their options); Tellico and GCstar collections are read
// whole (exchange/), then appended as one recorded import, which peru-tuonti
// takes back as any other.

#include "command_messages.h"
#include "exchange_commands.h"
#include "progress_meter.h"

#include <catalogue_connection.h>
#include <collection_file.h>
#include <film_appender.h>

#include <QFileInfo>

namespace tools {
namespace {

// Leaves the extra columns out of a collection.
void dropExtras(exchange::ExchangedCollection &collection)
{
    collection.films.extraColumns.clear();
    for (auto &film : collection.films.films)
        film.extras.clear();
}

} // namespace

int importCommand(const CommandContext &context)
{
    int status = Success;
    if (!needsArguments(context, 1, QStringLiteral("tuo"), QStringLiteral("tuotavan tiedoston nimen"), &status))
        return status;
    const QString source = context.arguments.first();
    const bool catalogueExisted = QFileInfo::exists(context.catalogue);
    const QString headline = failedImportHeadline(source, context.catalogue, true);

    // Standard input can only be CSV, which the CSV import reads as it comes.
    if (source == QLatin1String("-"))
        return importCsvCommand(context);
    auto kind = exchange::recogniseCollection(source);
    if (!kind)
        return fail(headline, kind.error());
    if (kind.value() == exchange::CollectionKind::Csv)
        return importCsvCommand(context);
    if (kind.value() == exchange::CollectionKind::Access)
        return importAccessCommand(context);

    auto read = exchange::readCollection(source, kind.value());
    if (!read)
        return fail(headline, read.error());
    exchange::ExchangedCollection &collection = read.value();
    const QStringList extras = collection.films.extraColumns;
    const bool skipExtras = context.options.contains(QStringLiteral("ohita-tuntemattomat"));
    if (skipExtras)
        dropExtras(collection);

    auto db = transfer::CatalogueConnection::open(context.catalogue, transfer::OpenMode::CreateIfMissing);
    if (!db)
        return fail(failedImportHeadline(source, context.catalogue, catalogueExisted), db.error());
    ProgressMeter meter(QStringLiteral("Tuodaan"));
    const auto &films = collection.films.films;
    size_t index = 0;
    auto stored = transfer::appendFilms(
        db.value(), collection.films.extraColumns,
        [&](transfer::ImportedFilm &film) -> catalogue::Result<bool> {
            if (index == films.size())
                return false;
            film = films[index++];
            meter.report(qint64(index), qint64(films.size()));
            return true;
        },
        nullptr, shown(source));
    if (!stored) {
        db.value().discardIfCreated();
        return fail(failedImportHeadline(source, context.catalogue, catalogueExisted), stored.error());
    }
    db.value().close();

    const QString kindText = exchange::kindName(kind.value());
    printOut(QStringLiteral("Tiedostosta %1 (%2) tuotiin %3 kortistoon %4.")
                 .arg(shown(source), kindText, filmCount(qint64(films.size())), shown(context.catalogue)));
    if (!collection.mapped.isEmpty())
        printOut(QStringLiteral("Kortin kentät: %1.").arg(collection.mapped.join(QStringLiteral(", "))));
    if (collection.loans > 0)
        printOut(collection.loans == 1 ? QStringLiteral("1 elokuva on lainassa.")
                                       : QStringLiteral("%1 elokuvaa on lainassa.").arg(collection.loans));
    if (!extras.isEmpty())
        printOut(skipExtras ? QStringLiteral("Kentät, joita kortissa ei ole, jätettiin tuomatta: %1.")
                                  .arg(extras.join(QStringLiteral(", ")))
                            : QStringLiteral("Kentät, joita kortissa ei ole, säilytettiin sarakkeina: %1.")
                                  .arg(extras.join(QStringLiteral(", "))));
    return Success;
}

} // namespace tools
