// Which daily backups the rotation keeps: 7 days that have copies and the
// newest copy of each of 4 weeks (Monday to Sunday), as tables of dates.

#include "backup_rotation.h"

#include <QTest>

namespace {

using Dates = std::vector<QDate>;

QDate day(const char *text) { return QDate::fromString(QString::fromLatin1(text), Qt::ISODate); }

// Every day from first to last, newest first.
Dates everyDay(const char *first, const char *last)
{
    Dates dates;
    for (QDate d = day(last); d >= day(first); d = d.addDays(-1))
        dates.push_back(d);
    return dates;
}

Dates days(std::initializer_list<const char *> texts)
{
    Dates dates;
    for (const char *text : texts)
        dates.push_back(day(text));
    return dates;
}

} // namespace

Q_DECLARE_METATYPE(Dates)

class tst_BackupRotation : public QObject {
    Q_OBJECT
private slots:
    void datesToKeep_data();
    void datesToKeep();
};

void tst_BackupRotation::datesToKeep_data()
{
    QTest::addColumn<Dates>("stored");
    QTest::addColumn<Dates>("kept");

    QTest::newRow("none") << Dates() << Dates();
    QTest::newRow("the first copy") << days({"2026-12-20"}) << days({"2026-12-20"});
    QTest::newRow("a week of copies, all kept")
        << everyDay("2026-12-14", "2026-12-20") << everyDay("2026-12-14", "2026-12-20");
    // 2026-12-20 is a Sunday: the week of 14th to 20th, then three whole weeks back.
    QTest::newRow("a month of daily copies: 7 days and the Sundays of 3 weeks before")
        << everyDay("2026-11-21", "2026-12-20")
        << days({"2026-12-20", "2026-12-19", "2026-12-18", "2026-12-17", "2026-12-16", "2026-12-15", "2026-12-14",
                 "2026-12-13", "2026-12-06", "2026-11-29"});
    QTest::newRow("beyond the 7 days only the newest of a week stays")
        << everyDay("2026-12-12", "2026-12-20") << everyDay("2026-12-13", "2026-12-20");
    QTest::newRow("copies far apart: the 7 newest days, whatever their dates")
        << days({"2026-12-20", "2026-12-01", "2026-11-15", "2026-11-01", "2026-10-01", "2026-09-01", "2026-08-01",
                 "2026-07-01", "2026-06-01"})
        << days({"2026-12-20", "2026-12-01", "2026-11-15", "2026-11-01", "2026-10-01", "2026-09-01", "2026-08-01"});
    QTest::newRow("two copies a week: the 7 newest, the fifth week goes")
        << days({"2026-12-20", "2026-12-16", "2026-12-12", "2026-12-08", "2026-12-04", "2026-11-30", "2026-11-26",
                 "2026-11-22", "2026-11-18", "2026-11-14", "2026-11-10"})
        << days({"2026-12-20", "2026-12-16", "2026-12-12", "2026-12-08", "2026-12-04", "2026-11-30", "2026-11-26"});
    // Weeks begin on Monday: Sunday 27 December belongs with the week before
    // the new year, Monday 28 December with 1 and 2 January.
    QTest::newRow("over the new year, weeks from Monday")
        << everyDay("2026-12-22", "2027-01-02") << everyDay("2026-12-27", "2027-01-02");
    QTest::newRow("a long pause: the last copies before it stay")
        << days({"2027-03-01", "2026-12-20", "2026-12-19", "2026-12-18", "2026-12-17", "2026-12-16", "2026-12-15",
                 "2026-12-14", "2026-12-13"})
        << days({"2027-03-01", "2026-12-20", "2026-12-19", "2026-12-18", "2026-12-17", "2026-12-16", "2026-12-15",
                 "2026-12-13"});
    QTest::newRow("unsorted, with a date twice")
        << days({"2026-12-18", "2026-12-20", "2026-12-18", "2026-12-19"})
        << days({"2026-12-20", "2026-12-19", "2026-12-18"});
}

void tst_BackupRotation::datesToKeep()
{
    QFETCH(Dates, stored);
    QFETCH(Dates, kept);
    QCOMPARE(backups::datesToKeep(stored), kept);
}

QTEST_APPLESS_MAIN(tst_BackupRotation)
#include "tst_backup_rotation.moc"
