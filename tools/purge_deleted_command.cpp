// tyhjenna-poistetut [--vanhemmat-kuin PAIVAA]: removes deleted films for
// good (all, or those deleted more than PAIVAA days ago), in one transaction,
// overwriting their bytes in the file.

#include "command_messages.h"
#include "recovery_commands.h"

#include <catalogue_connection.h>
#include <deleted_films.h>

namespace tools {

int purgeDeletedCommand(const CommandContext &context)
{
    int status = Success;
    if (!needsArguments(context, 0, QStringLiteral("tyhjenna-poistetut"), QString(), &status))
        return status;
    std::optional<int> days;
    if (context.option) {
        bool number = false;
        days = context.option->toInt(&number);
        if (!number || *days < 0)
            return usage(QStringLiteral("Valitsimen --vanhemmat-kuin arvo on päivien määrä (kokonaisluku 0 tai suurempi), "
                                        "ei %1.")
                             .arg(*context.option));
    }
    const QString headline = QStringLiteral("Poistettuja elokuvia ei voitu poistaa lopullisesti kortistosta %1. "
                                            "Kortisto on ennallaan.")
                                 .arg(shown(context.catalogue));
    auto db = transfer::CatalogueConnection::open(context.catalogue, transfer::OpenMode::ReadWrite);
    if (!db)
        return fail(headline, db.error());
    auto purged = catalogue::purgeDeletedFilms(db.value().handle(), db.value().path(), days);
    if (!purged)
        return fail(headline, purged.error());
    if (auto closed = db.value().close(); !closed)
        return fail(headline, closed.error());
    const QString which = days ? QStringLiteral(", jotka oli poistettu yli %1 päivää sitten").arg(*days) : QString();
    if (purged.value() == 0)
        printOut(days ? QStringLiteral("Yli %1 päivää sitten poistettuja elokuvia ei ollut.").arg(*days)
                      : QStringLiteral("Poistettuja elokuvia ei ollut."));
    else
        printOut(QStringLiteral("Kortistosta %1 poistettiin lopullisesti %2%3.")
                     .arg(shown(context.catalogue), filmCount(purged.value()), which));
    return Success;
}

} // namespace tools
