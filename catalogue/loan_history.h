#pragma once
// The films on loan and the loans that came back. A film is on loan while its
// borrower box (Lainassa) holds more than spaces; its date box (Päivämäärä)
// says since when, as the user typed it (loan_dates.h reads it).
//
// A loan that ends is kept in filmikortisto_loans: who had the film, the date
// its box held, when it came back (UTC), and the film's id, title and
// cassette as they were. A trigger on the film table writes the row whenever
// a borrower is cleared or replaced by another name, so that a loan is kept
// however it ends: "Palautettu" in the loan window, the tool's palautettu, or
// the boxes emptied by hand in the card. Letter case and spaces around the
// name are no new borrower.

#include "catalogue_layout.h"
#include "store_error.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

struct sqlite3;

namespace catalogue {

inline constexpr char16_t loanHistoryTable[] = u"filmikortisto_loans";
inline constexpr char16_t loanHistoryFilmIndex[] = u"filmikortisto_loans_film";
inline constexpr char16_t loanEndTrigger[] = u"filmikortisto_note_loan_end";

// Makes the table and its index if they are missing and the trigger anew,
// for the columns as the file spells them. The caller holds the transaction.
Status keepLoanHistory(const sql::Connection &db, const CatalogueLayout &layout);

struct FilmOnLoan {
    qint64 filmId = 0;
    QString borrower;
    QString date; // as the box holds it
    QString title;
    QString cassette;
};

// Every film on loan, in record order. With cutShort given, a damaged part of
// the file ends the reading without an error: the films read before it are
// returned and *cutShort is set.
Result<std::vector<FilmOnLoan>> filmsOnLoan(const sql::Connection &db, const CatalogueLayout &layout,
                                            bool *cutShort = nullptr);

struct ReturnedLoan {
    qint64 loanId = 0;
    qint64 filmId = 0;
    QString borrower;
    QString lent;         // the date box as it was
    QDateTime returnedAt; // UTC
    QString title;        // the film's title now, or as it was when the film is gone
    QString cassette;
};

// Which loans the history lists: every one, one film's, or one borrower's
// (the name matched as the search matches it, spaces around it aside).
struct LoanHistoryFilter {
    std::optional<qint64> filmId;
    std::optional<QString> borrower;
};

// The loans that came back, newest first; none in a file without the table.
Result<std::vector<ReturnedLoan>> loanHistory(const sql::Connection &db, const CatalogueLayout &layout,
                                              const LoanHistoryFilter &filter = {});

// The borrowers of the films on loan and of the loans that came back, each
// once (as spelled last), in Finnish alphabetical order.
Result<QStringList> knownBorrowers(const sql::Connection &db, const CatalogueLayout &layout);

// The date boxes of the films on loan and the dates of the loans that came
// back, for the form a new loan's date is written in (mostUsedDateForm()).
Result<QStringList> loanDates(const sql::Connection &db, const CatalogueLayout &layout);

// A deleted film restored as a new film takes its earlier loans along; one
// purged takes them with it, so that no borrower's name of it stays in the
// file. Inside the caller's transaction; nothing to do without the table.
Status moveFilmLoans(const sql::Connection &db, qint64 fromFilm, qint64 toFilm);
Status removeFilmLoans(const sql::Connection &db, const QList<qint64> &filmIds);

// A film lent or returned: its two loan boxes written.
struct LoanChange {
    enum class Kind { Lend, Return };
    Kind kind = Kind::Lend;
    qint64 filmId = 0;
    QString borrower; // Lend: to whom
    QString date;     // Lend: the date box's text
    // Return: the borrower the caller saw; when the film has since been
    // returned or lent to another, nothing is written.
    std::optional<QString> expectedBorrower;
};

// The film's loan boxes as they were before the change.
struct LoanBefore {
    QString title;
    QString borrower;
    QString date;
};

// Writes the change inside the caller's transaction: lending a film that is
// on loan, returning one that is not, a borrower longer than the box takes or
// a film that is not in the catalogue is refused with the reason in detail.
// The trigger keeps a returned loan.
Result<LoanBefore> writeLoan(const sql::Connection &db, const CatalogueLayout &layout, const LoanChange &change);

// The same in a transaction of its own, the file brought up to the newest
// version first: for the command-line tool.
Result<LoanBefore> changeLoan(const sql::Connection &db, const LoanChange &change);

} // namespace catalogue
