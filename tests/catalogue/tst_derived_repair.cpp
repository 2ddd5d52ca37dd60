// What another SQLite tool took from a catalogue (a trigger dropped to edit
// the films, an index or a derived table dropped, a trigger made anew with
// other SQL) is made again at the next opening by the program, in one
// transaction: afterwards the count, the search, the film list and the
// deleted films are right again, also for the films that tool wrote meanwhile.
// A file found damaged during that opening is refused as it was.

#include "store_fixture.h"

#include "catalogue_layout.h"
#include "catalogue_schema.h"
#include "deleted_films.h"
#include "film_list_source.h"
#include "sqlite_support.h"

#include <QtTest>

#include <sqlite3.h>

using namespace catalogue;
using namespace Qt::StringLiterals;

namespace {

// The other tool: a plain connection; with the program's SQL functions
// when it writes films (as a program of one's own would).
bool otherTool(const QString &path, const QByteArray &script, bool functions = false)
{
    sqlite3 *db = nullptr;
    // Without SQLITE_OPEN_CREATE a wrong path fails here instead of leaving a new, empty database
    // behind.
    bool ok = sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK;
    if (ok && functions)
        registerFunctions(db);
    // sqlite3_exec runs the statements in turn and stops at the first that fails. None of these
    // scripts opens a transaction, so each statement commits by itself and a script that fails
    // halfway leaves its earlier changes in the file.
    ok = ok && sqlite3_exec(db, script.constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
    if (!ok)
        qWarning() << sqlite3_errmsg(db);
    // Closed after a failed opening too, as SQLite usually hands out a handle even then. The error
    // text belongs to the connection, so it has to be read before this.
    sqlite3_close(db);
    return ok;
}

// What the file lacks, as the program reads it without writing.
QStringList missingOf(const QString &path)
{
    // Read-only, so that looking at the file cannot repair it: the tests call this both before and
    // after the opening that does.
    auto db = sql::Connection::open(path, SQLITE_OPEN_READONLY);
    // An error comes back as a list of one entry. An empty list would read as "nothing missing"
    // and let a comparison pass.
    if (!db)
        return {describe(db.error())};
    registerFunctions(db.value().handle());
    auto layout = readLayout(db.value());
    return layout ? layout.value().missing : QStringList{describe(layout.error())};
}

// The titles the film list shows for a filter, in record order. A failure gives a list that cannot
// equal the expected title, so the comparison fails and prints it.
QStringList titlesFiltered(const QString &path, const QString &filter)
{
    auto source = FilmListSource::open(path);
    if (!source || !source.value()->start({}, filter))
        return {QStringLiteral("<failed>")};
    std::vector<qint64> ids;
    // findMore adds to the same vector at each call and answers true once the search has reached
    // its end; until then it has to be called again.
    while (true) {
        auto more = source.value()->findMore(ids, 1000);
        if (!more)
            return {describe(more.error())};
        if (more.value())
            break;
    }
    QStringList titles;
    for (qint64 id : ids)
        titles << source.value()->film(id).value()->shown(Field::Elokuva);
    return titles;
}

// The literals join into one script that drops all thirteen triggers. Its order is of no
// importance, unlike that of the list of missing names it is tested with.
const char dropEveryTrigger[] = "DROP TRIGGER filmikortisto_insert; DROP TRIGGER filmikortisto_update;"
                                "DROP TRIGGER filmikortisto_delete; DROP TRIGGER filmikortisto_keep_deleted;"
                                "DROP TRIGGER filmikortisto_cassette_insert; DROP TRIGGER filmikortisto_cassette_update;"
                                "DROP TRIGGER filmikortisto_cassette_delete; DROP TRIGGER filmikortisto_note_import_edit;"
                                "DROP TRIGGER filmikortisto_keep_version; DROP TRIGGER filmikortisto_tally_insert;"
                                "DROP TRIGGER filmikortisto_tally_update; DROP TRIGGER filmikortisto_tally_delete;"
                                "DROP TRIGGER filmikortisto_note_loan_end;";

} // namespace

// Qt Test runs the private slots in turn and calls a test once for each row of the slot that has
// its name with _data at the end. Each run makes its own catalogue in a temporary directory, so no
// row sees what another did.
class tst_DerivedRepair : public QObject {
    Q_OBJECT
private slots:
    void remadeAtOpening_data();
    void remadeAtOpening();
    void damagedFileRefusedUnchanged();
    void returnedLoanKeptByTheRemadeTrigger_data();
    void returnedLoanKeptByTheRemadeTrigger();
};

void tst_DerivedRepair::remadeAtOpening_data()
{
    QTest::addColumn<QByteArray>("taken");     // what the other tool does to the file
    // Compared as a list, so the names have to stand in the order in which readLayout reports
    // them.
    QTest::addColumn<QStringList>("missing"); // what the program then finds missing
    QTest::addColumn<QByteArray>("written");  // what it writes meanwhile, with the triggers gone

    // One insert, one update and one delete. Of Vanha, Poistuva and Kolmas this leaves Vanha
    // muutettu, Kolmas and Uusi elokuva, and with the triggers gone nothing derived hears of it.
    const QByteArray add = "INSERT INTO VideoTietokanta (Elokuva) VALUES ('Uusi elokuva');"
                           "UPDATE VideoTietokanta SET Elokuva = 'Vanha muutettu' WHERE Elokuva = 'Vanha';"
                           "DELETE FROM VideoTietokanta WHERE Elokuva = 'Poistuva';";
    QTest::newRow("every trigger dropped, films written")
        << QByteArray(dropEveryTrigger)
        << QStringList{u"filmikortisto_insert"_s, u"filmikortisto_update"_s, u"filmikortisto_delete"_s,
                       u"filmikortisto_cassette_insert"_s, u"filmikortisto_cassette_update"_s,
                       u"filmikortisto_cassette_delete"_s, u"filmikortisto_tally_insert"_s,
                       u"filmikortisto_tally_update"_s, u"filmikortisto_tally_delete"_s, u"filmikortisto_keep_deleted"_s,
                       u"filmikortisto_note_import_edit"_s, u"filmikortisto_keep_version"_s,
                       u"filmikortisto_note_loan_end"_s}
        << add;
    QTest::newRow("the deleted films' trigger dropped")
        << QByteArray("DROP TRIGGER filmikortisto_keep_deleted") << QStringList{u"filmikortisto_keep_deleted"_s}
        << QByteArray();
    // A trigger with the right name is there but does nothing. It must count as missing, so a
    // check by name alone would not do.
    QTest::newRow("the deleted films' trigger doing nothing")
        << QByteArray("DROP TRIGGER filmikortisto_keep_deleted; CREATE TRIGGER filmikortisto_keep_deleted AFTER "
                      "DELETE ON VideoTietokanta BEGIN SELECT 1; END;")
        << QStringList{u"filmikortisto_keep_deleted"_s} << QByteArray();
    // Only the table is expected: SQLite drops a table's own triggers with it, but the trigger
    // that keeps deleted films sits on VideoTietokanta and stays.
    QTest::newRow("the deleted films' table dropped")
        << QByteArray("DROP TABLE filmikortisto_deleted") << QStringList{u"filmikortisto_deleted"_s} << QByteArray();
    // Here a film is also renamed while the trigger does nothing, so putting the right SQL back is
    // not enough: what was derived from the old title has to be made again from the films.
    QTest::newRow("the update trigger of other SQL")
        << QByteArray("DROP TRIGGER filmikortisto_update; CREATE TRIGGER filmikortisto_update AFTER UPDATE ON "
                      "VideoTietokanta BEGIN SELECT 1; END;")
        << QStringList{u"filmikortisto_update"_s}
        << QByteArray("UPDATE VideoTietokanta SET Elokuva = 'Vanha muutettu' WHERE Elokuva = 'Vanha';");
    QTest::newRow("a cassette trigger dropped")
        << QByteArray("DROP TRIGGER filmikortisto_cassette_insert") << QStringList{u"filmikortisto_cassette_insert"_s}
        << QByteArray("INSERT INTO VideoTietokanta (Elokuva, Numero) VALUES ('Uusi elokuva', '7');");
    QTest::newRow("a search key's index dropped")
        << QByteArray("DROP INDEX filmikortisto_keys_0") << QStringList{u"filmikortisto_keys_0"_s} << QByteArray();
    QTest::newRow("the count dropped")
        << QByteArray("DROP TABLE filmikortisto_count") << QStringList{u"filmikortisto_count"_s} << QByteArray();
    QTest::newRow("a sort table dropped")
        << QByteArray("DROP TABLE filmikortisto_sort_3") << QStringList{u"filmikortisto_sort_3"_s} << QByteArray();
    QTest::newRow("a sort rule's key table dropped")
        << QByteArray("DROP TABLE filmikortisto_sort_0_4") << QStringList{u"filmikortisto_sort_0_4"_s} << QByteArray();
    QTest::newRow("the trigger that notes changes of imported films dropped")
        << QByteArray("DROP TRIGGER filmikortisto_note_import_edit") << QStringList{u"filmikortisto_note_import_edit"_s}
        << QByteArray();
    QTest::newRow("the imports' table dropped")
        << QByteArray("DROP TABLE filmikortisto_imports") << QStringList{u"filmikortisto_imports"_s} << QByteArray();
    QTest::newRow("the saved searches' table dropped")
        << QByteArray("DROP TABLE filmikortisto_saved_searches") << QStringList{u"filmikortisto_saved_searches"_s}
        << QByteArray();
    QTest::newRow("a statistics' trigger dropped")
        << QByteArray("DROP TRIGGER filmikortisto_tally_insert") << QStringList{u"filmikortisto_tally_insert"_s}
        << QByteArray("INSERT INTO VideoTietokanta (Elokuva, Kategoria) VALUES ('Uusi elokuva', 'Draama');");
    QTest::newRow("the trigger that keeps earlier versions dropped")
        << QByteArray("DROP TRIGGER filmikortisto_keep_version") << QStringList{u"filmikortisto_keep_version"_s}
        << QByteArray("UPDATE VideoTietokanta SET Elokuva = 'Vanha muutettu' WHERE Elokuva = 'Vanha';");
    // The table still exists, yet lacking one column makes the whole of it count as missing.
    QTest::newRow("the earlier versions' table without a column of the films")
        << QByteArray("ALTER TABLE filmikortisto_versions DROP COLUMN Ohjaaja")
        << QStringList{u"filmikortisto_versions"_s} << QByteArray();
    QTest::newRow("the trigger that keeps returned loans dropped")
        << QByteArray("DROP TRIGGER filmikortisto_note_loan_end") << QStringList{u"filmikortisto_note_loan_end"_s}
        << QByteArray();
    QTest::newRow("the trigger that keeps returned loans doing nothing")
        << QByteArray("DROP TRIGGER filmikortisto_note_loan_end; CREATE TRIGGER filmikortisto_note_loan_end AFTER "
                      "UPDATE OF Lainassa ON VideoTietokanta BEGIN SELECT 1; END;")
        << QStringList{u"filmikortisto_note_loan_end"_s} << QByteArray();
    QTest::newRow("the returned loans' index dropped")
        << QByteArray("DROP INDEX filmikortisto_loans_film") << QStringList{u"filmikortisto_loans_film"_s}
        << QByteArray();
    // SQLite drops an index together with its table, hence two names for one statement.
    QTest::newRow("the returned loans' table dropped")
        << QByteArray("DROP TABLE filmikortisto_loans")
        << QStringList{u"filmikortisto_loans"_s, u"filmikortisto_loans_film"_s} << QByteArray();
    // The filter is a virtual table of FTS5, which keeps its data in ordinary tables of its own.
    // Dropping it takes those along, so four names are missing.
    QTest::newRow("the filter index dropped")
        << QByteArray("DROP TABLE filmikortisto_filter")
        << QStringList{u"filmikortisto_filter"_s, u"filmikortisto_filter_data"_s, u"filmikortisto_filter_idx"_s,
                       u"filmikortisto_filter_config"_s}
        << QByteArray();
    // Nothing is dropped here. Another text in the texts column is enough for the table to be
    // reported as missing and made again.
    QTest::newRow("the list's texts of another version")
        << QByteArray("UPDATE filmikortisto_list_made SET texts = 'unicode 1'")
        << QStringList{u"filmikortisto_list_made"_s} << QByteArray();
}

void tst_DerivedRepair::remadeAtOpening()
{
    QFETCH(QByteArray, taken);
    QFETCH(QStringList, missing);
    QFETCH(QByteArray, written);
    QTemporaryDir dir;
    const QString path = fixture::cataloguePath(dir);
    QVERIFY(fixture::makeCatalogue(path, {u"Vanha"_s, u"Poistuva"_s, u"Kolmas"_s}));
    // A new catalogue lacks nothing, so whatever is missing further on comes from the other tool.
    QCOMPARE(missingOf(path), QStringList());

    QVERIFY(otherTool(path, taken));
    QCOMPARE(missingOf(path), missing);
    // These writes run with the program's functions registered, since triggers still in the file
    // fire on them.
    if (!written.isEmpty())
        QVERIFY(otherTool(path, written, true));
    // Read after the other tool's last write and before the program opens the file, this is the
    // measure for everything below: the repair may change what is derived, but not the films.
    const QStringList titles = fixture::titlesOnDisk(path);

    {
        auto store = fixture::open(path);
        QVERIFY(store);
        // This reads through a second connection while the store is still open, so the repair must
        // already be committed and not merely visible to the store itself.
        QCOMPARE(missingOf(path), QStringList());
        QCOMPARE(fixture::countOnDisk(path), qint64(titles.size()));
        // Every film found by the search and by the list's filter, by its title.
        for (const QString &title : titles) {
            // Every search starts from the first film, so it does not depend on where the one
            // before ended. If the first film bears the title itself, there is nothing further on
            // to look for.
            QVERIFY(store->moveFirst());
            if (store->shown().shown(Field::Elokuva) != title) {
                QVERIFY(store->findNext(u"elokuva", title.toUpper()));
                QVERIFY2(!store->noMatch(), qPrintable(title));
            }
            // The filter must give this one film and no other. That works because no title used
            // here contains another.
            QCOMPARE(titlesFiltered(path, title.toUpper()), QStringList{title});
        }
        // A film deleted now is kept aside.
        QVERIFY(store->moveLast());
        // Taken before the removal, after which the film can no longer be asked for its title.
        const QString last = store->shown().shown(Field::Elokuva);
        QVERIFY(store->remove());
        QVERIFY(store->close());
        auto db = sql::Connection::open(path, SQLITE_OPEN_READONLY);
        QVERIFY(db);
        auto deleted = deletedFilms(db.value());
        QVERIFY(deleted);
        // Exactly one. In the first row the other tool deleted Poistuva while no trigger was there
        // to keep it, and the repair cannot bring that film back, so only the film removed just
        // now is expected.
        QCOMPARE(deleted.value().size(), 1);
        QCOMPARE(deleted.value().first().record.shown(Field::Elokuva), last);
    }
    // The count follows the removal as well: three films on disk before it give two here.
    QCOMPARE(fixture::countOnDisk(path), qint64(titles.size() - 1));
    // A command of FTS5, not a row: text inserted into the column that bears the table's name is
    // carried out. The check ends in an SQL error if the index is found inconsistent, and
    // otherTool turns that into false.
    QVERIFY(otherTool(path, "INSERT INTO filmikortisto_filter (filmikortisto_filter) VALUES ('integrity-check')"));
}

// A file that lacks a trigger and whose first film is damaged where only
// reading that film shows it (the chain of its long note broken): the
// opening would remake the trigger, then fail to show the film. It must
// refuse the file with nothing written, as its message says.
void tst_DerivedRepair::damagedFileRefusedUnchanged()
{
    QTemporaryDir dir;
    const QString path = fixture::cataloguePath(dir);
    QVERIFY(fixture::makeCatalogue(path, {u"Ensimmäinen"_s, u"Toinen"_s}));
    // Twenty thousand characters do not fit on the film's own page, so SQLite moves the rest of
    // the note to a chain of overflow pages. The note is written before the trigger is dropped.
    QVERIFY(otherTool(path,
                      "UPDATE VideoTietokanta SET Muuta = printf('%.20000c', 'x') WHERE Elokuva = 'Ensimmäinen';"
                      "DROP TRIGGER filmikortisto_keep_version;",
                      true));
    // Shows that the opening has something to repair. Otherwise an unchanged file at the end would
    // prove nothing.
    QCOMPARE(missingOf(path), QStringList{u"filmikortisto_keep_version"_s});

    // The note's first overflow page points on to a page past the file's end.
    sqlite3 *db = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt *statement = nullptr;
    // dbstat has a row for each page of the file, with its number and its kind.
    sqlite3_prepare_v2(db,
                       "SELECT pageno, (SELECT page_size FROM pragma_page_size) FROM dbstat "
                       "WHERE name = 'VideoTietokanta' AND pagetype = 'overflow' ORDER BY pageno LIMIT 1",
                       -1, &statement, nullptr);
    QCOMPARE(sqlite3_step(statement), SQLITE_ROW);
    // Pages are numbered from 1, so page 9 of 4096 bytes begins at byte 8 * 4096 = 32768.
    const qint64 offset = (sqlite3_column_int64(statement, 0) - 1) * sqlite3_column_int64(statement, 1);
    // A statement not yet finalized would make sqlite3_close refuse and leave the file open while
    // it is damaged below.
    sqlite3_finalize(statement);
    sqlite3_close(db);
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.seek(offset));
        // An overflow page begins with the number of the next one, four bytes with the highest
        // first. Only this link is overwritten; the text on the page stays.
        QCOMPARE(file.write(QByteArray::fromHex("7ffffff0")), qint64(4));
    }
    // Taken after the damage, as this is the state the refused opening must leave behind.
    const QByteArray before = fixture::fileBytes(path);

    auto opened = CatalogueStore::open(path);
    QVERIFY(!opened);
    QCOMPARE(opened.error().kind, StoreError::Kind::Corrupt);
    // The message tells the user that the file was not changed, and the two checks after it hold
    // the program to that.
    QVERIFY2(describe(opened.error()).contains(u"Tiedostoa ei muutettu."_s), qPrintable(describe(opened.error())));
    QVERIFY(fixture::fileBytes(path) == before);
    // A journal left behind could be played back by the next program to open the file, which would
    // change it after all.
    QVERIFY(!QFile::exists(path + u"-journal"_s));
}

void tst_DerivedRepair::returnedLoanKeptByTheRemadeTrigger_data()
{
    QTest::addColumn<QByteArray>("taken");
    QTest::newRow("the trigger dropped") << QByteArray("DROP TRIGGER filmikortisto_note_loan_end");
    QTest::newRow("the table and its index dropped, the rows with them") << QByteArray("DROP TABLE filmikortisto_loans");
}

// The remade trigger keeps a loan that ends afterwards, whoever ends it, and
// the rows the table held stay.
void tst_DerivedRepair::returnedLoanKeptByTheRemadeTrigger()
{
    QFETCH(QByteArray, taken);
    QTemporaryDir dir;
    const QString path = fixture::cataloguePath(dir);
    QVERIFY(fixture::makeCatalogue(path, {u"Vanha"_s, u"Lainassa"_s}));
    // Vanha is lent to Liisa and returned, while the film named Lainassa is lent to Pekka and
    // stays out. The triggers see all three updates.
    QVERIFY(otherTool(path,
                      "UPDATE VideoTietokanta SET Lainassa = 'Liisa', Päivämäärä = '1.12.2026' WHERE Elokuva = 'Vanha';"
                      "UPDATE VideoTietokanta SET Lainassa = NULL, Päivämäärä = NULL WHERE Elokuva = 'Vanha';"
                      "UPDATE VideoTietokanta SET Lainassa = 'Pekka', Päivämäärä = '2.12.2026' WHERE Elokuva = 'Lainassa';",
                      true));
    // Only the loan that has ended is in the table. Pekka's is still open and must not be there
    // yet.
    QCOMPARE(fixture::sqlValue(path, "SELECT group_concat(borrower) FROM filmikortisto_loans"), u"Liisa"_s);
    // Dropping the trigger leaves the table's rows alone. Dropping the table loses them, and
    // nothing in the films tells of Liisa's loan any more.
    const bool rowsKept = !taken.startsWith("DROP TABLE");

    QVERIFY(otherTool(path, taken));
    // The store is a temporary that is gone at the end of this statement, so the repair is done
    // and the file free before the other tool writes.
    QVERIFY(fixture::open(path));
    QCOMPARE(missingOf(path), QStringList());
    // The loan ends with an empty text here and with NULL above; both have to count as a return.
    // The date is not touched.
    QVERIFY(otherTool(path, "UPDATE VideoTietokanta SET Lainassa = '' WHERE Elokuva = 'Lainassa'", true));
    // The inner query sorts by loan_id so that the joined text has a fixed order, Liisa's earlier
    // loan first.
    QCOMPARE(fixture::sqlValue(path, "SELECT group_concat(borrower || ' ' || lent, ', ') FROM "
                            "(SELECT * FROM filmikortisto_loans ORDER BY loan_id)"),
             rowsKept ? u"Liisa 1.12.2026, Pekka 2.12.2026"_s : u"Pekka 2.12.2026"_s);
}

QTEST_GUILESS_MAIN(tst_DerivedRepair)
#include "tst_derived_repair.moc"
