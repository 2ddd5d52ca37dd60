// The store's cursor: its moves, the rule that leaving a row stores what is
// shown (and drops a pending row nothing was typed into), the record order
// after deletes and restarts, nulls kept apart from empty texts, and the film
// count read through the second, independent opening.

#include "store_fixture.h"
#include "catalogue_schema.h"

#include <QtTest>

#include <sqlite3.h>

using namespace catalogue;
using namespace Qt::StringLiterals;
using State = CatalogueStore::State;

// Lets the state be a column of the data table and be fetched with QFETCH.
Q_DECLARE_METATYPE(CatalogueStore::State)

namespace {

// Runs a script of cursor operations separated by spaces: F first, L last,
// N next, P previous, A add new, U edit+update, D delete, R refresh,
// T=text types a title. Returns the first failure, or an empty text.
QString run(CatalogueStore &store, const QString &script)
{
    // Empty parts are skipped, so an empty script does nothing and the test sees the store as it
    // was opened. As spaces separate the steps, a typed title cannot contain one.
    for (const QString &step : script.split(u' ', Qt::SkipEmptyParts)) {
        // Starts out as a success; typing gives no status, so a T= step leaves it that way.
        Status status;
        if (step.startsWith(u"T="_s))
            store.setShownText(Field::Elokuva, step.mid(2));
        else if (step == u"F"_s)
            status = store.moveFirst();
        else if (step == u"L"_s)
            status = store.moveLast();
        else if (step == u"N"_s)
            status = store.moveNext();
        else if (step == u"P"_s)
            status = store.movePrevious();
        else if (step == u"A"_s)
            status = store.addNew();
        else if (step == u"U"_s)
            status = store.edit().ok() ? store.update() : store.edit();
        else if (step == u"D"_s)
            status = store.remove();
        else if (step == u"R"_s)
            status = store.refresh();
        else
            return u"unknown step "_s + step;
        // Names the step along with the store's message, so a failed comparison shows where in the
        // script it stopped. The later steps are not run.
        if (!status)
            return step + u": "_s + describe(status.error());
    }
    return {};
}

} // namespace

class tst_CatalogueCursor : public QObject {
    Q_OBJECT

private slots:
    void moves_data();
    void moves();
    void recordOrderSurvivesRestart();
    void typedValues_data();
    void typedValues();
    void speedFlag_data();
    void speedFlag();
    void secondOpeningCounts();
    void secondOpeningNames_data();
    void secondOpeningNames();
    void closedStoreRefuses();
    void filmDeletedByAnotherProgram();
    void fileMadeByAnotherTool();
};

void tst_CatalogueCursor::moves_data()
{
    QTest::addColumn<QStringList>("films");
    QTest::addColumn<QString>("script");
    QTest::addColumn<State>("state");
    // The title the window would show, empty when there is no row or a new one with nothing typed.
    QTest::addColumn<QString>("shownTitle");
    QTest::addColumn<QStringList>("onDisk");

    const QStringList abc{"A", "B", "C"};
    // Plain moves.
    QTest::newRow("opens on the first film") << abc << "" << State::OnRow << "A" << abc;
    QTest::newRow("next from first") << abc << "N" << State::OnRow << "B" << abc;
    // A move with no target succeeds and leaves the cursor where it is.
    QTest::newRow("last film, next stays") << abc << "L N" << State::OnRow << "C" << abc;
    QTest::newRow("first film, previous stays") << abc << "P" << State::OnRow << "A" << abc;
    QTest::newRow("previous from last") << abc << "L P" << State::OnRow << "B" << abc;
    QTest::newRow("empty catalogue has no row") << QStringList() << "F L N P" << State::NoRow << "" << QStringList();

    // Leaving a row stores what is shown.
    QTest::newRow("edit stored on next") << abc << "T=X N" << State::OnRow << "B" << QStringList{"X", "B", "C"};
    QTest::newRow("edit stored on first") << abc << "L T=X F" << State::OnRow << "A" << QStringList{"A", "B", "X"};
    QTest::newRow("edit stored by update") << abc << "N T=X U" << State::OnRow << "X" << QStringList{"A", "X", "C"};
    // C is the last film, so next does not leave the row: X stays shown while the file still holds
    // C.
    QTest::newRow("no target keeps the edit unwritten") << abc << "L T=X N" << State::OnRow << "X" << abc;
    // What counts is the difference from the stored text, not that something was typed.
    QTest::newRow("typed back to the stored text") << abc << "T=X T=A N" << State::OnRow << "B" << abc;

    // Pending new rows.
    QTest::newRow("new row is pending") << abc << "N A" << State::PendingNew << "" << abc;
    // The cursor remembers B, where it stood before the new row, so next goes on to C.
    QTest::newRow("pending row with nothing typed is dropped") << abc << "N A N" << State::OnRow << "C" << abc;
    QTest::newRow("blank pending row dropped by update, back where it stood")
        << abc << "N A U" << State::OnRow << "B" << abc;
    QTest::newRow("pending row stored last on first") << abc << "A T=D F" << State::OnRow << "A"
                                                     << QStringList{"A", "B", "C", "D"};
    // The pending film is stored before the target is looked for, so D itself is what follows C.
    QTest::newRow("pending row stored, next from last lands on it")
        << abc << "L A T=D N" << State::OnRow << "D" << QStringList{"A", "B", "C", "D"};
    // The cursor came from A, which has nothing before it. Without a target the row is not left,
    // so D is not stored and stays pending.
    QTest::newRow("pending row stored, previous has no target")
        << abc << "A T=D P" << State::PendingNew << "D" << abc;
    QTest::newRow("pending row stored, last lands on it") << abc << "N A T=D L" << State::OnRow << "D"
                                                          << QStringList{"A", "B", "C", "D"};
    // The second A stores D, the final U stores E.
    QTest::newRow("new row while one is pending stores the first")
        << abc << "A T=D A T=E U" << State::OnRow << "E" << QStringList{"A", "B", "C", "D", "E"};
    QTest::newRow("first film of an empty catalogue") << QStringList() << "A T=A U" << State::OnRow << "A"
                                                      << QStringList{"A"};
    // There is no film to go to until the pending one has been stored, so first must store before
    // it looks.
    QTest::newRow("first film of an empty catalogue, stored by first")
        << QStringList() << "A T=A F" << State::OnRow << "A" << QStringList{"A"};

    // Delete.
    QTest::newRow("delete leaves no row") << abc << "N D" << State::NoRow << "" << QStringList{"A", "C"};
    // The place of the deleted B is kept, so next finds C and previous, in the row below, finds A.
    QTest::newRow("delete then next continues after the gap") << abc << "N D N" << State::OnRow << "C"
                                                               << QStringList{"A", "C"};
    QTest::newRow("delete then previous") << abc << "N D P" << State::OnRow << "A" << QStringList{"A", "C"};
    // A delete must not store X on its way out; the edit goes with the row.
    QTest::newRow("delete discards the edit") << abc << "N T=X D F" << State::OnRow << "A" << QStringList{"A", "C"};
    // Nothing follows the deleted C, and the cursor does not fall back on B but stays without a
    // row.
    QTest::newRow("delete the last film then next stays") << abc << "L D N" << State::NoRow << ""
                                                           << QStringList{"A", "B"};
    QTest::newRow("new film after deleting the last is last")
        << abc << "L D A T=D U F" << State::OnRow << "A" << QStringList{"A", "B", "D"};
    QTest::newRow("delete every film") << QStringList{"A"} << "D F" << State::NoRow << "" << QStringList();

    // Refresh.
    QTest::newRow("refresh discards a pending row") << abc << "A T=D R" << State::OnRow << "A" << abc;
    // Refresh goes back to the first film, not to the row that was being edited.
    QTest::newRow("refresh discards an edit") << abc << "N T=X R" << State::OnRow << "A" << abc;
}

void tst_CatalogueCursor::moves()
{
    QFETCH(QStringList, films);
    QFETCH(QString, script);
    QFETCH(State, state);
    QFETCH(QString, shownTitle);
    QFETCH(QStringList, onDisk);

    QTemporaryDir dir;
    const QString path = fixture::cataloguePath(dir);
    QVERIFY(fixture::makeCatalogue(path, films));
    auto store = fixture::open(path);
    QVERIFY(store);
    // An empty text means that every step succeeded; otherwise the failing step is printed.
    QCOMPARE(run(*store, script), QString());
    QCOMPARE(store->state(), state);
    QCOMPARE(store->shown().shown(Field::Elokuva), shownTitle);
    // Read while the store is still open, so this holds only what has been committed and not an
    // edit the store still keeps.
    QCOMPARE(fixture::titlesOnDisk(path), onDisk);
    QCOMPARE(fixture::countOnDisk(path), qint64(onDisk.size()));
}

// A stored film is last, also after a restart and after the last film was
// deleted (its id is never given out again).
void tst_CatalogueCursor::recordOrderSurvivesRestart()
{
    QTemporaryDir dir;
    const QString path = fixture::cataloguePath(dir);
    QVERIFY(fixture::makeCatalogue(path, {"A", "B", "C"}));
    {
        auto store = fixture::open(path);
        QVERIFY(store);
        // Deletes C, the film with the highest id, just before the restart.
        QCOMPARE(run(*store, "L D"), QString());
    }
    {
        auto store = fixture::open(path);
        QVERIFY(store);
        // D is stored and stands last, so N stays on it, and then it is deleted too. The highest
        // id has thus been freed twice, once before a restart and once in the same session.
        QCOMPARE(run(*store, "A T=D U N D F"), QString());
        QCOMPARE(run(*store, "A T=E U"), QString());
    }
    // E is last although the ids of C and D were freed before it.
    QCOMPARE(fixture::titlesOnDisk(path), (QStringList{"A", "B", "E"}));
    auto store = fixture::open(path);
    QVERIFY(store);
    QStringList seen;
    // Two steps more than there are films, to show that next at the end succeeds and stays on E.
    for (int i = 0; i < 5; ++i) {
        seen << store->shown().shown(Field::Elokuva);
        QVERIFY(store->moveNext());
    }
    QCOMPARE(seen, (QStringList{"A", "B", "E", "E", "E"}));
}

// What the window reports for a box, and what the file then holds. "null"
// stands for a null value.
void tst_CatalogueCursor::typedValues_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("expected");

    // A null and an empty text look the same in the box, so leaving the box empty must keep
    // whichever of the two the file holds.
    QTest::newRow("null shown empty stays null") << "null" << "" << "null";
    QTest::newRow("empty text shown empty stays empty") << "" << "" << "";
    // Emptying a box that held text gives a null, not an empty text.
    QTest::newRow("text cleared becomes null") << "Kauhu" << "" << "null";
    QTest::newRow("text typed into a null") << "null" << "Draama" << "Draama";
    QTest::newRow("text typed into an empty text") << "" << "Draama" << "Draama";
    QTest::newRow("same text kept") << "Kauhu" << "Kauhu" << "Kauhu";
    QTest::newRow("letter case is an edit") << "Kauhu" << "KAUHU" << "KAUHU";
    // The carriage returns must come back too, not be reduced to plain line feeds.
    QTest::newRow("line breaks kept") << "null" << "rivi 1\r\nrivi 2" << "rivi 1\r\nrivi 2";
}

void tst_CatalogueCursor::typedValues()
{
    QFETCH(QString, stored);
    QFETCH(QString, typed);
    QFETCH(QString, expected);

    // Turns the table's word "null" into a missing value; an empty text stays a value.
    auto asValue = [](const QString &text) {
        return text == u"null"_s ? std::optional<QString>() : std::optional<QString>(text);
    };
    QTemporaryDir dir;
    const QString path = fixture::cataloguePath(dir);
    QVERIFY(fixture::makeCatalogue(path, {}));
    {
        // Put the value in place by SQL, as an old file may hold it, with an
        // empty text in another column for the edit to leave alone.
        sqlite3 *db = nullptr;
        QCOMPARE(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
        // The functions belong to one connection, so the test's own needs them before it writes a
        // film.
        registerFunctions(db);
        sqlite3_stmt *insert = nullptr;
        QCOMPARE(sqlite3_prepare_v2(db, insertFilmSql().toUtf8().constData(), -1, &insert, nullptr), SQLITE_OK);
        sqlite3_bind_text(insert, 1, "Elokuva", -1, SQLITE_STATIC);
        // Fields count from 0 and SQL parameters from 1, hence the + 1. Binding "" with length 0
        // stores an empty text, while a null pointer would store a null.
        sqlite3_bind_text(insert, int(Field::Muuta) + 1, "", 0, SQLITE_STATIC);
        // A parameter left unbound is null in SQLite, which is how the "null" rows get their
        // value; Kesto and the other columns stay null the same way.
        if (const auto value = asValue(stored)) {
            const QByteArray bytes = value->toUtf8();
            // bytes is gone before the statement is stepped, so SQLite has to take its own copy;
            // the literals above outlive the statement.
            sqlite3_bind_text(insert, int(Field::Kategoria) + 1, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
        }
        QCOMPARE(sqlite3_step(insert), SQLITE_DONE);
        // sqlite3_close refuses while a statement is still open, so the statement goes first.
        sqlite3_finalize(insert);
        sqlite3_close(db);
    }
    {
        auto store = fixture::open(path);
        QVERIFY(store);
        QCOMPARE(store->loaded().text(Field::Kategoria), asValue(stored));
        QCOMPARE(store->loaded().text(Field::Muuta), std::optional<QString>(QString()));
        store->setShownText(Field::Kategoria, typed);
        // Without a second change, rows where typed equals stored would write nothing, and would
        // not show that a write leaves nulls and empty texts as they were.
        store->setShownText(Field::Ohjaaja, QStringLiteral("Joku")); // the row is written either way
        QVERIFY(store->update());
        // After the update, what is shown has become what is stored, so nothing counts as edited
        // any more.
        QCOMPARE(store->shown(), store->loaded());
    }
    auto store = fixture::open(path);
    QVERIFY(store);
    // Read through a new opening, so the value comes from the file and not from the store that
    // wrote it.
    QCOMPARE(store->loaded().text(Field::Kategoria), asValue(expected));
    QCOMPARE(store->loaded().text(Field::Muuta), std::optional<QString>(QString()));
    QCOMPARE(store->loaded().text(Field::Kesto), std::optional<QString>());
}

void tst_CatalogueCursor::speedFlag_data()
{
    QTest::addColumn<std::optional<int>>("sp");
    QTest::newRow("half speed") << std::optional<int>(1);
    QTest::newRow("standard speed") << std::optional<int>(0);
    // No value must come back as none and not as 0, which would mean normal speed.
    QTest::newRow("no value") << std::optional<int>();
}

void tst_CatalogueCursor::speedFlag()
{
    QFETCH(std::optional<int>, sp);
    QTemporaryDir dir;
    const QString path = fixture::cataloguePath(dir);
    {
        auto store = fixture::open(path);
        QVERIFY(store);
        QVERIFY(store->addNew());
        store->setShownText(Field::Elokuva, QStringLiteral("Elokuva"));
        store->setShownSpeed(sp);
        QVERIFY(store->update());
    }
    auto store = fixture::open(path);
    QVERIFY(store);
    QCOMPARE(store->loaded().sp, sp);
}

void tst_CatalogueCursor::secondOpeningCounts()
{
    QTemporaryDir dir;
    const QString path = fixture::cataloguePath(dir);
    auto store = fixture::open(path);
    QVERIFY(store);
    auto counter = FilmCounter::open(path, QStringLiteral("VIDEOtietokanta"));
    // The error may be read only when the opening failed, hence the choice inside the message.
    QVERIFY2(counter, counter ? "" : qPrintable(describe(counter.error())));
    // Asks the same counter each time, so it must see the store's commits without being opened
    // again.
    auto count = [&] { return counter.value()->recordCount().value(); };

    QCOMPARE(count(), 0);
    QVERIFY(store->addNew());
    store->setShownText(Field::Elokuva, QStringLiteral("A"));
    QCOMPARE(count(), 0); // pending, not stored
    QVERIFY(store->addNew());
    // Starting the second film stored the first.
    QCOMPARE(count(), 1);
    store->setShownText(Field::Elokuva, QStringLiteral("B"));
    QVERIFY(store->moveFirst());
    // moveFirst stored B on its way to A.
    QCOMPARE(count(), 2);
    QVERIFY(store->remove());
    // A, which the cursor had moved to, is gone and B remains.
    QCOMPARE(count(), 1);
    // After the delete the cursor has no row; refresh puts it on B.
    QVERIFY(store->refresh());
    QVERIFY(store->addNew());
    QVERIFY(store->refresh()); // a cancelled new film never counts
    QCOMPARE(count(), 1);
    // Another program's film counts as soon as it is committed.
    QVERIFY(fixture::makeCatalogue(path, {"C", "D"}));
    // makeCatalogue adds to a file that already exists: B is joined by C and D.
    QCOMPARE(count(), 3);
}

void tst_CatalogueCursor::secondOpeningNames_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("table");
    QTest::addColumn<bool>("found");

    // The table name is matched without regard to letter case.
    QTest::newRow("table as the window names it") << "videotietokanta.mdb" << "VIDEOtietokanta" << true;
    QTest::newRow("exact names") << "videotietokanta.mdb" << "VideoTietokanta" << true;
    QTest::newRow("table in capitals") << "videotietokanta.mdb" << "VIDEOTIETOKANTA" << true;
    // The file is the one the program resolved at start-up, taken as named.
    QTest::newRow("file in other letter case") << "Videotietokanta.MDB" << "VideoTietokanta" << false;
    QTest::newRow("other file") << "videotietokanta2.mdb" << "VideoTietokanta" << false;
    QTest::newRow("other table") << "videotietokanta.mdb" << "Elokuvat" << false;
}

void tst_CatalogueCursor::secondOpeningNames()
{
    QFETCH(QString, file);
    QFETCH(QString, table);
    QFETCH(bool, found);

    QTemporaryDir dir;
    QVERIFY(fixture::makeCatalogue(fixture::cataloguePath(dir), {"A", "B"}));
    auto counter = FilmCounter::open(dir.filePath(file), table);
    QCOMPARE(counter.ok(), found);
    // Only one of value and error exists, so each branch reads its own.
    if (found)
        QCOMPARE(counter.value()->recordCount().value(), 2);
    else
        QVERIFY(!describe(counter.error()).isEmpty());
    // Looking never creates a file.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QString::fromUtf16(fixture::fileName)});
}

void tst_CatalogueCursor::closedStoreRefuses()
{
    QTemporaryDir dir;
    const QString path = fixture::cataloguePath(dir);
    QVERIFY(fixture::makeCatalogue(path, {"A"}));
    auto store = fixture::open(path);
    QVERIFY(store);
    // An edit is left open on purpose, to see what closing does with it.
    store->setShownText(Field::Elokuva, QStringLiteral("X"));
    QVERIFY(store->close()); // closing stores nothing
    QCOMPARE(store->state(), State::Closed);
    // A closed store answers with an error of its own kind, so a caller can tell this from a
    // failure of the file.
    QCOMPARE(store->moveNext().error().kind, StoreError::Kind::Closed);
    QCOMPARE(store->addNew().error().kind, StoreError::Kind::Closed);
    QCOMPARE(store->findNext(u"elokuva", QStringLiteral("A")).error().kind, StoreError::Kind::Closed);
    // Closing a second time is harmless and succeeds.
    QVERIFY(store->close());
    QCOMPARE(fixture::titlesOnDisk(path), QStringList{"A"});
}

// The edit of a film that another program deleted meanwhile cannot be stored:
// the store says so and keeps the edit, rather than report a success.
void tst_CatalogueCursor::filmDeletedByAnotherProgram()
{
    QTemporaryDir dir;
    const QString path = fixture::cataloguePath(dir);
    QVERIFY(fixture::makeCatalogue(path, {"A", "B", "C"}));
    auto store = fixture::open(path);
    QVERIFY(store);
    // Puts the cursor on B, the film deleted below behind the store's back.
    QVERIFY(store->moveNext());
    store->setShownText(Field::Muuta, QStringLiteral("kirjoitettu"));
    {
        sqlite3 *db = nullptr;
        QCOMPARE(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
        // Needed before the delete, since this connection has none of the catalogue's functions
        // yet.
        registerFunctions(db);
        QCOMPARE(sqlite3_exec(db, "DELETE FROM VideoTietokanta WHERE Elokuva = 'B'", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    }
    // The row to be written no longer exists, so the update changes nothing in the file and has to
    // say so.
    const Status status = store->update();
    QVERIFY(!status);
    // The message must say that another program has deleted the film, not just that storing
    // failed.
    QVERIFY(describe(status.error()).contains(u"poistanut"_s));
    QCOMPARE(store->shown().shown(Field::Muuta), QStringLiteral("kirjoitettu"));
    // Leaving the row would first store the edit, which fails again, so the cursor stays on B with
    // the text still shown.
    QVERIFY(!store->moveNext());
    QCOMPARE(store->shown().shown(Field::Elokuva), QStringLiteral("B"));
    // Refresh is the way out: it gives up the edit and reads the films anew.
    QVERIFY(store->refresh());
    QCOMPARE(fixture::titlesOnDisk(path), (QStringList{"A", "C"}));
}

// A file another tool wrote: names in other letter cases, no internal id and
// no derived tables. The store adds those on opening and then counts and
// searches as in its own files.
void tst_CatalogueCursor::fileMadeByAnotherTool()
{
    QTemporaryDir dir;
    const QString path = fixture::cataloguePath(dir);
    sqlite3 *db = nullptr;
    QCOMPARE(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
    QStringList columns;
    // toUpper also turns ä into Ä, which SQLite does not do by itself: it ignores case in names
    // for ASCII letters only. The store must therefore find NÄYTTELIJÄT1 in some other way than by
    // relying on SQLite.
    for (const QString &name : fixture::columnNames())
        columns << u'"' + name.toUpper() + u'"';
    // Lisätieto is a column the catalogue does not know; opening must put up with it. The films
    // are added without any of the store's functions or tables in place.
    const QString create = u"CREATE TABLE VIDEOTIETOKANTA ("_s + columns.join(u", "_s) + u", Lisätieto TEXT);"
                           u"INSERT INTO VIDEOTIETOKANTA (ELOKUVA, \"NÄYTTELIJÄT1\") VALUES ('Eka', 'Åsa'), ('Toka', 'Öljy');"_s;
    QCOMPARE(sqlite3_exec(db, create.toUtf8().constData(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);

    auto store = fixture::open(path);
    QVERIFY(store);
    QCOMPARE(store->shown().shown(Field::Elokuva), QStringLiteral("Eka"));
    QCOMPARE(fixture::countOnDisk(path), 2);
    // The column is asked for in small letters and the text in capitals, though the file holds
    // NÄYTTELIJÄT1 and "Öljy". A hit shows that both are matched across letter case beyond ASCII
    // and that films from before the first opening can be searched.
    QVERIFY(store->findNext(u"näyttelijät1", QStringLiteral("ÖLJY")));
    // A search without a hit is not an error, so success alone proves nothing and noMatch has to
    // be asked too.
    QVERIFY(!store->noMatch());
    QCOMPARE(store->shown().shown(Field::Elokuva), QStringLiteral("Toka"));
    QCOMPARE(run(*store, "A T=Kolmas U"), QString());
    QCOMPARE(fixture::countOnDisk(path), 3);
    QVERIFY(store->moveFirst());
    // Finds the film just added, so the search data the store made on opening also follows later
    // changes.
    QVERIFY(store->findNext(u"ELOKUVA", QStringLiteral("kolmas")));
    QVERIFY(!store->noMatch());
}

QTEST_GUILESS_MAIN(tst_CatalogueCursor)
#include "tst_catalogue_cursor.moc"
