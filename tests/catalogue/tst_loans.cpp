// Loans: the days a film has been away and whether it is late, read from the
// date box's text against a fixed today; the form a new loan's date is
// written in; the films on loan found through the borrowers' keys; a film
// lent and returned through the store, with the card on that film and on
// another, each return kept once in the history, however the borrower box
// was emptied; and the changes that are refused, writing nothing.

#include "store_fixture.h"

#include "catalogue_layout.h"
#include "catalogue_schema.h"
#include "deleted_films.h"
#include "loan_dates.h"
#include "loan_history.h"

#include <sqlite_support.h>

#include <QtTest>

#include <sqlite3.h>

using namespace catalogue;

namespace {

// A connection of the test's own, with the program's functions so that it may write films.
struct Connection {
    // The handle is taken from the connection just opened, which works because members are
    // initialised in the order they are declared: connection first, then db.
    explicit Connection(const QString &path) : connection(opened(path)), db(connection.handle())
    {
        registerFunctions(db);
    }
    static sql::Connection opened(const QString &path)
    {
        // Opened for writing but without the flag to create, so a wrong path gives an error
        // instead of a new empty file.
        auto made = sql::Connection::open(path, SQLITE_OPEN_READWRITE);
        if (!made)
            qWarning() << describe(made.error());
        return made ? std::move(made.value()) : sql::Connection();
    }
    // Runs every statement in the script and stops at the first that fails; the message goes to
    // the test log, and the caller checks the result.
    bool exec(const QByteArray &script)
    {
        const bool ok = sqlite3_exec(db, script.constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
        if (!ok)
            qWarning() << sqlite3_errmsg(db);
        return ok;
    }
    // The rows a query gives, values joined by "|", a null as "<null>".
    QStringList rows(const QByteArray &query)
    {
        QStringList out;
        sqlite3_stmt *statement = nullptr;
        // When the query cannot be prepared SQLite leaves the statement null, so the loop is
        // skipped and the list comes back empty, with the reason in the log only.
        if (sqlite3_prepare_v2(db, query.constData(), -1, &statement, nullptr) != SQLITE_OK)
            qWarning() << sqlite3_errmsg(db);
        while (statement && sqlite3_step(statement) == SQLITE_ROW) {
            QStringList values;
            for (int i = 0; i < sqlite3_column_count(statement); ++i) {
                // SQLite turns numbers into text here and gives a null pointer for a null. The
                // text lasts only until the next step, so it is copied into a QString at once.
                const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(statement, i));
                values << (text ? QString::fromUtf8(text) : QStringLiteral("<null>"));
            }
            out << values.join(u'|');
        }
        // Finalizing a null statement does nothing, so the failed case needs no branch of its own.
        sqlite3_finalize(statement);
        return out;
    }
    // Reads the layout afresh at each call. If reading fails a default layout is returned, so a
    // test that depends on the derived tables checks for them first.
    CatalogueLayout layout()
    {
        auto read = readLayout(connection);
        return read ? read.value() : CatalogueLayout();
    }
    // Must stay declared before db, which is set from it.
    sql::Connection connection;
    // Borrowed from connection for the plain SQLite calls; this struct never closes it.
    sqlite3 *db;
};

// The boxes of a card as a user would type them; the cassette is made up in storeFilms.
struct Film {
    QString title;
    QString borrower;
    QString date;
};

// Stores the films through the cursor, in order (ids 1, 2, ...).
bool storeFilms(CatalogueStore &store, const QList<Film> &films)
{
    for (const Film &film : films) {
        // Only the last card is stored by the update after the loop, so starting a new card has to
        // store the one before it.
        if (!store.addNew())
            return false;
        store.setShownText(Field::Elokuva, film.title);
        // The cassette is K and the length of the title, which makes it easy to tell in the
        // expected rows: Alien is K5, Brazil K6, Casablanca K10.
        store.setShownText(Field::Numero, QStringLiteral("K%1").arg(film.title.size()));
        store.setShownText(Field::Lainassa, film.borrower);
        store.setShownText(Field::Paivamaara, film.date);
    }
    return store.update().ok();
}

// Films 1 and 3 are on loan, with dates in two different forms, and film 2 is at home. The tests
// count on these ids, names and dates.
const QList<Film> threeFilms{
    {QStringLiteral("Alien"), QStringLiteral("Liisa"), QStringLiteral("1.12.2026")},
    {QStringLiteral("Brazil"), QString(), QString()},
    {QStringLiteral("Casablanca"), QStringLiteral("Matti"), QStringLiteral("2026-11-02")},
};

// In id order, so that a film's row can be picked by its place in the list.
const QByteArray loanBoxes = "SELECT filmikortisto_id, Elokuva, Lainassa, \"Päivämäärä\" FROM VideoTietokanta ORDER BY 1";
// In the order the loans were entered in the history, the earliest ended first.
const QByteArray historyRows = "SELECT film_id, borrower, coalesce(lent, '<null>'), title, cassette FROM "
                               "filmikortisto_loans ORDER BY loan_id";

// Without an expected borrower the film is returned whoever has it. With one, the return is
// refused if the loan has passed to someone else meanwhile.
LoanChange returning(qint64 film, std::optional<QString> expected = std::nullopt)
{
    LoanChange change;
    change.kind = LoanChange::Kind::Return;
    change.filmId = film;
    change.expectedBorrower = std::move(expected);
    return change;
}

// The name and date go in as given, spaces and all, so that trimming and refusing are left to the
// code under test.
LoanChange lending(qint64 film, const QString &borrower, const QString &date)
{
    LoanChange change;
    change.kind = LoanChange::Kind::Lend;
    change.filmId = film;
    change.borrower = borrower;
    change.date = date;
    return change;
}

} // namespace

// Each test that needs a catalogue makes one in a temporary folder of its own, so none depends on
// what another has written.
class tst_Loans : public QObject {
    Q_OBJECT
private slots:
    void daysAndLateness_data();
    void daysAndLateness();
    void dateForm_data();
    void dateForm();
    void dateWritten_data();
    void dateWritten();

    void filmsOnLoanThroughTheKeys();
    void returnedThroughTheStore_data();
    void returnedThroughTheStore();
    void lentThroughTheStore();
    void loanEndsHoweverTheBoxIsEmptied();
    void refusedChangesWriteNothing_data();
    void refusedChangesWriteNothing();
    void historyByFilmAndBorrower();
    void borrowersOfferedOnce();
    void deletedFilmsTakeTheirLoans();
};

void tst_Loans::daysAndLateness_data()
{
    QTest::addColumn<QString>("date");
    // The marker needs only to differ from every real row; it is not a lower limit, since one row
    // below expects -14987.
    QTest::addColumn<int>("days"); // -1000: no day
    QTest::addColumn<bool>("late"); // with a period of 30 days

    // Today is 20.12.2026 in every row.
    QTest::newRow("d.m.yyyy") << "1.12.2026" << 19 << false;
    QTest::newRow("dd.mm.yyyy") << "01.12.2026" << 19 << false;
    QTest::newRow("d.m.yy") << "1.12.26" << 19 << false;
    QTest::newRow("yyyy-mm-dd") << "2026-12-01" << 19 << false;
    QTest::newRow("spaces around") << "  1.12.2026 " << 19 << false;
    QTest::newRow("today") << "20.12.2026" << 0 << false;
    // From 20 November to 20 December is 30 days, and a loan is late only when it has lasted
    // longer than the period, so this one is not late and the next row, a day more, is.
    QTest::newRow("exactly the period") << "20.11.2026" << 30 << false;
    QTest::newRow("one day past the period") << "19.11.2026" << 31 << true;
    // 366 + 365 days to 28.2.2026, the first year holding 29 February 2024, and 295 more to 20
    // December make 1026.
    QTest::newRow("across a leap day") << "28.2.2024" << 1026 << true;
    // A date after today gives a negative count, which is never late.
    QTest::newRow("a date to come") << "2026-12-25" << -5 << false;
    // The two rows here fix where two-digit years turn: 68 lies about 41 years ahead, 69 is 57
    // years back.
    QTest::newRow("two-digit year 68 is 2068") << "1.1.68" << -14987 << false;
    QTest::newRow("two-digit year 69 is 1969") << "20.12.69" << 20819 << true;

    // Texts that name no day: shown as they are, never late.
    QTest::newRow("no such day") << "31.2.2026" << -1000 << false;
    QTest::newRow("words") << "jouluna" << -1000 << false;
    QTest::newRow("month and year") << "12/2026" << -1000 << false;
    QTest::newRow("empty") << "" << -1000 << false;
}

void tst_Loans::daysAndLateness()
{
    QFETCH(QString, date);
    QFETCH(int, days);
    QFETCH(bool, late);
    // A fixed day, so that the expected counts do not change with the date of the run.
    const QDate today(2026, 12, 20);
    const auto away = daysAway(date, today);
    // Compares first whether there is a day at all, because the count may be read only when there
    // is one.
    QCOMPARE(away.has_value(), days != -1000);
    if (away)
        QCOMPARE(*away, qint64(days));
    // Also called when no day was read: an empty count must give "not late".
    QCOMPARE(isLate(away, 30), late);
}

void tst_Loans::dateForm_data()
{
    QTest::addColumn<QStringList>("dates");
    QTest::addColumn<LoanDateForm>("form");

    // With nothing to count, the form without leading zeros is the default.
    QTest::newRow("none: d.m.yyyy") << QStringList() << LoanDateForm::DayMonthYear;
    QTest::newRow("only unreadable: d.m.yyyy") << QStringList{"jouluna", "31.2.2026"} << LoanDateForm::DayMonthYear;
    QTest::newRow("leading zeros") << QStringList{"05.05.2004", "01.12.2026"} << LoanDateForm::PaddedDayMonthYear;
    QTest::newRow("no leading zeros") << QStringList{"5.5.2004", "1.12.2026"} << LoanDateForm::DayMonthYear;
    // 15.12. and 20.11. look the same with or without leading zeros. Only 05.11. shows which is
    // meant, and that one date settles it.
    QTest::newRow("two-digit days tell nothing, one zero tells")
        << QStringList{"15.12.2026", "20.11.2026", "05.11.2026"} << LoanDateForm::PaddedDayMonthYear;
    // Two ISO dates against one Finnish date: the majority wins.
    QTest::newRow("ISO the most") << QStringList{"2026-12-01", "2026-11-02", "1.1.2026"} << LoanDateForm::Iso;
    QTest::newRow("short years the most") << QStringList{"1.12.26", "2.11.26", "2026-01-01"}
                                          << LoanDateForm::DayMonthShortYear;
    QTest::newRow("short years with zeros") << QStringList{"01.12.26", "02.11.26"} << LoanDateForm::PaddedDayMonthShortYear;
    // One date of each form; the Finnish one is chosen even though the ISO date comes first in the
    // list.
    QTest::newRow("a tie: the Finnish form") << QStringList{"2026-12-01", "1.12.2026"} << LoanDateForm::DayMonthYear;
    // Had "x.12.2026" and month 13 been counted, the dotted form would have led by two to one.
    QTest::newRow("unreadable ones do not count")
        << QStringList{"2026-12-01", "x.12.2026", "1.13.2026"} << LoanDateForm::Iso;
}

void tst_Loans::dateForm()
{
    QFETCH(QStringList, dates);
    QFETCH(LoanDateForm, form);
    QCOMPARE(mostUsedDateForm(dates), form);
}

void tst_Loans::dateWritten_data()
{
    QTest::addColumn<LoanDateForm>("form");
    QTest::addColumn<QString>("text");

    // 5 March 2026 in each form; each reads back as the same day.
    QTest::newRow("d.m.yyyy") << LoanDateForm::DayMonthYear << "5.3.2026";
    QTest::newRow("dd.mm.yyyy") << LoanDateForm::PaddedDayMonthYear << "05.03.2026";
    QTest::newRow("d.m.yy") << LoanDateForm::DayMonthShortYear << "5.3.26";
    QTest::newRow("dd.mm.yy") << LoanDateForm::PaddedDayMonthShortYear << "05.03.26";
    QTest::newRow("yyyy-mm-dd") << LoanDateForm::Iso << "2026-03-05";
}

void tst_Loans::dateWritten()
{
    QFETCH(LoanDateForm, form);
    QFETCH(QString, text);
    const QDate day(2026, 3, 5);
    QCOMPARE(formatLoanDate(day, form), text);
    // Reading the written text back must give the same day. With day and month swapped, 3 May
    // would be 59 days off.
    QCOMPARE(daysAway(text, day), std::optional<qint64>(0));
}

void tst_Loans::filmsOnLoanThroughTheKeys()
{
    QTemporaryDir dir;
    const QString path = fixture::cataloguePath(dir);
    {
        // The store lives only in this block, so it is gone before the file is read through
        // another connection.
        auto store = fixture::open(path);
        QVERIFY(store);
        QVERIFY(storeFilms(*store, threeFilms));
        // A borrower of spaces alone is no borrower.
        QVERIFY(storeFilms(*store, {{QStringLiteral("Dumbo"), QStringLiteral("   "), QStringLiteral("1.1.2026")}}));
    }
    Connection file(path);
    const CatalogueLayout layout = file.layout();
    // Without the derived tables the first search would not go through the keys, and the test
    // would prove nothing about them.
    QVERIFY(layout.hasDerivedTables);
    auto found = filmsOnLoan(file.connection, layout);
    QVERIFY(found);
    QStringList rows;
    for (const FilmOnLoan &film : found.value())
        rows << QStringList{QString::number(film.filmId), film.borrower, film.date, film.title, film.cassette}.join(u'|');
    // Brazil has no borrower and Dumbo only spaces, so both are left out although Dumbo has a
    // date.
    const QStringList expected{"1|Liisa|1.12.2026|Alien|K5", "3|Matti|2026-11-02|Casablanca|K10"};
    QCOMPARE(rows, expected);

    // The keys' index finds them, not a walk over every film.
    const QStringList plan = file.rows("EXPLAIN QUERY PLAN SELECT f.filmikortisto_id FROM filmikortisto_keys AS k "
                                       "JOIN VideoTietokanta AS f ON f.filmikortisto_id = k.id "
                                       "WHERE k.Lainassa > '' AND trim(f.Lainassa) <> ''");
    // "COVERING" means that the index alone answers for the keys, with no reading of their table.
    // On failure the whole plan is printed.
    QVERIFY2(plan.join(u'\n').contains(u"USING COVERING INDEX filmikortisto_keys_"), qPrintable(plan.join(u'\n')));

    // A file without the keys gives the same films, read one by one.
    CatalogueLayout bare = layout;
    // Only the flag is changed: the tables are still in the file, but the search is told to do
    // without them.
    bare.hasDerivedTables = false;
    auto walked = filmsOnLoan(file.connection, bare);
    QVERIFY(walked);
    // The size is checked before the second film is looked at; a failed comparison leaves the
    // test, so the index stays within range.
    QCOMPARE(walked.value().size(), size_t(2));
    QCOMPARE(walked.value()[1].title, QStringLiteral("Casablanca"));
}

void tst_Loans::returnedThroughTheStore_data()
{
    QTest::addColumn<int>("cardFilm");

    // A return must work the same whether the card shows the film being returned or another one,
    // since in the first case the boxes on the card change too.
    QTest::newRow("the card on the returned film") << 3;
    QTest::newRow("the card on another film") << 2;
}

void tst_Loans::returnedThroughTheStore()
{
    QFETCH(int, cardFilm);
    QTemporaryDir dir;
    const QString path = fixture::cataloguePath(dir);
    auto store = fixture::open(path);
    QVERIFY(store);
    QVERIFY(storeFilms(*store, threeFilms));
    QVERIFY(store->moveTo(cardFilm));
    // Something typed into the card and not yet stored stays typed.
    store->setShownText(Field::Muuta, QStringLiteral("kesken"));

    // The expected name differs from "Matti" in letter case and a space, and still counts as the
    // same borrower.
    QVERIFY(store->changeLoan(returning(3, QStringLiteral("matti "))));

    Connection file(path);
    // Both boxes become null, not empty text. The list stands in parentheses because the macro
    // would otherwise split it at its commas.
    QCOMPARE(file.rows(loanBoxes), (QStringList{"1|Alien|Liisa|1.12.2026", "2|Brazil|<null>|<null>",
                                                "3|Casablanca|<null>|<null>"}));
    // The history takes the name, date, title and cassette from the film as stored: "Matti", not
    // the "matti " that was given with the return.
    QCOMPARE(file.rows(historyRows), QStringList{"3|Matti|2026-11-02|Casablanca|K10"});
    QCOMPARE(store->state(), CatalogueStore::State::OnRow);
    QCOMPARE(store->position(), qint64(cardFilm));
    QCOMPARE(store->shown().shown(Field::Muuta), QStringLiteral("kesken"));
    // On film 2 these boxes were empty from the start, so only the card on film 3 can show that
    // they were cleared, both as shown and as loaded.
    if (cardFilm == 3) {
        QCOMPARE(store->shown().text(Field::Lainassa), std::nullopt);
        QCOMPARE(store->shown().text(Field::Paivamaara), std::nullopt);
        QCOMPARE(store->loaded().text(Field::Lainassa), std::nullopt);
    }
    // Storing the card afterwards writes what was typed, and no second loan.
    QVERIFY(store->update());
    QCOMPARE(file.rows("SELECT Muuta FROM VideoTietokanta WHERE Muuta IS NOT NULL"), QStringList{"kesken"});
    // The card's own update must not see the borrower disappear a second time, so the loan is
    // still in the history once.
    QCOMPARE(file.rows(historyRows).size(), 1);
    QCOMPARE(file.rows(loanBoxes).last(), QStringLiteral("3|Casablanca|<null>|<null>"));
}

void tst_Loans::lentThroughTheStore()
{
    QTemporaryDir dir;
    const QString path = fixture::cataloguePath(dir);
    auto store = fixture::open(path);
    QVERIFY(store);
    QVERIFY(storeFilms(*store, threeFilms));
    QVERIFY(store->moveTo(2));
    // Kept for comparing below, as storing the films has already raised the count.
    const qint64 writes = store->writeCount();

    QVERIFY(store->changeLoan(lending(2, QStringLiteral(" Pekka "), QStringLiteral("20.12.2026"))));

    // Borrower and date go in together as one write.
    QCOMPARE(store->writeCount(), writes + 1);
    // The spaces around the name are trimmed before it is stored.
    QCOMPARE(store->shown().shown(Field::Lainassa), QStringLiteral("Pekka"));
    QCOMPARE(store->shown().shown(Field::Paivamaara), QStringLiteral("20.12.2026"));
    // The card holds nothing unsaved after the lending, so moving away has nothing to store.
    QCOMPARE(store->loaded(), store->shown());
    Connection file(path);
    QCOMPARE(file.rows(loanBoxes).at(1), QStringLiteral("2|Brazil|Pekka|20.12.2026"));
    // A loan enters the history when it ends, not when it begins.
    QVERIFY(file.rows(historyRows).isEmpty());
    // The search keys follow, as for any write.
    QVERIFY(store->moveFirst());
    QVERIFY(store->findNext(u"lainassa", QStringLiteral("pekka")));
    QCOMPARE(store->position(), qint64(2));
}

void tst_Loans::loanEndsHoweverTheBoxIsEmptied()
{
    QTemporaryDir dir;
    const QString path = fixture::cataloguePath(dir);
    auto store = fixture::open(path);
    QVERIFY(store);
    QVERIFY(storeFilms(*store, threeFilms));
    Connection file(path);

    // Letter case and spaces are the same borrower; the date alone is no new loan.
    QVERIFY(store->moveTo(1));
    // This still counts as Liisa, so the update ends no loan, but the box is stored as typed and
    // the next ending shows that text.
    store->setShownText(Field::Lainassa, QStringLiteral(" LIISA"));
    store->setShownText(Field::Paivamaara, QStringLiteral("2.12.2026"));
    QVERIFY(store->update());
    QVERIFY(file.rows(historyRows).isEmpty());

    // Another name in its place ends the loan of the first.
    store->setShownText(Field::Lainassa, QStringLiteral("Pekka"));
    QVERIFY(store->update());
    // The box emptied by hand in the card ends it too.
    store->setShownText(Field::Lainassa, QString());
    store->setShownText(Field::Paivamaara, QString());
    QVERIFY(store->update());
    // Each ended loan is recorded as it last stood in the file: the first with the respelled name
    // and the changed date, not with "Liisa" and 1.12.2026.
    QCOMPARE(file.rows(historyRows), (QStringList{"1| LIISA|2.12.2026|Alien|K5", "1|Pekka|2.12.2026|Alien|K5"}));

    // A film deleted on loan is no return (it is kept among the deleted films).
    QVERIFY(store->moveTo(3));
    QVERIFY(store->remove());
    // Casablanca was on loan to Matti, and still no third row appears.
    QCOMPARE(file.rows(historyRows).size(), 2);
}

void tst_Loans::refusedChangesWriteNothing_data()
{
    QTest::addColumn<LoanChange>("change");
    QTest::addColumn<QString>("reason");

    // A loan is not handed on directly; the film must be marked returned first, and the message
    // names who has it.
    QTest::newRow("lend a film on loan") << lending(1, QStringLiteral("Pekka"), QStringLiteral("1.1.2026"))
                                         << "Elokuva Alien on jo lainassa: lainaaja Liisa. Merkitse se ensin palautetuksi.";
    QTest::newRow("lend to nobody") << lending(2, QStringLiteral("  "), QStringLiteral("1.1.2026"))
                                    << "Lainaajan nimi puuttuu.";
    // 31 characters, one more than the box holds. The name is refused, not cut short.
    QTest::newRow("a name longer than the box") << lending(2, QString(31, u'x'), QStringLiteral("1.1.2026"))
                                                << "Lainaajan nimessä voi olla enintään 30 merkkiä.";
    QTest::newRow("return a film not on loan") << returning(2) << "Elokuva Brazil ei ole lainassa.";
    // The caller believed Matti had the film, but Liisa has it, so the return is refused and the
    // reason names the present borrower.
    QTest::newRow("returned meanwhile to another")
        << returning(1, QStringLiteral("Matti")) << "Elokuvan Alien lainaa on muutettu välillä: lainaaja on nyt Liisa.";
    QTest::newRow("a film not in the catalogue") << returning(99) << "Kortistossa ei ole elokuvaa, jonka tunnus on 99.";
}

void tst_Loans::refusedChangesWriteNothing()
{
    QFETCH(LoanChange, change);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    const QString path = fixture::cataloguePath(dir);
    auto store = fixture::open(path);
    QVERIFY(store);
    QVERIFY(storeFilms(*store, threeFilms));
    // The card is put on the film to be changed, where a wrong change would show. Film 99 does not
    // exist, so that row uses film 1.
    QVERIFY(store->moveTo(change.filmId == 99 ? 1 : change.filmId));
    const FilmRecord shownBefore = store->shown();
    // The whole file is compared, so a write to the history or the keys would show as well as one
    // to the film.
    const QByteArray before = fixture::fileBytes(path);
    const qint64 writes = store->writeCount();

    const Status status = store->changeLoan(change);
    QVERIFY(!status);
    QCOMPARE(status.error().detail, reason);
    QCOMPARE(status.error().action, StoreError::Action::Storing);
    QCOMPARE(fixture::fileBytes(path), before);
    QCOMPARE(store->writeCount(), writes);
    QCOMPARE(store->shown(), shownBefore);

    // The tool's way, through a connection of its own, refuses the same.
    Connection file(path);
    // The same change made without a store has to give the same words, as both ways promise the
    // same rules.
    auto direct = catalogue::changeLoan(file.connection, change);
    QVERIFY(!direct);
    QCOMPARE(direct.error().detail, reason);
    QCOMPARE(fixture::fileBytes(path), before);
}

void tst_Loans::historyByFilmAndBorrower()
{
    QTemporaryDir dir;
    const QString path = fixture::cataloguePath(dir);
    auto store = fixture::open(path);
    QVERIFY(store);
    QVERIFY(storeFilms(*store, threeFilms));
    Connection file(path);
    // Through the tool's way: Alien back from Liisa, lent to Matti and back.
    QVERIFY(catalogue::changeLoan(file.connection, returning(1)));
    QVERIFY(catalogue::changeLoan(file.connection, lending(1, QStringLiteral("Matti"), QStringLiteral("5.12.2026"))));
    QVERIFY(catalogue::changeLoan(file.connection, returning(1)));
    QVERIFY(catalogue::changeLoan(file.connection, returning(3)));
    // A film deleted later keeps its title in the history.
    QVERIFY(store->moveTo(3));
    QVERIFY(store->remove());

    const CatalogueLayout layout = file.layout();
    auto describe = [&](const LoanHistoryFilter &filter) {
        QStringList rows;
        auto loans = loanHistory(file.connection, layout, filter);
        // A failed reading gives a row of its own, so it cannot pass for an empty history.
        if (!loans)
            return QStringList{QStringLiteral("error")};
        for (const ReturnedLoan &loan : loans.value()) {
            // A time that is not valid or not in UTC adds words to its row, which makes the
            // comparison fail and shows which loan it was.
            const bool utc = loan.returnedAt.isValid() && loan.returnedAt.offsetFromUtc() == 0;
            rows << QStringList{QString::number(loan.filmId), loan.borrower, loan.lent, loan.title}.join(u'|')
                        + (utc ? QString() : QStringLiteral(" (no time in UTC)"));
        }
        return rows;
    };
    const QStringList all{"3|Matti|2026-11-02|Casablanca", "1|Matti|5.12.2026|Alien", "1|Liisa|1.12.2026|Alien"};
    QCOMPARE(describe({}), all);
    // The filter's parts are film and borrower, and an empty part does not limit the search.
    QCOMPARE(describe({1, std::nullopt}), (QStringList{all[1], all[2]}));
    // The name is matched without regard to letter case or the spaces around it.
    QCOMPARE(describe({std::nullopt, QStringLiteral(" MATTI ")}), (QStringList{all[0], all[1]}));
    QCOMPARE(describe({std::nullopt, QStringLiteral("Pekka")}), QStringList());
    // Returned in local time today.
    auto newest = loanHistory(file.connection, layout);
    QVERIFY(newest);
    // Allows a minute either way between the return and this check, which is enough for a slow
    // run.
    QVERIFY(qAbs(newest.value().front().returnedAt.secsTo(QDateTime::currentDateTimeUtc())) < 60);
}

void tst_Loans::borrowersOfferedOnce()
{
    QTemporaryDir dir;
    const QString path = fixture::cataloguePath(dir);
    auto store = fixture::open(path);
    QVERIFY(store);
    // Two dates without leading zeros and two with them; the loans below tip the balance.
    QVERIFY(storeFilms(*store, {{QStringLiteral("A"), QStringLiteral("Östen"), QStringLiteral("1.1.2026")},
                                {QStringLiteral("B"), QStringLiteral("aino"), QStringLiteral("2.1.2026")},
                                {QStringLiteral("C"), QStringLiteral("Zorro"), QStringLiteral("05.01.2026")},
                                {QStringLiteral("D"), QStringLiteral("Åke"), QStringLiteral("06.01.2026")}}));
    // "aino" now stands only in the history and "Aino" on the film, so the two sources must be
    // merged into one name.
    QVERIFY(store->changeLoan(returning(2)));
    QVERIFY(store->changeLoan(lending(2, QStringLiteral("Aino"), QStringLiteral("07.01.2026"))));
    // After this Åke is on no film, and can be offered only from the history.
    QVERIFY(store->changeLoan(returning(4)));
    Connection file(path);
    auto names = knownBorrowers(file.connection, file.layout());
    QVERIFY(names);
    // Finnish order: Å, Ä and Ö after Z; "aino" and "Aino" one borrower, as on loan now.
    QCOMPARE(names.value(), (QStringList{"Aino", "Zorro", "Åke", "Östen"}));
    auto dates = loanDates(file.connection, file.layout());
    QVERIFY(dates);
    // The padded form leads whether or not ended loans are counted: 05.01. and 07.01. against
    // 1.1., or with 06.01. and 2.1. added, three against two.
    QCOMPARE(mostUsedDateForm(dates.value()), LoanDateForm::PaddedDayMonthYear);
}

void tst_Loans::deletedFilmsTakeTheirLoans()
{
    QTemporaryDir dir;
    const QString path = fixture::cataloguePath(dir);
    auto store = fixture::open(path);
    QVERIFY(store);
    QVERIFY(storeFilms(*store, threeFilms));
    // Both loans are ended first, so that the history has one row for a film to be deleted and one
    // for a film that stays.
    QVERIFY(store->changeLoan(returning(1)));
    QVERIFY(store->changeLoan(returning(3)));
    QVERIFY(store->moveTo(1));
    QVERIFY(store->remove());
    Connection file(path);
    // Restored, Alien is a new film, and its loan goes with it.
    auto deleted = deletedFilms(file.connection);
    QVERIFY(deleted);
    QCOMPARE(deleted.value().size(), 1);
    QVERIFY(restoreDeletedFilms(file.connection, {deleted.value()[0].id}));
    // The join goes by film id, so Alien is listed only if its loan row points to the film as
    // restored.
    QCOMPARE(file.rows("SELECT f.Elokuva, l.borrower FROM filmikortisto_loans AS l JOIN VideoTietokanta AS f "
                       "ON f.filmikortisto_id = l.film_id ORDER BY l.loan_id"),
             (QStringList{"Alien|Liisa", "Casablanca|Matti"}));
    // Purged, it takes its loans with it; the others stay.
    QVERIFY(file.exec("DELETE FROM VideoTietokanta WHERE Elokuva = 'Alien'"));
    auto again = deletedFilms(file.connection);
    QVERIFY(again);
    // The list is read again first, because this is a new deletion and the id from the earlier one
    // is not reused.
    QVERIFY(purgeDeletedFilms(file.connection, QList<qint64>{again.value()[0].id}));
    // Read without a join, so a loan row left behind without its film would show here.
    QCOMPARE(file.rows("SELECT borrower FROM filmikortisto_loans"), QStringList{"Matti"});
}

QTEST_GUILESS_MAIN(tst_Loans)
#include "tst_loans.moc"
