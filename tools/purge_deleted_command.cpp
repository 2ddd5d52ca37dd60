// tyhjenna-poistetut [--vanhemmat-kuin PAIVAA] [--kylla]: removes deleted
// films for good (all, or those deleted more than PAIVAA days ago), in one
// transaction, overwriting their bytes in the file. Nothing can bring them
// back, so on a terminal the command first says how many films go and asks;
// without one (a script) it needs --kylla.

#include "command_messages.h"
#include "recovery_commands.h"

#include <catalogue_connection.h>
#include <deleted_films.h>

#include <cstdio>
#include <unistd.h>

namespace tools {

namespace {

// Asks on the terminal; true for "k" or "kyllä" in any letter case.
bool userAgrees(const QString &question)
{
    std::fputs(QStringLiteral("%1 (k/e) ").arg(question).toUtf8().constData(), stderr);
    std::fflush(stderr);
    char line[64] = {};
    if (!std::fgets(line, sizeof line, stdin))
        return false;
    const QString answer = QString::fromUtf8(line).trimmed().toLower();
    return answer == QLatin1String("k") || answer == QStringLiteral("kyllä");
}

} // namespace

int purgeDeletedCommand(const CommandContext &context)
{
    int status = Success;
    if (!needsArguments(context, 0, QStringLiteral("tyhjenna-poistetut"), QString(), &status))
        return status;
    std::optional<int> days;
    if (context.options.contains(QStringLiteral("vanhemmat-kuin"))) {
        const QString given = context.options.value(QStringLiteral("vanhemmat-kuin"));
        bool number = false;
        days = given.toInt(&number);
        if (!number || *days < 0)
            return usage(QStringLiteral("Valitsimen --vanhemmat-kuin arvo on päivien määrä (kokonaisluku 0 tai suurempi), "
                                        "ei %1.")
                             .arg(given));
    }
    const bool confirmed = context.options.contains(QStringLiteral("kylla"));
    const QString headline = QStringLiteral("Poistettuja elokuvia ei voitu poistaa lopullisesti kortistosta %1. "
                                            "Kortisto on ennallaan.")
                                 .arg(shown(context.catalogue));
    auto db = transfer::CatalogueConnection::open(context.catalogue, transfer::OpenMode::ReadWrite);
    if (!db)
        return fail(headline, db.error());
    auto due = catalogue::deletedFilmsToPurge(db.value(), days);
    if (!due)
        return fail(headline, due.error());
    const QString which = days ? QStringLiteral(", jotka oli poistettu yli %1 päivää sitten").arg(*days) : QString();
    if (due.value().count == 0) {
        printOut(days ? QStringLiteral("Yli %1 päivää sitten poistettuja elokuvia ei ollut.").arg(*days)
                      : QStringLiteral("Poistettuja elokuvia ei ollut."));
        return Success;
    }
    if (!confirmed) {
        const QString what = QStringLiteral("Kortistosta %1 poistetaan lopullisesti %2%3; niitä ei voi enää palauttaa.")
                                 .arg(shown(context.catalogue), filmCount(due.value().count), which);
        if (!::isatty(STDIN_FILENO))
            return usage(what + QStringLiteral(" Ilman päätettä komento tarvitsee valitsimen --kylla."));
        if (!userAgrees(what + QStringLiteral(" Poistetaanko?"))) {
            printOut(QStringLiteral("Mitään ei poistettu."));
            return Success;
        }
    }
    // Only the films the user was told of: any deleted meanwhile stay.
    auto purged = catalogue::purgeDeletedFilms(db.value(), days, due.value().newestId);
    if (!purged)
        return fail(headline, purged.error());
    if (auto closed = db.value().close(); !closed)
        return fail(headline, closed.error());
    printOut(QStringLiteral("Kortistosta %1 poistettiin lopullisesti %2%3.")
                 .arg(shown(context.catalogue), filmCount(purged.value()), which));
    return Success;
}

} // namespace tools
