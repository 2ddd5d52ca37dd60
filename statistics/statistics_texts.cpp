// The statistics' texts.

#include "statistics_texts.h"

#include <QLocale>

namespace statistics {

using catalogue::Statistic;
using catalogue::StatisticGroup;

// Turns the statistics' values and keys into Finnish texts. rowTexts() puts a table's row together
// from groupName(), numberText(), shareText() and durationText(), in the order of the captions
// from tableCaptions(), and the summary uses the same number and duration texts. Nothing is kept
// between calls. The switches over the statistic have no default case, so that a compiler can
// point out a value left out; Loaned takes the text after the switch.
QString tableTitle(Statistic statistic)
{
    switch (statistic) {
    case Statistic::Category:
        return QStringLiteral("Kategoriat");
    case Statistic::Decade:
        return QStringLiteral("Vuosikymmenet");
    case Statistic::Country:
        return QStringLiteral("Valmistusmaat");
    case Statistic::Quality:
        return QStringLiteral("Kuvan laatu");
    case Statistic::Speed:
        return QStringLiteral("Nopeus");
    case Statistic::Director:
        return QStringLiteral("Ohjaajat (%1 yleisintä)").arg(catalogue::mostFrequentCount);
    case Statistic::Actor:
        return QStringLiteral("Näyttelijät (%1 yleisintä)").arg(catalogue::mostFrequentCount);
    case Statistic::Loaned:
        break;
    }
    return QStringLiteral("Lainassa");
}

QString groupCaption(Statistic statistic)
{
    switch (statistic) {
    case Statistic::Category:
        return QStringLiteral("Kategoria");
    case Statistic::Decade:
        return QStringLiteral("Vuosikymmen");
    case Statistic::Country:
        return QStringLiteral("Valmistusmaa");
    case Statistic::Quality:
        return QStringLiteral("Kuvan laatu");
    case Statistic::Speed:
        return QStringLiteral("Nopeus");
    case Statistic::Director:
        return QStringLiteral("Ohjaaja");
    case Statistic::Actor:
        return QStringLiteral("Näyttelijä");
    case Statistic::Loaned:
        break;
    }
    return QStringLiteral("Lainassa");
}

QStringList tableCaptions(Statistic statistic)
{
    // Same order and number as in rowTexts(); the printout also has one width for each of these
    // four columns.
    return {groupCaption(statistic), QStringLiteral("Elokuvia"), QStringLiteral("Osuus"),
            QStringLiteral("Kesto yhteensä")};
}

QString groupName(Statistic statistic, const StatisticGroup &group)
{
    // Looked at before the statistic, so that a missing value reads the same in every table and
    // does not end up in a decade's name.
    if (group.key == QStringView(catalogue::blankKey))
        return QStringLiteral("(ei tietoa)");
    if (statistic == Statistic::Decade) {
        if (group.key == QStringView(catalogue::unreadableYearKey))
            return QStringLiteral("(vuosi ei luettavissa)");
        return QStringLiteral("%1-luku").arg(group.key);
    }
    // Speed is named by its key and not its label; a key other than the half speed's reads as
    // normal speed.
    if (statistic == Statistic::Speed)
        return group.key == QStringView(catalogue::halfSpeedKey) ? QStringLiteral("Puolinopeus (LP)")
                                                                  : QStringLiteral("Normaalinopeus (SP)");
    return group.label;
}

QStringList rowTexts(Statistic statistic, const StatisticGroup &group, qint64 allFilms)
{
    return {groupName(statistic, group), numberText(group.films), shareText(group.films, allFilms),
            durationText(group.minutes)};
}

QString numberText(qint64 number)
{
    // Finnish groups thousands with a no-break space; a plain space reads
    // the same and copies into any program.
    return QLocale(QLocale::Finnish, QLocale::Finland).toString(number).replace(QChar(0xa0), u' ');
}

QString durationText(qint64 minutes)
{
    if (minutes < 60)
        return QStringLiteral("%1 min").arg(minutes);
    // Minutes are padded to two digits: 9125 minutes are 152 hours and 5 over, "152 h 05 min".
    // From 1000 hours on, the hours get the thousands' space.
    return QStringLiteral("%1 h %2 min").arg(numberText(minutes / 60), QString::number(minutes % 60).rightJustified(2, u'0'));
}

QString shareText(qint64 part, qint64 whole)
{
    // Keeps the division from a whole of zero. A real but tiny share still differs from none: 1 of
    // 5000 is 0.02 per cent and reads "0,0 %".
    if (whole <= 0 || part <= 0)
        return QStringLiteral("0 %");
    const double percent = 100.0 * double(part) / double(whole);
    return QStringLiteral("%1 %").arg(QLocale(QLocale::Finnish, QLocale::Finland).toString(percent, 'f', 1));
}

QList<SummaryLine> summaryLines(const catalogue::CatalogueStatistics &figures)
{
    QString duration = durationText(figures.minutes);
    // With 120 films of which 118 are timed, the duration is followed by a note on the other 2.
    const qint64 untimed = figures.films - figures.timed;
    if (untimed > 0)
        duration = untimed == 1 ? QStringLiteral("%1 (1 elokuvan kesto ei tiedossa)").arg(duration)
                                : QStringLiteral("%1 (%2 elokuvan kesto ei tiedossa)").arg(duration, numberText(untimed));
    // The window takes these by position, the first three for its labels and the fourth for its
    // button, so the order must hold.
    return {
        {QStringLiteral("Elokuvia"), numberText(figures.films)},
        {QStringLiteral("Kasetteja"), numberText(figures.cassettes)},
        {QStringLiteral("Kesto yhteensä"), duration},
        {QStringLiteral("Lainassa"), numberText(figures.onLoan)},
    };
}

} // namespace statistics
