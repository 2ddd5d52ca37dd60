// The cassettes of a catalogue: which films are one tape, the tape they take
// at normal, half and unknown speeds, the search for room, what the user
// says of a tape, and the file's cassette tables following the films as they
// are added, moved and deleted, and through the upgrade of an older file.

#include "store_fixture.h"

#include <cassette_schema.h>
#include <cassette_source.h>
#include <catalogue_schema.h>
#include <catalogue_store.h>
#include <sqlite_support.h>

#include <QtTest>

#include <sqlite3.h>

using namespace catalogue;
using namespace Qt::StringLiterals;

namespace {

// One film as the data rows write it. Without a numero the box is never typed into, so the column
// stays null, which is a different input from a blank text. sp is 0 for normal speed, 1 for half
// speed, 2 for the greyed box and no value for a null.
struct Film {
    QString title;
    std::optional<QString> numero;
    QString kesto;
    std::optional<int> sp;
    // The default lets rows leave the counter out; filmsInCounterOrder is the test that gives it.
    QString laskuri = {};
};

// Adds the films in the order given and leaves the cursor on the last one, which
// tapesFollowTheFilms relies on when it goes on to edit B without moving first.
bool store(CatalogueStore &store, const QList<Film> &films)
{
    for (const Film &film : films) {
        // addNew first stores the film still pending from the round before, so the loop needs no
        // update of its own.
        if (!store.addNew())
            return false;
        store.setShownText(Field::Elokuva, film.title);
        if (film.numero)
            store.setShownText(Field::Numero, *film.numero);
        store.setShownText(Field::Kesto, film.kesto);
        store.setShownText(Field::Laskuri, film.laskuri);
        store.setShownSpeed(film.sp);
    }
    // The last film is still pending here and would be lost on closing without this update. An
    // empty list has begun no row, so there is nothing to store and the call succeeds.
    return films.isEmpty() || store.update().ok();
}

// Every cassette of the source in the order asked for.
QList<Cassette> cassettes(CassetteSource &source, const CassetteSource::Order &order = {}, const QString &filter = {},
                          const std::optional<CassetteSource::Room> &room = std::nullopt)
{
    QList<Cassette> found;
    // start sets the order, filter and wanted room, and findMore then walks on from there. If
    // either fails the list comes back empty, since the tapes are read only after the walk has
    // ended.
    if (!source.start(order, filter, room))
        return found;
    std::vector<qint64> ids;
    for (;;) {
        // ids is handed in again on every round and gathers the whole walk; a true value means the
        // end has been reached, a false one that there is more to fetch.
        auto more = source.findMore(ids, 1000, 2); // small slices, so that the walk is resumed
        if (!more)
            return found;
        if (more.value())
            break;
    }
    for (qint64 id : ids) {
        // The walk gives ids only, so each tape is read on its own. An id whose tape no longer
        // exists gives a good result with no cassette in it, hence the two checks.
        auto cassette = source.cassette(id);
        if (cassette && cassette.value())
            found << *cassette.value();
    }
    return found;
}

// Reduces a list to its shown numbers, so that one comparison checks both which tapes came and in
// what order. The tape of films without a number shows as "ilman numeroa".
QStringList numbers(const QList<Cassette> &list)
{
    QStringList shown;
    for (const Cassette &cassette : list)
        shown << cassette.shownNumber();
    return shown;
}

// Gives null after a warning when the file cannot be read, so callers check the pointer before
// using it.
std::unique_ptr<CassetteSource> openSource(const QString &path)
{
    auto source = CassetteSource::open(path);
    if (!source) {
        qWarning() << describe(source.error());
        return nullptr;
    }
    // The pointer has a single owner and has to be moved out of the result.
    return std::move(source.value());
}

// Changes one tape through a connection of its own, as a second program would, so it also works
// while a store has the file open. In what, a {} leaves that part alone, while
// std::optional<int>() as the length is a change: it takes the tape's own length away.
Result<Cassette> change(const QString &path, const QString &number, const CassetteChange &what)
{
    auto db = sql::Connection::open(path, SQLITE_OPEN_READWRITE);
    if (!db)
        return db.error();
    // SQLite keeps registered functions per connection, so this fresh one needs them before the
    // change is made.
    registerFunctions(db.value().handle());
    return changeCassette(db.value(), number, what);
}

} // namespace

// QTest carries column values through Qt's meta-type system, so the list has to be known there.
// The macro must stand outside any namespace.
Q_DECLARE_METATYPE(QList<Film>)

class tst_Cassettes : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs a _data slot first and then the slot of the same name once for each row. Each
    // test here builds its own temporary folder, so the tests do not depend on their order.
    void tapeUsed_data();
    void tapeUsed();
    void sameNumberIsOneTape();
    void tapesFollowTheFilms();
    void roomIsFoundFullestFirst_data();
    void roomIsFoundFullestFirst();
    void filterAndOrders();
    void whatTheUserSaysIsKept();
    void changesAreChecked_data();
    void changesAreChecked();
    void filmsInCounterOrder();
    void olderFileGainsTheTables();
};

void tst_Cassettes::tapeUsed_data()
{
    QTest::addColumn<QList<Film>>("films");
    QTest::addColumn<std::optional<int>>("length"); // the tape's own; none: the default
    QTest::addColumn<int>("defaultLength");
    QTest::addColumn<qint64>("used");
    QTest::addColumn<qint64>("freeNormal");
    QTest::addColumn<qint64>("freeHalf");
    // Counts the films whose running time cannot be read; they add nothing to used.
    QTest::addColumn<qint64>("unknown");

    const auto none = std::optional<int>();
    QTest::newRow("one film at normal speed")
        << QList<Film>{{u"A"_s, u"1"_s, u"121"_s, 0}} << none << 180 << qint64(121) << qint64(59) << qint64(118)
        << qint64(0);
    // 121 minutes take 60.5 minutes of tape: used rounds up to 61 and the free 119.5 rounds down
    // to 119. Free at half speed is 2 x 180 - 121 = 239, not twice the rounded 119, so rounding
    // must come last.
    QTest::newRow("at half speed half the tape, rounded up")
        << QList<Film>{{u"A"_s, u"1"_s, u"121 min"_s, 1}} << none << 180 << qint64(61) << qint64(119) << qint64(239)
        << qint64(0);
    QTest::newRow("unknown speed counts as normal")
        << QList<Film>{{u"A"_s, u"1"_s, u"90"_s, std::nullopt}} << none << 180 << qint64(90) << qint64(90)
        << qint64(180) << qint64(0);
    // 2 is neither speed, and only 1 may halve the time.
    QTest::newRow("greyed speed counts as normal")
        << QList<Film>{{u"A"_s, u"1"_s, u"90"_s, 2}} << none << 180 << qint64(90) << qint64(90) << qint64(180)
        << qint64(0);
    // "2 h" gives 120 minutes, while "pitkä" and the missing time make the 2 unknown ones. The
    // tape still counts three films.
    QTest::newRow("unknown running time counted apart")
        << QList<Film>{{u"A"_s, u"1"_s, u"pitkä"_s, 0}, {u"B"_s, u"1"_s, u"2 h"_s, 0}, {u"C"_s, u"1"_s, QString(), 1}}
        << none << 180 << qint64(120) << qint64(60) << qint64(120) << qint64(2);
    // Four ways of writing a time: 90 and 91 minutes at half speed take 45 and 45.5, and 2:01
    // takes 121, together 211.5. Used is thus 212, free 28.5 becomes 28, and at half speed 480 -
    // 423 = 57 remain.
    QTest::newRow("two halves make a whole minute")
        << QList<Film>{{u"A"_s, u"1"_s, u"1 t 30 min"_s, 1}, {u"B"_s, u"1"_s, u"91'"_s, 1}, {u"C"_s, u"1"_s, u"2:01"_s, 0}}
        << std::optional<int>(240) << 180 << qint64(212) << qint64(28) << qint64(57) << qint64(0);
    // An overfull tape has negative room, not zero: 180 - 221 = -41, and twice that at half speed.
    QTest::newRow("more than the tape holds")
        << QList<Film>{{u"A"_s, u"1"_s, u"121"_s, 0}, {u"B"_s, u"1"_s, u"100"_s, 0}} << none << 180 << qint64(221)
        << qint64(-41) << qint64(-82) << qint64(0);
    // 90.5 + 90 = 180.5 minutes on a tape of 180. The free -0.5 must round down to -1; cutting off
    // the fraction would give 0 and hide that the tape is overfull. The default of 240 must not
    // matter here.
    QTest::newRow("half a minute over is a minute over")
        << QList<Film>{{u"A"_s, u"1"_s, u"181"_s, 1}, {u"B"_s, u"1"_s, u"90"_s, 0}} << std::optional<int>(180) << 240
        << qint64(181) << qint64(-1) << qint64(-1) << qint64(0);
    QTest::newRow("the default length of the settings")
        << QList<Film>{{u"A"_s, u"1"_s, u"100"_s, 0}} << none << 240 << qint64(100) << qint64(140) << qint64(280)
        << qint64(0);
    // 120 - 100 = 20 minutes; had the default of 240 been used, 140 would be free.
    QTest::newRow("the tape's own length over the default")
        << QList<Film>{{u"A"_s, u"1"_s, u"100"_s, 0}} << std::optional<int>(120) << 240 << qint64(100) << qint64(20)
        << qint64(40) << qint64(0);
}

void tst_Cassettes::tapeUsed()
{
    QFETCH(QList<Film>, films);
    QFETCH(std::optional<int>, length);
    QFETCH(int, defaultLength);
    QTemporaryDir dir;
    const QString path = fixture::cataloguePath(dir);
    {
        auto catalogueStore = fixture::open(path);
        QVERIFY(catalogueStore);
        QVERIFY(store(*catalogueStore, films));
        QVERIFY(catalogueStore->close());
    }
    // The tape's own length is set only for rows that give one; the others keep none and so
    // measure the default.
    if (length)
        QVERIFY(change(path, u"1"_s, {std::optional<int>(*length), {}, {}}));
    auto source = openSource(path);
    QVERIFY(source);
    // The default goes to the source here and to freeMinutes below as an argument; both get the
    // same value so that the row describes one setting.
    source->setDefaultLength(defaultLength);
    const QList<Cassette> found = cassettes(*source);
    // Every row puts its films on number 1, so more than one tape here means that a film was
    // counted elsewhere.
    QCOMPARE(found.size(), 1);
    const Cassette &tape = found.first();
    QCOMPARE(tape.films, qint64(films.size()));
    QTEST(tape.usedMinutes(), "used");
    QTEST(tape.freeMinutes(defaultLength, Speed::Normal), "freeNormal");
    QTEST(tape.freeMinutes(defaultLength, Speed::Half), "freeHalf");
    QTEST(tape.unknown, "unknown");
}

void tst_Cassettes::sameNumberIsOneTape()
{
    QTemporaryDir dir;
    const QString path = fixture::cataloguePath(dir);
    {
        auto catalogueStore = fixture::open(path);
        QVERIFY(catalogueStore);
        // Numbers are compared without outer spaces and letter case, Finnish letters included: "
        // 12" and "12 " are one tape, so are K-3 and k-3, and Ä1 and ä1. A null and a text of
        // spaces both mean no number. 10 and 10a stay apart.
        QVERIFY(store(*catalogueStore, {{u"A"_s, u" 12"_s, u"90"_s, 0},
                                        {u"B"_s, u"K-3"_s, u"90"_s, 0},
                                        {u"C"_s, u"10a"_s, u"90"_s, 0},
                                        {u"D"_s, u"12 "_s, u"90"_s, 0},
                                        {u"E"_s, u"k-3"_s, u"90"_s, 0},
                                        {u"F"_s, u"2"_s, u"90"_s, 0},
                                        {u"G"_s, std::nullopt, u"90"_s, 0},
                                        {u"H"_s, u"   "_s, u"90"_s, 0},
                                        {u"I"_s, u"10"_s, u"90"_s, 0},
                                        {u"J"_s, u"Ä1"_s, u"90"_s, 0},
                                        {u"K"_s, u"ä1"_s, u"90"_s, 0}}));
        QVERIFY(catalogueStore->close());
    }
    auto source = openSource(path);
    QVERIFY(source);
    const QList<Cassette> found = cassettes(*source);
    // Digits sort by value, so 2 comes before 10, and 10 before 10a and 12. The tape without a
    // number comes first, and Ä after K.
    QCOMPARE(numbers(found), (QStringList{u"ilman numeroa"_s, u"2"_s, u"10"_s, u"10a"_s, u"12"_s, u"K-3"_s, u"Ä1"_s}));
    QList<qint64> films;
    for (const Cassette &cassette : found)
        films << cassette.films;
    // In the order of the numbers above; the sum is 11, so every film is on exactly one tape.
    QCOMPARE(films, (QList<qint64>{2, 1, 1, 1, 2, 2, 2}));
    // The tape of the films without a number is counted too.
    QCOMPARE(source->cassetteCount().value(), qint64(7));

    // Descending is the exact reverse, which also puts the tape without a number last.
    CassetteSource::Order down{CassetteColumn::Number, true};
    QCOMPARE(numbers(cassettes(*source, down)),
             (QStringList{u"Ä1"_s, u"K-3"_s, u"12"_s, u"10a"_s, u"10"_s, u"2"_s, u"ilman numeroa"_s}));
}

void tst_Cassettes::tapesFollowTheFilms()
{
    QTemporaryDir dir;
    const QString path = fixture::cataloguePath(dir);
    auto catalogueStore = fixture::open(path);
    QVERIFY(catalogueStore);
    QVERIFY(store(*catalogueStore, {{u"A"_s, u"5"_s, u"100"_s, 0}, {u"B"_s, u"6"_s, u"50"_s, 1}}));
    // Tape 7 has no film; it exists only because something was said of it.
    QVERIFY(change(path, u"7"_s, {std::optional<int>(240), u"Tyhjä"_s, {}}));
    auto source = openSource(path);
    QVERIFY(source);
    QCOMPARE(numbers(cassettes(*source)), (QStringList{u"5"_s, u"6"_s, u"7"_s}));
    // Kept to ask for the tape by id after it has gone.
    const qint64 sixId = cassettes(*source)[1].id;

    // B (the current film) moves from 6 to 5 and is stored.
    catalogueStore->setShownText(Field::Numero, u"5"_s);
    QVERIFY(catalogueStore->update());
    QList<Cassette> found = cassettes(*source);
    // 6 had nothing else to it and is gone; 7 is kept for what was said of it.
    QCOMPARE(numbers(found), (QStringList{u"5"_s, u"7"_s}));
    QCOMPARE(found[0].films, qint64(2));
    // 100 minutes at normal speed and B's 50 at half speed: 100 + 25.
    QCOMPARE(found[0].usedMinutes(), qint64(125));
    QCOMPARE(found[1].films, qint64(0));
    QCOMPARE(found[1].label, u"Tyhjä"_s);
    // Asking for a tape that is gone is no error: the result is good and holds no cassette.
    QVERIFY(!source->cassette(sixId).value());

    // Its running time changes: the same tape, with the same id.
    const qint64 fiveId = found[0].id;
    catalogueStore->setShownText(Field::Kesto, u"2 h"_s);
    QVERIFY(catalogueStore->update());
    // B now takes 120 / 2 = 60, so 100 + 60. Reading by the old id shows that the tape was updated
    // in place and not made anew.
    QCOMPARE(source->cassette(fiveId).value()->usedMinutes(), qint64(160));

    // Deleted, then the other film moves onto 7.
    QVERIFY(catalogueStore->remove());
    // After the delete the cursor stands on no row, so it has to move to A before anything can be
    // typed.
    QVERIFY(catalogueStore->moveFirst());
    catalogueStore->setShownText(Field::Numero, u"7"_s);
    QVERIFY(catalogueStore->update());
    found = cassettes(*source);
    // 5 has lost both its films and had nothing said of it, so it goes as 6 did.
    QCOMPARE(numbers(found), (QStringList{u"7"_s}));
    QCOMPARE(found[0].films, qint64(1));
    // The 180 passed is only the default; tape 7 has its own 240, so 240 - 100 = 140.
    QCOMPARE(found[0].freeMinutes(180, Speed::Normal), qint64(140));
    QCOMPARE(found[0].label, u"Tyhjä"_s);
}

void tst_Cassettes::roomIsFoundFullestFirst_data()
{
    QTest::addColumn<qint64>("minutes");
    // The speed travels as an int and is cast back in the test, which spares declaring the enum as
    // a meta-type.
    QTest::addColumn<int>("speed"); // Speed
    QTest::addColumn<QStringList>("found");

    // Free at normal speed: 1: 80, 2: 30, 3: 60 (marked), 4: 61, 5: 120, 6: 60; none: 200.
    QTest::newRow("an hour at normal speed") << qint64(60) << int(Speed::Normal)
                                             << QStringList{u"6"_s, u"4"_s, u"1"_s, u"5"_s};
    // An hour at half speed needs 30 minutes of tape, so tape 2 with its 30 just fits. An exact
    // fit counts, as tape 6 shows at normal speed.
    QTest::newRow("an hour at half speed") << qint64(60) << int(Speed::Half)
                                           << QStringList{u"2"_s, u"6"_s, u"4"_s, u"1"_s, u"5"_s};
    QTest::newRow("two hours at normal speed") << qint64(120) << int(Speed::Normal) << QStringList{u"5"_s};
    // Takes 90 minutes of tape; tape 1 has 80 and falls short.
    QTest::newRow("three hours at half speed") << qint64(180) << int(Speed::Half) << QStringList{u"5"_s};
    // One minute more than tape 5 has. The tape without a number has more than that left and is
    // still not offered, as it is no tape one could pick up.
    QTest::newRow("more than any tape") << qint64(121) << int(Speed::Normal) << QStringList{};
}

void tst_Cassettes::roomIsFoundFullestFirst()
{
    QFETCH(qint64, minutes);
    QFETCH(int, speed);
    QTemporaryDir dir;
    const QString path = fixture::cataloguePath(dir);
    {
        auto catalogueStore = fixture::open(path);
        QVERIFY(catalogueStore);
        QVERIFY(store(*catalogueStore, {{u"A"_s, u"1"_s, u"100"_s, 0},
                                        {u"B"_s, u"2"_s, u"150"_s, 0},
                                        {u"C"_s, u"3"_s, u"120"_s, 0},
                                        {u"D"_s, u"4"_s, u"238"_s, 1},
                                        {u"E"_s, u"5"_s, u"60"_s, 0},
                                        {u"F"_s, u"6"_s, u"2 h"_s, 0},
                                        {u"G"_s, {}, u"10"_s, 0}}));
        QVERIFY(catalogueStore->close());
    }
    // Marks the tape against overwriting; it has the same 60 minutes free as tape 6, so the mark
    // alone keeps it out.
    QVERIFY(change(path, u"3"_s, {{}, {}, true}));
    // 238 minutes at half speed take 119, which leaves 61 of 180.
    QVERIFY(change(path, u"4"_s, {std::optional<int>(180), {}, {}}));
    auto source = openSource(path);
    QVERIFY(source);
    const CassetteSource::Room room{minutes, Speed(speed)};
    // The order is left at its default, yet with a room given the tapes come by least room first
    // and not by number.
    QTEST(numbers(cassettes(*source, {}, {}, room)), "found");
}

void tst_Cassettes::filterAndOrders()
{
    QTemporaryDir dir;
    const QString path = fixture::cataloguePath(dir);
    {
        auto catalogueStore = fixture::open(path);
        QVERIFY(catalogueStore);
        QVERIFY(store(*catalogueStore, {{u"A"_s, u"K-1"_s, u"100"_s, 0},
                                        {u"B"_s, u"K-2"_s, u"150"_s, 0},
                                        {u"C"_s, u"K-2"_s, u"?"_s, 0},
                                        {u"D"_s, u"31"_s, u"20"_s, 0}}));
        QVERIFY(catalogueStore->close());
    }
    QVERIFY(change(path, u"31"_s, {std::optional<int>(240), u"Kesän ÄÄNITYKSET"_s, {}}));
    auto source = openSource(path);
    QVERIFY(source);
    QCOMPARE(numbers(cassettes(*source, {}, u"k-"_s)), (QStringList{u"K-1"_s, u"K-2"_s}));
    // The words may come in any order and letter case, and are looked for in the label as well as
    // in the number.
    QCOMPARE(numbers(cassettes(*source, {}, u"äänitykset kesän"_s)), (QStringList{u"31"_s}));
    // A match inside the number is enough: 31 is found as well as K-1.
    QCOMPARE(numbers(cassettes(*source, {}, u"1"_s)), (QStringList{u"31"_s, u"K-1"_s}));
    QCOMPARE(numbers(cassettes(*source, {}, u"x"_s)), QStringList{});

    using C = CassetteColumn;
    QCOMPARE(numbers(cassettes(*source, {C::Used, false})), (QStringList{u"31"_s, u"K-1"_s, u"K-2"_s}));
    QCOMPARE(numbers(cassettes(*source, {C::FreeNormal, true})), (QStringList{u"31"_s, u"K-1"_s, u"K-2"_s}));
    // K-1 and 31 have one film each. Equal tapes go by number in the same direction as the column,
    // so descending puts K-1 before 31; the three orders below settle their ties likewise.
    QCOMPARE(numbers(cassettes(*source, {C::Films, true})), (QStringList{u"K-2"_s, u"K-1"_s, u"31"_s}));
    QCOMPARE(numbers(cassettes(*source, {C::Unknown, true})), (QStringList{u"K-2"_s, u"K-1"_s, u"31"_s}));
    QCOMPARE(numbers(cassettes(*source, {C::Length, true})), (QStringList{u"31"_s, u"K-2"_s, u"K-1"_s}));
    QCOMPARE(numbers(cassettes(*source, {C::Label, true})), (QStringList{u"31"_s, u"K-2"_s, u"K-1"_s}));
}

void tst_Cassettes::whatTheUserSaysIsKept()
{
    QTemporaryDir dir;
    const QString path = fixture::cataloguePath(dir);
    {
        auto catalogueStore = fixture::open(path);
        QVERIFY(catalogueStore);
        QVERIFY(store(*catalogueStore, {{u"A"_s, u"K-3"_s, u"100"_s, 0}}));
        QVERIFY(catalogueStore->close());
    }
    // The number is matched like a film's, and the spelling the film gave stays in place. The
    // label loses its outer spaces but not the one inside.
    auto changed = change(path, u" k-3"_s, {std::optional<int>(240), u"  Kesä 1994 "_s, true});
    QVERIFY(changed);
    QCOMPARE(changed.value().number, u"K-3"_s);
    QCOMPARE(changed.value().length, std::optional<int>(240));
    QCOMPARE(changed.value().label, u"Kesä 1994"_s);
    QVERIFY(changed.value().noOverwrite);
    // Only what is given changes; none is the default length again.
    changed = change(path, u"K-3"_s, {std::optional<int>(), {}, false});
    QVERIFY(changed);
    QCOMPARE(changed.value().length, std::nullopt);
    QCOMPARE(changed.value().label, u"Kesä 1994"_s);
    QVERIFY(!changed.value().noOverwrite);
    // A tape without films is made.
    changed = change(path, u"99"_s, {{}, u"Uusi"_s, {}});
    QVERIFY(changed);
    QCOMPARE(changed.value().films, qint64(0));
    auto source = openSource(path);
    QVERIFY(source);
    QCOMPARE(numbers(cassettes(*source)), (QStringList{u"99"_s, u"K-3"_s}));
}

void tst_Cassettes::changesAreChecked_data()
{
    QTest::addColumn<QString>("number");
    QTest::addColumn<int>("length");
    // 180 is a valid length, so the refusal must come from the blank number; the rows below have a
    // valid number and a bad length.
    QTest::newRow("no number") << u"  "_s << 180;
    QTest::newRow("length 0") << u"1"_s << 0;
    QTest::newRow("length too long") << u"1"_s << 10001;
    QTest::newRow("negative length") << u"1"_s << -5;
}

void tst_Cassettes::changesAreChecked()
{
    QFETCH(QString, number);
    QFETCH(int, length);
    QTemporaryDir dir;
    const QString path = fixture::cataloguePath(dir);
    QVERIFY(fixture::makeCatalogue(path, {u"A"_s}));
    const QByteArray before = fixture::fileBytes(path);
    auto changed = change(path, number, {std::optional<int>(length), u"x"_s, {}});
    QVERIFY(!changed);
    QVERIFY(!changed.error().detail.isEmpty());
    // The refusal must come before anything is written: not a byte of the file may differ.
    QCOMPARE(fixture::fileBytes(path), before);
}

void tst_Cassettes::filmsInCounterOrder()
{
    QTemporaryDir dir;
    const QString path = fixture::cataloguePath(dir);
    {
        auto catalogueStore = fixture::open(path);
        QVERIFY(catalogueStore);
        QVERIFY(store(*catalogueStore, {{u"Kolmas"_s, u"8"_s, u"90"_s, 1, u"1200"_s},
                                        {u"Toinen"_s, u"8"_s, u"n. 2 h"_s, 0, u"300"_s},
                                        {u"Muualla"_s, u"9"_s, u"90"_s, 0, u"5"_s},
                                        {u"Ensimmäinen"_s, u" 8"_s, u"45 min"_s, std::nullopt, u"0"_s}}));
        QVERIFY(catalogueStore->close());
    }
    auto source = openSource(path);
    QVERIFY(source);
    auto films = source->films(cassetteKey(u"8"_s));
    QVERIFY(films);
    QStringList titles, counters;
    QList<std::optional<int>> minutes;
    for (const TapeFilm &film : films.value()) {
        titles << film.title;
        counters << film.counter;
        minutes << film.minutes;
    }
    // Counters sort by value: as texts, "1200" would come before "300". The film on tape 9 stays
    // out, and " 8" belongs to tape 8.
    QCOMPARE(titles, (QStringList{u"Ensimmäinen"_s, u"Toinen"_s, u"Kolmas"_s}));
    QCOMPARE(counters, (QStringList{u"0"_s, u"300"_s, u"1200"_s}));
    // "n. 2 h" is not read as a time and gives no value. The 90 of the half speed film is its
    // running time, not the 45 minutes of tape it takes.
    QCOMPARE(minutes, (QList<std::optional<int>>{45, std::nullopt, 90}));
    QCOMPARE(films.value()[2].sp, std::optional<int>(1));
    auto of = source->cassetteOfFilm(films.value()[0].id);
    QVERIFY(of && of.value());
    QCOMPARE(source->cassette(*of.value()).value()->number, u"8"_s);
}

void tst_Cassettes::olderFileGainsTheTables()
{
    QTemporaryDir dir;
    const QString path = fixture::cataloguePath(dir);
    {
        auto catalogueStore = fixture::open(path);
        QVERIFY(catalogueStore);
        QVERIFY(store(*catalogueStore, {{u"A"_s, u"1"_s, u"100"_s, 0}, {u"B"_s, u"2"_s, u"50"_s, 0}}));
        QVERIFY(catalogueStore->close());
    }
    QVERIFY(change(path, u"2"_s, {std::optional<int>(120), u"Pidä"_s, true}));

    // The derived tables of another collation are made anew; what the user
    // said of the tapes stays.
    sqlite3 *db = nullptr;
    QCOMPARE(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
    // Makes the file look as if its derived tables were built with another collation, so that the
    // next opening rebuilds them.
    QCOMPARE(sqlite3_exec(db, "UPDATE filmikortisto_list_made SET texts = 'toinen'", nullptr, nullptr, nullptr),
             SQLITE_OK);
    sqlite3_close(db);
    // Opening alone does the rebuilding; the store is dropped again at once.
    QVERIFY(fixture::open(path));
    auto source = openSource(path);
    QVERIFY(source);
    QList<Cassette> found = cassettes(*source);
    QCOMPARE(numbers(found), (QStringList{u"1"_s, u"2"_s}));
    QCOMPARE(found[1].label, u"Pidä"_s);
    QCOMPARE(found[1].length, std::optional<int>(120));
    QVERIFY(found[1].noOverwrite);
    // A connection still reading the file could keep the DROP statements from getting their lock.
    source.reset();

    // A file of the version before the cassettes: no tables, version 4.
    QCOMPARE(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
    // The triggers go with the tables, or later film writes would run them against tables that no
    // longer exist. What was said of tape 2 is lost here too, so only numbers and films are
    // compared afterwards.
    QCOMPARE(sqlite3_exec(db,
                          "DROP TRIGGER filmikortisto_cassette_insert; DROP TRIGGER filmikortisto_cassette_update;"
                          "DROP TRIGGER filmikortisto_cassette_delete; DROP TABLE filmikortisto_cassette_use;"
                          "DROP TABLE filmikortisto_cassette_films; DROP TABLE filmikortisto_cassettes;"
                          "PRAGMA user_version = 4;",
                          nullptr, nullptr, nullptr),
             SQLITE_OK);
    sqlite3_close(db);
    // Read as it is, the file says it has no cassettes yet.
    auto refused = CassetteSource::open(path);
    // A source only reads; making the tables is left to the store's opening.
    QVERIFY(!refused);
    {
        auto catalogueStore = fixture::open(path);
        QVERIFY(catalogueStore);
        QVERIFY(store(*catalogueStore, {{u"C"_s, u"1"_s, u"20"_s, 1}}));
    }
    source = openSource(path);
    QVERIFY(source);
    found = cassettes(*source);
    QCOMPARE(numbers(found), (QStringList{u"1"_s, u"2"_s}));
    QCOMPARE(found[0].films, qint64(2));
    // The film stored before the upgrade and the one added after it both count: 100 + 20 / 2 =
    // 110.
    QCOMPARE(found[0].usedMinutes(), qint64(110));
}

QTEST_GUILESS_MAIN(tst_Cassettes)
#include "tst_cassettes.moc"
