// The film list's groups as values: the decade of a year as typed, the
// total running time and the heading's words, and the groups a small set of
// films falls into (one group for a value in any letter case and spacing,
// the blank group last, people by surname, films kept in the order given).

#include "list_grouping.h"
#include "sort_rules.h"

#include <QtTest>

using namespace catalogue;

namespace {

// One row of the test's catalogue: an id, the text of the box being grouped by, and the running
// time as typed. The ids are what the expected strings list, so they also show the order films
// keep inside a group.
struct Film {
    qint64 id;
    const char *value; // null: none
    const char *kesto;
};

// Keeps a null pointer apart from an empty string, so that a row can give the builder both a
// missing value and a blank one; both must end in the blank group.
std::optional<QString> text(const char *value)
{
    return value ? std::optional<QString>(QString::fromUtf8(value)) : std::nullopt;
}

// Each group as "heading|films|minutes|unknown|ids".
QStringList grouped(Grouping grouping, int rules, const QList<Film> &films)
{
    // A builder serves one list: films go in one at a time, and the groups are taken once at the
    // end.
    GroupBuilder builder(grouping, rules);
    for (const Film &film : films)
        builder.add(film.id, text(film.value), text(film.kesto));
    QStringList groups;
    // The loop's range is the returned temporary itself, which lives until the loop ends; that is
    // why its groups can be held by reference.
    for (const FilmGroup &group : builder.take()) {
        QStringList ids;
        for (qint64 id : group.ids)
            ids << QString::number(id);
        // One call with all five texts fills the places in a single pass, so a heading that held a
        // "%2" of its own would not be filled in again, as it would be with chained calls.
        groups << QStringLiteral("%1|%2|%3|%4|%5")
                      .arg(group.heading, QString::number(group.films), QString::number(group.minutes),
                           QString::number(group.unknownTimes), ids.join(u','));
    }
    return groups;
}

} // namespace

// Lets Qt carry lists of Film in the test's data table. It must stand outside the unnamed
// namespace, because it specialises a template of Qt's.
Q_DECLARE_METATYPE(Film)

class tst_ListGrouping : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs the private slots in the order declared, and takes the rows for a test from the
    // slot of the same name ending in _data.
    void decades_data();
    void decades();
    void headings_data();
    void headings();
    void groups_data();
    void groups();
    void valuesReadAheadMakeNoGroup();
    void namesKept();
};

void tst_ListGrouping::decades_data()
{
    QTest::addColumn<QString>("year");
    QTest::addColumn<QString>("decade");
    QTest::newRow("a year") << "1955" << "1950-luku";
    QTest::newRow("the decade's first year") << "1960" << "1960-luku";
    QTest::newRow("spaces around") << "  2002 " << "2000-luku";
    // The year is looked for inside the text, so words before it do no harm.
    QTest::newRow("about a year") << "n. 1962" << "1960-luku";
    // The first year decides; the short "56" is not one.
    QTest::newRow("two years") << "1955-56" << "1950-luku";
    // The accepted years run from 1800 to 2199, both ends included; the four rows from here test
    // each end and the year just outside it.
    QTest::newRow("the earliest") << "1800" << "1800-luku";
    QTest::newRow("the latest") << "2199" << "2190-luku";
    QTest::newRow("too early") << "1799" << "";
    QTest::newRow("too late") << "2200" << "";
    QTest::newRow("two digits") << "55" << "";
    // Five digits in a row are no year: 1955 must not be picked out of the front of 19555.
    QTest::newRow("five digits") << "19555" << "";
    QTest::newRow("no digits") << "tuntematon" << "";
    QTest::newRow("blank") << "" << "";
}

void tst_ListGrouping::decades()
{
    QFETCH(QString, year);
    QFETCH(QString, decade);
    // An empty result means no decade. A null QString equals an empty one here, so either would
    // pass.
    QCOMPARE(decadeOf(year), decade);
}

void tst_ListGrouping::headings_data()
{
    QTest::addColumn<qint64>("films");
    QTest::addColumn<qint64>("minutes");
    QTest::addColumn<qint64>("unknown");
    QTest::addColumn<QString>("summary");
    // 91 * 60 + 20 = 5480 minutes, split back into 91 h 20 min.
    QTest::newRow("hours and minutes") << qint64(52) << qint64(91 * 60 + 20) << qint64(0)
                                       << "Draama — 52 elokuvaa, 91 h 20 min";
    // Below 60 minutes the hours are left out, and a single film takes the singular "elokuva".
    QTest::newRow("one film, under an hour") << qint64(1) << qint64(45) << qint64(0) << "Draama — 1 elokuva, 45 min";
    // 180 minutes is exactly 3 h, and no "0 min" follows.
    QTest::newRow("whole hours") << qint64(2) << qint64(180) << qint64(0) << "Draama — 2 elokuvaa, 3 h";
    // Both the film count and the hours are split by thousands: 72005 minutes give 1 200 h 5 min.
    QTest::newRow("thousands apart") << qint64(1004) << qint64(1200 * 60 + 5) << qint64(0)
                                     << "Draama — 1 004 elokuvaa, 1 200 h 5 min";
    // The 90 h come from the two films whose time is known; the other three are only counted in
    // the brackets.
    QTest::newRow("some not known") << qint64(5) << qint64(90 * 60) << qint64(3)
                                    << "Draama — 5 elokuvaa, 90 h (3 ilman kestoa)";
    // When every film lacks a time, the words replace the sum, which would otherwise read as zero
    // minutes.
    QTest::newRow("none known") << qint64(2) << qint64(0) << qint64(2) << "Draama — 2 elokuvaa, kesto tuntematon";
}

void tst_ListGrouping::headings()
{
    QFETCH(qint64, films);
    QFETCH(qint64, minutes);
    QFETCH(qint64, unknown);
    QFETCH(QString, summary);
    // The group is filled by hand and its ids stay empty, so the heading's film count has to come
    // from the films field and not from the length of the id list.
    FilmGroup group;
    group.heading = QStringLiteral("Draama");
    group.films = films;
    group.minutes = minutes;
    group.unknownTimes = unknown;
    QCOMPARE(groupSummary(group), summary);
}

// Expected strings follow grouped(). In the first row Draama gathers films 2, 3, 5 and 6: 125 +
// 115 + 97 + 96 = 433 minutes. The null value of film 4 and the spaces of film 7 share the blank
// group, where "?" counts as one unknown time beside 90 minutes. Äly sorts after Zombi, as in the
// Finnish alphabet.
void tst_ListGrouping::groups_data()
{
    QTest::addColumn<int>("grouping");
    QTest::addColumn<int>("rules");
    QTest::addColumn<QList<Film>>("films");
    QTest::addColumn<QStringList>("expected");

    // One group however a value is spelled, as the first film spells it; the
    // running times by the running-time parser (2 h 5 min, 1:36).
    QTest::newRow("categories")
        << int(Grouping::Category) << everySortRule
        << QList<Film>{{1, "Sota", "175 min"}, {2, "Draama", "2 h 5 min"}, {3, "draama ", "115 min"},
                       {4, nullptr, "?"}, {5, "Draama", "97"}, {6, " DRAAMA", "1:36"}, {7, "   ", "90"},
                       {8, "Äly", nullptr}, {9, "Zombi", "80"}}
        << QStringList{"Draama|4|433|0|2,3,5,6", "Sota|1|175|0|1", "Zombi|1|80|0|9", "Äly|1|0|1|8",
                       "ilman kategoriaa|2|90|1|4,7"};
    // The spelling most films have names the group, whichever comes first.
    QTest::newRow("the commonest spelling")
        << int(Grouping::Category) << everySortRule
        << QList<Film>{{1, "DRAAMA", "60"}, {2, "Draama", "60"}, {3, "draama", "60"}, {4, "Draama", "60"},
                       {5, "Kauhu", "60"}, {6, "kauhu", "60"}}
        << QStringList{"Draama|4|240|0|1,2,3,4", "Kauhu|2|120|0|5,6"};
    // The order is by surname, then by first name: Aki before Mika, and both before Laine. Films 1
    // and 5 spell one director two ways, one film each, and the capital E comes first in code
    // order.
    QTest::newRow("directors by surname")
        << int(Grouping::Director) << everySortRule
        << QList<Film>{{1, "Edvin Laine", "90"}, {2, "Mika Kaurismäki", "90"}, {3, "Aki Kaurismäki", "90"},
                       {4, "Martin Ritt", "90"}, {5, "edvin laine", "90"}, {6, "", "90"}}
        << QStringList{"Aki Kaurismäki|1|90|0|3", "Mika Kaurismäki|1|90|0|2", "Edvin Laine|2|180|0|1,5",
                       "Martin Ritt|1|90|0|4", "ilman ohjaajaa|1|90|0|6"};
    // With only BlanksLast set, the same names sort from their first letter: Aki, Edvin, Mika.
    QTest::newRow("directors by first name, the rule off")
        << int(Grouping::Director) << int(BlanksLast)
        << QList<Film>{{1, "Edvin Laine", "90"}, {2, "Mika Kaurismäki", "90"}, {3, "Aki Kaurismäki", "90"}}
        << QStringList{"Aki Kaurismäki|1|90|0|3", "Edvin Laine|1|90|0|1", "Mika Kaurismäki|1|90|0|2"};
    // The films are grouped by the decade read from the text, so 1955 and 1959 meet. "vanha" holds
    // no year and goes to the blank group, although its box is not empty.
    QTest::newRow("decades")
        << int(Grouping::Decade) << everySortRule
        << QList<Film>{{1, "1955", "90"}, {2, "1968", "90"}, {3, "1959", "90"}, {4, "n. 1962", "90"},
                       {5, "2002", "90"}, {6, "vanha", "90"}, {7, "1996", "90"}}
        << QStringList{"1950-luku|2|180|0|1,3", "1960-luku|2|180|0|2,4", "1990-luku|1|90|0|7",
                       "2000-luku|1|90|0|5", "ilman vuotta|1|90|0|6"};
    // Numbers by value, as the cassettes are ordered; of two spellings as
    // common, the first in code order.
    QTest::newRow("cassettes")
        << int(Grouping::Cassette) << everySortRule
        << QList<Film>{{1, "10", "60"}, {2, "9", "60"}, {3, "k-2", "60"}, {4, "K-2 ", "60"}, {5, "100", "60"},
                       {6, nullptr, "60"}}
        << QStringList{"9|1|60|0|2", "10|1|60|0|1", "100|1|60|0|5", "K-2|2|120|0|3,4", "ilman numeroa|1|60|0|6"};
    // Each grouping has words of its own for the blank group; here a film without a borrower is
    // simply not on loan.
    QTest::newRow("borrowers, none on loan last")
        << int(Grouping::Borrower) << everySortRule
        << QList<Film>{{1, "Matti Meikäläinen", "60"}, {2, nullptr, "60"}, {3, "Liisa Aho", "60"}}
        << QStringList{"Liisa Aho|1|60|0|3", "Matti Meikäläinen|1|60|0|1", "ei lainassa|1|60|0|2"};
    QTest::newRow("countries") << int(Grouping::Country) << everySortRule
                               << QList<Film>{{1, "Suomi", "60"}, {2, "Ruotsi", "60"}, {3, "suomi", "60"}}
                               << QStringList{"Ruotsi|1|60|0|2", "Suomi|2|120|0|1,3"};
    QTest::newRow("picture quality") << int(Grouping::PictureQuality) << everySortRule
                                     << QList<Film>{{1, "Hyvä", "60"}, {2, nullptr, "60"}, {3, "Huono", "60"}}
                                     << QStringList{"Huono|1|60|0|3", "Hyvä|1|60|0|1", "ilman kuvanlaatua|1|60|0|2"};
}

void tst_ListGrouping::groups()
{
    QFETCH(int, grouping);
    QFETCH(int, rules);
    QFETCH(QList<Film>, films);
    QFETCH(QStringList, expected);
    // Lists are compared in order, so a group in the wrong place fails as surely as a wrong sum.
    QCOMPARE(grouped(Grouping(grouping), rules, films), expected);
}

// Values read for films that are then not added (a filter's misses) make no
// group and do not name one; the two-step adding gives the same groups.
void tst_ListGrouping::valuesReadAheadMakeNoGroup()
{
    GroupBuilder builder(Grouping::Category, everySortRule);
    // spellingOf gives a handle for a text and add takes the handle, so a value can be read before
    // it is known whether its film belongs to the list.
    const size_t sota = builder.spellingOf(QStringLiteral("Sota"));
    const size_t draamaCapitals = builder.spellingOf(QStringLiteral("DRAAMA"));
    const size_t draama = builder.spellingOf(QStringLiteral("Draama"));
    builder.spellingOf(QStringLiteral("DRAAMA")); // read again: the same spelling
    builder.spellingOf(QStringLiteral("Kauhu"));
    QCOMPARE(builder.spellingOf(QStringLiteral("DRAAMA")), draamaCapitals);
    // Film 7 is added before film 3 and Draama still comes out first after Sota was read first:
    // the groups are sorted by heading, not by arrival.
    builder.add(7, draama, builder.minutesOf(QStringLiteral("1 h 30 min")));
    builder.add(3, sota, builder.minutesOf(QStringLiteral("?")));
    const std::vector<FilmGroup> groups = builder.take();
    // Kauhu was read but no film was added under it, so only two groups come out.
    QCOMPARE(groups.size(), size_t(2));
    // DRAAMA was read three times but has no films. In a tie it would win by code order, so the
    // heading "Draama" shows that films are counted and not readings.
    QCOMPARE(groupSummary(groups[0]), QStringLiteral("Draama — 1 elokuva, 1 h 30 min"));
    QCOMPARE(groups[0].ids, std::vector<qint64>{7});
    QCOMPARE(groupSummary(groups[1]), QStringLiteral("Sota — 1 elokuva, kesto tuntematon"));
}

// The names kept in settings and saved searches, in any letter case.
void tst_ListGrouping::namesKept()
{
    QCOMPARE(groupingByName(u"KATEGORIA"), Grouping::Category);
    QCOMPARE(groupingByName(u"vuosikymmen"), Grouping::Decade);
    // An empty or unknown name gives None, so a setting that cannot be read leaves the list
    // ungrouped.
    QCOMPARE(groupingByName(u""), Grouping::None);
    QCOMPARE(groupingByName(u"genre"), Grouping::None);
    // Every entry of the table must be found by its own name; two groupings sharing one name would
    // fail here.
    for (const GroupingInfo &info : groupings)
        QCOMPARE(groupingByName(QString::fromUtf16(info.name)), info.grouping);
}

// Runs without a GUI application, so no display is needed. The moc file is included below because
// the Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(tst_ListGrouping)
#include "tst_list_grouping.moc"
