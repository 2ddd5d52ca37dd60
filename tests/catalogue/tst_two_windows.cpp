// Two windows on one catalogue, as two store objects on one file: each
// writes only the fields typed into it, so that edits of different fields
// both stay; a field typed into both is a conflict that the second window
// settles (keep its value, take the stored one, or leave both); and a window
// coming back into use reads its film again when nothing is typed into it.
// Each case writes out the film as the file holds it afterwards.

#include "store_fixture.h"
#include "catalogue_schema.h"

#include <QtTest>

#include <sqlite3.h>

using namespace catalogue;
using namespace Qt::StringLiterals;
using Settle = CatalogueStore::Settle;
using Reread = CatalogueStore::Reread;

Q_DECLARE_METATYPE(CatalogueStore::Reread)

namespace {

// Another program writes to the file, with the program's functions so that
// the triggers run.
bool otherProgram(const QString &path, const QByteArray &script)
{
    sqlite3 *db = nullptr;
    bool ok = sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK;
    if (ok) {
        registerFunctions(db);
        ok = sqlite3_exec(db, script.constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
        if (!ok)
            qWarning() << sqlite3_errmsg(db);
    }
    sqlite3_close(db);
    return ok;
}

// Three films; the middle one, Alien, is the one both windows edit.
bool makeFilms(const QString &path)
{
    if (!fixture::makeCatalogue(path, {}))
        return false;
    return otherProgram(path, "INSERT INTO VideoTietokanta (Elokuva) VALUES ('Alku');"
                              "INSERT INTO VideoTietokanta (Elokuva, Ohjaaja, Kesto, Kuvanlaatu, Numero, sp)"
                              " VALUES ('Alien', 'Ridley Scott', '112', 'hyvä', '7', 0);"
                              "INSERT INTO VideoTietokanta (Elokuva) VALUES ('Loppu');");
}

// A film of the file as "Column=value, ..." in the card's order, nulls left out.
QString filmOnDisk(const QString &path, int place)
{
    QStringList names;
    for (const QString &name : fixture::columnNames())
        names << u'"' + name + u'"';
    const QByteArray query = (u"SELECT "_s + names.join(u", "_s)
                              + u" FROM VideoTietokanta ORDER BY filmikortisto_id LIMIT 1 OFFSET %1"_s.arg(place))
                                 .toUtf8();
    QStringList values;
    sqlite3 *db = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt *statement = nullptr;
    sqlite3_prepare_v2(db, query.constData(), -1, &statement, nullptr);
    if (statement && sqlite3_step(statement) == SQLITE_ROW) {
        for (int i = 0; i < fieldCount; ++i) {
            if (sqlite3_column_type(statement, i) != SQLITE_NULL)
                values << fixture::columnNames()[i] + u'='
                              + QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, i)));
        }
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return values.join(u", "_s);
}

// Types into a window: "Kesto=117", "Muuta=" (the box emptied), "sp=1".
void type(CatalogueStore &window, const QStringList &edits)
{
    for (const QString &edit : edits) {
        const QString column = edit.section(u'=', 0, 0);
        const QString text = edit.section(u'=', 1);
        if (column == u"sp")
            window.setShownSpeed(text.toInt());
        else
            window.setShownText(*fieldByName(column), text);
    }
}

// The ways a window leaves the film it shows, storing what is typed.
Status leave(CatalogueStore &window, const QString &how)
{
    if (how == u"next")
        return window.moveNext();
    if (how == u"quit")
        return window.update();
    if (how == u"search")
        return window.findNext(u"elokuva", u"Loppu"_s);
    if (how == u"new")
        return window.addNew();
    return window.moveFirst();
}

QStringList namesOf(const std::vector<Field> &fields)
{
    QStringList names;
    for (Field field : fields)
        names << columnName(field);
    return names;
}

} // namespace

class tst_TwoWindows : public QObject {
    Q_OBJECT
private slots:
    void editsOfOneFilm_data();
    void editsOfOneFilm();
    void conflictMetAgainAfterAnotherChange();
    void conflictTellsBothValues();
    void rereadShowsTheStoredFilm_data();
    void rereadShowsTheStoredFilm();
    void rereadOfAnEmptyCatalogueOrANewFilm();
};

void tst_TwoWindows::editsOfOneFilm_data()
{
    QTest::addColumn<QStringList>("first");  // typed into window A, which stores first
    QTest::addColumn<QStringList>("second"); // typed into window B, still showing the film as it was
    QTest::addColumn<QString>("leave");      // how B leaves the film
    QTest::addColumn<QStringList>("asked");  // the fields of the conflict B meets; none: none met
    QTest::addColumn<QString>("answer");     // keep, take or leave
    QTest::addColumn<QString>("stored");     // the film on disk afterwards

    const QString base = u"Elokuva=Alien, Ohjaaja=Ridley Scott, "_s;
    // Different fields: both stay, however B leaves the film.
    for (const char *how : {"next", "quit", "search", "new", "first"}) {
        QTest::addRow("different fields, B leaves by %s", how)
            << QStringList{"Kesto=117"} << QStringList{"Kuvanlaatu=huono"} << QString::fromLatin1(how) << QStringList()
            << QString() << base + u"Kesto=117, Kuvanlaatu=huono, Numero=7, sp=0"_s;
    }
    QTest::newRow("the title there, the notes here")
        << QStringList{"Elokuva=Alien (1979)"} << QStringList{"Muuta=rivi 1\r\nrivi 2"} << "next" << QStringList()
        << QString()
        << u"Elokuva=Alien (1979), Ohjaaja=Ridley Scott, Kesto=112, Kuvanlaatu=hyvä, Numero=7, Muuta=rivi 1\r\nrivi 2, sp=0"_s;
    QTest::newRow("a field emptied there, another typed here")
        << QStringList{"Kuvanlaatu="} << QStringList{"Numero=8"} << "next" << QStringList() << QString()
        << base + u"Kesto=112, Numero=8, sp=0"_s;
    QTest::newRow("half speed there, running time here")
        << QStringList{"sp=1"} << QStringList{"Kesto=117"} << "next" << QStringList() << QString()
        << base + u"Kesto=117, Kuvanlaatu=hyvä, Numero=7, sp=1"_s;
    QTest::newRow("several fields each, none shared")
        << QStringList{"Kesto=117", "Näyttelijät1=Sigourney Weaver", "Lainassa=Liisa"}
        << QStringList{"Kategoria=Kauhu", "Päivämäärä=1.2.2026", "sp=1"} << "next" << QStringList() << QString()
        << base + u"Näyttelijät1=Sigourney Weaver, Kategoria=Kauhu, Kesto=117, Kuvanlaatu=hyvä, Numero=7, "
                  "Lainassa=Liisa, Päivämäärä=1.2.2026, sp=1"_s;
    // The same field.
    QTest::newRow("same field, same value: no question")
        << QStringList{"Kesto=117"} << QStringList{"Kesto=117"} << "next" << QStringList() << QString()
        << base + u"Kesto=117, Kuvanlaatu=hyvä, Numero=7, sp=0"_s;
    QTest::newRow("same field, B keeps its value")
        << QStringList{"Kesto=117"} << QStringList{"Kesto=120"} << "next" << QStringList{"Kesto"} << "keep"
        << base + u"Kesto=120, Kuvanlaatu=hyvä, Numero=7, sp=0"_s;
    QTest::newRow("same field, B takes the stored value")
        << QStringList{"Kesto=117"} << QStringList{"Kesto=120"} << "next" << QStringList{"Kesto"} << "take"
        << base + u"Kesto=117, Kuvanlaatu=hyvä, Numero=7, sp=0"_s;
    QTest::newRow("same field, left as it is: nothing written")
        << QStringList{"Kesto=117"} << QStringList{"Kesto=120"} << "next" << QStringList{"Kesto"} << "leave"
        << base + u"Kesto=117, Kuvanlaatu=hyvä, Numero=7, sp=0"_s;
    QTest::newRow("same field on the way out, B keeps its value")
        << QStringList{"Kesto=117"} << QStringList{"Kesto=120"} << "quit" << QStringList{"Kesto"} << "keep"
        << base + u"Kesto=120, Kuvanlaatu=hyvä, Numero=7, sp=0"_s;
    // One field of two shared: the other of each stays either way.
    QTest::newRow("one of two fields shared, B keeps its value")
        << QStringList{"Kesto=117", "Muuta=A:n huomio"} << QStringList{"Kesto=120", "Kuvanlaatu=huono"} << "next"
        << QStringList{"Kesto"} << "keep" << base + u"Kesto=120, Kuvanlaatu=huono, Numero=7, Muuta=A:n huomio, sp=0"_s;
    QTest::newRow("one of two fields shared, B takes the stored value")
        << QStringList{"Kesto=117", "Muuta=A:n huomio"} << QStringList{"Kesto=120", "Kuvanlaatu=huono"} << "next"
        << QStringList{"Kesto"} << "take" << base + u"Kesto=117, Kuvanlaatu=huono, Numero=7, Muuta=A:n huomio, sp=0"_s;
    QTest::newRow("two fields shared, in the card's order")
        << QStringList{"Numero=8", "Elokuva=Alien 2"} << QStringList{"Elokuva=Alien!", "Numero=9"} << "next"
        << QStringList{"Elokuva", "Numero"} << "keep"
        << u"Elokuva=Alien!, Ohjaaja=Ridley Scott, Kesto=112, Kuvanlaatu=hyvä, Numero=9, sp=0"_s;
    QTest::newRow("emptied here, changed there, B keeps its value")
        << QStringList{"Numero=8"} << QStringList{"Numero="} << "next" << QStringList{"Numero"} << "keep"
        << base + u"Kesto=112, Kuvanlaatu=hyvä, sp=0"_s;
}

void tst_TwoWindows::editsOfOneFilm()
{
    QFETCH(QStringList, first);
    QFETCH(QStringList, second);
    QFETCH(QString, leave);
    QFETCH(QStringList, asked);
    QFETCH(QString, answer);
    QFETCH(QString, stored);

    QTemporaryDir dir;
    const QString path = fixture::cataloguePath(dir);
    QVERIFY(makeFilms(path));
    auto a = fixture::open(path);
    auto b = fixture::open(path);
    QVERIFY(a && b);
    QVERIFY(a->moveNext() && b->moveNext());

    type(*a, first);
    QVERIFY(a->moveNext());
    type(*b, second);
    const FilmRecord typedInB = b->shown();
    Status left = ::leave(*b, leave);
    if (!asked.isEmpty()) {
        QVERIFY(!left);
        QCOMPARE(left.error().kind, StoreError::Kind::EditConflict);
        QVERIFY(b->conflict());
        QCOMPARE(namesOf(b->conflict()->fields), asked);
        // Nothing was written, and B still shows what was typed.
        QCOMPARE(b->shown(), typedInB);
        QCOMPARE(b->state(), CatalogueStore::State::OnRow);
        if (answer != u"leave") {
            b->settleConflict(answer == u"keep" ? Settle::KeepMine : Settle::TakeStored);
            QVERIFY(!b->conflict());
            left = ::leave(*b, leave);
        }
    }
    if (answer == u"leave")
        QCOMPARE(b->shown().shown(Field::Elokuva), u"Alien"_s);
    else
        QVERIFY2(left, left ? "" : qPrintable(describe(left.error())));
    QCOMPARE(filmOnDisk(path, 1), stored);
    // The other films are as they were.
    QCOMPARE(filmOnDisk(path, 0), u"Elokuva=Alku"_s);
    QCOMPARE(filmOnDisk(path, 2), u"Elokuva=Loppu"_s);
}

// Settled against the file as it was when asked: a change made there while
// the question was open is asked about again.
void tst_TwoWindows::conflictMetAgainAfterAnotherChange()
{
    QTemporaryDir dir;
    const QString path = fixture::cataloguePath(dir);
    QVERIFY(makeFilms(path));
    auto b = fixture::open(path);
    QVERIFY(b && b->moveNext());
    type(*b, {"Kesto=120"});
    QVERIFY(otherProgram(path, "UPDATE VideoTietokanta SET Kesto = '117' WHERE Elokuva = 'Alien'"));
    QCOMPARE(b->moveNext().error().kind, StoreError::Kind::EditConflict);
    QCOMPARE(b->conflict()->stored.shown(Field::Kesto), u"117"_s);
    QVERIFY(otherProgram(path, "UPDATE VideoTietokanta SET Kesto = '130', Kategoria = 'Kauhu' WHERE Elokuva = 'Alien'"));
    b->settleConflict(Settle::KeepMine);
    QCOMPARE(b->moveNext().error().kind, StoreError::Kind::EditConflict);
    QCOMPARE(b->conflict()->read.shown(Field::Kesto), u"117"_s);
    QCOMPARE(b->conflict()->stored.shown(Field::Kesto), u"130"_s);
    b->settleConflict(Settle::KeepMine);
    QVERIFY(b->moveNext());
    QCOMPARE(filmOnDisk(path, 1), u"Elokuva=Alien, Ohjaaja=Ridley Scott, Kategoria=Kauhu, Kesto=120, Kuvanlaatu=hyvä, Numero=7, sp=0"_s);
}

// What the question needs: the film as read, as typed and as stored; and a
// settled film shows the stored values of the fields nobody typed into.
void tst_TwoWindows::conflictTellsBothValues()
{
    QTemporaryDir dir;
    const QString path = fixture::cataloguePath(dir);
    QVERIFY(makeFilms(path));
    auto b = fixture::open(path);
    QVERIFY(b && b->moveNext());
    type(*b, {"Kesto=120", "Numero=8"});
    QVERIFY(otherProgram(path, "UPDATE VideoTietokanta SET Kesto = '117', Ohjaaja = 'R. Scott' WHERE Elokuva = 'Alien'"));
    QCOMPARE(b->update().error().kind, StoreError::Kind::EditConflict);
    const EditConflict conflict = *b->conflict();
    QCOMPARE(namesOf(conflict.fields), QStringList{u"Kesto"_s});
    QCOMPARE(conflict.read.shown(Field::Kesto), u"112"_s);
    QCOMPARE(conflict.mine.shown(Field::Kesto), u"120"_s);
    QCOMPARE(conflict.stored.shown(Field::Kesto), u"117"_s);
    QCOMPARE(conflict.stored.shown(Field::Ohjaaja), u"R. Scott"_s);

    b->settleConflict(Settle::TakeStored);
    QCOMPARE(b->shown().shown(Field::Kesto), u"117"_s);
    QCOMPARE(b->shown().shown(Field::Ohjaaja), u"R. Scott"_s); // nobody typed here
    QCOMPARE(b->shown().shown(Field::Numero), u"8"_s);         // typed, no conflict
    QCOMPARE(b->loaded(), conflict.stored);
    QVERIFY(b->update());
    QCOMPARE(b->loaded(), b->shown());
    QCOMPARE(filmOnDisk(path, 1), u"Elokuva=Alien, Ohjaaja=R. Scott, Kesto=117, Kuvanlaatu=hyvä, Numero=8, sp=0"_s);
}

void tst_TwoWindows::rereadShowsTheStoredFilm_data()
{
    QTest::addColumn<int>("place");          // the film the window shows: 0, 1 or 2
    QTest::addColumn<QStringList>("typed");  // typed into the window first
    QTest::addColumn<QByteArray>("other");   // what another program does meanwhile
    QTest::addColumn<Reread>("reread");
    QTest::addColumn<QString>("shows");      // title and running time shown afterwards; empty: no film

    QTest::newRow("nothing changed") << 1 << QStringList() << QByteArray("SELECT 1") << Reread::Same << "Alien 112";
    QTest::newRow("changed there, nothing typed here")
        << 1 << QStringList() << QByteArray("UPDATE VideoTietokanta SET Kesto = '117' WHERE Elokuva = 'Alien'")
        << Reread::Changed << "Alien 117";
    QTest::newRow("changed there, typed here: left alone")
        << 1 << QStringList{"Numero=8"} << QByteArray("UPDATE VideoTietokanta SET Kesto = '117' WHERE Elokuva = 'Alien'")
        << Reread::Same << "Alien 112";
    QTest::newRow("another film changed") << 1 << QStringList()
                                          << QByteArray("UPDATE VideoTietokanta SET Kesto = '90' WHERE Elokuva = 'Alku'")
                                          << Reread::Same << "Alien 112";
    QTest::newRow("deleted: the next film") << 1 << QStringList()
                                            << QByteArray("DELETE FROM VideoTietokanta WHERE Elokuva = 'Alien'")
                                            << Reread::Deleted << "Loppu ";
    QTest::newRow("the last film deleted: the one before")
        << 2 << QStringList() << QByteArray("DELETE FROM VideoTietokanta WHERE Elokuva = 'Loppu'") << Reread::Deleted
        << "Alien 112";
    QTest::newRow("every film deleted: none") << 0 << QStringList() << QByteArray("DELETE FROM VideoTietokanta")
                                              << Reread::Deleted << "";
    // Storing it then fails as a film deleted; the typing is kept.
    QTest::newRow("deleted there, typed here: left alone")
        << 1 << QStringList{"Numero=8"} << QByteArray("DELETE FROM VideoTietokanta WHERE Elokuva = 'Alien'")
        << Reread::Same << "Alien 112";
}

void tst_TwoWindows::rereadShowsTheStoredFilm()
{
    QFETCH(int, place);
    QFETCH(QStringList, typed);
    QFETCH(QByteArray, other);
    QFETCH(Reread, reread);
    QFETCH(QString, shows);

    QTemporaryDir dir;
    const QString path = fixture::cataloguePath(dir);
    QVERIFY(makeFilms(path));
    auto window = fixture::open(path);
    QVERIFY(window);
    for (int i = 0; i < place; ++i)
        QVERIFY(window->moveNext());
    type(*window, typed);
    const FilmRecord typedBefore = window->shown();
    QVERIFY(otherProgram(path, other));

    auto result = window->rereadCurrent();
    QVERIFY2(result, result ? "" : qPrintable(describe(result.error())));
    QCOMPARE(result.value(), reread);
    if (shows.isEmpty()) {
        QCOMPARE(window->state(), CatalogueStore::State::NoRow);
        return;
    }
    QCOMPARE(window->state(), CatalogueStore::State::OnRow);
    QCOMPARE(window->shown().shown(Field::Elokuva) + u' ' + window->shown().shown(Field::Kesto), shows);
    if (!typed.isEmpty())
        QCOMPARE(window->shown(), typedBefore);
    else
        QCOMPARE(window->shown(), window->loaded());
    if (reread == Reread::Deleted) {
        // The cursor moves on from the film shown.
        QVERIFY(window->moveFirst());
        QCOMPARE(window->shown().shown(Field::Elokuva), u"Alku"_s);
    }
}

void tst_TwoWindows::rereadOfAnEmptyCatalogueOrANewFilm()
{
    QTemporaryDir dir;
    const QString path = fixture::cataloguePath(dir);
    QVERIFY(fixture::makeCatalogue(path, {}));
    auto window = fixture::open(path);
    QVERIFY(window);
    QCOMPARE(window->rereadCurrent().value(), Reread::Same);
    QVERIFY(otherProgram(path, "INSERT INTO VideoTietokanta (Elokuva) VALUES ('Tuotu');"));
    // A film in a catalogue the window showed empty.
    QCOMPARE(window->rereadCurrent().value(), Reread::Changed);
    QCOMPARE(window->shown().shown(Field::Elokuva), u"Tuotu"_s);

    // A new film being typed is left alone.
    QVERIFY(window->addNew());
    window->setShownText(Field::Elokuva, u"Uusi"_s);
    QCOMPARE(window->rereadCurrent().value(), Reread::Same);
    QCOMPARE(window->state(), CatalogueStore::State::PendingNew);
    QCOMPARE(window->shown().shown(Field::Elokuva), u"Uusi"_s);
}

QTEST_GUILESS_MAIN(tst_TwoWindows)
#include "tst_two_windows.moc"
