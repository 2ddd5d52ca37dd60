// lainat, palautettu and lainaa. Lending and returning are one write each,
// through the catalogue's own statements, and work while the program has the
// catalogue open: its windows show the change when they next read the file.

#include "loan_commands.h"
#include "catalogue_check.h"
#include "command_messages.h"
#include "loan_list.h"

#include <catalogue_connection.h>
#include <catalogue_layout.h>
#include <loan_dates.h>
#include <loan_history.h>
#include <loan_settings.h>
#include <sort_rules.h>

#include <QDate>

#include <cstdio>

namespace tools {

namespace {

// The option names are written without the leading dashes, as they are looked up in
// context.options.
const QString lateOption = QStringLiteral("myohassa");
const QString historyOption = QStringLiteral("historia");
const QString dateOption = QStringLiteral("paiva");

// A film's tunnus as given on the command line, or 0 when it is none.
qint64 filmId(const QString &given)
{
    // Zero can stand for a bad number because no accepted tunnus is below 1. Text such as 12a, a
    // number too large for 64 bits, 0 and -3 all end up as 0.
    bool number = false;
    const qint64 id = given.toLongLong(&number);
    return number && id > 0 ? id : 0;
}

// The shared answer of palautettu and lainaa when filmId gives 0; it takes the text as the user
// wrote it, since the parsed value is lost by then.
int badFilmId(const QString &given)
{
    return usage(QStringLiteral("Elokuvan tunnus on positiivinen kokonaisluku (katso komento lainat), ei %1.").arg(given));
}

// A title of nothing but spaces counts as missing, because the test is made on the trimmed text.
QString titleOf(const QString &title)
{
    return title.trimmed().isEmpty() ? QStringLiteral("(nimetön)") : title.trimmed();
}

// The part of lainat behind --historia. The layout is read first because loanHistory needs it to
// read the loans from this catalogue.
int historyCommand(const CommandContext &context)
{
    const QString headline = QStringLiteral("Kortiston %1 palautettuja lainoja ei voitu lukea.").arg(shown(context.catalogue));
    auto db = transfer::CatalogueConnection::open(context.catalogue, transfer::OpenMode::ReadOnly);
    if (!db)
        return fail(headline, db.error());
    auto layout = catalogue::readLayout(db.value());
    if (!layout)
        return fail(headline, layout.error());
    auto loans = catalogue::loanHistory(db.value(), layout.value());
    if (!loans)
        return fail(headline, loans.error());
    if (loans.value().empty())
        printOut(QStringLiteral("Palautettuja lainoja ei ole."));
    else
        std::fputs(formatReturnedLoans(loans.value()).toUtf8().constData(), stdout);
    return Success;
}

} // namespace

// Sorts out which of three lists is wanted: returned loans, late loans or all current loans. The
// current ones are read in full and then narrowed down here. The exit status also reflects the
// state of the file: a list that was printed but may lack films still ends in Failure.
int loansCommand(const CommandContext &context)
{
    const bool lateOnly = context.options.contains(lateOption);
    const bool history = context.options.contains(historyOption);
    if (lateOnly && history)
        return usage(QStringLiteral("Valitsimia --myohassa ja --historia ei voi antaa yhdessä."));
    int status = Success;
    if (history) {
        if (!needsArguments(context, 0, QStringLiteral("lainat"), QString(), &status))
            return status;
        return historyCommand(context);
    }
    // --myohassa takes the days as the command's argument: lainat --myohassa 45.
    int period = loans::loanPeriodDays();
    // A single argument replaces the period from the settings: lainat --myohassa uses the set
    // number of days, lainat --myohassa 45 uses 45. An argument without --myohassa, or more than
    // one with it, falls to the needsArguments branch and is refused.
    if (lateOnly && context.arguments.size() == 1) {
        const QString given = context.arguments.first();
        bool number = false;
        period = given.toInt(&number);
        if (!number || period < 0)
            return usage(QStringLiteral("Valitsimen --myohassa arvo on päivien määrä (kokonaisluku 0 tai suurempi), ei %1.")
                             .arg(given));
    } else if (!needsArguments(context, 0, QStringLiteral("lainat"), QString(), &status)) {
        return status;
    }

    const QString headline = QStringLiteral("Kortiston %1 lainoja ei voitu lukea.").arg(shown(context.catalogue));
    auto db = transfer::CatalogueConnection::open(context.catalogue, transfer::OpenMode::ReadOnly);
    if (!db)
        return fail(headline, db.error());
    // A damaged file is listed as far as it can be read, with a warning.
    auto problems = quickCheck(db.value());
    // Only a check that could not be made stops the command here. Problems it found are kept for
    // the warning after the list.
    if (!problems)
        return fail(headline, problems.error());
    bool cutShort = false;
    auto found = filmsOnLoan(db.value(), QDate::currentDate(), &cutShort);
    if (!found)
        return fail(headline, found.error());
    std::vector<Loan> shownLoans;
    for (const Loan &loan : found.value()) {
        // Without --myohassa each loan is kept; the period then only goes on to formatLoans.
        if (!lateOnly || catalogue::isLate(loan.days, period))
            shownLoans.push_back(loan);
    }
    if (!shownLoans.empty())
        std::fputs(formatLoans(shownLoans, period).toUtf8().constData(), stdout);
    else if (lateOnly)
        printOut(QStringLiteral("Yksikään laina ei ole kestänyt yli %1 päivää.").arg(period));
    else
        printOut(QStringLiteral("Yhtään elokuvaa ei ole lainassa."));
    // Both signs of damage count: what the check found, and filmsOnLoan reporting that its reading
    // was cut short.
    if (problems.value().isEmpty() && !cutShort)
        return Success;
    printError(damageWarning(shown(context.catalogue), QStringLiteral("Lainat luetellaan niistä elokuvista, jotka voitiin lukea."),
                             problems.value(), cutShort));
    return Failure;
}

// Marks a film as returned with a single changeLoan call. What comes back is the loan as it was
// before the change, which is where the message gets the title, borrower and date.
int returnedCommand(const CommandContext &context)
{
    int status = Success;
    if (!needsArguments(context, 1, QStringLiteral("palautettu"), QStringLiteral("elokuvan tunnuksen (katso komento lainat)"),
                        &status))
        return status;
    const qint64 id = filmId(context.arguments.first());
    if (id == 0)
        return badFilmId(context.arguments.first());
    const QString headline =
        QStringLiteral("Elokuvaa ei voitu merkitä palautetuksi kortistoon %1. Kortisto on ennallaan.").arg(shown(context.catalogue));
    auto db = transfer::CatalogueConnection::open(context.catalogue, transfer::OpenMode::ReadWrite);
    if (!db)
        return fail(headline, db.error());
    catalogue::LoanChange change;
    change.kind = catalogue::LoanChange::Kind::Return;
    change.filmId = id;
    auto returned = catalogue::changeLoan(db.value(), change);
    if (!returned)
        return fail(headline, returned.error());
    if (auto closed = db.value().close(); !closed)
        return fail(headline, closed.error());
    const catalogue::LoanBefore &before = returned.value();
    // The date carries its own leading space because the message has none before its %4. A stored
    // date 5.3.99 gives "lainattu 5.3.99", and a blank one gives "lainattu ilman päivää".
    const QString since = before.date.trimmed().isEmpty() ? QString() : QStringLiteral(" %1").arg(before.date.trimmed());
    printOut(QStringLiteral("Elokuva %1 (tunnus %2) merkittiin palautetuksi lainaajalta %3 (lainattu%4).")
                 .arg(titleOf(before.title), QString::number(id), before.borrower.trimmed(),
                      since.isEmpty() ? QStringLiteral(" ilman päivää") : since));
    return Success;
}

// Checks the tunnus, the name and the day before opening the catalogue, so a mistyped command does
// not touch the file. It needs exactly two arguments, so a borrower's name with a space in it has
// to be quoted in the shell.
int lendCommand(const CommandContext &context)
{
    int status = Success;
    if (!needsArguments(context, 2, QStringLiteral("lainaa"), QStringLiteral("elokuvan tunnuksen ja lainaajan nimen"),
                        &status))
        return status;
    const qint64 id = filmId(context.arguments.first());
    if (id == 0)
        return badFilmId(context.arguments.first());
    // Trimmed before the test, so a name of only spaces is refused, and the trimmed name is also
    // the one stored.
    const QString borrower = context.arguments.at(1).trimmed();
    if (borrower.isEmpty())
        return usage(QStringLiteral("Lainaajan nimi puuttuu."));
    // Today is the default; --paiva replaces it, and a day that cannot be read ends the command
    // instead of falling back to today.
    QDate day = QDate::currentDate();
    if (context.options.contains(dateOption)) {
        const QString given = context.options.value(dateOption);
        const auto read = catalogue::loanDate(given);
        if (!read)
            return usage(QStringLiteral("Päivää %1 ei voi lukea: anna se muodossa p.k.vvvv, p.k.vv tai vvvv-kk-pp.").arg(given));
        day = *read;
    }
    const QString headline = QStringLiteral("Elokuvaa ei voitu lainata kortistossa %1. Kortisto on ennallaan.").arg(shown(context.catalogue));
    auto db = transfer::CatalogueConnection::open(context.catalogue, transfer::OpenMode::ReadWrite);
    if (!db)
        return fail(headline, db.error());
    // The date in the form the catalogue's loans are written in already.
    auto layout = catalogue::readLayout(db.value());
    if (!layout)
        return fail(headline, layout.error());
    // The dates already in the catalogue are read before the new loan is written, so the form is
    // chosen from the earlier loans alone.
    auto dates = catalogue::loanDates(db.value(), layout.value());
    if (!dates)
        return fail(headline, dates.error());
    catalogue::LoanChange change;
    change.kind = catalogue::LoanChange::Kind::Lend;
    change.filmId = id;
    change.borrower = borrower;
    // The day is held as a QDate until here, so the form typed after --paiva does not matter: a
    // day given as vvvv-kk-pp is stored in whichever form mostUsedDateForm picks.
    change.date = catalogue::formatLoanDate(day, catalogue::mostUsedDateForm(dates.value()));
    auto lent = catalogue::changeLoan(db.value(), change);
    if (!lent)
        return fail(headline, lent.error());
    // The message waits for a successful close, so a loan is not reported as made when closing
    // fails.
    if (auto closed = db.value().close(); !closed)
        return fail(headline, closed.error());
    // Shows change.date, the text given to the catalogue, and not the day as it was typed.
    printOut(QStringLiteral("Elokuva %1 (tunnus %2) lainattiin lainaajalle %3 %4.")
                 .arg(titleOf(lent.value().title), QString::number(id), borrower, change.date));
    return Success;
}

} // namespace tools
