// The sort rules' texts: surnames first, titles without their article, loan dates.

#include "sort_rules.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace catalogue {

// Turns a stored text into the value it is sorted by: a name or a title becomes another text, a
// loan date a real day or nothing. The functions share no state, and each strips outer blanks
// before it looks at the text.
QString surnameFirst(const QString &name)
{
    // Inner runs of blanks become one space too, so the last space found is the one before the
    // surname.
    const QString trimmed = name.simplified();
    const qsizetype space = trimmed.lastIndexOf(u' ');
    if (space < 0)
        return trimmed;
    return trimmed.mid(space + 1) + u' ' + trimmed.left(space);
}

QString withoutArticle(const QString &title)
{
    const QString trimmed = title.trimmed();
    for (const LeadingArticle &entry : leadingArticles) {
        const QStringView article(entry.article);
        // The size test comes first, so that the character after the article exists when it is
        // read; "The" alone stays whole.
        if (trimmed.size() > article.size() + 1 && trimmed.startsWith(article, Qt::CaseInsensitive)
            && trimmed[article.size()] == u' ')
            return trimmed.mid(article.size() + 1).trimmed();
    }
    return trimmed;
}

std::optional<QDate> loanDate(QStringView text)
{
    static const QRegularExpression finnish(u"^([0-9]{1,2})\\.([0-9]{1,2})\\.([0-9]{2}|[0-9]{4})$"_s);
    static const QRegularExpression iso(u"^([0-9]{4})-([0-9]{1,2})-([0-9]{1,2})$"_s);
    const QString trimmed = text.trimmed().toString();
    int day = 0, month = 0, year = 0;
    if (const auto match = finnish.match(trimmed); match.hasMatch()) {
        day = match.captured(1).toInt();
        month = match.captured(2).toInt();
        year = match.captured(3).toInt();
        // The length typed, not the value, picks the century: 68 gives 2068 and 69 gives 1969, but
        // 0068 stays the year 68.
        if (match.capturedLength(3) == 2)
            year += year < 69 ? 2000 : 1900;
    } else if (const auto isoMatch = iso.match(trimmed); isoMatch.hasMatch()) {
        year = isoMatch.captured(1).toInt();
        month = isoMatch.captured(2).toInt();
        day = isoMatch.captured(3).toInt();
    } else {
        return std::nullopt;
    }
    const QDate date(year, month, day);
    // 31.2.2020 fits the pattern but is no day.
    if (!date.isValid())
        return std::nullopt;
    return date;
}

} // namespace catalogue
