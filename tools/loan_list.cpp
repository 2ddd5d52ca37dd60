// The loans read through the catalogue's statements, sorted with a Finnish
// collator (å, ä and ö after z; letter case ignored) and written as
// tab-separated lines.

#include "loan_list.h"

#include <catalogue_layout.h>
#include <loan_dates.h>

#include <QCollator>
#include <QLocale>
#include <QStringList>

#include <algorithm>

namespace tools {

namespace {

// Makes a field fit in one tab-separated line. The pair \r\n goes first so that it becomes one
// space; replacing \r and \n singly would turn "a\r\nb" into "a", two spaces and "b". A tab left
// in the text would push the later fields into the wrong columns.
QString oneLine(QString text)
{
    text.replace(QLatin1String("\r\n"), QLatin1String(" "));
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    text.replace(QLatin1Char('\t'), QLatin1Char(' '));
    return text;
}

} // namespace

catalogue::Result<std::vector<Loan>> filmsOnLoan(const transfer::CatalogueConnection &db, const QDate &today,
                                                 bool *cutShort)
{
    auto layout = catalogue::readLayout(db);
    if (!layout)
        return layout.error();
    auto found = catalogue::filmsOnLoan(db, layout.value(), cutShort);
    if (!found)
        return found.error();
    std::vector<Loan> loans;
    loans.reserve(found.value().size());
    // The days are counted here, against the caller's today, so the rest of the list needs no
    // clock.
    for (const catalogue::FilmOnLoan &film : found.value())
        loans.push_back(Loan{film.filmId, film.borrower, film.date, film.title, film.cassette,
                             catalogue::daysAway(film.date, today)});
    QCollator collator{QLocale(QLocale::Finnish, QLocale::Finland)};
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // The sort is stable, so loans whose borrowers compare equal, such as "Virtanen" and
    // "virtanen", keep the order in which the catalogue gave them.
    std::stable_sort(loans.begin(), loans.end(), [&collator](const Loan &a, const Loan &b) {
        return collator.compare(a.borrower, b.borrower) < 0;
    });
    return loans;
}

QString formatLoans(const std::vector<Loan> &loans, int periodDays)
{
    QString out = QStringLiteral("Lainaaja\tPäivämäärä\tElokuva\tKasetin numero\tPäiviä\tMyöhässä\tTunnus\n");
    for (const Loan &loan : loans) {
        // The fields follow the order of the header above. A loan without days, or one that is not
        // late, gets an empty field rather than none, so each line keeps seven columns.
        out += QStringList{oneLine(loan.borrower), oneLine(loan.date), oneLine(loan.title), oneLine(loan.cassette),
                           loan.days ? QString::number(*loan.days) : QString(),
                           catalogue::isLate(loan.days, periodDays) ? QStringLiteral("myöhässä") : QString(),
                           QString::number(loan.filmId)}
                   .join(QLatin1Char('\t'));
        out += QLatin1Char('\n');
    }
    return out;
}

QString formatReturnedLoans(const std::vector<catalogue::ReturnedLoan> &loans)
{
    QString out = QStringLiteral("Lainaaja\tLainattu\tPalautettu\tElokuva\tKasetin numero\tTunnus\n");
    for (const catalogue::ReturnedLoan &loan : loans) {
        // The time is converted before the day is taken: a return at 22.30 UTC on 1 May 2024 is
        // shown in Finland as 2.5.2024. The lending date is text and is printed as it was written.
        out += QStringList{oneLine(loan.borrower), oneLine(loan.lent),
                           loan.returnedAt.toLocalTime().date().toString(QStringLiteral("d.M.yyyy")),
                           oneLine(loan.title), oneLine(loan.cassette), QString::number(loan.filmId)}
                   .join(QLatin1Char('\t'));
        out += QLatin1Char('\n');
    }
    return out;
}

} // namespace tools
