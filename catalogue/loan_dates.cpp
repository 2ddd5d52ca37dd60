// The loan dates' forms and the days a loan has lasted.

#include "loan_dates.h"
#include "sort_rules.h"

#include <QRegularExpression>

#include <array>

using namespace Qt::StringLiterals;

namespace catalogue {

// Counts each readable date by kind and, for the two Finnish kinds, by its leading zeros, then
// lets the largest kind choose the form. Empty and unreadable texts count for nothing.
LoanDateForm mostUsedDateForm(const QStringList &dates)
{
    static const QRegularExpression finnish(u"^([0-9]{1,2})\\.([0-9]{1,2})\\.([0-9]{2}|[0-9]{4})$"_s);
    enum Kind { LongYear, ShortYear, IsoDate };
    std::array<int, 3> kinds{};
    std::array<int, 2> padded{}, unpadded{}; // by kind, the two Finnish kinds only
    for (const QString &date : dates) {
        if (!loanDate(date))
            continue;
        const QString trimmed = date.trimmed();
        // loanDate() has already accepted the text, so the pattern only sorts it: what does not
        // match here is counted as ISO.
        const auto match = finnish.match(trimmed);
        if (!match.hasMatch()) {
            ++kinds[IsoDate];
            continue;
        }
        // The third group is the year: "5.3.2024" gives length 4 and LongYear, "5.3.24" gives 2
        // and ShortYear.
        const Kind kind = match.capturedLength(3) == 4 ? LongYear : ShortYear;
        ++kinds[kind];
        // "05.03." shows leading zeros, "5.3." shows none, "15.12." tells nothing.
        for (int part : {1, 2}) {
            const QString digits = match.captured(part);
            if (digits.size() == 1)
                ++unpadded[kind];
            else if (digits.startsWith(u'0'))
                ++padded[kind];
        }
    }
    // On a tie the usual Finnish form wins, then ISO.
    Kind kind = LongYear;
    // Both tests are strict and run in this order: 2 long, 2 ISO and 2 short years stay LongYear,
    // while 1, 3 and 3 give IsoDate.
    if (kinds[IsoDate] > kinds[kind])
        kind = IsoDate;
    if (kinds[ShortYear] > kinds[kind])
        kind = ShortYear;
    switch (kind) {
    case IsoDate:
        return LoanDateForm::Iso;
    case ShortYear:
        // Equal counts choose the form without zeros. One "05.03.24" adds 2 to padded, and
        // "5.3.24" with "15.4.24" adds 3 to unpadded, so the plain form wins.
        return padded[ShortYear] > unpadded[ShortYear] ? LoanDateForm::PaddedDayMonthShortYear
                                                       : LoanDateForm::DayMonthShortYear;
    case LongYear:
        break;
    }
    return padded[LongYear] > unpadded[LongYear] ? LoanDateForm::PaddedDayMonthYear : LoanDateForm::DayMonthYear;
}

QString formatLoanDate(const QDate &day, LoanDateForm form)
{
    switch (form) {
    case LoanDateForm::DayMonthYear:
        return day.toString(u"d.M.yyyy"_s);
    case LoanDateForm::PaddedDayMonthYear:
        return day.toString(u"dd.MM.yyyy"_s);
    case LoanDateForm::DayMonthShortYear:
        return day.toString(u"d.M.yy"_s);
    case LoanDateForm::PaddedDayMonthShortYear:
        return day.toString(u"dd.MM.yy"_s);
    case LoanDateForm::Iso:
        break;
    }
    return day.toString(Qt::ISODate);
}

// Counts calendar days: a loan of 5.3.2024 seen on 8.3.2024 gives 3, and one dated 10.3.2024 gives
// -2.
std::optional<qint64> daysAway(QStringView date, const QDate &today)
{
    const auto day = loanDate(date);
    if (!day)
        return std::nullopt;
    return day->daysTo(today);
}

} // namespace catalogue
