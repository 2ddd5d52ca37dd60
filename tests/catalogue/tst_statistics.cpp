// The statistics of a catalogue: each figure of a small catalogue written
// out, the groups as a user expects them (letter case and spaces around a
// value do not count, an actor named twice in a film counts once), the
// tallies following the films as they are added, changed and deleted (and
// agreeing with tallies made afresh), the decades read from the years, and
// an older file gaining the tallies when it is opened for writing.

#include "store_fixture.h"
#include "sqlite_support.h"

#include <catalogue_layout.h>
#include <catalogue_schema.h>
#include <catalogue_statistics.h>
#include <catalogue_store.h>
#include <film_list_source.h>
#include <statistics_schema.h>

#include <QtTest>

#include <sqlite3.h>

using namespace catalogue;
using namespace Qt::StringLiterals;

namespace {

// Builds small catalogue files through CatalogueStore, reads their figures back by path with
// StatisticsSource, and compares them with values worked out by hand. The film records given here
// pass through fill and store into the file; figuresOf and groupsOf then turn the file into plain
// values that can be compared. tallyRows looks at the tally table directly with SQLite, so that
// what the triggers kept can be set against a rebuild or against an upgraded file. The tests share
// only the constant collection, and each works on a file in a temporary directory of its own.
struct Film {
    QString title;
    QString category;
    QString year;
    QString country;
    QString quality;
    std::optional<int> sp;
    QString director;
    QStringList actors;
    QString kesto;
    QString numero;
    QString borrower;
};

// Types one film into the record the store currently shows. Nothing here saves it, so the caller
// must have called addNew first and must see to the storing afterwards.
void fill(CatalogueStore &store, const Film &film)
{
    store.setShownText(Field::Elokuva, film.title);
    store.setShownText(Field::Kategoria, film.category);
    store.setShownText(Field::ValmVuosi, film.year);
    store.setShownText(Field::Valmistusmaa, film.country);
    store.setShownText(Field::Kuvanlaatu, film.quality);
    store.setShownSpeed(film.sp);
    store.setShownText(Field::Ohjaaja, film.director);
    // The actor's column is reached by arithmetic, so the four actor fields have to stay
    // consecutive in Field. QStringList::value gives an empty string past the end, which leaves
    // the remaining actor columns blank for a film with fewer than four names.
    for (int i = 0; i < 4; ++i)
        store.setShownText(Field(int(Field::Nayttelijat1) + i), film.actors.value(i));
    store.setShownText(Field::Kesto, film.kesto);
    store.setShownText(Field::Numero, film.numero);
    store.setShownText(Field::Lainassa, film.borrower);
}

// Adds the films in list order, which becomes the record order that the tests rely on. The single
// update at the end stores the last film; the earlier ones are stored as addNew moves on to the
// next. Returns false at the first addNew that fails, leaving the films stored before it in the
// file.
bool store(CatalogueStore &store, const QList<Film> &films)
{
    for (const Film &film : films) {
        if (!store.addNew())
            return false;
        fill(store, film);
    }
    // With an empty list no new record was begun, so there is nothing to update and the result is
    // success.
    return films.isEmpty() || store.update().ok();
}

// A collection whose every figure is counted by hand below.
const QList<Film> &collection()
{
    // The order matters: a group takes its label from its first film, and tests walk to a film by
    // its position. Changing a value here changes the hand-counted figures in several tests.
    static const QList<Film> films{
        {u"Tuntematon sotilas"_s, u"Sotaelokuva"_s, u"1955"_s, u"Suomi"_s, u"Hyvä"_s, 0, u"Edvin Laine"_s,
         {u"Kosti Klemelä"_s, u"Heikki Savolainen"_s}, u"3 h"_s, u"1"_s, {}},
        {u"Täällä Pohjantähden alla"_s, u"draama"_s, u"1968"_s, u"suomi"_s, u"Hyvä"_s, 1, u"Edvin Laine"_s,
         {u"Aarno Sulkanen"_s, u"kosti klemelä"_s, u"Kosti Klemelä "_s}, u"2:72"_s, u" 1"_s, u"Liisa"_s},
        {u"Komisario Palmun erehdys"_s, u" Draama"_s, u"1960"_s, u"Suomi "_s, u"Kohtalainen"_s, 0,
         u"Matti Kassila"_s, {u"Joel Rinne"_s}, u"1 t 43 min"_s, u"2"_s, {}},
        {u"Mies vailla menneisyyttä"_s, u"Draama"_s, u"2002"_s, u"Suomi"_s, u"Erinomainen"_s, std::nullopt,
         u"Aki Kaurismäki"_s, {u"Markku Peltola"_s, u"Kati Outinen"_s}, u"97 min"_s, u"2"_s, u"Pekka"_s},
        {u"Kauas pilvet karkaavat"_s, u"Draama"_s, u"n. 1996"_s, u"Suomi"_s, {}, 1, u"Aki Kaurismäki"_s,
         {u"Kati Outinen"_s}, u"96"_s, {}, {}},
        {u"Alien"_s, u"Scifi"_s, u"1979"_s, u"Yhdysvallat"_s, u"Huono"_s, 0, u"Ridley Scott"_s, {}, {}, u"K-3"_s,
         u"  "_s},
        {u"Muumit"_s, {}, {}, {}, {}, std::nullopt, {}, {}, u"45"_s, u"k-3"_s, {}},
    };
    return films;
}

// One expected row of a statistic. A film whose length does not read counts in films but adds
// nothing to minutes, so a group such as Scifi is one film with 0 minutes. The defaulted
// comparison is what QCOMPARE uses.
struct Group {
    QString label; // as the first film of the group spells it (the key for decades and speeds)
    qint64 films;
    qint64 minutes;
    bool operator==(const Group &) const = default;
};

// Keeps the groups in the order the statistics give them, so comparing the result with a written
// list checks the sorting as well as the counts.
QList<Group> groupsOf(const CatalogueStatistics &figures, Statistic statistic)
{
    QList<Group> shown;
    for (const StatisticGroup &group : figures.groups(statistic))
        shown << Group{group.label, group.films, group.minutes};
    return shown;
}

// Gives a null pointer when the file cannot be opened as a source of statistics, with the reason
// written to the test log, since the caller only sees that there is no source.
std::unique_ptr<StatisticsSource> openSource(const QString &path)
{
    auto source = StatisticsSource::open(path);
    if (!source) {
        qWarning() << describe(source.error());
        return nullptr;
    }
    // The pointer has a single owner and cannot be copied, so it is moved out of the result.
    return std::move(source.value());
}

// Opens the file anew for each call, so the figures come from what is stored there and not from a
// store the test may still hold. An empty result means that either the opening or the reading
// failed; the log says which.
std::optional<CatalogueStatistics> figuresOf(const QString &path)
{
    auto source = openSource(path);
    if (!source)
        return std::nullopt;
    auto figures = source->read();
    if (!figures) {
        qWarning() << describe(figures.error());
        return std::nullopt;
    }
    return figures.value();
}

// The tally table's rows as the file holds them.
QStringList tallyRows(const QString &path)
{
    // Stays empty if the table is missing: the prepare then leaves the statement null, stepping a
    // null statement returns an error instead of a row, and the loop never runs.
    QStringList rows;
    sqlite3 *db = nullptr;
    // Opened read-only, so that looking at the tallies cannot change them.
    sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt *statement = nullptr;
    // Sorted by kind and key so that two lists compare equal whatever order the rows were written
    // in.
    sqlite3_prepare_v2(db, "SELECT kind, key, films, timed, minutes FROM filmikortisto_tally ORDER BY kind, key", -1,
                       &statement, nullptr);
    while (sqlite3_step(statement) == SQLITE_ROW) {
        // The five values go to one arg call as strings because that call fills the places in a
        // single pass. Chained calls would replace a "%2" that happened to stand inside a key.
        rows << u"%1|%2|%3|%4|%5"_s.arg(QString::number(sqlite3_column_int(statement, 0)),
                                        QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, 1))),
                                        QString::number(sqlite3_column_int64(statement, 2)),
                                        QString::number(sqlite3_column_int64(statement, 3)),
                                        QString::number(sqlite3_column_int64(statement, 4)));
    }
    // The statement has to go first: sqlite3_close refuses to close a connection that still has an
    // unfinalized statement.
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return rows;
}

// Makes the tallies again from the films, as a rebuild does.
bool rebuildTallies(const QString &path)
{
    // A connection separate from the store's, opened for writing because the tally table is
    // written again.
    auto db = sql::Connection::open(path, SQLITE_OPEN_READWRITE);
    if (!db)
        return false;
    // SQLite keeps application-defined functions per connection, so this one needs them registered
    // before the statistics tables are made on it.
    registerFunctions(db.value().handle());
    auto layout = readLayout(db.value());
    // A layout that cannot be read ends the evaluation here with false, before the tables are
    // touched.
    return layout && createStatisticsTables(db.value(), layout.value()).ok();
}

} // namespace

// Lets a Statistic travel through the test table of groupsListTheirFilms, which stores its cells
// as meta-type values and fetches them back by type.
Q_DECLARE_METATYPE(catalogue::Statistic)

class tst_Statistics : public QObject {
    Q_OBJECT
private slots:
    void figuresOfASmallCatalogue();
    void emptyCatalogue();
    void talliesFollowTheFilms();
    // Qt Test pairs a slot with the one of the same name ending in _data: that one runs first, and
    // the test is then called once for each row it made.
    void decades_data();
    void decades();
    void olderFileGainsTheTallies();
    void groupsListTheirFilms_data();
    void groupsListTheirFilms();
};

// Checks the totals first and then each grouping. Where a statistic has a blank group its rows add
// up to the totals: the categories give 4 + 1 + 1 + 1 = 7 films and 296 + 0 + 180 + 45 = 521
// minutes.
void tst_Statistics::figuresOfASmallCatalogue()
{
    QTemporaryDir dir;
    const QString path = fixture::cataloguePath(dir);
    {
        // The inner block destroys the store before the file is read, so the figures rest on what
        // was written to it.
        auto catalogueStore = fixture::open(path);
        QVERIFY(catalogueStore);
        QVERIFY(store(*catalogueStore, collection()));
    }
    const auto figures = figuresOf(path);
    QVERIFY(figures);
    QCOMPARE(figures->films, qint64(7));
    // 1 (" 1" the same tape), 2 and K-3 (k-3); the film without a number is no cassette.
    QCOMPARE(figures->cassettes, qint64(3));
    // 180 + 103 + 97 + 96 + 45; "2:72" and the blank do not read.
    QCOMPARE(figures->timed, qint64(5));
    QCOMPARE(figures->minutes, qint64(521));
    // A borrower of spaces alone is no borrower.
    QCOMPARE(figures->onLoan, qint64(2));

    // Larger groups come first, equal ones by label, and the blank group last. The label is
    // "draama" because the second film, the first of its group, spells it so; its minutes are 0 +
    // 103 + 97 + 96 = 296.
    QCOMPARE(groupsOf(*figures, Statistic::Category),
             (QList<Group>{{u"draama"_s, 4, 296}, {u"Scifi"_s, 1, 0}, {u"Sotaelokuva"_s, 1, 180}, {u""_s, 1, 45}}));
    // Decades run in time order, not by size, with the years that do not read ("n. 1996") and then
    // the blank ones at the end. 1968 and 1960 share a decade, but only the latter film has a
    // readable length, hence 103.
    QCOMPARE(groupsOf(*figures, Statistic::Decade),
             (QList<Group>{{u"1950"_s, 1, 180},
                           {u"1960"_s, 2, 103},
                           {u"1970"_s, 1, 0},
                           {u"2000"_s, 1, 97},
                           {u"?"_s, 1, 96},
                           {u""_s, 1, 45}}));
    QCOMPARE(groupsOf(*figures, Statistic::Country),
             (QList<Group>{{u"Suomi"_s, 5, 476}, {u"Yhdysvallat"_s, 1, 0}, {u""_s, 1, 45}}));
    // The blank group stays last even though its two films outnumber the groups of one above it.
    // Its minutes are 96 + 45 = 141.
    QCOMPARE(groupsOf(*figures, Statistic::Quality),
             (QList<Group>{{u"Hyvä"_s, 2, 180},
                           {u"Erinomainen"_s, 1, 97},
                           {u"Huono"_s, 1, 0},
                           {u"Kohtalainen"_s, 1, 103},
                           {u""_s, 2, 141}}));
    // An unset speed is a group of its own with an empty key, distinct from speed 0: 97 + 45 = 142
    // minutes against 180 + 103 + 0 = 283.
    QCOMPARE(groupsOf(*figures, Statistic::Speed),
             (QList<Group>{{u"0"_s, 3, 283}, {u"1"_s, 2, 96}, {u""_s, 2, 142}}));
    // Unlike the statistics above, directors and actors have no blank group: Muumit names no
    // director and is left out, so the rows add up to six films.
    QCOMPARE(groupsOf(*figures, Statistic::Director),
             (QList<Group>{{u"Aki Kaurismäki"_s, 2, 193},
                           {u"Edvin Laine"_s, 2, 180},
                           {u"Matti Kassila"_s, 1, 103},
                           {u"Ridley Scott"_s, 1, 0}}));
    // Kosti Klemelä twice in one film counts once for it.
    QCOMPARE(groupsOf(*figures, Statistic::Actor),
             (QList<Group>{{u"Kati Outinen"_s, 2, 193},
                           {u"Kosti Klemelä"_s, 2, 180},
                           {u"Aarno Sulkanen"_s, 1, 0},
                           {u"Heikki Savolainen"_s, 1, 180},
                           {u"Joel Rinne"_s, 1, 103},
                           {u"Markku Peltola"_s, 1, 97}}));
}

// With no films the totals are zero and the groupings have no rows at all, not even a blank group.
void tst_Statistics::emptyCatalogue()
{
    QTemporaryDir dir;
    const QString path = fixture::cataloguePath(dir);
    QVERIFY(fixture::makeCatalogue(path, {}));
    const auto figures = figuresOf(path);
    QVERIFY(figures);
    QCOMPARE(figures->films, qint64(0));
    QCOMPARE(figures->cassettes, qint64(0));
    QCOMPARE(figures->minutes, qint64(0));
    QCOMPARE(figures->onLoan, qint64(0));
    for (Statistic statistic : statisticTables)
        QVERIFY(figures->groups(statistic).isEmpty());
}

// Changes, deletes and edits films through one open store, then checks the figures twice: against
// hand-counted values, and against tallies rebuilt from the films. The steps depend on each other,
// since the deletion shifts which film is first.
void tst_Statistics::talliesFollowTheFilms()
{
    QTemporaryDir dir;
    const QString path = fixture::cataloguePath(dir);
    auto catalogueStore = fixture::open(path);
    QVERIFY(catalogueStore);
    QVERIFY(store(*catalogueStore, collection()));

    // The only Scifi film becomes a Draama: its group goes, Draama grows.
    QVERIFY(catalogueStore->moveFirst());
    // Five steps from the first film reach the sixth; the title check after the loop guards the
    // position before anything is changed.
    for (int i = 0; i < 5; ++i)
        QVERIFY(catalogueStore->moveNext());
    QCOMPARE(catalogueStore->shown().shown(Field::Elokuva), u"Alien"_s);
    // The new spelling differs in case from the group's label, so the film has to join the
    // existing group and not start one. Its length was blank, so the group gains 117 minutes as
    // well as a film.
    catalogueStore->setShownText(Field::Kategoria, u"DRAAMA"_s);
    catalogueStore->setShownText(Field::Kesto, u"117 min"_s);
    QVERIFY(catalogueStore->update());
    // The first film leaves: Sotaelokuva goes, Edvin Laine keeps one film.
    QVERIFY(catalogueStore->moveFirst());
    // From here Täällä Pohjantähden alla is the first film, and two steps on from it lies Mies
    // vailla menneisyyttä.
    QVERIFY(catalogueStore->remove());
    // A film changed in a column no statistic reads keeps its tallies.
    QVERIFY(catalogueStore->moveFirst());
    catalogueStore->setShownText(Field::Muuta, u"Katsottu."_s);
    QVERIFY(catalogueStore->update());
    // The borrower given back: one film on loan fewer.
    QVERIFY(catalogueStore->moveNext());
    QVERIFY(catalogueStore->moveNext());
    QCOMPARE(catalogueStore->shown().shown(Field::Elokuva), u"Mies vailla menneisyyttä"_s);
    catalogueStore->setShownText(Field::Lainassa, QString());
    QVERIFY(catalogueStore->update());

    const auto figures = figuresOf(path);
    QVERIFY(figures);
    QCOMPARE(figures->films, qint64(6));
    // The deleted film takes its 180 minutes away and Alien now brings 117, which makes 458.
    QCOMPARE(figures->minutes, qint64(521 - 180 + 117));
    QCOMPARE(figures->onLoan, qint64(1));
    // 296 + 117 = 413. Emptied groups disappear from the list and do not linger with zero films.
    QCOMPARE(groupsOf(*figures, Statistic::Category), (QList<Group>{{u"draama"_s, 5, 413}, {u""_s, 1, 45}}));
    // Second place, after Aki Kaurismäki with two films. The film left to Edvin Laine has the
    // length "2:72", which does not read, so his minutes fall to 0.
    QCOMPARE(groupsOf(*figures, Statistic::Director).value(1), (Group{u"Edvin Laine"_s, 1, 0}));

    // What the triggers kept is what the films make afresh.
    const QStringList kept = tallyRows(path);
    // Without this, two empty lists would compare equal below and prove nothing.
    QVERIFY(!kept.isEmpty());
    QVERIFY(rebuildTallies(path));
    QCOMPARE(tallyRows(path), kept);
}

// A year is cut down to the first year of its decade, so 1985 gives 1980 and 1990 stays. Blank
// text gives an empty key, while text that is there but is no acceptable year gives "?".
void tst_Statistics::decades_data()
{
    QTest::addColumn<QString>("year");
    QTest::addColumn<QString>("decade");
    QTest::newRow("a year") << u"1985"_s << u"1980"_s;
    QTest::newRow("the decade's first year") << u"1990"_s << u"1990"_s;
    QTest::newRow("spaces around") << u" 2009 "_s << u"2000"_s;
    QTest::newRow("blank") << u""_s << u""_s;
    QTest::newRow("spaces alone") << u"   "_s << u""_s;
    QTest::newRow("two digits") << u"85"_s << u"?"_s;
    QTest::newRow("words") << u"n. 1985"_s << u"?"_s;
    QTest::newRow("too early") << u"1799"_s << u"?"_s;
    QTest::newRow("too late") << u"2200"_s << u"?"_s;
    // These are Arabic-Indic digits for 1985: a conversion that took any Unicode digit would
    // accept them, but the expected key shows that they do not count as a year.
    QTest::newRow("other digits") << u"١٩٨٥"_s << u"?"_s;
}

void tst_Statistics::decades()
{
    QFETCH(QString, year);
    // QTEST looks up the expected value in the row's "decade" column itself, so only the year is
    // fetched.
    QTEST(decadeKey(year), "decade");
}

// Turns a current file back into an older one, then checks that the statistics refuse it, that
// opening it through the store adds the tallies, and that these equal the rows it had at first.
void tst_Statistics::olderFileGainsTheTallies()
{
    QTemporaryDir dir;
    const QString path = fixture::cataloguePath(dir);
    {
        auto catalogueStore = fixture::open(path);
        QVERIFY(catalogueStore);
        QVERIFY(store(*catalogueStore, collection()));
        QVERIFY(catalogueStore->close());
    }
    // Taken while the tallies still exist, as the measure for the upgraded file.
    const QStringList made = tallyRows(path);

    // A file of the version before the statistics: no tallies, version 10.
    sqlite3 *db = nullptr;
    QCOMPARE(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
    // The triggers go together with the table, since one left behind would try to write to a table
    // that is gone. user_version is the number SQLite keeps in the file for the application's own
    // use.
    QCOMPARE(sqlite3_exec(db,
                          "DROP TRIGGER filmikortisto_tally_insert; DROP TRIGGER filmikortisto_tally_update;"
                          "DROP TRIGGER filmikortisto_tally_delete; DROP TABLE filmikortisto_tally;"
                          "PRAGMA user_version = 10;",
                          nullptr, nullptr, nullptr),
             SQLITE_OK);
    sqlite3_close(db);
    // Read as it is, the file says it has no statistics yet.
    auto refused = StatisticsSource::open(path);
    QVERIFY(!refused);
    QVERIFY(describe(refused.error()).contains(u"aiemman version"_s));
    {
        // Opening alone brings the tallies back; no film is added or changed in this block.
        auto catalogueStore = fixture::open(path);
        QVERIFY(catalogueStore);
    }
    QCOMPARE(tallyRows(path), made);
    const auto figures = figuresOf(path);
    QVERIFY(figures);
    QCOMPARE(figures->films, qint64(7));
}

// Each row names a group by its key, in the lower-case trimmed form for texts, and the titles
// expected from it in order. The films are those of collection().
void tst_Statistics::groupsListTheirFilms_data()
{
    QTest::addColumn<Statistic>("statistic");
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("column"); // the list's order: -1 for the record order
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QStringList>("titles");

    QTest::newRow("a category, any spelling") << Statistic::Category << u"draama"_s << -1 << QString()
                                              << QStringList{u"Täällä Pohjantähden alla"_s, u"Komisario Palmun erehdys"_s,
                                                             u"Mies vailla menneisyyttä"_s, u"Kauas pilvet karkaavat"_s};
    QTest::newRow("a category by title") << Statistic::Category << u"draama"_s << 0 << QString()
                                         << QStringList{u"Kauas pilvet karkaavat"_s, u"Komisario Palmun erehdys"_s,
                                                        u"Mies vailla menneisyyttä"_s, u"Täällä Pohjantähden alla"_s};
    // The group and the filter both have to match.
    QTest::newRow("a category and a filter") << Statistic::Category << u"draama"_s << -1 << u"pilvet"_s
                                             << QStringList{u"Kauas pilvet karkaavat"_s};
    // An empty key asks for the films without a value, which is not the same as asking for no
    // group.
    QTest::newRow("no category") << Statistic::Category << u""_s << -1 << QString() << QStringList{u"Muumit"_s};
    QTest::newRow("a decade") << Statistic::Decade << u"1960"_s << -1 << QString()
                              << QStringList{u"Täällä Pohjantähden alla"_s, u"Komisario Palmun erehdys"_s};
    QTest::newRow("years that do not read") << Statistic::Decade << u"?"_s << -1 << QString()
                                            << QStringList{u"Kauas pilvet karkaavat"_s};
    // The expected order follows the films' numero values: none, then "1" and " 1", then "2"
    // twice. Equal numbers keep the record order.
    QTest::newRow("a country") << Statistic::Country << u"suomi"_s << 6 << QString()
                               << QStringList{u"Kauas pilvet karkaavat"_s, u"Tuntematon sotilas"_s,
                                              u"Täällä Pohjantähden alla"_s, u"Komisario Palmun erehdys"_s,
                                              u"Mies vailla menneisyyttä"_s};
    QTest::newRow("a picture quality") << Statistic::Quality << u"hyvä"_s << -1 << QString()
                                       << QStringList{u"Tuntematon sotilas"_s, u"Täällä Pohjantähden alla"_s};
    QTest::newRow("half speed") << Statistic::Speed << u"1"_s << -1 << QString()
                                << QStringList{u"Täällä Pohjantähden alla"_s, u"Kauas pilvet karkaavat"_s};
    QTest::newRow("speed unknown") << Statistic::Speed << u""_s << -1 << QString()
                                   << QStringList{u"Mies vailla menneisyyttä"_s, u"Muumit"_s};
    QTest::newRow("a director") << Statistic::Director << u"edvin laine"_s << -1 << QString()
                                << QStringList{u"Tuntematon sotilas"_s, u"Täällä Pohjantähden alla"_s};
    QTest::newRow("an actor in any of the four") << Statistic::Actor << u"kati outinen"_s << -1 << QString()
                                                 << QStringList{u"Mies vailla menneisyyttä"_s, u"Kauas pilvet karkaavat"_s};
    // The second film names the actor in two of its columns and is still listed once.
    QTest::newRow("an actor twice in a film") << Statistic::Actor << u"kosti klemelä"_s << -1 << QString()
                                              << QStringList{u"Tuntematon sotilas"_s, u"Täällä Pohjantähden alla"_s};
    // Alien is absent because its borrower is spaces alone.
    QTest::newRow("on loan") << Statistic::Loaned << u"1"_s << -1 << QString()
                             << QStringList{u"Täällä Pohjantähden alla"_s, u"Mies vailla menneisyyttä"_s};
}

// Checks that the film list, narrowed to a group, holds the films that the statistics count in it.
// The list is searched in slices, then each id found is read back as a film for its title.
void tst_Statistics::groupsListTheirFilms()
{
    QFETCH(Statistic, statistic);
    QFETCH(QString, key);
    QFETCH(int, column);
    QFETCH(QString, filter);
    QTemporaryDir dir;
    const QString path = fixture::cataloguePath(dir);
    {
        auto catalogueStore = fixture::open(path);
        QVERIFY(catalogueStore);
        QVERIFY(store(*catalogueStore, collection()));
    }
    auto source = FilmListSource::open(path);
    QVERIFY(source);
    QVERIFY(source.value()->start({column, false, 0}, filter, ColumnChoice::standard().mask(),
                                  FilmListSource::Group{statistic, key}));
    // Carried from call to call, gathering the ids in list order until findMore reports that the
    // search is complete.
    std::vector<qint64> ids;
    for (;;) {
        auto more = source.value()->findMore(ids, 1000, 1); // small slices, so that the walk is resumed
        QVERIFY(more);
        if (more.value())
            break;
    }
    QStringList titles;
    for (qint64 id : ids) {
        auto film = source.value()->film(id);
        // Two separate checks: that the reading succeeded, and that it found a film with this id.
        QVERIFY(film && film.value());
        titles << film.value()->shown(Field::Elokuva);
    }
    QTEST(titles, "titles");
}

// Runs the tests under a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(tst_Statistics)
#include "tst_statistics.moc"
