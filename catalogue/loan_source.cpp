// The loan window's reads, each through the loans' own statements with the
// file's layout as it is at that moment.

#include "loan_source.h"
#include "catalogue_layout.h"
#include "catalogue_schema.h"
#include "sqlite_support.h"

#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace catalogue {

// Serves a loan window's reads from one private connection. open() sets up the connection and
// checks the layout, then each read fetches the layout again and hands it to the free functions of
// loan_history.h, passing on the first error. dataVersion() keeps its statement between calls, so
// a caller can poll it cheaply.
struct LoanSource::Impl {
    QString path;
    sql::Connection db;
    sql::Statement dataVersion;
};

Result<std::unique_ptr<LoanSource>> LoanSource::open(const QString &givenPath)
{
    auto d = std::make_unique<Impl>();
    d->path = QFileInfo(givenPath).absoluteFilePath();
    // Read-only, so a missing file is an error and is not created empty.
    auto connection = sql::Connection::open(d->path, SQLITE_OPEN_READONLY);
    if (!connection)
        return connection.error();
    d->db = std::move(connection.value());
    registerFunctions(d->db.handle());
    // The layout is dropped here: reading it only makes an unsuitable file fail at opening.
    if (auto layout = readLayout(d->db); !layout)
        return layout.error();
    // make_unique cannot reach the private constructor.
    return std::unique_ptr<LoanSource>(new LoanSource(std::move(d)));
}

LoanSource::LoanSource(std::unique_ptr<Impl> impl) : d(std::move(impl)) {}

LoanSource::~LoanSource()
{
    // Statements first: the connection closes fully only when none is left.
    d->dataVersion.reset();
}

QString LoanSource::path() const { return d->path; }

Result<std::vector<FilmOnLoan>> LoanSource::filmsOnLoan()
{
    auto layout = readLayout(d->db);
    if (!layout)
        return layout.error();
    // Qualified because the member of the same name hides the free function.
    return catalogue::filmsOnLoan(d->db, layout.value());
}

Result<std::vector<ReturnedLoan>> LoanSource::history(const LoanHistoryFilter &filter)
{
    auto layout = readLayout(d->db);
    if (!layout)
        return layout.error();
    return loanHistory(d->db, layout.value(), filter);
}

Result<QStringList> LoanSource::borrowers()
{
    auto layout = readLayout(d->db);
    if (!layout)
        return layout.error();
    return knownBorrowers(d->db, layout.value());
}

Result<LoanDateForm> LoanSource::dateForm()
{
    auto layout = readLayout(d->db);
    if (!layout)
        return layout.error();
    auto dates = loanDates(d->db, layout.value());
    if (!dates)
        return dates.error();
    return mostUsedDateForm(dates.value());
}

// Only a comparison of two values from this same object means anything: 5 then 5 is no foreign
// commit, 5 then 6 is one.
Result<qint64> LoanSource::dataVersion()
{
    if (!d->dataVersion) {
        auto prepared = d->db.prepare(u"PRAGMA data_version"_s);
        if (!prepared)
            return prepared.error();
        d->dataVersion = std::move(prepared.value());
    }
    return d->db.readNumber(d->dataVersion.get());
}

} // namespace catalogue
