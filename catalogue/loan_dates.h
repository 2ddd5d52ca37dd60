#pragma once
// Loan dates as the card's date box holds them: plain text that the user
// typed, read as a day when it is d.m.yyyy, d.m.yy or yyyy-mm-dd (loanDate(),
// the film list's own reading). From it, the days a film has been away and
// whether the loan is late; and the form in which a new loan's date is
// written, the one the catalogue already uses most, so that the box reads
// the same in every film.

#include <QDate>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

namespace catalogue {

// How long a film may be away before its loan is late, until the user says
// otherwise.
inline constexpr int defaultLoanPeriodDays = 30;
inline constexpr int longestLoanPeriodDays = 3650;

enum class LoanDateForm {
    DayMonthYear,             // 5.3.2024 (no leading zeros)
    PaddedDayMonthYear,       // 05.03.2024
    DayMonthShortYear,        // 5.3.24
    PaddedDayMonthShortYear,  // 05.03.24
    Iso,                      // 2024-03-05
};

// The form most of the readable dates are written in: the kind (four-digit
// year, two-digit year, ISO) that most of them have, and within it leading
// zeros when more dates show them than show a day or month of one digit.
// DayMonthYear when no date is readable.
LoanDateForm mostUsedDateForm(const QStringList &dates);

QString formatLoanDate(const QDate &day, LoanDateForm form);

// The days from the loan date to today (0 on the day of the loan, negative
// for a date still to come); nullopt for a text that names no day.
std::optional<qint64> daysAway(QStringView date, const QDate &today);

// Whether a loan away that many days is past the period.
inline bool isLate(std::optional<qint64> days, int periodDays)
{
    return days && *days > periodDays;
}

} // namespace catalogue
