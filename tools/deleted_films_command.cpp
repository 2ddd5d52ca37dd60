// poistetut: the films deleted from the catalogue and kept aside, newest
// first, as tab-separated lines with the number that palauta takes; the last
// field says whether the film was deleted or was a new film cancelled in the
// window.

#include "command_messages.h"
#include "recovery_commands.h"

#include <catalogue_connection.h>
#include <deleted_films.h>

#include <QStringList>

namespace tools {

int deletedFilmsCommand(const CommandContext &context)
{
    int status = Success;
    if (!needsArguments(context, 0, QStringLiteral("poistetut"), QString(), &status))
        return status;
    const QString headline = QStringLiteral("Kortiston %1 poistettuja elokuvia ei voitu lukea.").arg(shown(context.catalogue));
    auto db = transfer::CatalogueConnection::open(context.catalogue, transfer::OpenMode::ReadOnly);
    if (!db)
        return fail(headline, db.error());
    auto films = catalogue::deletedFilms(db.value());
    if (!films)
        return fail(headline, films.error());
    if (films.value().isEmpty()) {
        printOut(QStringLiteral("Poistettuja elokuvia ei ole."));
        return Success;
    }
    using catalogue::Field;
    QStringList lines{QStringLiteral("Tunnus\tPoistettu\tElokuva\tKasetin numero\tOhjaaja\tSyy")};
    for (const catalogue::DeletedFilm &film : films.value()) {
        const QString reason = film.reason == catalogue::KeptBecause::CancelledNew
                                   ? QStringLiteral("peruttu uusi elokuva")
                                   : QStringLiteral("poistettu");
        lines << QStringList{QString::number(film.id),
                             film.deletedAt.toLocalTime().toString(QStringLiteral("dd.MM.yyyy HH.mm")),
                             film.record.shown(Field::Elokuva), film.record.shown(Field::Numero),
                             film.record.shown(Field::Ohjaaja), reason}
                     .join(QLatin1Char('\t'));
    }
    printOut(lines.join(QLatin1Char('\n')));
    return Success;
}

} // namespace tools
