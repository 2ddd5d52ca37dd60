// The catalogue file's schema version: a file of the earlier version (a copy
// of one the earlier program wrote) and a file another tool made are brought
// up to the newest at their first opening, all in one transaction or not at
// all; a file of a newer version is refused and left as it was.

#include "store_fixture.h"

#include "catalogue_store.h"
#include "film_counter.h"
#include "film_list_source.h"

#include <QFile>
#include <QtTest>

#include <catalogue_statistics.h>

#include <sqlite3.h>

using namespace catalogue;
using Kind = StoreError::Kind;

namespace {

// What this program writes.
constexpr int newestVersion = 13;

QString fixtureFile(const char *name)
{
    return QStringLiteral(SCHEMA_FIXTURES "/") + QString::fromLatin1(name);
}

bool sqlExec(const QString &path, const char *script)
{
    sqlite3 *db = nullptr;
    bool ok = sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                              nullptr) == SQLITE_OK
              && sqlite3_exec(db, script, nullptr, nullptr, nullptr) == SQLITE_OK;
    if (!ok)
        qWarning() << sqlite3_errmsg(db);
    sqlite3_close(db);
    return ok;
}

// The titles in record order (the row id keeps it in either kind of file).
QStringList titles(const QString &path)
{
    return fixture::sqlValue(path, "SELECT group_concat(Elokuva, '|') FROM (SELECT Elokuva FROM VideoTietokanta ORDER BY rowid)")
        .split(u'|');
}

int schemaVersion(const QString &path)
{
    return fixture::sqlValue(path, "PRAGMA user_version").toInt();
}

// A film table as another tool makes it: the eighteen columns, no id, no
// count, no keys, no version.
const char otherToolsFile[] =
    "CREATE TABLE VideoTietokanta (Elokuva, \"Alkuperäinen\", Ohjaaja, \"Näyttelijät1\", \"Näyttelijät2\","
    " \"Näyttelijät3\", \"Näyttelijät4\", Kategoria, Kesto, Kuvanlaatu, Numero, Laskuri, ValmVuosi,"
    " Valmistusmaa, Lainassa, \"Päivämäärä\", Muuta, sp);"
    "INSERT INTO VideoTietokanta (Elokuva, Kategoria) VALUES ('A', 'Kauhu'), ('B', 'Äly'), ('C', 'äly');";

} // namespace

class tst_SchemaUpgrade : public QObject {
    Q_OBJECT
private slots:
    void newCatalogueIsNewest();
    void earlierFilesAreUpgraded_data();
    void earlierFilesAreUpgraded();
    void failedUpgradeLeavesFile_data();
    void failedUpgradeLeavesFile();
    void newerFileIsRefused();
    void upgradeKeepsCountAndKeys_data();
    void upgradeKeepsCountAndKeys();
    void listTablesOfOtherTextsAreRemade_data();
    void listTablesOfOtherTextsAreRemade();
};

void tst_SchemaUpgrade::newCatalogueIsNewest()
{
    QTemporaryDir dir;
    const QString path = fixture::cataloguePath(dir);
    QVERIFY(fixture::makeCatalogue(path, {QStringLiteral("Uusi")}));
    QCOMPARE(schemaVersion(path), newestVersion);
}

void tst_SchemaUpgrade::earlierFilesAreUpgraded_data()
{
    QTest::addColumn<QString>("source"); // a fixture file, or empty for the other tool's file
    QTest::addColumn<QStringList>("titles");
    QTest::addColumn<QString>("category"); // searched for; the first film that has it
    QTest::addColumn<QString>("found");
    QTest::addColumn<QString>("filter"); // for the film list
    QTest::addColumn<QStringList>("filtered");

    QTest::newRow("written by the earlier version")
        << fixtureFile("versio-1.mdb")
        << QStringList{QStringLiteral("Tuntematon sotilas"), QStringLiteral("Ääni ja vimma"),
                       QStringLiteral("Åsa-Nisse"), QStringLiteral("Zorro"), QStringLiteral("Örkkien yö")}
        << QStringLiteral("KAUHU") << QStringLiteral("Örkkien yö") << QStringLiteral("VIMMA")
        << QStringList{QStringLiteral("Ääni ja vimma")};
    QTest::newRow("written by the version that kept deleted films")
        << fixtureFile("versio-3.mdb") << QStringList{QStringLiteral("Tuntematon sotilas"), QStringLiteral("Åsa-Nisse")}
        << QStringLiteral("komedia") << QStringLiteral("Åsa-Nisse") << QStringLiteral("sotilas")
        << QStringList{QStringLiteral("Tuntematon sotilas")};
    QTest::newRow("made by another tool")
        << QString() << QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}
        << QStringLiteral("ÄLY") << QStringLiteral("B") << QStringLiteral("äly")
        << QStringList{QStringLiteral("B"), QStringLiteral("C")};
}

void tst_SchemaUpgrade::earlierFilesAreUpgraded()
{
    QFETCH(QString, source);
    QFETCH(QStringList, titles);
    QFETCH(QString, category);
    QFETCH(QString, found);
    QFETCH(QString, filter);
    QFETCH(QStringList, filtered);

    QTemporaryDir dir;
    const QString path = fixture::cataloguePath(dir);
    if (source.isEmpty())
        QVERIFY(sqlExec(path, otherToolsFile));
    else
        QVERIFY(QFile::copy(source, path));
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);

    auto store = fixture::open(path);
    QVERIFY(store);
    QCOMPARE(schemaVersion(path), newestVersion);
    QCOMPARE(::titles(path), titles);
    QCOMPARE(fixture::countOnDisk(path), titles.size());
    // The statistics' tallies are made for the films the file held.
    {
        auto statistics = StatisticsSource::open(path);
        QVERIFY(statistics);
        auto figures = statistics.value()->read();
        QVERIFY(figures);
        QCOMPARE(figures.value().films, qint64(titles.size()));
        qint64 categorised = 0;
        for (const StatisticGroup &group : figures.value().groups(Statistic::Category))
            categorised += group.films;
        QCOMPARE(categorised, qint64(titles.size()));
    }
    QVERIFY(store->findNext(u"kategoria", category));
    QVERIFY(!store->noMatch());
    QCOMPARE(store->shown().shown(Field::Elokuva), found);

    // The list's index holds the films that were there before.
    auto list = FilmListSource::open(path);
    QVERIFY(list);
    QVERIFY(list.value()->start({}, filter));
    std::vector<qint64> ids;
    QVERIFY(list.value()->findMore(ids, 1000).value());
    QStringList listed;
    for (qint64 id : ids)
        listed << list.value()->film(id).value()->shown(Field::Elokuva);
    QCOMPARE(listed, filtered);
    list.value().reset();

    // The upgraded file keeps its films up to date as a new one does.
    QVERIFY(fixture::storeFilms(*store, {QStringLiteral("Lisätty")}));
    QCOMPARE(fixture::countOnDisk(path), titles.size() + 1);
    QVERIFY(store->close());

    // A second opening finds nothing to upgrade and writes nothing.
    const QByteArray upgraded = fixture::fileBytes(path);
    QVERIFY(fixture::open(path));
    QCOMPARE(fixture::fileBytes(path), upgraded);
}

void tst_SchemaUpgrade::failedUpgradeLeavesFile_data()
{
    QTest::addColumn<QString>("source"); // a fixture file, or empty for the other tool's file
    QTest::addColumn<QByteArray>("blocker");
    QTest::addColumn<int>("version");

    // The upgrade meets, half-way, an object it cannot replace.
    QTest::newRow("other tool's file, a view where the count goes")
        << QString() << QByteArray("CREATE VIEW filmikortisto_count AS SELECT 1 AS films;") << 0;
    QTest::newRow("other tool's file, a table where a search key index goes")
        << QString() << QByteArray("CREATE TABLE filmikortisto_keys_11 (x);") << 0;
    QTest::newRow("earlier version, a view where the list's index goes")
        << fixtureFile("versio-1.mdb") << QByteArray("CREATE VIEW filmikortisto_filter AS SELECT 1 AS x;") << 1;
}

void tst_SchemaUpgrade::failedUpgradeLeavesFile()
{
    QFETCH(QString, source);
    QFETCH(QByteArray, blocker);
    QFETCH(int, version);
    QTemporaryDir dir;
    const QString path = fixture::cataloguePath(dir);
    if (source.isEmpty()) {
        QVERIFY(sqlExec(path, (QByteArray(otherToolsFile) + blocker).constData()));
    } else {
        QVERIFY(QFile::copy(source, path));
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        QVERIFY(sqlExec(path, blocker.constData()));
    }
    const QByteArray before = fixture::fileBytes(path);

    auto opened = CatalogueStore::open(path);
    QVERIFY(!opened);
    QVERIFY(describe(opened.error()).contains(QStringLiteral("videotietokanta.mdb")));
    QCOMPARE(fixture::fileBytes(path), before);
    QCOMPARE(schemaVersion(path), version);
    QVERIFY(!QFile::exists(path + QStringLiteral("-journal")));
}

void tst_SchemaUpgrade::newerFileIsRefused()
{
    QTemporaryDir dir;
    const QString path = fixture::cataloguePath(dir);
    QVERIFY(fixture::makeCatalogue(path, {QStringLiteral("Tulevaisuus")}));
    // This program's version is the one it gives a new file.
    const int ours = schemaVersion(path);
    QVERIFY(ours > 0 && ours < 99);
    QVERIFY(sqlExec(path, "PRAGMA user_version = 99"));
    const QByteArray before = fixture::fileBytes(path);

    auto opened = CatalogueStore::open(path);
    QVERIFY(!opened);
    QCOMPARE(opened.error().kind, Kind::TooNew);
    // The file's version first, then the program's.
    QCOMPARE(describe(opened.error()),
             QStringLiteral("Kortistoa %1 ei voi avata.\rTiedosto on tehty Filmikortiston uudemmalla versiolla, "
                            "eikä tämä versio osaa käsitellä sitä. Tiedostoa ei muutettu. Käytä uudempaa versiota.\r"
                            "Tiedoston versio on 99, tämän ohjelman %2.")
                 .arg(path, QString::number(ours)));

    auto counter = FilmCounter::open(path, QStringLiteral("VideoTietokanta"));
    QVERIFY(!counter);
    QCOMPARE(counter.error().kind, Kind::TooNew);
    QCOMPARE(fixture::fileBytes(path), before);
}

// An upgrade makes only what the file lacks: the count and the search keys
// an earlier version kept up to date stay as they are (a mark of the test's
// own on each, an index that goes with its table, survives), unless a
// trigger that keeps them is missing, when a write may have left them behind.
void tst_SchemaUpgrade::upgradeKeepsCountAndKeys_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QByteArray>("change"); // by another tool, before the upgrade
    QTest::addColumn<bool>("kept");
    QTest::addColumn<int>("films");

    QTest::newRow("the earlier version's file") << fixtureFile("versio-1.mdb") << QByteArray() << true << 5;
    QTest::newRow("the file of the version that kept deleted films")
        << fixtureFile("versio-3.mdb") << QByteArray() << true << 2;
    QTest::newRow("a film added without the count's trigger")
        << fixtureFile("versio-1.mdb")
        << QByteArray("DROP TRIGGER filmikortisto_insert; INSERT INTO VideoTietokanta (Elokuva) VALUES ('Ohi');") << false
        << 6;
}

void tst_SchemaUpgrade::upgradeKeepsCountAndKeys()
{
    QFETCH(QString, source);
    QFETCH(QByteArray, change);
    QFETCH(bool, kept);
    QFETCH(int, films);

    QTemporaryDir dir;
    const QString path = fixture::cataloguePath(dir);
    QVERIFY(QFile::copy(source, path));
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    QVERIFY(sqlExec(path, "CREATE INDEX testin_laskuri ON filmikortisto_count (films);"
                          "CREATE INDEX testin_avaimet ON filmikortisto_keys (Elokuva);"));
    if (!change.isEmpty())
        QVERIFY(sqlExec(path, change.constData()));

    auto store = fixture::open(path);
    QVERIFY(store);
    QCOMPARE(schemaVersion(path), newestVersion);
    const QString marks = kept ? QStringLiteral("2") : QStringLiteral("0");
    QCOMPARE(fixture::sqlValue(path, "SELECT count(*) FROM sqlite_schema WHERE name LIKE 'testin\\_%' ESCAPE '\\'"), marks);
    QCOMPARE(fixture::countOnDisk(path), films);
    QCOMPARE(fixture::sqlValue(path, "SELECT count(*) FROM filmikortisto_keys"), QString::number(films));
    QCOMPARE(fixture::sqlValue(path, "SELECT count(*) FROM filmikortisto_order"), QString::number(films));

    // The triggers are today's: a film stored now is counted, keyed and listed.
    QVERIFY(fixture::storeFilms(*store, {QStringLiteral("Lisätty")}));
    QVERIFY(store->close());
    QCOMPARE(fixture::countOnDisk(path), films + 1);
    QCOMPARE(fixture::sqlValue(path, "SELECT count(*) FROM filmikortisto_keys WHERE Elokuva = 'lisätty'"), QStringLiteral("1"));
    QCOMPARE(fixture::sqlValue(path, "SELECT count(*) FROM filmikortisto_order"), QString::number(films + 1));
}

// The sort keys and filter texts were made by another Unicode or collation
// version (the system was upgraded), or by an earlier version of the program
// whose texts differ: the triggers could no longer find the old rows by
// them, so the list's tables are made anew at the next opening. Until then a
// reader that may not write reads the films themselves.
void tst_SchemaUpgrade::listTablesOfOtherTextsAreRemade_data()
{
    QTest::addColumn<QByteArray>("change");
    QTest::newRow("another collation") << QByteArray("UPDATE filmikortisto_list_made SET texts = 'unicode 1, collation 0';");
    QTest::newRow("an earlier version's texts") << QByteArray("PRAGMA user_version = 3;");
}

void tst_SchemaUpgrade::listTablesOfOtherTextsAreRemade()
{
    QFETCH(QByteArray, change);
    QTemporaryDir dir;
    const QString path = fixture::cataloguePath(dir);
    QVERIFY(fixture::makeCatalogue(path, {QStringLiteral("Yksi"), QStringLiteral("Kaksi")}));
    // What the old tables hold is not what this program makes.
    QVERIFY(sqlExec(path, (change + "DELETE FROM filmikortisto_sort_0;"
                                    "INSERT INTO filmikortisto_filter (filmikortisto_filter) VALUES ('delete-all');")
                              .constData()));

    {
        auto reader = FilmListSource::open(path);
        QVERIFY(reader);
        QVERIFY(reader.value()->start({0, false}, QStringLiteral("kak")));
        std::vector<qint64> ids;
        QVERIFY(reader.value()->findMore(ids, 1000).value());
        QCOMPARE(ids.size(), size_t(1));
    }

    QVERIFY(fixture::open(path));
    QCOMPARE(fixture::sqlValue(path, "SELECT texts FROM filmikortisto_list_made")
                 == QStringLiteral("unicode 1, collation 0"),
             false);
    QCOMPARE(fixture::sqlValue(path, "SELECT count(*) FROM filmikortisto_sort_0"), QStringLiteral("2"));
    QCOMPARE(fixture::sqlValue(path, "SELECT count(*) FROM filmikortisto_filter WHERE filmikortisto_filter MATCH 'kak'"),
             QStringLiteral("1"));
    QCOMPARE(schemaVersion(path), newestVersion);
}

QTEST_GUILESS_MAIN(tst_SchemaUpgrade)
#include "tst_schema_upgrade.moc"
