// FindNext: equality without regard to letter case for every letter (Finnish
// and Swedish ones included, a and ä still different letters), the whole value
// against the whole text, the text taken literally, starting after the
// current row and never wrapping; a miss leaves the cursor and what it shows
// as they were.

#include "store_fixture.h"
#include "catalogue_schema.h"

#include <QtTest>

#include <sqlite3.h>

using namespace catalogue;

namespace {

struct Film {
    const char *title;
    const char *category;
    const char *number;
    const char *borrower;
};

// The catalogue every case searches, in record order (rows 1 to 7).
constexpr Film films[] = {
    {"Alien", "Kauhu", "1", "Öhman"},
    {"ääni", nullptr, "2", nullptr},
    {"O'Brien's \"quote\" 100%; DROP TABLE VideoTietokanta; --", nullptr, "12", nullptr},
    {"Åke ja Ärjy", "Draama", "3", "Åsa"},
    {"Alien", "kauhu", "4", nullptr},
    {"aani", nullptr, "5", "öhman"},
    {"Straße", nullptr, "6", nullptr},
};

std::unique_ptr<CatalogueStore> searchedCatalogue(const QTemporaryDir &dir)
{
    auto store = fixture::open(fixture::cataloguePath(dir));
    if (!store)
        return nullptr;
    auto text = [](const char *value) { return value ? QString::fromUtf8(value) : QString(); };
    for (const Film &film : films) {
        if (!store->addNew())
            return nullptr;
        store->setShownText(Field::Elokuva, text(film.title));
        store->setShownText(Field::Kategoria, text(film.category));
        store->setShownText(Field::Numero, text(film.number));
        store->setShownText(Field::Lainassa, text(film.borrower));
    }
    if (!store->update() || !store->moveFirst())
        return nullptr;
    return store;
}

// Moves to the row-th film (1 is the first).
bool goTo(CatalogueStore &store, int row)
{
    if (!store.moveFirst())
        return false;
    for (int i = 1; i < row; ++i) {
        if (!store.moveNext())
            return false;
    }
    return true;
}

} // namespace

class tst_CatalogueFind : public QObject {
    Q_OBJECT

private slots:
    void findNext_data();
    void findNext();
    void missKeepsTypedText();
    void hitStoresTypedText();
    void pendingRowIsSearchedAfterStoring();
    void emptyTextFindsEmptyTextOnly();
    void unknownColumn_data();
    void unknownColumn();
};

void tst_CatalogueFind::findNext_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("found"); // 0 for a miss

    // Where the search starts and where it stops.
    QTest::newRow("hit further on") << 1 << "elokuva" << "ääni" << 2;
    QTest::newRow("never the current row") << 1 << "elokuva" << "Alien" << 5;
    QTest::newRow("never wraps past the last row") << 5 << "elokuva" << "alien" << 0;
    QTest::newRow("from the last row") << 7 << "elokuva" << "alien" << 0;

    // Letter case, for every letter.
    QTest::newRow("ascii capitals") << 1 << "elokuva" << "ALIEN" << 5;
    QTest::newRow("ä and Ä are one letter") << 1 << "elokuva" << "ÄÄNI" << 2;
    QTest::newRow("å and ö fold too") << 1 << "elokuva" << "åKE JA äRJY" << 4;
    QTest::newRow("a and ä differ") << 1 << "elokuva" << "AANI" << 6;
    QTest::newRow("ä does not find a") << 2 << "elokuva" << "ääni" << 0;
    QTest::newRow("composed and decomposed ä are equal") << 1 << "elokuva" << QString::fromUtf8("a\u0308a\u0308ni") << 2;
    QTest::newRow("lower-case category") << 1 << "kategoria" << "KAUHU" << 5;
    QTest::newRow("borrower with Ö") << 1 << "lainassa" << "ÖHMAN" << 6;

    // The whole value, the text taken literally.
    QTest::newRow("part of a value") << 1 << "elokuva" << "Ali" << 0;
    QTest::newRow("trailing space") << 1 << "elokuva" << "Alien " << 0;
    QTest::newRow("quotes, percent, semicolon") << 1 << "elokuva"
                                                << "o'brien's \"QUOTE\" 100%; drop table videotietokanta; --" << 3;
    QTest::newRow("percent is no wildcard") << 1 << "elokuva" << "%" << 0;
    QTest::newRow("underscore is no wildcard") << 1 << "elokuva" << "_lien" << 0;
    QTest::newRow("apostrophe alone") << 1 << "elokuva" << "'" << 0;
    QTest::newRow("sharp s folds as itself") << 1 << "elokuva" << "STRASSE" << 0;
    QTest::newRow("number compared as text") << 1 << "numero" << "12" << 3;
    QTest::newRow("number with a leading zero") << 1 << "numero" << "012" << 0;

    // Column names in any case.
    QTest::newRow("column in capitals") << 1 << "ELOKUVA" << "ääni" << 2;
    QTest::newRow("column with ä in capitals") << 1 << "LAINASSA" << "åsa" << 4;
}

void tst_CatalogueFind::findNext()
{
    QFETCH(int, from);
    QFETCH(QString, column);
    QFETCH(QString, text);
    QFETCH(int, found);

    QTemporaryDir dir;
    auto store = searchedCatalogue(dir);
    QVERIFY(store);
    QVERIFY(goTo(*store, from));
    const qint64 before = store->position();
    const FilmRecord shownBefore = store->shown();
    const QByteArray bytesBefore = fixture::fileBytes(store->path());

    QVERIFY(store->findNext(column, text));
    QCOMPARE(store->noMatch(), found == 0);
    QCOMPARE(store->state(), CatalogueStore::State::OnRow);
    if (found == 0) {
        QCOMPARE(store->position(), before);
        QCOMPARE(store->shown(), shownBefore);
    } else {
        auto expected = fixture::open(store->path());
        QVERIFY(expected && goTo(*expected, found));
        QCOMPARE(store->position(), expected->position());
        QCOMPARE(store->shown(), expected->shown());
    }
    QCOMPARE(fixture::fileBytes(store->path()), bytesBefore); // a search writes nothing
}

void tst_CatalogueFind::missKeepsTypedText()
{
    QTemporaryDir dir;
    auto store = searchedCatalogue(dir);
    QVERIFY(store);
    store->setShownText(Field::Muuta, QStringLiteral("kirjoitettu"));
    const FilmRecord shown = store->shown();
    const QByteArray bytes = fixture::fileBytes(store->path());
    QVERIFY(store->findNext(u"elokuva", QStringLiteral("ei ole")));
    QVERIFY(store->noMatch());
    QCOMPARE(store->shown(), shown);
    QCOMPARE(fixture::fileBytes(store->path()), bytes);
    // The caller may go on from there with another column.
    QVERIFY(store->findNext(u"kategoria", QStringLiteral("draama")));
    QVERIFY(!store->noMatch());
    QCOMPARE(store->shown().shown(Field::Elokuva), QStringLiteral("Åke ja Ärjy"));
    QVERIFY(store->moveFirst());
    QCOMPARE(store->shown().shown(Field::Muuta), QStringLiteral("kirjoitettu"));
}

// What was typed into the current film is stored on a hit, and its search
// keys with it.
void tst_CatalogueFind::hitStoresTypedText()
{
    QTemporaryDir dir;
    auto store = searchedCatalogue(dir);
    QVERIFY(store);
    store->setShownText(Field::Kategoria, QStringLiteral("Scifi"));
    QVERIFY(store->findNext(u"elokuva", QStringLiteral("ääni")));
    QVERIFY(!store->noMatch());
    QVERIFY(store->moveFirst());
    QCOMPARE(store->loaded().text(Field::Kategoria), QStringLiteral("Scifi"));
    QVERIFY(goTo(*store, 2));
    store->setShownText(Field::Kategoria, QStringLiteral("SCIFI"));
    QVERIFY(store->moveFirst());
    QVERIFY(store->findNext(u"kategoria", QStringLiteral("scifi")));
    QCOMPARE(store->shown().shown(Field::Elokuva), QStringLiteral("ääni"));
    QVERIFY(store->moveFirst());
    // The old key is gone with the old value.
    QVERIFY(store->findNext(u"kategoria", QStringLiteral("kauhu")));
    QCOMPARE(store->shown().shown(Field::Numero), QStringLiteral("4"));
}

// From a pending row the search starts where the cursor stood; the new film,
// stored on leaving, is last and so can be found.
void tst_CatalogueFind::pendingRowIsSearchedAfterStoring()
{
    QTemporaryDir dir;
    auto store = searchedCatalogue(dir);
    QVERIFY(store);
    QVERIFY(goTo(*store, 6));
    QVERIFY(store->addNew());
    store->setShownText(Field::Elokuva, QStringLiteral("Uusi"));
    QVERIFY(store->findNext(u"elokuva", QStringLiteral("UUSI")));
    QVERIFY(!store->noMatch());
    QCOMPARE(store->shown().shown(Field::Elokuva), QStringLiteral("Uusi"));
    QCOMPARE(fixture::countOnDisk(store->path()), qint64(std::size(films)) + 1);

    // A miss from a pending row stores nothing.
    QVERIFY(store->addNew());
    store->setShownText(Field::Elokuva, QStringLiteral("Toinen"));
    QVERIFY(store->findNext(u"elokuva", QStringLiteral("ei ole")));
    QVERIFY(store->noMatch());
    QCOMPARE(store->state(), CatalogueStore::State::PendingNew);
    QCOMPARE(store->shown().shown(Field::Elokuva), QStringLiteral("Toinen"));
    QCOMPARE(fixture::countOnDisk(store->path()), qint64(std::size(films)) + 1);
}

// An empty text equals an empty text; a null is no text at all. (Old files
// hold empty texts; the window stores an emptied box as null.)
void tst_CatalogueFind::emptyTextFindsEmptyTextOnly()
{
    QTemporaryDir dir;
    auto store = searchedCatalogue(dir);
    QVERIFY(store);
    sqlite3 *db = nullptr;
    QCOMPARE(sqlite3_open(store->path().toUtf8().constData(), &db), SQLITE_OK);
    registerFunctions(db);
    QCOMPARE(sqlite3_exec(db, "UPDATE VideoTietokanta SET Kategoria = '' WHERE Numero = '2'", nullptr, nullptr, nullptr),
             SQLITE_OK);
    sqlite3_close(db);
    QVERIFY(store->findNext(u"kategoria", QString()));
    QCOMPARE(store->shown().shown(Field::Elokuva), QStringLiteral("ääni"));
    QVERIFY(store->findNext(u"kategoria", QString()));
    QVERIFY(store->noMatch());
}

void tst_CatalogueFind::unknownColumn_data()
{
    QTest::addColumn<QString>("column");
    QTest::newRow("not a column") << "nimi";
    QTest::newRow("a column that is not searched") << "kesto";
    QTest::newRow("the flag") << "sp";
    QTest::newRow("sql in the name") << "elokuva = '' OR 1=1 --";
}

void tst_CatalogueFind::unknownColumn()
{
    QFETCH(QString, column);
    QTemporaryDir dir;
    auto store = searchedCatalogue(dir);
    QVERIFY(store);
    QVERIFY(store->moveNext());
    const qint64 before = store->position();
    const Status status = store->findNext(column, QStringLiteral("x"));
    QVERIFY(!status);
    QCOMPARE(status.error().kind, StoreError::Kind::UnknownColumn);
    QVERIFY(describe(status.error()).contains(column));
    QCOMPARE(store->position(), before);
}

QTEST_GUILESS_MAIN(tst_CatalogueFind)
#include "tst_catalogue_find.moc"
