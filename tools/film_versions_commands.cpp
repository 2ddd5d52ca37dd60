// versiot [TUNNUS] and palauta-versio VERSIO: the films' earlier versions,
// newest first, with the fields each differs in from what replaced it, and
// storing one as its film's values again. The restore is an edit like any
// other: the values it replaces are kept as a version of their own.

#include "command_messages.h"
#include "recovery_commands.h"

#include <catalogue_connection.h>
#include <column_labels.h>
#include <film_versions.h>

#include <QHash>
#include <QStringList>

#include <algorithm>

namespace tools {

namespace {

using catalogue::Field;
using catalogue::FilmRecord;
using catalogue::FilmVersion;

// How many of the newest changes versiot lists without a film.
constexpr int latestChangesListed = 100;

// Shifts the time to the computer's own zone before formatting, which can change the day as well:
// 22.30 UTC is 00.30 on the next day where local time is two hours ahead.
QString localTime(const QDateTime &utc)
{
    return utc.toLocalTime().toString(QStringLiteral("dd.MM.yyyy HH.mm"));
}

// For the sentences the commands print. The tab-separated lines use the title as it is, so an
// untitled film has an empty field there.
QString titleOf(const FilmRecord &film)
{
    const QString title = film.shown(Field::Elokuva);
    return title.isEmpty() ? QStringLiteral("(nimetön)") : title;
}

// The card's labels of the fields, in the card's order, each once.
QString labelsOf(const std::vector<Field> &fields)
{
    // Goes through the card's labels and not through the given fields; that is what gives the
    // card's order and names a label once even when several of its fields changed. A field that
    // belongs to no label adds nothing.
    QStringList labels;
    for (const catalogue::ColumnLabel &label : catalogue::columnLabels) {
        // Only the first fieldCount entries of the label's fields are in use, so the search must
        // stop there and not at the end of the array.
        const auto *end = label.fields.begin() + label.fieldCount;
        if (std::any_of(label.fields.begin(), end, [&](Field field) {
                return std::find(fields.begin(), fields.end(), field) != fields.end();
            }))
            labels << QString::fromUtf16(label.label);
    }
    return labels.join(QStringLiteral(", "));
}

// What replaced each version: the film's next newer version, or the film as
// stored now (nullopt when it is no longer in the catalogue).
struct FilmHistory {
    // replacementOf depends on this order: it takes the entry just before a version as the one
    // that replaced it.
    QList<FilmVersion> versions; // newest first
    std::optional<FilmRecord> stored;

    // Walks from the newest version to the oldest and carries along the record that came after
    // each. With versions 9, 7 and 4, version 9 was replaced by the stored film, 7 by the record
    // of 9, and 4 by the record of 7.
    std::optional<FilmRecord> replacementOf(const FilmVersion &version) const
    {
        std::optional<FilmRecord> later = stored;
        for (const FilmVersion &other : versions) {
            if (other.id == version.id)
                return later;
            later = other.record;
        }
        return later;
    }
};

// Reads all the versions of one film together with its stored record, the two things replacementOf
// needs. A film that is not in the catalogue is no error: stored is then left empty.
catalogue::Result<FilmHistory> historyOf(const transfer::CatalogueConnection &db, qint64 filmId)
{
    FilmHistory history;
    auto versions = catalogue::filmVersions(db, filmId);
    if (!versions)
        return versions.error();
    history.versions = versions.value();
    auto stored = catalogue::storedFilm(db, filmId);
    if (!stored)
        return stored.error();
    history.stored = stored.value();
    return history;
}

// The text for a deleted film can only come on its newest version, since the older ones still have
// a newer version to be compared with.
QString changesLine(const FilmHistory &history, const FilmVersion &version)
{
    const auto later = history.replacementOf(version);
    return later ? labelsOf(catalogue::changedFields(version.record, *later)) : QStringLiteral("(elokuva poistettu)");
}

} // namespace

// With a film's number it lists that film's versions; without one it lists the newest changes of
// the whole catalogue, with an extra Tunnus field to tell the films apart. Finding nothing to list
// is a success in both cases.
int filmVersionsCommand(const CommandContext &context)
{
    if (context.arguments.size() > 1)
        return usage(QStringLiteral("Komennolle versiot annettiin liikaa argumentteja."));
    std::optional<qint64> filmId;
    if (!context.arguments.isEmpty()) {
        bool number = false;
        filmId = context.arguments.first().toLongLong(&number);
        // toLongLong refuses text such as 12a and numbers too large for 64 bits; zero and negative
        // numbers do parse and are refused by the second test.
        if (!number || *filmId <= 0)
            return usage(QStringLiteral("Elokuvan tunnus on positiivinen kokonaisluku, ei %1.").arg(context.arguments.first()));
    }
    const QString headline = QStringLiteral("Kortiston %1 aiempia versioita ei voitu lukea.").arg(shown(context.catalogue));
    auto db = transfer::CatalogueConnection::open(context.catalogue, transfer::OpenMode::ReadOnly);
    if (!db)
        return fail(headline, db.error());

    if (filmId) {
        auto history = historyOf(db.value(), *filmId);
        if (!history)
            return fail(headline, history.error());
        const FilmHistory &film = history.value();
        // Having no versions has two meanings, told apart by whether the film is stored. A deleted
        // film that still has versions goes on to the list below.
        if (film.versions.isEmpty()) {
            printOut(film.stored ? QStringLiteral("Elokuvalla %1 (tunnus %2) ei ole aiempia versioita.")
                                       .arg(titleOf(*film.stored), QString::number(*filmId))
                                 : QStringLiteral("Kortistossa ei ole elokuvaa, jonka tunnus on %1, eikä sen aiempia "
                                                  "versioita.")
                                       .arg(*filmId));
            return Success;
        }
        QStringList lines{QStringLiteral("Versio\tKorvattu\tElokuva\tKasetin numero\tOhjaaja\tMuuttuneet kentät")};
        for (const FilmVersion &version : film.versions) {
            lines << QStringList{QString::number(version.id), localTime(version.replacedAt),
                                 version.record.shown(Field::Elokuva), version.record.shown(Field::Numero),
                                 version.record.shown(Field::Ohjaaja), changesLine(film, version)}
                         .join(QLatin1Char('\t'));
        }
        printOut(lines.join(QLatin1Char('\n')));
        return Success;
    }

    auto latest = catalogue::latestVersions(db.value(), latestChangesListed);
    if (!latest)
        return fail(headline, latest.error());
    if (latest.value().isEmpty()) {
        printOut(QStringLiteral("Kortistossa ei ole elokuvien aiempia versioita."));
        return Success;
    }
    // One film can have several of the listed changes, so its history is read once and kept by
    // film number. Were films 5, 8 and 5 to come in turn, the third line would use the history
    // read for the first.
    QHash<qint64, FilmHistory> histories;
    QStringList lines{QStringLiteral("Versio\tKorvattu\tTunnus\tElokuva\tKasetin numero\tOhjaaja\tMuuttuneet kentät")};
    for (const FilmVersion &version : latest.value()) {
        if (!histories.contains(version.filmId)) {
            auto history = historyOf(db.value(), version.filmId);
            if (!history)
                return fail(headline, history.error());
            histories.insert(version.filmId, history.value());
        }
        lines << QStringList{QString::number(version.id), localTime(version.replacedAt), QString::number(version.filmId),
                             version.record.shown(Field::Elokuva), version.record.shown(Field::Numero),
                             version.record.shown(Field::Ohjaaja), changesLine(histories.value(version.filmId), version)}
                     .join(QLatin1Char('\t'));
    }
    printOut(lines.join(QLatin1Char('\n')));
    return Success;
}

// Checks the number before opening the catalogue for writing, restores the version, closes the
// connection and only then reports. The result tells whether anything changed, which decides
// between the two messages.
int restoreVersionCommand(const CommandContext &context)
{
    int status = Success;
    if (!needsArguments(context, 1, QStringLiteral("palauta-versio"), QStringLiteral("version numeron (katso komento versiot)"),
                        &status))
        return status;
    bool number = false;
    const qint64 id = context.arguments.first().toLongLong(&number);
    if (!number || id <= 0)
        return usage(QStringLiteral("Version numero on positiivinen kokonaisluku, ei %1.").arg(context.arguments.first()));
    const QString headline = QStringLiteral("Versiota %1 ei voitu palauttaa kortistoon %2. Kortisto on ennallaan.")
                                 .arg(QString::number(id), shown(context.catalogue));
    auto db = transfer::CatalogueConnection::open(context.catalogue, transfer::OpenMode::ReadWrite);
    if (!db)
        return fail(headline, db.error());
    auto restored = catalogue::restoreFilmVersion(db.value(), id);
    if (!restored)
        return fail(headline, restored.error());
    // The close is checked before anything is printed, so neither message appears when closing the
    // connection fails.
    if (auto closed = db.value().close(); !closed)
        return fail(headline, closed.error());
    const FilmVersion &version = restored.value().version;
    if (!restored.value().changed) {
        printOut(QStringLiteral("Elokuvalla %1 (tunnus %2) olivat jo version %3 tiedot; mitään ei muutettu.")
                     .arg(titleOf(version.record), QString::number(version.filmId), QString::number(id)));
        return Success;
    }
    // The film's number fills both places marked %2, so for film 12 the message ends by naming the
    // command versiot 12. The title is the one in the restored version, which may differ from the
    // title the film had just before.
    printOut(QStringLiteral("Elokuvan %1 (tunnus %2) tiedoiksi palautettiin versio %3 (korvattu %4). Sitä edeltäneet "
                            "tiedot säilyivät uutena versiona: komento versiot %2 näyttää ne.")
                 .arg(titleOf(version.record), QString::number(version.filmId), QString::number(id),
                      localTime(version.replacedAt)));
    return Success;
}

} // namespace tools
