#pragma once
// The films on loan: every film whose borrower (Lainassa) is not empty, with
// the borrower, the loan date, the title and the cassette number, sorted by
// borrower in Finnish alphabetical order (films of one borrower in record
// order).

#include <catalogue_connection.h>
#include <store_error.h>

#include <QString>

#include <vector>

namespace tools {

struct Loan {
    QString borrower;
    QString date;
    QString title;
    QString cassette;
};

// With cutShort given, a damaged part of the file ends the reading without an
// error: the loans read before it are listed and *cutShort is set.
catalogue::Result<std::vector<Loan>> filmsOnLoan(const transfer::CatalogueConnection &db, bool *cutShort = nullptr);

// The list as text for a terminal: a header line, then one line per loan,
// fields separated by tabs (a line break inside a field is shown as a space).
QString formatLoans(const std::vector<Loan> &loans);

} // namespace tools
