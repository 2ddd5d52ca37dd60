// Kesto read as minutes: every form people write, and what is not a running
// time (which must stay unknown rather than be guessed).

#include <running_time.h>

#include <QTest>

using namespace Qt::StringLiterals;

class tst_RunningTime : public QObject {
    Q_OBJECT
private slots:
    void minutes_data();
    void minutes();
};

// Each row pairs a written form with the minutes it must give. The later rows must give no value
// at all, even where a number could be picked out of the text.
void tst_RunningTime::minutes_data()
{
    QTest::addColumn<QString>("kesto");
    QTest::addColumn<int>("minutes"); // -1: unknown

    // Minutes alone.
    QTest::newRow("digits") << u"121"_s << 121;
    QTest::newRow("min after a space") << u"121 min"_s << 121;
    QTest::newRow("min joined") << u"121min"_s << 121;
    QTest::newRow("min with a full stop") << u"95 min."_s << 95;
    QTest::newRow("capital MIN") << u"95 MIN"_s << 95;
    QTest::newRow("apostrophe") << u"90'"_s << 90;
    QTest::newRow("apostrophe after a space") << u"90 '"_s << 90;
    QTest::newRow("spaces around") << u"  88  "_s << 88;
    QTest::newRow("leading zero") << u"095"_s << 95;
    QTest::newRow("one minute") << u"1"_s << 1;
    // Hours and minutes.
    QTest::newRow("h and min") << u"2 h 1 min"_s << 121;
    QTest::newRow("t and min") << u"2 t 1 min"_s << 121;
    // An hour counts as 60 minutes, so this is 2 * 60 + 1 = 121; "01" is one minute.
    QTest::newRow("h joined, two-digit minutes") << u"2h01"_s << 121;
    QTest::newRow("colon") << u"2:01"_s << 121;
    QTest::newRow("hour and a half") << u"1 t 30 min"_s << 90;
    QTest::newRow("capital H") << u"1H30"_s << 90;
    QTest::newRow("hours alone") << u"2 h"_s << 120;
    QTest::newRow("t alone joined") << u"3t"_s << 180;
    QTest::newRow("h with a full stop") << u"1 h. 45 min"_s << 105;
    QTest::newRow("minutes without min") << u"1 h 45"_s << 105;
    QTest::newRow("colon, zero hours") << u"0:45"_s << 45;
    // The longest time accepted, 24 * 60 = 1440; the row with 1441 further down holds the other
    // side of the limit.
    QTest::newRow("whole day") << u"24 h"_s << 1440;

    // Not a running time: unknown.
    QTest::newRow("empty") << QString() << -1;
    QTest::newRow("spaces only") << u"   "_s << -1;
    QTest::newRow("words") << u"pitkä"_s << -1;
    QTest::newRow("question mark") << u"?"_s << -1;
    // Text ahead of the number makes the whole value unknown, though "90 min" alone reads as 90.
    QTest::newRow("about") << u"n. 90 min"_s << -1;
    QTest::newRow("range") << u"90-100"_s << -1;
    QTest::newRow("decimal hours") << u"1,5 h"_s << -1;
    QTest::newRow("decimal point") << u"1.5"_s << -1;
    QTest::newRow("zero") << u"0"_s << -1;
    QTest::newRow("zero minutes") << u"0 min"_s << -1;
    QTest::newRow("negative") << u"-90"_s << -1;
    QTest::newRow("colon, one minute digit") << u"2:1"_s << -1;
    QTest::newRow("colon, 60 minutes") << u"1:60"_s << -1;
    QTest::newRow("colon, seconds too") << u"1:30:00"_s << -1;
    // Minutes beside hours must stay below 60: 75 is not carried over to give 135.
    QTest::newRow("hours, 75 minutes") << u"1 h 75 min"_s << -1;
    QTest::newRow("minutes then hours") << u"30 min 1 h"_s << -1;
    QTest::newRow("another unit") << u"90 s"_s << -1;
    QTest::newRow("word after min") << u"90 minuuttia"_s << -1;
    QTest::newRow("longer than a day") << u"1441"_s << -1;
    // Larger than the greatest 32-bit int, 2147483647, so the reading must not wrap round to a
    // number that looks like a time.
    QTest::newRow("many digits") << u"9999999999"_s << -1;
    // Unicode classes these as decimal digits, 1, 2 and 1, yet they must not be read as 121.
    QTest::newRow("Arabic-Indic digits") << u"\u0661\u0662\u0661"_s << -1;
    QTest::newRow("full-width digits") << u"\uFF11\uFF12\uFF11"_s << -1;
    QTest::newRow("trailing text") << u"121 LP"_s << -1;
}

void tst_RunningTime::minutes()
{
    QFETCH(QString, kesto);
    QFETCH(int, minutes);
    const std::optional<int> read = catalogue::runningTimeMinutes(kesto);
    // The table's -1 stands for an empty optional. Whole optionals are compared, so a value that
    // is missing fails the row instead of being dereferenced.
    if (minutes < 0)
        QCOMPARE(read, std::nullopt);
    else
        QCOMPARE(read, std::optional<int>(minutes));
}

QTEST_GUILESS_MAIN(tst_RunningTime)
#include "tst_running_time.moc"
