// The loans' statements: the films on loan found through the borrowers'
// search keys, the history table and the trigger that fills it, and the
// write of a film's two loan boxes. Column names are the file's own, quoted;
// every value is bound, never written into SQL.

#include "loan_history.h"
#include "catalogue_schema.h"
#include "schema_upgrade.h"
#include "sqlite_support.h"

#include <QCollator>
#include <QLocale>
#include <QSet>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace catalogue {

namespace {

// Field's integer value is the index into layout.columns, so the two must keep the same order.
QString column(const CatalogueLayout &layout, Field field)
{
    return sql::quoted(layout.columns[int(field)]);
}

// A borrower as the search compares names: letter case and spaces around it aside.
QString borrowerKey(const QString &name)
{
    // Trimming comes before folding, so " Liisa " and "liisa" give the same key. A box of spaces
    // gives the key of an empty text.
    return foldForSearch(name.trimmed());
}

// Wraps a rule the loan breaks, rather than a failure of SQLite, as a storing error, so that
// callers get both through the same Result.
StoreError refused(const QString &path, const QString &detail)
{
    StoreError error;
    error.kind = StoreError::Kind::Other;
    error.path = path;
    error.detail = detail;
    error.action = StoreError::Action::Storing;
    return error;
}

// NULL becomes an empty string, so the callers below need no separate case for a box that was
// never filled.
QString text(sqlite3_stmt *statement, int index)
{
    return sql::columnText(statement, index).value_or(QString());
}

QCollator finnishCollator()
{
    QCollator collator{QLocale(QLocale::Finnish, QLocale::Finland)};
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    return collator;
}

} // namespace

// Can be run again on a file that has the history: the table and its index are kept with their
// rows, while the trigger is dropped and made anew, so that it names the layout's present columns.
// AUTOINCREMENT never gives a removed loan's id to a new one, which lets loanHistory() sort by
// loan_id for newest first.
Status keepLoanHistory(const sql::Connection &db, const CatalogueLayout &layout)
{
    const QString loans = sql::quoted(loanHistoryTable);
    const QString borrower = column(layout, Field::Lainassa);
    const QString id = sql::quoted(layout.id);
    // A loan ends when the borrower box loses its name: emptied, or another
    // name put in its place. The fold is the search's, so that "liisa" for
    // "Liisa" is no new loan.
    const QString script =
        u"CREATE TABLE IF NOT EXISTS "_s + loans
        + u" (loan_id INTEGER PRIMARY KEY AUTOINCREMENT, film_id INTEGER NOT NULL, borrower TEXT NOT NULL, "
          "lent TEXT, returned_at TEXT NOT NULL, title TEXT, cassette TEXT);\n"_s
        + u"CREATE INDEX IF NOT EXISTS "_s + sql::quoted(loanHistoryFilmIndex) + u" ON "_s + loans + u" (film_id);\n"_s
        + u"DROP TRIGGER IF EXISTS "_s + sql::quoted(loanEndTrigger) + u";\n"_s
        + u"CREATE TRIGGER "_s + sql::quoted(loanEndTrigger) + u" AFTER UPDATE OF "_s + borrower + u" ON "_s
        + sql::quoted(layout.table) + u" WHEN trim(coalesce(old."_s + borrower + u", '')) <> '' AND "_s
        + u"filmikortisto_fold(trim(coalesce(new."_s + borrower + u", ''))) IS NOT filmikortisto_fold(trim(old."_s
        + borrower + u")) BEGIN\n  INSERT INTO "_s + loans
        + u" (film_id, borrower, lent, returned_at, title, cassette) VALUES (old."_s + id + u", old."_s + borrower
        + u", old."_s + column(layout, Field::Paivamaara) + u", "_s + sql::utcTimeSql() + u", old."_s
        + column(layout, Field::Elokuva) + u", old."_s + column(layout, Field::Numero) + u");\nEND;\n"_s;
    // The trigger copies the old row, so the loan keeps the name, date and title it had when it
    // ended. "Liisa" changed to NULL or to "Matti" adds one row for Liisa; an empty box filled
    // with "Liisa" adds none, as the old name is empty. Any connection that updates the borrower
    // column needs filmikortisto_fold registered, or the update fails.
    return db.execute(script);
}

// With cutShort given, a damaged file yields the films read before the damage and sets the flag;
// without it the same damage is an error. The flag is only ever set to true, so the caller must
// start it as false.
Result<std::vector<FilmOnLoan>> filmsOnLoan(const sql::Connection &db, const CatalogueLayout &layout,
                                            bool *cutShort)
{
    const QString borrower = u"f."_s + column(layout, Field::Lainassa);
    // The order of these columns is the order in which the loop below reads them into FilmOnLoan.
    const QString read = u"SELECT f."_s + sql::quoted(layout.id) + u", "_s + borrower + u", f."_s
                         + column(layout, Field::Paivamaara) + u", f."_s + column(layout, Field::Elokuva) + u", f."_s
                         + column(layout, Field::Numero) + u" FROM "_s;
    // The borrowers' search keys hold the few films on loan in their index;
    // a file without them is read film by film. No ORDER BY, which would
    // lead SQLite to walk every film in id order instead.
    const QString sqlText =
        layout.hasDerivedTables
            ? read + sql::quoted(keysTable) + u" AS k JOIN "_s + sql::quoted(layout.table) + u" AS f ON f."_s
                  + sql::quoted(layout.id) + u" = k.id WHERE k."_s + sql::quoted(columnName(Field::Lainassa))
                  + u" > '' AND trim("_s + borrower + u") <> ''"_s
            : read + sql::quoted(layout.table) + u" AS f WHERE trim(coalesce("_s + borrower + u", '')) <> ''"_s;
    // In the joined form the test k > '' is a range that an index can serve, and it leaves out
    // NULL keys too. The trim test then looks at the film's own text, so that a box of spaces is
    // no loan in either form.
    auto select = db.prepare(sqlText);
    if (!select)
        return select.error();
    sql::StatementUse use(select.value().get());
    std::vector<FilmOnLoan> films;
    int rc;
    while ((rc = sqlite3_step(use.get())) == SQLITE_ROW) {
        films.push_back(FilmOnLoan{sqlite3_column_int64(use.get(), 0), text(use.get(), 1), text(use.get(), 2),
                                   text(use.get(), 3), text(use.get(), 4)});
    }
    if (rc != SQLITE_DONE) {
        // The low byte of an extended result code is its primary code: SQLITE_CORRUPT_INDEX is
        // 779, and 779 & 0xff is 11, SQLITE_CORRUPT.
        if ((rc & 0xff) != SQLITE_CORRUPT || !cutShort)
            return db.error(rc);
        *cutShort = true;
    }
    // The query promises no order, so the films are put in id order here; ids are unique, so the
    // result is the same on every read.
    std::sort(films.begin(), films.end(), [](const FilmOnLoan &a, const FilmOnLoan &b) { return a.filmId < b.filmId; });
    return films;
}

// Filters by film or by borrower, the film winning when both are given; with neither it returns
// the whole history, newest loan first.
Result<std::vector<ReturnedLoan>> loanHistory(const sql::Connection &db, const CatalogueLayout &layout,
                                              const LoanHistoryFilter &filter)
{
    auto exists = db.hasTable(QString::fromUtf16(loanHistoryTable));
    if (!exists)
        return exists.error();
    // A file that has no history table yet has no returned loans, which is an empty answer and not
    // an error.
    if (!exists.value())
        return std::vector<ReturnedLoan>();
    QString where;
    if (filter.filmId)
        where = u" WHERE l.film_id = ?1"_s;
    else if (filter.borrower)
        where = u" WHERE filmikortisto_fold(trim(l.borrower)) = ?1"_s;
    // The LEFT JOIN keeps loans whose film is gone. The film's present title and number come
    // first, and the ones stored with the loan stand in when the film is missing or its column is
    // NULL.
    auto select = db.prepare(u"SELECT l.loan_id, l.film_id, l.borrower, l.lent, l.returned_at, coalesce(f."_s
                                   + column(layout, Field::Elokuva) + u", l.title), coalesce(f."_s
                                   + column(layout, Field::Numero) + u", l.cassette) FROM "_s
                                   + sql::quoted(loanHistoryTable) + u" AS l LEFT JOIN "_s + sql::quoted(layout.table)
                                   + u" AS f ON f."_s + sql::quoted(layout.id) + u" = l.film_id"_s + where
                                   + u" ORDER BY l.loan_id DESC"_s);
    if (!select)
        return select.error();
    sql::StatementUse use(select.value().get());
    // These branches must follow the same order as those that built the WHERE clause, since both
    // filters use ?1. The borrower is folded here and the stored name in SQL, so the two folds
    // must agree for a name to match.
    if (filter.filmId)
        sqlite3_bind_int64(use.get(), 1, *filter.filmId);
    else if (filter.borrower)
        sql::bindText(use.get(), 1, borrowerKey(*filter.borrower));
    std::vector<ReturnedLoan> loans;
    int rc;
    while ((rc = sqlite3_step(use.get())) == SQLITE_ROW) {
        ReturnedLoan loan;
        loan.loanId = sqlite3_column_int64(use.get(), 0);
        loan.filmId = sqlite3_column_int64(use.get(), 1);
        loan.borrower = text(use.get(), 2);
        loan.lent = text(use.get(), 3);
        loan.returnedAt = sql::utcTimeOf(text(use.get(), 4));
        loan.title = text(use.get(), 5);
        loan.cassette = text(use.get(), 6);
        loans.push_back(std::move(loan));
    }
    if (rc != SQLITE_DONE)
        return db.error(rc);
    return loans;
}

// Gathers names from the open loans and the history, one for each borrowerKey(). No cutShort is
// passed, so a damaged file gives an error rather than a list with names missing.
Result<QStringList> knownBorrowers(const sql::Connection &db, const CatalogueLayout &layout)
{
    auto onLoan = filmsOnLoan(db, layout);
    if (!onLoan)
        return onLoan.error();
    auto returned = loanHistory(db, layout);
    if (!returned)
        return returned.error();
    QStringList names;
    QSet<QString> seen;
    // The first spelling of a key stays: "Liisa" on loan and "liisa " in the history give the
    // single name "Liisa". Names of spaces only are dropped.
    auto add = [&](const QString &name) {
        const QString key = borrowerKey(name);
        if (key.isEmpty() || seen.contains(key))
            return;
        seen.insert(key);
        names << name.trimmed();
    };
    // The films on loan first, then the history newest first: a name is
    // offered as it was spelled last.
    for (const FilmOnLoan &film : onLoan.value())
        add(film.borrower);
    for (const ReturnedLoan &loan : returned.value())
        add(loan.borrower);
    // Sorting waits until the spellings are chosen, because the choice depends on the order in
    // which the names were added.
    const QCollator collator = finnishCollator();
    std::sort(names.begin(), names.end(),
              [&collator](const QString &a, const QString &b) { return collator.compare(a, b) < 0; });
    return names;
}

// Returns the dates as typed, with repeats and empty texts kept: mostUsedDateForm() weighs forms
// by how many dates use them and skips the unreadable ones itself.
Result<QStringList> loanDates(const sql::Connection &db, const CatalogueLayout &layout)
{
    auto onLoan = filmsOnLoan(db, layout);
    if (!onLoan)
        return onLoan.error();
    auto returned = loanHistory(db, layout);
    if (!returned)
        return returned.error();
    QStringList dates;
    for (const FilmOnLoan &film : onLoan.value())
        dates << film.date;
    for (const ReturnedLoan &loan : returned.value())
        dates << loan.lent;
    return dates;
}

// Hands the returned loans of one film to another and leaves the film table alone. The loan ids do
// not change, so the moved loans take their place by age among the other film's own. A film
// without history is no error.
Status moveFilmLoans(const sql::Connection &db, qint64 fromFilm, qint64 toFilm)
{
    auto exists = db.hasTable(QString::fromUtf16(loanHistoryTable));
    if (!exists)
        return exists.error();
    if (!exists.value())
        return {};
    auto move = db.prepare(u"UPDATE "_s + sql::quoted(loanHistoryTable) + u" SET film_id = ?2 WHERE film_id = ?1"_s);
    if (!move)
        return move.error();
    sql::StatementUse use(move.value().get());
    sqlite3_bind_int64(use.get(), 1, fromFilm);
    sqlite3_bind_int64(use.get(), 2, toFilm);
    if (const int rc = sqlite3_step(use.get()); rc != SQLITE_DONE)
        return db.error(rc);
    return {};
}

Status removeFilmLoans(const sql::Connection &db, const QList<qint64> &filmIds)
{
    auto exists = db.hasTable(QString::fromUtf16(loanHistoryTable));
    if (!exists)
        return exists.error();
    if (!exists.value() || filmIds.isEmpty())
        return {};
    auto remove = db.prepare(u"DELETE FROM "_s + sql::quoted(loanHistoryTable) + u" WHERE film_id = ?1"_s);
    if (!remove)
        return remove.error();
    // Each id gets a use of its own, since SQLite refuses new bindings on a statement that was
    // stepped and not reset. A failure part way leaves the earlier ids' rows deleted unless a
    // surrounding transaction is rolled back.
    for (qint64 film : filmIds) {
        sql::StatementUse use(remove.value().get());
        sqlite3_bind_int64(use.get(), 1, film);
        if (const int rc = sqlite3_step(use.get()); rc != SQLITE_DONE)
            return db.error(rc);
    }
    return {};
}

// Checks the change against the film's present boxes, writes both boxes and returns what they held
// before. The check and the write are separate statements, so the caller must hold a write
// transaction around them, as changeLoan() does.
Result<LoanBefore> writeLoan(const sql::Connection &db, const CatalogueLayout &layout, const LoanChange &change)
{
    using Kind = LoanChange::Kind;
    const qint64 longestName = columnInfo(Field::Lainassa).maxLength;
    const qint64 longestDate = columnInfo(Field::Paivamaara).maxLength;
    if (change.kind == Kind::Lend) {
        if (change.borrower.trimmed().isEmpty())
            return refused(db.path(), u"Lainaajan nimi puuttuu."_s);
        // The name is measured trimmed because it is stored trimmed; the date is measured and
        // stored as given. A return needs neither, so these checks are for lending only.
        if (change.borrower.trimmed().size() > longestName)
            return refused(db.path(), QStringLiteral("Lainaajan nimessä voi olla enintään %1 merkkiä.").arg(longestName));
        if (change.date.size() > longestDate)
            return refused(db.path(), QStringLiteral("Lainapäivässä voi olla enintään %1 merkkiä.").arg(longestDate));
    }
    const QString id = sql::quoted(layout.id);
    auto read = db.prepare(u"SELECT "_s + column(layout, Field::Elokuva) + u", "_s + column(layout, Field::Lainassa)
                                 + u", "_s + column(layout, Field::Paivamaara) + u" FROM "_s
                                 + sql::quoted(layout.table) + u" WHERE "_s + id + u" = ?1"_s);
    if (!read)
        return read.error();
    // The inner block ends the use of the SELECT before the same row is updated.
    LoanBefore before;
    {
        sql::StatementUse use(read.value().get());
        sqlite3_bind_int64(use.get(), 1, change.filmId);
        const int rc = sqlite3_step(use.get());
        // SQLITE_DONE on the first step means that no row has this id.
        if (rc == SQLITE_DONE)
            return refused(db.path(), QStringLiteral("Kortistossa ei ole elokuvaa, jonka tunnus on %1.").arg(change.filmId));
        if (rc != SQLITE_ROW)
            return db.error(rc);
        before = LoanBefore{text(use.get(), 0), text(use.get(), 1), text(use.get(), 2)};
    }
    // A box of spaces counts as not on loan, the same rule as in filmsOnLoan() and the trigger.
    const bool onLoan = !before.borrower.trimmed().isEmpty();
    const QString title = before.title.trimmed().isEmpty() ? u"(nimetön)"_s : before.title.trimmed();
    // Lending over an open loan is refused, since the new name would replace the old one and the
    // trigger would record a return that nobody marked.
    if (change.kind == Kind::Lend && onLoan)
        return refused(db.path(), QStringLiteral("Elokuva %1 on jo lainassa: lainaaja %2. Merkitse se ensin palautetuksi.")
                                 .arg(title, before.borrower.trimmed()));
    if (change.kind == Kind::Return && !onLoan)
        return refused(db.path(), QStringLiteral("Elokuva %1 ei ole lainassa.").arg(title));
    // Guards against a loan that changed after the caller looked: expecting "Liisa" is refused
    // when the box now says "Matti", but passes for " liisa". Without an expected borrower,
    // whatever loan is open is ended.
    if (change.kind == Kind::Return && change.expectedBorrower
        && borrowerKey(*change.expectedBorrower) != borrowerKey(before.borrower))
        return refused(db.path(), QStringLiteral("Elokuvan %1 lainaa on muutettu välillä: lainaaja on nyt %2.")
                                 .arg(title, before.borrower.trimmed()));

    // Both boxes change in one UPDATE because the trigger takes the lending date from the old row.
    // If the date were emptied first, the history would lose it.
    auto write = db.prepare(u"UPDATE "_s + sql::quoted(layout.table) + u" SET "_s + column(layout, Field::Lainassa)
                                  + u" = ?1, "_s + column(layout, Field::Paivamaara) + u" = ?2 WHERE "_s + id
                                  + u" = ?3"_s);
    if (!write)
        return write.error();
    sql::StatementUse use(write.value().get());
    // A returned film's boxes are empty, as a box emptied in the card is stored.
    if (change.kind == Kind::Lend) {
        sql::bindText(use.get(), 1, change.borrower.trimmed());
        sql::bindText(use.get(), 2, change.date);
    }
    // A return binds only this parameter. SQLite reads the unbound ?1 and ?2 as NULL, which
    // empties both boxes and makes the trigger record the loan.
    sqlite3_bind_int64(use.get(), 3, change.filmId);
    // The trigger's insert runs within this step, so its failure is reported here as well.
    if (const int rc = sqlite3_step(use.get()); rc != SQLITE_DONE)
        return db.error(rc);
    return before;
}

// Runs one loan change from start to finish in a single write transaction: layout, upgrade if
// needed, the change, commit.
Result<LoanBefore> changeLoan(const sql::Connection &db, const LoanChange &change)
{
    // The transaction begins before the layout is read, so no other connection can change the
    // tables or the loan between the reading and the write.
    sql::WriteTransaction transaction(db);
    if (!transaction.begun())
        return during(StoreError::Action::Storing, transaction.begun().error());
    auto layout = readLayout(db);
    if (!layout)
        return layout.error();
    // The upgrade shares the transaction with the loan, so both are committed together; a refused
    // loan returns before the commit.
    if (needsUpgrade(layout.value())) {
        if (Status s = upgradeSchema(db, layout.value()); !s)
            return during(StoreError::Action::Storing, s.error());
    }
    auto written = writeLoan(db, layout.value(), change);
    if (!written)
        return during(StoreError::Action::Storing, written.error());
    if (Status s = transaction.commit(); !s)
        return during(StoreError::Action::Storing, s.error());
    // The earlier boxes are handed back only once the commit has succeeded, so a caller that gets
    // them knows the change is stored.
    return written;
}

} // namespace catalogue
