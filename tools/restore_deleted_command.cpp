// palauta TUNNUS...: puts deleted films back into the catalogue as new last
// films, all in one transaction. Works while the program has the catalogue
// open; the window shows a restored film when the user moves to it.

#include "command_messages.h"
#include "recovery_commands.h"

#include <catalogue_connection.h>
#include <deleted_films.h>

namespace tools {

int restoreDeletedCommand(const CommandContext &context)
{
    if (context.arguments.isEmpty())
        return usage(QStringLiteral("Komento palauta tarvitsee poistetun elokuvan tunnuksen (katso komento poistetut)."));
    QList<qint64> ids;
    for (const QString &argument : context.arguments) {
        bool number = false;
        const qint64 id = argument.toLongLong(&number);
        if (!number || id <= 0)
            return usage(QStringLiteral("Poistetun elokuvan tunnus on positiivinen kokonaisluku, ei %1.").arg(argument));
        if (!ids.contains(id))
            ids << id;
    }
    const QString headline =
        QStringLiteral("Poistettuja elokuvia ei voitu palauttaa kortistoon %1. Kortisto on ennallaan.").arg(shown(context.catalogue));
    auto db = transfer::CatalogueConnection::open(context.catalogue, transfer::OpenMode::ReadWrite);
    if (!db)
        return fail(headline, db.error());
    auto restored = catalogue::restoreDeletedFilms(db.value(), ids);
    if (!restored)
        return fail(headline, restored.error());
    if (auto closed = db.value().close(); !closed)
        return fail(headline, closed.error());
    for (const catalogue::DeletedFilm &film : restored.value()) {
        const QString title = film.record.shown(catalogue::Field::Elokuva);
        printOut(QStringLiteral("Elokuva %1 (tunnus %2) palautettiin kortiston %3 viimeiseksi elokuvaksi.")
                     .arg(title.isEmpty() ? QStringLiteral("(nimetön)") : title, QString::number(film.id),
                          shown(context.catalogue)));
    }
    return Success;
}

} // namespace tools
