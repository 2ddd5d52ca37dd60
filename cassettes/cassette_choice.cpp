// Reading a choice of cassettes.

#include "cassette_choice.h"

#include <QRegularExpression>

namespace cassettes {

// Splits the text at commas into ranges and single keys; the first bad part ends the reading with
// nullopt and a message in why, which must not be null.
std::optional<CassetteChoice> CassetteChoice::parse(const QString &text, QString *why)
{
    CassetteChoice choice;
    // At most nine digits a side, so toLongLong cannot overflow; a longer number fails the match
    // and is taken as a key.
    static const QRegularExpression range(QStringLiteral("^\\s*([0-9]{1,9})\\s*-\\s*([0-9]{1,9})\\s*$"));
    for (const QString &part : text.split(u',')) {
        // Empty text also ends here, since split then gives one empty part.
        if (part.trimmed().isEmpty()) {
            *why = QStringLiteral("Kasettien luettelossa %1 on tyhjä kohta.").arg(text);
            return std::nullopt;
        }
        if (const auto match = range.match(part); match.hasMatch()) {
            const qint64 first = match.captured(1).toLongLong();
            const qint64 last = match.captured(2).toLongLong();
            if (first > last) {
                *why = QStringLiteral("Kasettien väli %1 on väärin päin.").arg(part.trimmed());
                return std::nullopt;
            }
            choice.ranges_ << std::pair{first, last};
        } else {
            choice.keys_ << catalogue::cassetteKey(part);
        }
    }
    return choice;
}

bool CassetteChoice::contains(const catalogue::Cassette &cassette) const
{
    if (keys_.contains(cassette.key))
        return true;
    bool whole = false;
    const qint64 number = cassette.number.trimmed().toLongLong(&whole);
    // toLongLong would read "+12" as 12, so signed numbers are kept out of the ranges; "12b" fails
    // the conversion itself.
    if (!whole || cassette.number.trimmed().startsWith(u'+') || cassette.number.trimmed().startsWith(u'-'))
        return false;
    for (const auto &[first, last] : ranges_) {
        if (number >= first && number <= last)
            return true;
    }
    return false;
}

} // namespace cassettes
