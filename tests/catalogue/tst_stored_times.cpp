// The times the catalogue keeps of its records (deletions, earlier versions,
// imports) are UTC texts written by SQLite; they are read back as UTC under any
// local time zone, also where the clock text falls in the hour the local
// clocks skip or repeat.

#include <sqlite_support.h>

#include <QTest>

#include <sqlite3.h>

namespace sql = catalogue::sql;

class tst_StoredTimes : public QObject {
    Q_OBJECT
private slots:
    void readAsUtc_data();
    void readAsUtc();
    void timeOfNowReadsBack();
};

void tst_StoredTimes::readAsUtc_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<qint64>("msecsSinceEpoch"); // -1: not a time

    QTest::newRow("a winter evening") << "2026-12-20 21:05:09.007" << qint64(1797800709007);
    QTest::newRow("in the hour Helsinki's clocks skip") << "2024-03-31 03:30:00.250" << qint64(1711855800250);
    QTest::newRow("in the hour Helsinki's clocks repeat") << "2024-10-27 03:30:00.000" << qint64(1729999800000);
    QTest::newRow("not a time") << "eilen" << qint64(-1);
}

void tst_StoredTimes::readAsUtc()
{
    QFETCH(QString, stored);
    QFETCH(qint64, msecsSinceEpoch);
    const QDateTime time = sql::utcTimeOf(stored);
    if (msecsSinceEpoch < 0) {
        QVERIFY(!time.isValid());
        return;
    }
    QVERIFY(time.isValid());
    QCOMPARE(time.toMSecsSinceEpoch(), msecsSinceEpoch);
}

void tst_StoredTimes::timeOfNowReadsBack()
{
    sqlite3 *db = nullptr;
    QCOMPARE(sqlite3_open(":memory:", &db), SQLITE_OK);
    sqlite3_stmt *statement = nullptr;
    const QByteArray text = (u"SELECT "_qs + sql::utcTimeSql() + u", "_qs + sql::utcTimeSql(u", '-30 days'"_qs)).toUtf8();
    QCOMPARE(sqlite3_prepare_v2(db, text.constData(), -1, &statement, nullptr), SQLITE_OK);
    const QDateTime before = QDateTime::currentDateTimeUtc();
    QCOMPARE(sqlite3_step(statement), SQLITE_ROW);
    const QDateTime now = sql::utcTimeOf(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, 0))));
    const QDateTime monthAgo =
        sql::utcTimeOf(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, 1))));
    sqlite3_finalize(statement);
    sqlite3_close(db);
    // SQLite's clock and Qt's may differ by the milliseconds between the reads.
    QVERIFY2(qAbs(before.msecsTo(now)) < 5000, qPrintable(now.toString(Qt::ISODateWithMs)));
    QCOMPARE(monthAgo.daysTo(now), qint64(30));
    QCOMPARE(now.toString(QString::fromUtf16(sql::utcTimeFormat)).size(), qsizetype(23));
}

QTEST_GUILESS_MAIN(tst_StoredTimes)
#include "tst_stored_times.moc"
