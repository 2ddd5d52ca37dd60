// Reading the loans with one bound-free query and sorting them with a Finnish
// collator (å, ä and ö after z; letter case ignored).

#include "loan_list.h"

#include <catalogue_layout.h>
#include <sqlite_support.h>

#include <QCollator>
#include <QLocale>
#include <QStringList>

#include <sqlite3.h>

#include <algorithm>

namespace tools {

catalogue::Result<std::vector<Loan>> filmsOnLoan(const transfer::CatalogueConnection &db, bool *cutShort)
{
    auto found = catalogue::readLayout(db.handle(), db.path());
    if (!found)
        return found.error();
    const catalogue::CatalogueLayout &layout = found.value();
    auto column = [&layout](catalogue::Field field) {
        return catalogue::sql::quoted(layout.columns[static_cast<int>(field)]);
    };
    using catalogue::Field;
    const QString borrower = column(Field::Lainassa);
    const QByteArray sql = QStringLiteral("SELECT %1, %2, %3, %4 FROM %5 WHERE %1 IS NOT NULL AND %1 <> '' ORDER BY %6")
                               .arg(borrower, column(Field::Paivamaara), column(Field::Elokuva),
                                    column(Field::Numero), catalogue::sql::quoted(layout.table),
                                    catalogue::sql::quoted(layout.id))
                               .toUtf8();
    sqlite3_stmt *raw = nullptr;
    int rc = sqlite3_prepare_v2(db.handle(), sql.constData(), -1, &raw, nullptr);
    if (rc != SQLITE_OK)
        return db.error(rc);
    std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt *)> statement(raw, sqlite3_finalize);

    auto text = [raw](int column) {
        return catalogue::textFromUtf8(QByteArrayView(reinterpret_cast<const char *>(sqlite3_column_text(raw, column)),
                                                      sqlite3_column_bytes(raw, column)));
    };
    std::vector<Loan> loans;
    while ((rc = sqlite3_step(raw)) == SQLITE_ROW)
        loans.push_back(Loan{text(0), text(1), text(2), text(3)});
    if (rc != SQLITE_DONE) {
        if ((rc & 0xff) != SQLITE_CORRUPT || !cutShort)
            return db.error(rc);
        *cutShort = true;
    }

    QCollator collator{QLocale(QLocale::Finnish, QLocale::Finland)};
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(loans.begin(), loans.end(), [&collator](const Loan &a, const Loan &b) {
        return collator.compare(a.borrower, b.borrower) < 0;
    });
    return loans;
}

QString formatLoans(const std::vector<Loan> &loans)
{
    auto oneLine = [](QString text) {
        text.replace(QLatin1String("\r\n"), QLatin1String(" "));
        text.replace(QLatin1Char('\r'), QLatin1Char(' '));
        text.replace(QLatin1Char('\n'), QLatin1Char(' '));
        text.replace(QLatin1Char('\t'), QLatin1Char(' '));
        return text;
    };
    QString out = QStringLiteral("Lainaaja\tPäivämäärä\tElokuva\tKasetin numero\n");
    for (const Loan &loan : loans) {
        out += QStringList{oneLine(loan.borrower), oneLine(loan.date), oneLine(loan.title), oneLine(loan.cassette)}
                   .join(QLatin1Char('\t'));
        out += QLatin1Char('\n');
    }
    return out;
}

} // namespace tools
