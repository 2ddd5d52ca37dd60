// The film list's searches: the filter's rules, the Finnish sort order with
// numbers by value, the same answers in slices as in one step (many films of
// one value among them), the same answers from a file that lacks the list's
// tables, and the list's tables following every write.

#include "store_fixture.h"

#include "catalogue_schema.h"
#include "film_list_source.h"
#include "list_columns.h"
#include "sqlite_support.h"

#include <QFile>
#include <QSet>
#include <QtTest>

#include <sqlite3.h>

#include <functional>

using namespace catalogue;
using Order = FilmListSource::Order;

// Lets an Order travel through the data tables: addColumn<Order>() stores it in a QVariant and
// QFETCH takes it out again, and both need the type known to Qt's meta-type system. The macro has
// to stand outside any namespace, which is why it comes before the anonymous one.
Q_DECLARE_METATYPE(FilmListSource::Order)

namespace {

// One row of test data as UTF-8 literals, which lets the arrays of films be constexpr. nullptr
// marks a field without a value; storeFilm() passes it to the store as a null QString.
struct Film {
    const char *title;
    const char *director;
    const char *actor1;
    const char *actor2;
    const char *category;
    const char *year;
    const char *number;
    const char *borrower;
    const char *date;
    // Set for one film, so that the filter cases can show that a word standing only in the notes
    // finds nothing.
    const char *notes;
};

// The catalogue the filter cases search, in record order.
constexpr Film filterFilms[] = {
    {"Tuntematon sotilas", "Edvin Laine", "Kosti Klemelä", "Heikki Savolainen", "Sota", "1955", "10", nullptr,
     nullptr, nullptr},
    {"Ääni ja vimma", "Martin Ritt", "Yul Brynner", nullptr, "Draama", "1959", "9", "Matti Meikäläinen",
     "1.2.2024", nullptr},
    {"Aanin tarina", nullptr, nullptr, nullptr, "Komedia", "1980", "2", nullptr, nullptr, "sotaa ja rauhaa"},
    {"100% totta", nullptr, nullptr, nullptr, "Dokumentti", "2001", "100", nullptr, nullptr, nullptr},
    {"Hän sanoi \"hei\"", nullptr, "O'Brien", nullptr, "Draama", "2005", "5", nullptr, nullptr, nullptr},
};

// The films of the tie cases, all of one category.
constexpr int tiedFilms = 300;
// Enough films that a filter of short words is counted beside its walk.
constexpr int countedFilms = 5000;

// Decodes as UTF-8, so that the letters ä and ö of the literals survive, and keeps nullptr apart
// from an empty text by returning nullopt.
std::optional<QString> text(const char *value)
{
    return value ? std::optional<QString>(QString::fromUtf8(value)) : std::nullopt;
}

// Adds one film and fills its fields, but leaves the saving to the caller: update() has to follow
// the last film, as makeFilterCatalogue() does after its loop. Returns false if the store refuses
// a new film, before any field is set.
bool storeFilm(CatalogueStore &store, const Film &film)
{
    if (!store.addNew())
        return false;
    // The ten pairs tie the members of Film to the store's fields; a member added to Film also
    // needs its pair here, or its value is dropped without a word.
    const std::pair<Field, const char *> values[] = {
        {Field::Elokuva, film.title},      {Field::Ohjaaja, film.director},   {Field::Nayttelijat1, film.actor1},
        {Field::Nayttelijat2, film.actor2}, {Field::Kategoria, film.category}, {Field::ValmVuosi, film.year},
        {Field::Numero, film.number},      {Field::Lainassa, film.borrower},  {Field::Paivamaara, film.date},
        {Field::Muuta, film.notes}};
    // A missing value is written too, as a null QString, so each film sets the same ten fields
    // whether or not the row has a text for them.
    for (const auto &[field, value] : values)
        store.setShownText(field, text(value).value_or(QString()));
    return true;
}

// Builds the filter cases' catalogue through the store. The films go in as filterFilms lists them,
// and that order is the record order which the expected titles of filterRules_data() rely on.
bool makeFilterCatalogue(const QString &path)
{
    auto store = fixture::open(path);
    if (!store)
        return false;
    for (const Film &film : filterFilms) {
        if (!storeFilm(*store, film))
            return false;
    }
    // The one explicit save comes after the last film and before close(); a failure of either
    // makes initTestCase() fail.
    return store->update() && store->close();
}

// Runs a script on a connection of its own. Without SQLITE_OPEN_CREATE a wrong path is an error
// instead of a new empty database, and sqlite3_exec() stops at the first statement that fails.
bool sqlExec(const QString &path, const char *script)
{
    sqlite3 *db = nullptr;
    // The script runs only if the open succeeded, since && stops at the first failure.
    const bool ok = sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK
                    && sqlite3_exec(db, script, nullptr, nullptr, nullptr) == SQLITE_OK;
    // Closed on both outcomes: SQLite normally hands back a handle even when the open fails, and
    // closing a null handle does nothing.
    sqlite3_close(db);
    return ok;
}

// The same films as a file of the earlier version that was never upgraded
// (the program could not write it): no list tables.
bool removeListTables(const QString &path)
{
    // The drops have no IF EXISTS, so this returns false when a table is already gone or has
    // another name. A change to the list's tables in the schema must be followed here. Callers let
    // go of their source first, because an open read on another connection can keep a table from
    // being dropped.
    return sqlExec(path, "DROP TABLE filmikortisto_order; DROP TABLE filmikortisto_filter;"
                         "DROP TABLE filmikortisto_sort_0; DROP TABLE filmikortisto_sort_6;"
                         "PRAGMA user_version = 1;");
}

// Films written in one transaction through the schema's own insert: the
// triggers fill the list's tables as they do for the store.
bool insertFilms(const QString &path, int count, const std::function<std::pair<QByteArray, QByteArray>(int)> &titleAndNumber,
                 const QByteArray &category = {})
{
    // Unlike sqlExec() this may create the file, as the fixture directories start out empty.
    auto opened = sql::Connection::open(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    if (!opened)
        return false;
    sqlite3 *db = opened.value().handle();
    // SQL functions belong to the connection they are registered on, so this connection needs them
    // before the schema is created and the inserts run.
    registerFunctions(db);
    // One transaction round the whole loop spares a commit for each film, which matters with 5000
    // of them.
    bool ok = createSchema(opened.value()) && sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_stmt *insert = nullptr;
    // If an earlier step failed, nothing is prepared and insert stays null; sqlite3_finalize()
    // below accepts that.
    ok = ok && sqlite3_prepare_v2(db, insertFilmSql().toUtf8().constData(), -1, &insert, nullptr) == SQLITE_OK;
    // Testing ok in the condition ends the loop at the first failed insert. COMMIT is then
    // skipped, and SQLite rolls the open transaction back when the connection closes, so no
    // half-filled catalogue is left.
    for (int i = 0; ok && i < count; ++i) {
        const auto [title, number] = titleAndNumber(i);
        // SQLite numbers parameters from 1 and Field counts from 0, hence the + 1.
        // SQLITE_TRANSIENT makes SQLite copy the bytes: title and number end with this turn of the
        // loop, while bindings outlive sqlite3_reset().
        sqlite3_bind_text(insert, int(Field::Elokuva) + 1, title.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, int(Field::Numero) + 1, number.constData(), -1, SQLITE_TRANSIENT);
        // The default argument is a null QByteArray, and then the parameter stays unbound, which
        // SQLite reads as NULL. The same goes for the fields this function does not bind.
        if (!category.isNull())
            sqlite3_bind_text(insert, int(Field::Kategoria) + 1, category.constData(), -1, SQLITE_TRANSIENT);
        ok = sqlite3_step(insert) == SQLITE_DONE;
        // A statement that has been stepped must be reset before it takes new bindings; otherwise
        // the next sqlite3_bind_text() would fail with a misuse error.
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    return ok && sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
}

// The titles the search finds, in its order; budgetMs 0 takes the smallest slices.
QStringList titlesFound(FilmListSource &source, const Order &order, const QString &filter, int budgetMs = 1000)
{
    // Failures come back as a list holding a marker or the error's description, so that the
    // caller's QCOMPARE fails and prints the reason without a separate check.
    if (!source.start(order, filter))
        return {QStringLiteral("<start failed>")};
    std::vector<qint64> ids;
    // The limit on the number of slices turns a search that never reports its end into a failed
    // comparison instead of a hanging test.
    for (int slices = 0; slices < 100000; ++slices) {
        // findMore() appends to ids and returns true once the walk is over, so the same vector
        // gathers the films of all slices in order.
        auto more = source.findMore(ids, budgetMs);
        if (!more)
            return {describe(more.error())};
        if (more.value())
            break;
    }
    QStringList titles;
    // An id without a film gives "<missing>" instead of being skipped, so a list that still points
    // to a deleted film cannot pass by chance.
    for (qint64 id : ids) {
        auto film = source.film(id);
        titles << (film && film.value() ? film.value()->shown(Field::Elokuva) : QStringLiteral("<missing>"));
    }
    return titles;
}

// Returns nullptr on failure after logging why; callers check it with QVERIFY before they use the
// source.
std::unique_ptr<FilmListSource> openSource(const QString &path)
{
    auto source = FilmListSource::open(path);
    if (!source) {
        qWarning().noquote() << describe(source.error());
        return nullptr;
    }
    return std::move(source.value());
}

} // namespace

// Qt Test calls the private slots by name: initTestCase() once before the others, then for a slot
// with a _data partner the partner first, and the slot once for each row it added. The class has
// to stay a Q_OBJECT with these as slots, or they are not run.
class tst_FilmListSource : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void filterRules_data();
    void filterRules();
    void sortRules_data();
    void sortRules();
    void ruleTexts_data();
    void ruleTexts();
    void slicesGiveTheSameList_data();
    void slicesGiveTheSameList();
    void tiesAppearOnceInAnySlices_data();
    void tiesAppearOnceInAnySlices();
    void followsEveryWrite();
    void cellTexts_data();
    void cellTexts();
    void countedBeforeTheWalk_data();
    void countedBeforeTheWalk();

private:
    // The ties and count catalogues are built once in initTestCase() and opened in place by many
    // rows, so the tests that use them must not write to them.
    QTemporaryDir tiesDir_; // tiedFilms films of one category
    QTemporaryDir countDir_; // countedFilms films, "Elokuva 1" to "Elokuva 5000"
    QTemporaryDir filterDir_; // the filter cases' catalogue, copied for each case
};

// If a QVERIFY fails here, Qt Test runs none of the other test functions, so they may take the
// three catalogues for granted.
void tst_FilmListSource::initTestCase()
{
    QVERIFY(makeFilterCatalogue(fixture::cataloguePath(filterDir_)));
    // Titles are padded to three digits, "Elokuva 001" to "Elokuva 300", and
    // tiesAppearOnceInAnySlices() builds the same texts for its expected list. The shared category
    // "Draama" makes the 300-fold tie.
    QVERIFY(insertFilms(fixture::cataloguePath(tiesDir_), tiedFilms, [](int i) {
        return std::pair{QStringLiteral("Elokuva %1").arg(i + 1, 3, 10, QLatin1Char('0')).toUtf8(), QByteArray("1")};
    }, "Draama"));
    // The number field holds a letter on purpose: a digit there would match the filters "3", "12"
    // and "99" as well and spoil the counts worked out from the titles alone.
    QVERIFY(insertFilms(fixture::cataloguePath(countDir_), countedFilms, [](int i) {
        return std::pair{QStringLiteral("Elokuva %1").arg(i + 1).toUtf8(), QByteArray("n")};
    }));
}

// Rows give the expected titles in record order only; filterRules() derives the reversed and the
// sorted list from them.
void tst_FilmListSource::filterRules_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QStringList>("titles"); // in record order
    const QString soldier = QStringLiteral("Tuntematon sotilas");
    const QString sound = QStringLiteral("Ääni ja vimma");
    const QString aanin = QStringLiteral("Aanin tarina");
    const QString truth = QStringLiteral("100% totta");
    const QString said = QStringLiteral("Hän sanoi \"hei\"");

    QTest::newRow("empty filter shows every film") << QString() << QStringList{soldier, sound, aanin, truth, said};
    // Spaces separate words, so this filter has no word to test and acts as an empty one.
    QTest::newRow("only spaces shows every film") << QStringLiteral("   ") << QStringList{soldier, sound, aanin, truth, said};
    // Substrings, of any field the list shows.
    QTest::newRow("inside a title") << QStringLiteral("tematon") << QStringList{soldier};
    // "ota" is in the category "Sota", but also in "sotaa" in the notes of "Aanin tarina"; that
    // film's absence shows again that notes are not searched.
    QTest::newRow("inside a category") << QStringLiteral("ota") << QStringList{soldier};
    QTest::newRow("second actor") << QStringLiteral("savolainen") << QStringList{soldier};
    QTest::newRow("borrower") << QStringLiteral("meikäläinen") << QStringList{sound};
    QTest::newRow("loan date") << QStringLiteral("1.2.2024") << QStringList{sound};
    // Matches 1955 and 1959 by their beginning, so a year is searched as text and not compared as
    // a number.
    QTest::newRow("year") << QStringLiteral("195") << QStringList{soldier, sound};
    QTest::newRow("notes are not in the list") << QStringLiteral("rauhaa") << QStringList{};
    QTest::newRow("nothing matches") << QStringLiteral("xyzzy") << QStringList{};
    // Several words: every one, in any fields.
    QTest::newRow("two words, two fields") << QStringLiteral("tuntematon 1955") << QStringList{soldier};
    // Both words exist in the catalogue but in different films, so joining the words with OR
    // instead of AND would show here.
    QTest::newRow("two words, one missing") << QStringLiteral("tuntematon draama") << QStringList{};
    QTest::newRow("words in any order") << QStringLiteral("draama ääni") << QStringList{sound};
    // "draama" alone would find two films; the 9 of number 9 and year 1959 leaves one, as the
    // other has number 5 and year 2005. Both kinds of word therefore have to be applied together.
    QTest::newRow("a long and a short word") << QStringLiteral("draama 9") << QStringList{sound};
    // The title ends in "sotilas" and the director begins with "Edvin", so this would match if the
    // columns were joined without a separator.
    QTest::newRow("a word spanning two columns") << QStringLiteral("sotilasedvin") << QStringList{};
    // Letter case for every letter, a and ä kept apart.
    QTest::newRow("Ä finds ä") << QStringLiteral("ÄÄNI") << QStringList{sound};
    // Finds "Aanin" but not "Ääni": folding the letter case must not also strip the dots.
    QTest::newRow("a is not ä") << QStringLiteral("aani") << QStringList{aanin};
    QTest::newRow("capitals find small letters") << QStringLiteral("KLEMELÄ") << QStringList{soldier};
    QTest::newRow("two letters, ä/Ä") << QStringLiteral("Ää") << QStringList{sound};
    // The hits come from three different fields or places: "Klemelä", "Ääni" and "Hän".
    QTest::newRow("one letter") << QStringLiteral("ä") << QStringList{soldier, sound, said};
    // Found in 1955, in 9 and 1959, and in 1980; the other two films have no 9 in any shown field.
    QTest::newRow("one digit") << QStringLiteral("9") << QStringList{soldier, sound, aanin};
    // Every character literally.
    QTest::newRow("per cent, long") << QStringLiteral("100%") << QStringList{truth};
    // As an SQL LIKE pattern the per cent sign would match anything after the 0, and all five
    // films have a 0 in a shown field, such as number 10 or year 1980. One hit proves that the
    // sign is taken literally.
    QTest::newRow("per cent, short") << QStringLiteral("0%") << QStringList{truth};
    QTest::newRow("per cent alone") << QStringLiteral("%") << QStringList{truth};
    QTest::newRow("double quotes") << QStringLiteral("\"hei\"") << QStringList{said};
    QTest::newRow("a lone double quote") << QStringLiteral("\"") << QStringList{said};
    QTest::newRow("apostrophe") << QStringLiteral("o'brien") << QStringList{said};
    QTest::newRow("index query words are text") << QStringLiteral("AND OR NOT") << QStringList{};
    // With the underscore as a LIKE wildcard this would match "totta".
    QTest::newRow("underscore is no wildcard") << QStringLiteral("t_tta") << QStringList{};
}

// Runs each row six times: in record order, in reverse and by title, first with the list's tables
// and then without them. The expected lists are the same for both, so the two ways of searching
// cannot drift apart unnoticed.
void tst_FilmListSource::filterRules()
{
    QFETCH(QString, filter);
    QFETCH(QStringList, titles);
    QTemporaryDir dir;
    const QString path = fixture::cataloguePath(dir);
    // Works on a copy, because removeListTables() changes the file and the next row needs the
    // tables again.
    QVERIFY(QFile::copy(fixture::cataloguePath(filterDir_), path));

    // From the index, in both directions and sorted; then from a file without it.
    for (bool withListTables : {true, false}) {
        // The source of the first turn was destroyed at the end of the loop body, so its
        // connection is gone when the tables are dropped.
        if (!withListTables)
            QVERIFY(removeListTables(path));
        auto source = openSource(path);
        QVERIFY(source);
        QCOMPARE(titlesFound(*source, Order{}, filter), titles);
        // Column -1 stands for record order; the second member reverses it.
        QCOMPARE(titlesFound(*source, Order{-1, true}, filter), QStringList(titles.rbegin(), titles.rend()));
        // The same films by title: digits first, Ä after the rest.
        const QStringList titleOrder{QStringLiteral("100% totta"), QStringLiteral("Aanin tarina"),
                                     QStringLiteral("Hän sanoi \"hei\""), QStringLiteral("Tuntematon sotilas"),
                                     QStringLiteral("Ääni ja vimma")};
        // Picks the row's titles out of the full title order, which works because the five titles
        // differ. A film added to filterFilms also needs its place in titleOrder.
        QStringList byTitle;
        for (const QString &title : titleOrder) {
            if (titles.contains(title))
                byTitle << title;
        }
        QCOMPARE(titlesFound(*source, Order{0, false}, filter), byTitle);
    }
}

// Each row names a column, a set of rules as bits, the values to store and the two lists expected
// on screen. Stored and shown texts differ where a column joins fields: "Matti|1.2.2024" is shown
// as "Matti 1.2.2024".
void tst_FilmListSource::sortRules_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("rules");
    QTest::addColumn<QStringList>("values"); // stored in this order; a column's fields apart by |
    QTest::addColumn<QStringList>("ascending"); // as shown
    QTest::addColumn<QStringList>("descending");

    // Serves the rows where descending is the exact reverse. Rows with BlanksLast spell the
    // descending list out, since blanks keep their place at the end there.
    auto reversed = [](const QStringList &list) { return QStringList(list.rbegin(), list.rend()); };
    // Finnish order, no rule.
    QTest::newRow("titles: å, ä, ö after z, case ignored, numbers by value")
        << 0 << 0
        << QStringList{QStringLiteral("Zorro"), QStringLiteral("Örkkien yö"), QStringLiteral("Åsa-Nisse"),
                       QStringLiteral("Ääni ja vimma"), QStringLiteral("elokuva 10"), QStringLiteral("Elokuva 9"),
                       QStringLiteral("elokuva 2"), QStringLiteral("Aamu"), QStringLiteral("ABBA")}
        << QStringList{QStringLiteral("Aamu"), QStringLiteral("ABBA"), QStringLiteral("elokuva 2"),
                       QStringLiteral("Elokuva 9"), QStringLiteral("elokuva 10"), QStringLiteral("Zorro"),
                       QStringLiteral("Åsa-Nisse"), QStringLiteral("Ääni ja vimma"), QStringLiteral("Örkkien yö")}
        << QStringList{QStringLiteral("Örkkien yö"), QStringLiteral("Ääni ja vimma"), QStringLiteral("Åsa-Nisse"),
                       QStringLiteral("Zorro"), QStringLiteral("elokuva 10"), QStringLiteral("Elokuva 9"),
                       QStringLiteral("elokuva 2"), QStringLiteral("ABBA"), QStringLiteral("Aamu")};
    // Compared as plain text these would go 10, 100, 2, 9; by value they go 2, 9, 10, 100.
    QTest::newRow("cassette numbers by value, the empty one first")
        << 6 << 0 << QStringList{QStringLiteral("10"), QStringLiteral("9"), QString(), QStringLiteral("100"),
                            QStringLiteral("2")}
        << QStringList{QString(), QStringLiteral("2"), QStringLiteral("9"), QStringLiteral("10"),
                       QStringLiteral("100")}
        << QStringList{QStringLiteral("100"), QStringLiteral("10"), QStringLiteral("9"), QStringLiteral("2"),
                       QString()};

    // Each rule.
    const QStringList directors{QStringLiteral("Aki Kaurismäki"), QStringLiteral("Edvin Laine"),
                                QStringLiteral("Mika Kaurismäki"), QStringLiteral("Ingmar Bergman"),
                                QStringLiteral("Spede")};
    const QStringList bySurname{QStringLiteral("Ingmar Bergman"), QStringLiteral("Aki Kaurismäki"),
                                QStringLiteral("Mika Kaurismäki"), QStringLiteral("Edvin Laine"),
                                QStringLiteral("Spede")};
    // Bergman, Kaurismäki, Laine, Spede: two directors share a surname, so Aki and Mika are
    // settled by the first name, and a name of one word is its own surname.
    QTest::newRow("directors by surname, shown as typed")
        << 2 << int(Surnames) << directors << bySurname << reversed(bySurname);
    const QStringList asTyped{QStringLiteral("Aki Kaurismäki"), QStringLiteral("Edvin Laine"),
                              QStringLiteral("Ingmar Bergman"), QStringLiteral("Mika Kaurismäki"),
                              QStringLiteral("Spede")};
    QTest::newRow("directors by first name without the rule") << 2 << 0 << directors << asTyped << reversed(asTyped);
    const QStringList actorsBySurname{QStringLiteral("Ville Haapasalo"), QStringLiteral("Tom Hanks, Meg Ryan"),
                                      QStringLiteral("Kosti Klemelä, Heikki Savolainen")};
    // Haapasalo, Hanks, Klemelä: the first actor's surname leads. By first names the order would
    // be Kosti, Tom, Ville, so the row tells the two apart.
    QTest::newRow("actors by surname, each of them")
        << 3 << int(Surnames)
        << QStringList{QStringLiteral("Kosti Klemelä|Heikki Savolainen"), QStringLiteral("Ville Haapasalo"),
                       QStringLiteral("Tom Hanks|Meg Ryan")}
        << actorsBySurname << reversed(actorsBySurname);

    // The sort texts here are Alien, American Werewolf in London, Anna, Boot, Clockwork Orange,
    // Dorado, end, L'Atalante, Samouraï, Theo, Wall. "L'" is kept, since without it "Atalante"
    // would come right after "Anna", and "Theo" keeps its first letters because an article has to
    // be a whole word.
    const QStringList titles{QStringLiteral("The Wall"), QStringLiteral("A Clockwork Orange"),
                             QStringLiteral("Das Boot"), QStringLiteral("Theo"), QStringLiteral("Le Samouraï"),
                             QStringLiteral("Alien"), QStringLiteral("El Dorado"), QStringLiteral("L'Atalante"),
                             QStringLiteral("Anna"), QStringLiteral("An American Werewolf in London"),
                             QStringLiteral("the end")};
    const QStringList withoutArticles{
        QStringLiteral("Alien"), QStringLiteral("An American Werewolf in London"), QStringLiteral("Anna"),
        QStringLiteral("Das Boot"), QStringLiteral("A Clockwork Orange"), QStringLiteral("El Dorado"),
        QStringLiteral("the end"), QStringLiteral("L'Atalante"), QStringLiteral("Le Samouraï"),
        QStringLiteral("Theo"), QStringLiteral("The Wall")};
    QTest::newRow("titles without a leading article")
        << 0 << int(Articles) << titles << withoutArticles << reversed(withoutArticles);

    // The value of three spaces counts as blank and is shown as an empty text, so both lists end
    // in two empty strings although the stored values differ.
    QTest::newRow("blanks last both ways")
        << 6 << int(BlanksLast)
        << QStringList{QStringLiteral("10"), QString(), QStringLiteral("9"), QStringLiteral("   "), QStringLiteral("2")}
        << QStringList{QStringLiteral("2"), QStringLiteral("9"), QStringLiteral("10"), QString(), QString()}
        << QStringList{QStringLiteral("10"), QStringLiteral("9"), QStringLiteral("2"), QString(), QString()};
    // Without the rule a blank is simply the smallest value: first when ascending and, by plain
    // reversal, last when descending. The descending lists of this row and the one above are
    // therefore equal.
    QTest::newRow("blanks first without the rule")
        << 6 << 0
        << QStringList{QStringLiteral("10"), QString(), QStringLiteral("9"), QStringLiteral("   "), QStringLiteral("2")}
        << QStringList{QString(), QString(), QStringLiteral("2"), QStringLiteral("9"), QStringLiteral("10")}
        << QStringList{QStringLiteral("10"), QStringLiteral("9"), QStringLiteral("2"), QString(), QString()};
    // The rules are bits and combine: "The Wall" sorts as "Wall" after "Alien", and the empty
    // title stays last in both directions.
    QTest::newRow("titles: blanks last and without articles")
        << 0 << int(BlanksLast | Articles)
        << QStringList{QStringLiteral("The Wall"), QString(), QStringLiteral("Alien")}
        << QStringList{QStringLiteral("Alien"), QStringLiteral("The Wall"), QString()}
        << QStringList{QStringLiteral("The Wall"), QStringLiteral("Alien"), QString()};

    // Dates before other texts; 99 is 1999; 31.2. is no day.
    const QStringList byDay{QStringLiteral("Matti 5.5.99"), QStringLiteral("Matti 2023-12-24"),
                            QStringLiteral("Matti 10.1.2024"), QStringLiteral("Matti 1.2.2024"),
                            QStringLiteral("Matti 31.2.2024"), QStringLiteral("Matti ensi viikolla")};
    // The borrower is the same throughout, so the day decides: 1999-05-05, 2023-12-24, 2024-01-10,
    // 2024-02-01. "31.2.2024" names no day and goes with the other texts, after the dates.
    QTest::newRow("loan dates by the day")
        << 7 << int(LoanDates)
        << QStringList{QStringLiteral("Matti|1.2.2024"), QStringLiteral("Matti|10.1.2024"),
                       QStringLiteral("Matti|2023-12-24"), QStringLiteral("Matti|5.5.99"),
                       QStringLiteral("Matti|ensi viikolla"), QStringLiteral("Matti|31.2.2024")}
        << byDay << reversed(byDay);
    // Numbers by value, day first: the day of the month sorts.
    const QStringList byText{QStringLiteral("Matti 1.2.2024"), QStringLiteral("Matti 5.5.99"),
                             QStringLiteral("Matti 10.1.2024"), QStringLiteral("Matti 31.2.2024"),
                             QStringLiteral("Matti 2023-12-24"), QStringLiteral("Matti ensi viikolla")};
    // The leading numbers decide here: 1, 5, 10, 31, 2023, and then the text that begins with a
    // letter.
    QTest::newRow("loan dates by the number of the day without the rule")
        << 7 << 0
        << QStringList{QStringLiteral("Matti|1.2.2024"), QStringLiteral("Matti|10.1.2024"),
                       QStringLiteral("Matti|2023-12-24"), QStringLiteral("Matti|5.5.99"),
                       QStringLiteral("Matti|ensi viikolla"), QStringLiteral("Matti|31.2.2024")}
        << byText << reversed(byText);
    const QStringList borrowers{QStringLiteral("Liisa Aho 3.3.2020"), QStringLiteral("Aapo Virtanen 1.1.2025"),
                                QStringLiteral("Matti Virtanen 10.1.2024"), QStringLiteral("Matti Virtanen 1.2.2024")};
    // The whole name goes before the day: Aapo Virtanen comes ahead of Matti Virtanen although his
    // date, in 2025, is the latest. The day settles only the two loans of Matti, 10.1. before 1.2.
    QTest::newRow("borrowers by surname, then the day")
        << 7 << int(Surnames | LoanDates)
        << QStringList{QStringLiteral("Matti Virtanen|1.2.2024"), QStringLiteral("Liisa Aho|3.3.2020"),
                       QStringLiteral("Matti Virtanen|10.1.2024"), QStringLiteral("Aapo Virtanen|1.1.2025")}
        << borrowers << reversed(borrowers);

    // Running times by their minutes (90, 95, 100, 105, 121), then the texts
    // that are none, blanks last; without the rule the texts' own order, the
    // first number by its value.
    const QStringList runningTimes{QStringLiteral("2:01"),  QStringLiteral("95 min"),    QStringLiteral("1 h 45 min"),
                                   QStringLiteral("90'"),   QStringLiteral("pitkä"),     QString(),
                                   QStringLiteral("100"),   QStringLiteral("n. 90 min")};
    // "1 h 45 min" counts as 105 and "2:01" as 121. "n. 90 min" is not read as a time and sorts
    // with "pitkä"; such texts lead the descending list, whereas the empty value stays last.
    QTest::newRow("running times by minutes")
        << 8 << int(Minutes | BlanksLast) << runningTimes
        << QStringList{QStringLiteral("90'"),  QStringLiteral("95 min"),    QStringLiteral("100"),
                       QStringLiteral("1 h 45 min"), QStringLiteral("2:01"), QStringLiteral("n. 90 min"),
                       QStringLiteral("pitkä"), QString()}
        << QStringList{QStringLiteral("pitkä"), QStringLiteral("n. 90 min"), QStringLiteral("2:01"),
                       QStringLiteral("1 h 45 min"), QStringLiteral("100"), QStringLiteral("95 min"),
                       QStringLiteral("90'"), QString()};
    const QStringList runningTimesAsText{QString(),            QStringLiteral("1 h 45 min"), QStringLiteral("2:01"),
                                         QStringLiteral("90'"), QStringLiteral("95 min"),    QStringLiteral("100"),
                                         QStringLiteral("n. 90 min"), QStringLiteral("pitkä")};
    QTest::newRow("running times as texts without the rule")
        << 8 << 0 << runningTimes << runningTimesAsText << reversed(runningTimesAsText);
    // The half-speed mark: LP before SP, unknown blank.
    QTest::newRow("half-speed mark")
        << 13 << int(BlanksLast) << QStringList{QStringLiteral("0"), QString(), QStringLiteral("1"), QStringLiteral("0")}
        << QStringList{QStringLiteral("LP"), QStringLiteral("SP"), QStringLiteral("SP"), QString()}
        << QStringList{QStringLiteral("SP"), QStringLiteral("SP"), QStringLiteral("LP"), QString()};
}

// Stores the row's values through the store, then compares what the list shows, in both
// directions, with the list's tables and without them. The expected lists are shared, so both ways
// must sort alike under every rule tested.
void tst_FilmListSource::sortRules()
{
    QFETCH(int, column);
    QFETCH(int, rules);
    QFETCH(QStringList, values);
    QFETCH(QStringList, ascending);
    QFETCH(QStringList, descending);
    QTemporaryDir dir;
    const QString path = fixture::cataloguePath(dir);
    {
        // The inner block ends the store before a source opens the file and before
        // removeListTables() changes it.
        auto store = fixture::open(path);
        QVERIFY(store);
        for (const QString &value : values) {
            QVERIFY(store->addNew());
            // Never a blank film, which the store would not keep.
            store->setShownText(column == 12 ? Field::Kesto : Field::Muuta, QStringLiteral("täyte"));
            const QStringList parts = value.split(u'|');
            // The parts go to the column's fields in order, so a value may have no more parts than
            // the column has fields. An empty value still splits into one empty part, and the
            // field is then set to an empty text.
            for (int i = 0; i < parts.size(); ++i) {
                // The speed is an optional number and not a text: an empty part means unknown, "0"
                // is shown as LP and "1" as SP.
                if (listColumns[column].fields[i] == Field::Sp)
                    store->setShownSpeed(parts[i].isEmpty() ? std::nullopt : std::optional<int>(parts[i].toInt()));
                else
                    store->setShownText(listColumns[column].fields[i], parts[i]);
            }
        }
        // Saves the last film too, after which no addNew() follows.
        QVERIFY(store->update());
    }
    // Returns the column's cell texts instead of titles, because the rules may change the order
    // but not what is shown.
    auto shownValues = [&](FilmListSource &source, bool down) {
        QStringList found;
        source.start(Order{column, down, rules}, QString());
        std::vector<qint64> ids;
        // Small slices, so that the walk is resumed between its parts.
        while (!source.findMore(ids, 1000, 1).value()) {
        }
        // Goes through listCellText(), which is why the stored "   " is expected back as an empty
        // string.
        for (qint64 id : ids)
            found << listCellText(*source.film(id).value(), column);
        return found;
    };
    for (bool withListTables : {true, false}) {
        if (!withListTables)
            QVERIFY(removeListTables(path));
        auto source = openSource(path);
        QVERIFY(source);
        QCOMPARE(shownValues(*source, false), ascending);
        QCOMPARE(shownValues(*source, true), descending);
    }
}

// The texts the rules sort by: the day a loan date names (or none), a name
// surname first, a title without its article.
void tst_FilmListSource::ruleTexts_data()
{
    // A row holds one text and what three separate functions make of it, including the cases where
    // a function has nothing to change.
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("day"); // yyyy-MM-dd, or empty for none
    QTest::addColumn<QString>("surnameFirst");
    QTest::addColumn<QString>("withoutArticle");

    QTest::newRow("d.m.yyyy") << QStringLiteral("1.2.2024") << QStringLiteral("2024-02-01")
                              << QStringLiteral("1.2.2024") << QStringLiteral("1.2.2024");
    // Spaces around the text are no obstacle to reading the day, and the other two functions trim
    // them away.
    QTest::newRow("dd.mm.yyyy, spaces around") << QStringLiteral(" 01.02.2024 ") << QStringLiteral("2024-02-01")
                                               << QStringLiteral("01.02.2024") << QStringLiteral("01.02.2024");
    // This row and the next pin the turn of the two-digit years: 68 is the last that falls in the
    // 2000s and 69 the first in the 1900s.
    QTest::newRow("d.m.yy, 68 is 2068") << QStringLiteral("5.5.68") << QStringLiteral("2068-05-05")
                                        << QStringLiteral("5.5.68") << QStringLiteral("5.5.68");
    QTest::newRow("d.m.yy, 69 is 1969") << QStringLiteral("5.5.69") << QStringLiteral("1969-05-05")
                                        << QStringLiteral("5.5.69") << QStringLiteral("5.5.69");
    QTest::newRow("yyyy-m-d") << QStringLiteral("2024-2-1") << QStringLiteral("2024-02-01")
                              << QStringLiteral("2024-2-1") << QStringLiteral("2024-2-1");
    // A day that does not exist gives none; it is not carried over into March.
    QTest::newRow("no such day") << QStringLiteral("31.2.2024") << QString() << QStringLiteral("31.2.2024")
                                 << QStringLiteral("31.2.2024");
    // The whole text has to be a date; one with more after it is none. The name rule still moves
    // the last word to the front, whatever the word is.
    QTest::newRow("a date and more") << QStringLiteral("1.2.2024 klo 12") << QString()
                                     << QStringLiteral("12 1.2.2024 klo") << QStringLiteral("1.2.2024 klo 12");
    // Unicode counts these as digits too, so a test for digits in general would accept them; the
    // expected day is none.
    QTest::newRow("other digits than 0-9") << QStringLiteral("١.٢.٢٠٢٤") << QString() << QStringLiteral("١.٢.٢٠٢٤")
                                           << QStringLiteral("١.٢.٢٠٢٤");
    // The double space shrinks to one when the words are put together again, while the article
    // rule, with nothing to remove, returns the text with its inner spaces as they were.
    QTest::newRow("three names") << QStringLiteral("Jean-Luc  Godard Jr") << QString()
                                 << QStringLiteral("Jr Jean-Luc Godard") << QStringLiteral("Jean-Luc  Godard Jr");
    QTest::newRow("an article in small letters") << QStringLiteral("the end") << QString()
                                                 << QStringLiteral("end the") << QStringLiteral("end");
    QTest::newRow("a word that begins as an article") << QStringLiteral("Theo") << QString() << QStringLiteral("Theo")
                                                      << QStringLiteral("Theo");
    // Taking the article away would leave an empty title, so it stays.
    QTest::newRow("the article alone") << QStringLiteral("The") << QString() << QStringLiteral("The")
                                       << QStringLiteral("The");
    QTest::newRow("German") << QStringLiteral("Das Boot") << QString() << QStringLiteral("Boot Das")
                            << QStringLiteral("Boot");
}

void tst_FilmListSource::ruleTexts()
{
    QFETCH(QString, text);
    QFETCH(QString, day);
    QFETCH(QString, surnameFirst);
    QFETCH(QString, withoutArticle);
    // "No day" becomes an empty string, so one QCOMPARE covers both outcomes; Qt::ISODate writes a
    // date as yyyy-MM-dd.
    const auto date = loanDate(text);
    QCOMPARE(date ? date->toString(Qt::ISODate) : QString(), day);
    // The functions are named with their namespace because QFETCH has declared local strings of
    // the same names, which hide them.
    QCOMPARE(catalogue::surnameFirst(text), surnameFirst);
    QCOMPARE(catalogue::withoutArticle(text), withoutArticle);
}

// The rows mix record order and sorted columns, both directions, and filters of long words, short
// words and both.
void tst_FilmListSource::slicesGiveTheSameList_data()
{
    QTest::addColumn<Order>("order");
    QTest::addColumn<QString>("filter");
    QTest::newRow("record order, all") << Order{} << QString();
    QTest::newRow("record order, long word") << Order{} << QStringLiteral("elokuva 7");
    QTest::newRow("record order backwards, short word") << Order{-1, true} << QStringLiteral("3");
    QTest::newRow("by title, all") << Order{0, false} << QString();
    QTest::newRow("by title backwards, long and short words") << Order{0, true} << QStringLiteral("kuva 1");
    QTest::newRow("by number, long word") << Order{6, false} << QStringLiteral("elokuva");
}

// Searches the same open source twice, with a generous time budget and with none at all, and
// requires equal lists. It checks the resuming of the walk, not the rules themselves.
void tst_FilmListSource::slicesGiveTheSameList()
{
    QFETCH(Order, order);
    QFETCH(QString, filter);
    QTemporaryDir dir;
    const QString path = fixture::cataloguePath(dir);
    // 37 and 700 have no common factor, so (i * 37) % 700 gives each number from 0 to 699 once,
    // out of order: films 0, 1 and 19 get 0, 37 and 3. Record order thus differs from title order,
    // and i % 50 gives each number to 14 films, so sorting by number meets ties.
    QVERIFY(insertFilms(path, 700, [](int i) {
        return std::pair{QStringLiteral("Elokuva %1").arg((i * 37) % 700).toUtf8(), QByteArray::number(i % 50)};
    }));
    auto source = openSource(path);
    QVERIFY(source);
    const QStringList whole = titlesFound(*source, order, filter, 100000);
    // Two empty lists would be equal as well, so the comparison below needs at least one film to
    // mean anything.
    QVERIFY(!whole.isEmpty());
    QCOMPARE(titlesFound(*source, order, filter, 0), whole);
}

// Orders by category, where all films tie, and by record order for comparison, with the slice size
// as the third variable.
void tst_FilmListSource::tiesAppearOnceInAnySlices_data()
{
    QTest::addColumn<Order>("order");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<int>("slice"); // films asked for at a time

    const Order byCategoryDown{4, true};
    // The sizes include 1, sizes that do not divide 300, and 299, 300 and 301 round the full
    // count, where the end of the list falls just after, on or inside a slice.
    for (int slice : {1, 2, 3, 7, 64, 100, 149, 299, 300, 301})
        QTest::addRow("by category backwards, slices of %d", slice) << byCategoryDown << QString() << slice;
    QTest::newRow("by category, slices of 7") << Order{4, false} << QString() << 7;
    QTest::newRow("by category backwards, long word, slices of 7") << byCategoryDown << QStringLiteral("draama") << 7;
    QTest::newRow("by category backwards, short word, slices of 7") << byCategoryDown << QStringLiteral("dr") << 7;
    QTest::newRow("record order backwards, slices of 7") << Order{-1, true} << QString() << 7;
}

// 300 films share one category: each appears once whatever the slices, ties
// in record order, and backwards is the same list reversed.
void tst_FilmListSource::tiesAppearOnceInAnySlices()
{
    QFETCH(Order, order);
    QFETCH(QString, filter);
    QFETCH(int, slice);
    constexpr int films = tiedFilms;
    // Rebuilds the titles written by initTestCase(), with the same padding; the two must be
    // changed together.
    QStringList recordOrder;
    for (int i = 1; i <= films; ++i)
        recordOrder << QStringLiteral("Elokuva %1").arg(i, 3, 10, QLatin1Char('0'));
    const QStringList expected = order.descending ? QStringList(recordOrder.rbegin(), recordOrder.rend()) : recordOrder;

    auto source = openSource(fixture::cataloguePath(tiesDir_));
    QVERIFY(source);
    QVERIFY(source->start(order, filter));
    std::vector<qint64> ids;
    int calls = 0;
    for (bool done = false; !done; ++calls) {
        // Slices of 1 take 300 calls, and perhaps one more that adds nothing and reports the end.
        // A walk that keeps returning to the same tied films goes past this limit and fails
        // instead of looping on.
        QVERIFY2(calls <= films + 1, "the search never finished");
        const size_t before = ids.size();
        auto more = source->findMore(ids, 100000, slice);
        QVERIFY2(more, more ? "" : qPrintable(describe(more.error())));
        done = more.value();
        // The slice size is an upper bound for one call; fewer films are allowed.
        QVERIFY2(ids.size() - before <= size_t(slice), "a slice gave more films than asked for");
    }
    QStringList titles;
    for (qint64 id : ids)
        titles << source->film(id).value()->shown(Field::Elokuva);
    // Counts distinct titles before comparing the order, so that a film lost or repeated at a
    // slice border is told apart from a wrong order.
    QCOMPARE(QSet<QString>(titles.begin(), titles.end()).size(), films);
    QCOMPARE(titles, expected);
    // Shows that the work really was divided: slices of 7 need at least 300 / 7 = 42 calls by this
    // bound. For sizes of 300 and more a single call may do.
    if (slice < films)
        QVERIFY(calls >= films / slice);
}

// Adding, editing and deleting through the store is seen by the next search.
void tst_FilmListSource::followsEveryWrite()
{
    QTemporaryDir dir;
    const QString path = fixture::cataloguePath(dir);
    QVERIFY(fixture::makeCatalogue(path, {QStringLiteral("Alku"), QStringLiteral("Keskikohta"),
                                          QStringLiteral("Loppu")}));
    auto store = fixture::open(path);
    QVERIFY(store);
    // The source is opened before the writes and kept to the end, so the searches below must see
    // changes made through another object on the same file.
    auto source = openSource(path);
    QVERIFY(source);

    QVERIFY(store->moveNext()); // Keskikohta
    store->setShownText(Field::Elokuva, QStringLiteral("Muutettu"));
    // Moving on is what saves the edit here, with no update() call; it also makes Loppu the
    // current film for the remove() below.
    QVERIFY(store->moveNext());
    // Checks both halves of an edit: the old text must be gone from the filter as well as the new
    // one found.
    QCOMPARE(titlesFound(*source, Order{}, QStringLiteral("kesk")), QStringList{});
    QCOMPARE(titlesFound(*source, Order{}, QStringLiteral("muutet")), QStringList{QStringLiteral("Muutettu")});
    QCOMPARE(titlesFound(*source, Order{0, false}, QString()),
             (QStringList{QStringLiteral("Alku"), QStringLiteral("Loppu"), QStringLiteral("Muutettu")}));

    QVERIFY(store->remove()); // Loppu
    QCOMPARE(titlesFound(*source, Order{}, QStringLiteral("lopp")), QStringList{});
    QCOMPARE(titlesFound(*source, Order{0, true}, QString()),
             (QStringList{QStringLiteral("Muutettu"), QStringLiteral("Alku")}));
    // The count has to follow the deletion too: three films less one.
    QCOMPARE(source->filmCount().value(), 2);

    QVERIFY(fixture::storeFilms(*store, {QStringLiteral("Uusin")}));
    QCOMPARE(titlesFound(*source, Order{}, QString()),
             (QStringList{QStringLiteral("Alku"), QStringLiteral("Muutettu"), QStringLiteral("Uusin")}));
    QCOMPARE(titlesFound(*source, Order{}, QStringLiteral("uusi")), QStringList{QStringLiteral("Uusin")});
}

void tst_FilmListSource::cellTexts_data()
{
    QTest::addColumn<QStringList>("actors"); // Näyttelijät1-4; "<null>" for none
    QTest::addColumn<QString>("shown");

    // A QStringList cannot carry a missing value apart from an empty one, so this text stands for
    // a field that is left unset.
    const QString null = QStringLiteral("<null>");
    // A missing field and an empty one are both passed over, so there is no empty place between
    // the commas or after the last name.
    QTest::newRow("first and third") << QStringList{QStringLiteral("Yksi"), null, QStringLiteral("Kolme"), QString()}
                                     << QStringLiteral("Yksi, Kolme");
    QTest::newRow("the last of spaces only, no trailing comma")
        << QStringList{QStringLiteral("Yksi"), QStringLiteral("Kaksi"), QStringLiteral("   "), null}
        << QStringLiteral("Yksi, Kaksi");
    QTest::newRow("the first of spaces only, no leading comma")
        << QStringList{QStringLiteral(" "), QStringLiteral("Kaksi"), null, null} << QStringLiteral("Kaksi");
    QTest::newRow("a tab and spaces only") << QStringList{QStringLiteral("\t  "), null, null, null} << QString();
    // Blank names are dropped, but a name that has letters is joined as it was typed, outer spaces
    // included.
    QTest::newRow("spaces inside a name are kept")
        << QStringList{QStringLiteral(" Aki  Kaurismäki "), null, null, null} << QStringLiteral(" Aki  Kaurismäki ");
    QTest::newRow("none") << QStringList{null, null, null, null} << QString();
}

// Works on a FilmRecord in memory, with no file or search: the cell text is built first and the
// filter text is then checked against it.
void tst_FilmListSource::cellTexts()
{
    QFETCH(QStringList, actors);
    QFETCH(QString, shown);
    FilmRecord film;
    const Field fields[] = {Field::Nayttelijat1, Field::Nayttelijat2, Field::Nayttelijat3, Field::Nayttelijat4};
    for (int i = 0; i < 4; ++i) {
        if (actors[i] != QStringLiteral("<null>"))
            film.text(fields[i]) = actors[i];
    }
    film.text(Field::Lainassa) = QStringLiteral("Matti");
    film.text(Field::Paivamaara) = QStringLiteral("1.2.2024");
    QCOMPARE(listCellText(film, 3), shown);
    // The borrower and the day are joined by a space, the actors by a comma and a space, so the
    // separator depends on the column.
    QCOMPARE(listCellText(film, 7), QStringLiteral("Matti 1.2.2024"));
    QCOMPARE(listCellText(film, 0), QString());
    // What the filter searches is what is shown: no separator of its own.
    QVERIFY(!listFilterText(film).contains(QStringLiteral(", ,")));
    // section() counts from 0, so 3 picks the actors' column out of the filter text. It must equal
    // the shown text after folding, or the filter would find films by something the user cannot
    // see.
    QCOMPARE(listFilterText(film).section(QChar(filterColumnSeparator), 3, 3), foldForSearch(shown));
}

void tst_FilmListSource::countedBeforeTheWalk_data()
{
    QTest::addColumn<Order>("order");
    QTest::addColumn<QString>("before"); // a search started and dropped first; empty for none
    QTest::addColumn<QString>("filter");
    QTest::addColumn<qint64>("passing"); // of "Elokuva 1" to "Elokuva 5000"
    // Padded to four digits, 0000 to 4999 hold 4 * 9 * 9 * 9 = 2916 numbers without a 3, which
    // leaves 5000 - 2916 = 2084 with one; 5000 itself has none and neither has 0.
    QTest::newRow("record order, one letter") << Order{} << QString() << QStringLiteral("3") << qint64(2084);
    // "12" stands in 100 numbers as 12xx, in 50 as x12x and in 50 as xx12; 1212 is counted twice,
    // so 200 - 1 = 199.
    QTest::newRow("record order backwards, two letters") << Order{-1, true} << QString() << QStringLiteral("12") << qint64(199);
    // 50 numbers have the form x99x and 50 the form xx99; the five of the form x999 are in both
    // groups, so 100 - 5 = 95.
    QTest::newRow("by title, two letters") << Order{0, false} << QString() << QStringLiteral("99") << qint64(95);
    QTest::newRow("every film") << Order{} << QString() << QStringLiteral("k") << qint64(countedFilms);
    QTest::newRow("no film") << Order{1, true} << QString() << QStringLiteral("qz") << qint64(0);
    // The first search matches all 5000 films through the E of "Elokuva". A count left over from
    // it would show as 5000 instead of 199.
    QTest::newRow("after a search of every film") << Order{} << QStringLiteral("e") << QStringLiteral("12") << qint64(199);
}

// A filter of short words alone tests every film: the count line knows how
// many pass before the walk has gone anywhere, and it is the walk's own count.
void tst_FilmListSource::countedBeforeTheWalk()
{
    QFETCH(Order, order);
    QFETCH(QString, before);
    QFETCH(QString, filter);
    QFETCH(qint64, passing);
    auto source = openSource(fixture::cataloguePath(countDir_));
    QVERIFY(source);
    // This search is started and not walked; the start() after it has to replace it, count
    // included.
    if (!before.isEmpty())
        QVERIFY(source->start(order, before));
    QVERIFY(source->start(order, filter));
    // The count arrives on its own while the test waits, before the first findMore(). QTRY keeps
    // polling and handling events for up to a minute and goes on as soon as there is a value.
    QTRY_VERIFY_WITH_TIMEOUT(source->passingCount().has_value(), 60000);
    QCOMPARE(*source->passingCount(), passing);
    std::vector<qint64> ids;
    for (bool done = false; !done;) {
        auto more = source->findMore(ids, 1000);
        QVERIFY2(more, more ? "" : qPrintable(describe(more.error())));
        done = more.value();
    }
    // The count and the walk reach their numbers separately, so both are held to the same figure.
    QCOMPARE(qint64(ids.size()), passing);
}

// Runs the tests under a QCoreApplication, so no display is needed. The .moc file is included
// below because the Q_OBJECT class is defined in a source file and its meta-object code has to be
// compiled with it.
QTEST_GUILESS_MAIN(tst_FilmListSource)
#include "tst_film_list_source.moc"
