#pragma once
// The loans of one catalogue as the loan window reads them, through a
// read-only connection of its own: the films on loan, the loans that came
// back, the borrowers known, the form of the catalogue's loan dates, and
// whether another connection has written to the file since the last look.
// Each read looks at the file as it is then.

#include "loan_dates.h"
#include "loan_history.h"
#include "store_error.h"

#include <QStringList>

#include <memory>
#include <vector>

namespace catalogue {

class LoanSource {
public:
    static Result<std::unique_ptr<LoanSource>> open(const QString &path);
    ~LoanSource();
    LoanSource(const LoanSource &) = delete;
    LoanSource &operator=(const LoanSource &) = delete;

    QString path() const;

    Result<std::vector<FilmOnLoan>> filmsOnLoan();
    Result<std::vector<ReturnedLoan>> history(const LoanHistoryFilter &filter);
    Result<QStringList> borrowers();
    Result<LoanDateForm> dateForm();

    // Changes whenever another connection (another program's, or the
    // store's) has committed a write to the file since the last call.
    Result<qint64> dataVersion();

private:
    struct Impl;
    explicit LoanSource(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> d;
};

} // namespace catalogue
