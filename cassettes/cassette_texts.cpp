// The cassettes' texts.

#include "cassette_texts.h"

#include <array>

namespace cassettes {

using catalogue::CassetteColumn;

namespace {

// Gives the Finnish headings and cell texts that the table and the exports share. cellText picks
// the figure by column and sends minutes through minutesText; columnCaption looks its heading up
// by the column's number, so this array must follow the order of CassetteColumn.
constexpr std::array<const char16_t *, catalogue::cassetteColumnCount> captions{
    u"Kasetti", u"Elokuvia", u"Käytetty", u"Pituus", u"Vapaana (SP)", u"Vapaana (LP)", u"Tuntemattomia kestoja",
    u"Nimi", u"Ei saa nauhoittaa päälle"};

} // namespace

QString columnCaption(CassetteColumn column)
{
    return QString::fromUtf16(captions[size_t(column)]);
}

// For -4 the sign comes from the literal and the digits from the negated number, giving "−4 min";
// 0 reads "0 min".
QString minutesText(qint64 minutes)
{
    // A true minus sign, as Finnish typesetting writes a negative number.
    return minutes < 0 ? QStringLiteral("\u2212%1 min").arg(-minutes) : QStringLiteral("%1 min").arg(minutes);
}

// An optional without a value does not equal 1, so it falls to SP, as does any number but 1.
QString speedMark(std::optional<int> sp)
{
    return sp == 1 ? QStringLiteral("LP") : QStringLiteral("SP");
}

QString runningTimeText(const catalogue::TapeFilm &film)
{
    return film.minutes ? minutesText(*film.minutes) : QStringLiteral("tuntematon");
}

QString cellText(const catalogue::Cassette &cassette, CassetteColumn column, int defaultLength)
{
    using catalogue::Speed;
    // Without a tape key the length and free cells stay blank, rather than showing figures
    // reckoned from the default length.
    const bool isTape = !cassette.key.isEmpty();
    switch (column) {
    case CassetteColumn::Number:
        return cassette.shownNumber();
    case CassetteColumn::Films:
        return QString::number(cassette.films);
    case CassetteColumn::Used:
        return minutesText(cassette.usedMinutes());
    case CassetteColumn::Length:
        return isTape ? minutesText(cassette.lengthOr(defaultLength)) : QString();
    case CassetteColumn::FreeNormal:
        return isTape ? minutesText(cassette.freeMinutes(defaultLength, Speed::Normal)) : QString();
    case CassetteColumn::FreeHalf:
        return isTape ? minutesText(cassette.freeMinutes(defaultLength, Speed::Half)) : QString();
    case CassetteColumn::Unknown:
        return QString::number(cassette.unknown);
    case CassetteColumn::Label:
        return cassette.label;
    case CassetteColumn::Mark:
        return cassette.noOverwrite ? QStringLiteral("kyllä") : QString();
    }
    return {};
}

} // namespace cassettes
