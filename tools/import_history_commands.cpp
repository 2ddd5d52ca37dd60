// tuonnit and peru-tuonti NUMERO: the imports recorded in the catalogue,
// newest first, and taking one back. The films an import stored that were
// not changed since move to the deleted films in one transaction (palauta
// brings them back); the changed ones stay, and the command says how many.

#include "command_messages.h"
#include "recovery_commands.h"

#include <catalogue_connection.h>
#include <import_history.h>

#include <QStringList>

namespace tools {

namespace {

// The times are turned from UTC to the computer's zone, so an import made near midnight can show
// another day than the stored time has.
QString localTime(const QDateTime &utc)
{
    return utc.toLocalTime().toString(QStringLiteral("dd.MM.yyyy HH.mm"));
}

} // namespace

// Reads the records through a read-only connection and prints one line for each under a heading. A
// catalogue without imports gets a sentence instead of a bare heading, and still counts as
// success.
int importListCommand(const CommandContext &context)
{
    int status = Success;
    if (!needsArguments(context, 0, QStringLiteral("tuonnit"), QString(), &status))
        return status;
    const QString headline = QStringLiteral("Kortiston %1 tuonteja ei voitu lukea.").arg(shown(context.catalogue));
    auto db = transfer::CatalogueConnection::open(context.catalogue, transfer::OpenMode::ReadOnly);
    if (!db)
        return fail(headline, db.error());
    auto records = catalogue::importRecords(db.value());
    if (!records)
        return fail(headline, records.error());
    if (records.value().isEmpty()) {
        printOut(QStringLiteral("Tuonteja ei ole."));
        return Success;
    }
    QStringList lines{QStringLiteral("Numero\tTuotu\tTiedosto\tElokuvia\tPeruttu")};
    for (const catalogue::ImportRecord &record : records.value()) {
        // The fields must stay in the heading's order. An import that was not taken back has no
        // valid undoneAt, and its last field is left empty so that the line still has five fields.
        lines << QStringList{QString::number(record.id), localTime(record.importedAt), record.source,
                             QString::number(record.films),
                             record.undoneAt.isValid() ? localTime(record.undoneAt) : QString()}
                     .join(QLatin1Char('\t'));
    }
    printOut(lines.join(QLatin1Char('\n')));
    return Success;
}

// Takes the number printed by tuonnit. undoImport does the work and returns two counts, moved and
// edited, from which the messages are made.
int undoImportCommand(const CommandContext &context)
{
    int status = Success;
    if (!needsArguments(context, 1, QStringLiteral("peru-tuonti"), QStringLiteral("tuonnin numeron (katso komento tuonnit)"),
                        &status))
        return status;
    bool number = false;
    const qint64 id = context.arguments.first().toLongLong(&number);
    // Text that is not a whole number, zero and negative numbers are all refused before the
    // catalogue is opened for writing.
    if (!number || id <= 0)
        return usage(QStringLiteral("Tuonnin numero on positiivinen kokonaisluku, ei %1.").arg(context.arguments.first()));
    const QString headline = QStringLiteral("Tuontia %1 ei voitu perua kortistosta %2. Kortisto on ennallaan.")
                                 .arg(QString::number(id), shown(context.catalogue));
    auto db = transfer::CatalogueConnection::open(context.catalogue, transfer::OpenMode::ReadWrite);
    if (!db)
        return fail(headline, db.error());
    auto undone = catalogue::undoImport(db.value(), id);
    if (!undone)
        return fail(headline, undone.error());
    // Closed before the report, so that the counts are printed only if closing succeeded too.
    if (auto closed = db.value().close(); !closed)
        return fail(headline, closed.error());
    printOut(QStringLiteral("Tuonnin %1 elokuvista siirrettiin poistettuihin %2 (komento poistetut, palautus komennolla "
                            "palauta).")
                 .arg(QString::number(id), filmCount(undone.value().moved)));
    // Printed only if some films stayed. With 10 moved and 1 edited the line says "sitä on"; with
    // 3 edited it says "niitä on".
    if (undone.value().edited > 0)
        printOut(QStringLiteral("Kortistoon jäi %1, koska %2 muutettu tuonnin jälkeen.")
                     .arg(filmCount(undone.value().edited),
                          undone.value().edited == 1 ? QStringLiteral("sitä on") : QStringLiteral("niitä on")));
    return Success;
}

} // namespace tools
