#pragma once
// The films on loan and the loans that came back, as the tool's lainat
// prints them: the films on loan sorted by borrower in Finnish alphabetical
// order (films of one borrower in record order), each with the days it has
// been away and whether it is late; the history newest first.

#include <catalogue_connection.h>
#include <loan_history.h>
#include <store_error.h>

#include <QDate>
#include <QString>

#include <optional>
#include <vector>

namespace tools {

struct Loan {
    qint64 filmId = 0;
    QString borrower;
    QString date;
    QString title;
    QString cassette;
    std::optional<qint64> days; // away until today; none for a date that names no day
};

// With cutShort given, a damaged part of the file ends the reading without an
// error: the loans read before it are listed and *cutShort is set.
catalogue::Result<std::vector<Loan>> filmsOnLoan(const transfer::CatalogueConnection &db, const QDate &today,
                                                 bool *cutShort = nullptr);

// The list as text for a terminal: a header line, then one line per loan,
// fields separated by tabs (a line break inside a field is shown as a space).
// A loan away longer than periodDays is marked late.
QString formatLoans(const std::vector<Loan> &loans, int periodDays);

// The loans that came back, the day of return in local time.
QString formatReturnedLoans(const std::vector<catalogue::ReturnedLoan> &loans);

} // namespace tools
