// Reading the films in parts of their ids on worker threads: the count of a
// search's films, every part counted once however the ids fall into parts
// and threads, no count from a statement that fails, and a count dropped
// midway stopping at once; the groups' values handed over part by part in
// id order, each text once per part.

#include "group_values_scan.h"
#include "passing_count.h"

#include <QTemporaryDir>
#include <QtTest>

#include <sqlite3.h>

using namespace catalogue;
using namespace Qt::StringLiterals;

namespace {

// Rows 1 to 1000, each holding its own number as text.
bool makeNumbers(const QString &path)
{
    sqlite3 *db = nullptr;
    bool ok = sqlite3_open(path.toUtf8().constData(), &db) == SQLITE_OK;
    ok = ok
         && sqlite3_exec(db,
                         "CREATE TABLE t (id INTEGER PRIMARY KEY, v TEXT);"
                         "WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 1000) "
                         "INSERT INTO t SELECT x, x FROM n;",
                         nullptr, nullptr, nullptr)
                == SQLITE_OK;
    sqlite3_close(db);
    return ok;
}

} // namespace

class tst_IdPartsWork : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void everyPartCountedOnce_data();
    void everyPartCountedOnce();
    void failingStatementGivesNoCount();
    void droppedWhileCounting();
    void groupValuesInIdOrder();

private:
    QTemporaryDir dir_;
    QString path_;
};

void tst_IdPartsWork::initTestCase()
{
    path_ = dir_.filePath(u"luvut.db"_s);
    QVERIFY(makeNumbers(path_));
}

void tst_IdPartsWork::everyPartCountedOnce_data()
{
    QTest::addColumn<qint64>("firstId");
    QTest::addColumn<qint64>("lastId");
    QTest::addColumn<int>("threads");
    QTest::addColumn<qint64>("passing"); // the numbers holding a 3
    QTest::newRow("every row, one thread") << qint64(1) << qint64(1000) << 1 << qint64(271);
    QTest::newRow("every row, four threads") << qint64(1) << qint64(1000) << 4 << qint64(271);
    QTest::newRow("fewer ids than parts") << qint64(30) << qint64(39) << 4 << qint64(10);
    QTest::newRow("one id") << qint64(3) << qint64(3) << 2 << qint64(1);
    QTest::newRow("ids past the rows") << qint64(990) << qint64(5000) << 3 << qint64(1);
    QTest::newRow("no ids") << qint64(5) << qint64(4) << 2 << qint64(0);
}

void tst_IdPartsWork::everyPartCountedOnce()
{
    QFETCH(qint64, firstId);
    QFETCH(qint64, lastId);
    QFETCH(int, threads);
    QFETCH(qint64, passing);
    PassingCount::Query query;
    query.path = path_;
    query.countSql = u"SELECT count(*) FROM t WHERE id >= ?1 AND id < ?2 AND instr(v, ?4) > 0"_s;
    query.texts = {{4, u"3"_s}};
    query.firstId = firstId;
    query.lastId = lastId;
    auto count = PassingCount::start(query, threads);
    QTRY_VERIFY_WITH_TIMEOUT(count->count().has_value(), 30000);
    QCOMPARE(*count->count(), passing);
}

void tst_IdPartsWork::failingStatementGivesNoCount()
{
    PassingCount::Query query;
    query.path = path_;
    query.countSql = u"SELECT count(*) FROM ei_taulua WHERE rowid >= ?1 AND rowid < ?2"_s;
    query.firstId = 1;
    query.lastId = 1000;
    auto count = PassingCount::start(query, 2);
    QTest::qWait(200);
    QVERIFY(!count->count());
}

// Each part of this count would run for minutes: dropping it must interrupt them.
void tst_IdPartsWork::droppedWhileCounting()
{
    PassingCount::Query query;
    query.path = path_;
    query.countSql = u"WITH RECURSIVE n(x) AS (SELECT ?1 UNION ALL SELECT x + 1 FROM n WHERE x + 1 < ?2) "
                     "SELECT count(*) FROM n"_s;
    query.firstId = 0;
    query.lastId = qint64(1) << 40;
    auto count = PassingCount::start(query, 3);
    QTest::qWait(50);
    QVERIFY(!count->count());
    count.reset();
}

void tst_IdPartsWork::groupValuesInIdOrder()
{
    GroupValuesScan::Query query;
    query.path = path_;
    // Each row's last digit as its value; no running time for every tenth.
    query.sql = u"SELECT id, id % 10, CASE WHEN id % 10 = 0 THEN NULL ELSE '90 min' END FROM t "
                "WHERE id >= ?1 AND id < ?2 ORDER BY id"_s;
    query.firstId = 1;
    query.lastId = 1000;
    auto scan = GroupValuesScan::start(query, 3);
    QCOMPARE(scan->partCount(), 64);
    qint64 expected = 1;
    for (int index = 0; index < scan->partCount(); ++index) {
        QTRY_VERIFY_WITH_TIMEOUT(scan->part(index) != nullptr, 30000);
        const GroupValuesScan::Part &part = *scan->part(index);
        QVERIFY(part.valueTexts.size() <= 10);
        QVERIFY(part.kestoTexts.size() <= 2);
        for (size_t i = 0; i < part.ids.size(); ++i, ++expected) {
            QCOMPARE(part.ids[i], expected);
            QCOMPARE(part.valueTexts[part.values[i]], QString::number(expected % 10));
            QCOMPARE(part.kestoTexts[part.kestos[i]], expected % 10 == 0 ? QString() : u"90 min"_s);
        }
    }
    QCOMPARE(expected, qint64(1001));
    QVERIFY(!scan->failed());
}

QTEST_GUILESS_MAIN(tst_IdPartsWork)
#include "tst_id_parts_work.moc"
