// Every stored change of a film keeps the values it replaced, in the same
// transaction and whoever writes: through the store, or plain SQL as another
// program writes. A restored version becomes the film's values field by
// field and is itself kept as a version. The rotation keeps the last 20 of
// each film and everything younger than 90 days. A film deleted and
// restored takes its versions along; purged, it takes them with it.

#include "store_fixture.h"
#include "sqlite_support.h"

#include "catalogue_schema.h"
#include "deleted_films.h"
#include "film_versions.h"

#include <QtTest>

#include <sqlite3.h>

#include <algorithm>
#include <functional>

using namespace catalogue;

namespace {

// A second connection to the catalogue file, beside the store's own, for SQL written as another
// program would write it. `connection` owns the handle and `db` only borrows it for the raw
// sqlite3 calls, so `db` must not be closed or used after this object is gone.
struct Connection {
    explicit Connection(const QString &path)
    {
        if (auto opened = sql::Connection::open(path, SQLITE_OPEN_READWRITE))
            connection = std::move(opened.value());
        db = connection.handle();
        // Registered before any statement runs, since SQL functions belong to one connection and
        // not to the file: each new connection has to get them again.
        registerFunctions(db);
    }
    // Runs one or more statements separated by semicolons. It stops at the first that fails; those
    // before it stay in effect unless the script or its caller opened a transaction.
    bool exec(const QByteArray &script)
    {
        const bool ok = sqlite3_exec(db, script.constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
        if (!ok)
            qWarning() << sqlite3_errmsg(db);
        return ok;
    }
    // Reads the first column of the first row. A statement that fails or finds no row gives -1, so
    // it cannot pass for an expected count of 0. A NULL reads as 0, which is also what min() or
    // max() over an empty table gives.
    qint64 number(const QByteArray &query)
    {
        sqlite3_stmt *statement = nullptr;
        sqlite3_prepare_v2(db, query.constData(), -1, &statement, nullptr);
        qint64 value = -1;
        if (statement && sqlite3_step(statement) == SQLITE_ROW)
            value = sqlite3_column_int64(statement, 0);
        sqlite3_finalize(statement);
        return value;
    }
    sql::Connection connection;
    sqlite3 *db = nullptr;
};

// Opens a connection of its own for each call, so it sees what has been committed to the file and
// not what a store or another connection holds unfinished. A failed read is logged and also comes
// back as an empty list.
QList<FilmVersion> versionsOf(const QString &path, qint64 film)
{
    Connection file(path);
    auto read = filmVersions(file.connection, film);
    if (!read) {
        qWarning() << describe(read.error());
        return {};
    }
    return read.value();
}

std::optional<FilmRecord> filmOnDisk(const QString &path, qint64 film)
{
    Connection file(path);
    auto read = storedFilm(file.connection, film);
    // A failed read and a film that is not there both give nullopt; the comparison with a whole
    // record in the caller fails on either.
    return read ? read.value() : std::nullopt;
}

// A film of many values, some null, some empty.
FilmRecord sampleFilm()
{
    FilmRecord film;
    film.text(Field::Elokuva) = QStringLiteral("Tuntematon sotilas");
    film.text(Field::Ohjaaja) = QStringLiteral("Edvin Laine");
    film.text(Field::Nayttelijat1) = QStringLiteral("Kosti Klemelä");
    film.text(Field::Numero) = QStringLiteral("12");
    // A line break within the value, so that the comparison after a restore covers it too.
    film.text(Field::Muuta) = QStringLiteral("Kaksi riviä\r\ntoinen");
    film.text(Field::Kategoria) = QString(""); // empty, not null
    film.sp = 1;
    return film;
}

// Types the values into the store's current film and stores them.
bool storeValues(CatalogueStore &store, const FilmRecord &values)
{
    // Sp is no text and is left out of the loop; it goes through its own setter below. The texts
    // pass as shown text, which is why the test writes its empty Kategoria with plain SQL instead.
    for (const ColumnInfo &column : columns) {
        if (column.field != Field::Sp)
            store.setShownText(column.field, values.shown(column.field));
    }
    store.setShownSpeed(values.sp);
    const Status stored = store.update();
    if (!stored)
        qWarning() << describe(stored.error());
    return stored.ok();
}

// Versions' times set back by the given ages, oldest version first.
bool ageVersions(const QString &path, const QList<int> &agesInDays)
{
    // Counts on the version ids being consecutive from the smallest one: the first age goes to the
    // lowest id, the next to the id after it, whichever film the version belongs to. An id that
    // matches no row is not noticed here, as such an UPDATE succeeds.
    Connection file(path);
    const QDateTime now = QDateTime::currentDateTimeUtc();
    qint64 version = file.number("SELECT min(filmikortisto_version_id) FROM filmikortisto_versions");
    if (!file.exec("BEGIN"))
        return false;
    for (int days : agesInDays) {
        // UTC text with milliseconds, written straight into the time column of the versions table.
        const QByteArray time = now.addDays(-days).toString(u"yyyy-MM-dd HH:mm:ss.zzz").toUtf8();
        if (!file.exec("UPDATE filmikortisto_versions SET filmikortisto_replaced_at = '" + time
                       + "' WHERE filmikortisto_version_id = " + QByteArray::number(version++)))
            return false;
    }
    return file.exec("COMMIT");
}

} // namespace

class tst_FilmVersions : public QObject {
    Q_OBJECT
private slots:
    void threeEditsThenTheFirstRestored();
    void aWriteOfTheSameValuesKeepsNothing();
    void anotherProgramsWriteIsKeptToo();
    void importedColumnsAreKeptAndRestored();
    void restoreRefused_data();
    void restoreRefused();
    void rotation_data();
    void rotation();
    void nothingToPruneWritesNothing();
    void deletedAndRestoredFilmKeepsItsVersions();
    void purgedFilmTakesItsVersions();
};

void tst_FilmVersions::threeEditsThenTheFirstRestored()
{
    QTemporaryDir dir;
    const QString path = fixture::cataloguePath(dir);
    auto store = fixture::open(path);
    QVERIFY(store);
    QVERIFY(store->addNew());
    QVERIFY(storeValues(*store, sampleFilm()));
    const qint64 film = store->position();
    // Storing a new film for the first time replaces no values, so it leaves no version.
    QVERIFY(versionsOf(path, film).isEmpty());
    // An empty text beside the nulls, which the window cannot type.
    {
        Connection file(path);
        // This write goes past the store and makes the first version, the one with the film as it
        // was before Kategoria became empty.
        QVERIFY(file.exec("UPDATE VideoTietokanta SET Kategoria = ''"));
    }
    // The store still holds the values from before the outside write. Without reading them again,
    // `first` would lack the empty Kategoria.
    QVERIFY(store->rereadCurrent());
    const FilmRecord first = store->loaded();
    QCOMPARE(first.text(Field::Kategoria), std::optional<QString>(QString("")));
    QCOMPARE(first.text(Field::Alkuperainen), std::optional<QString>());

    FilmRecord second = first;
    second.text(Field::Elokuva) = QStringLiteral("Tuntematon sotilas (1955)");
    FilmRecord third = second;
    third.text(Field::Lainassa) = QStringLiteral("Matti");
    // Two fields change in one edit, which must still give one version.
    third.sp = 0;
    FilmRecord fourth = third;
    fourth.text(Field::Muuta) = QStringLiteral("yksi rivi");
    for (const FilmRecord &edit : {second, third, fourth})
        QVERIFY(storeValues(*store, edit));

    // Newest first: each version holds the values its edit replaced.
    QList<FilmVersion> versions = versionsOf(path, film);
    // One version from the plain UPDATE and one from each of the three edits. The values of
    // `fourth` are in none of them, as they are the film's current ones.
    QCOMPARE(versions.size(), 4);
    QCOMPARE(versions[0].record, third);
    QCOMPARE(versions[1].record, second);
    QCOMPARE(versions[2].record, first);
    for (const FilmVersion &version : versions) {
        QCOMPARE(version.filmId, film);
        // Allows a minute between the write and this check; a time kept in local time instead of
        // UTC would miss by hours in most time zones.
        QVERIFY(qAbs(version.replacedAt.secsTo(QDateTime::currentDateTimeUtc())) < 60);
    }
    QCOMPARE(changedFields(first, second), (std::vector<Field>{Field::Elokuva}));
    QCOMPARE(changedFields(second, third), (std::vector<Field>{Field::Lainassa, Field::Sp}));

    {
        Connection file(path);
        // versions[2] holds `first`, the values before the first of the three edits.
        auto restored = restoreFilmVersion(file.connection, versions[2].id);
        QVERIFY2(restored, restored ? "" : qPrintable(describe(restored.error())));
        QVERIFY(restored.value().changed);
        QCOMPARE(restored.value().version.record, first);
    }
    // Field by field, the empty text empty and the null null again.
    QCOMPARE(filmOnDisk(path, film), std::optional<FilmRecord>(first));
    // The restore adds a version at the head of the list, so each earlier one moves down a place:
    // `first` was at index 2 and is at index 3 from here on.
    versions = versionsOf(path, film);
    QCOMPARE(versions.size(), 5);
    // The values the restore replaced are kept like those of any other edit, so a restore can
    // itself be undone.
    QCOMPARE(versions[0].record, fourth);
    // The search keys followed the restore.
    Connection file(path);
    // The key is the lower case title without "(1955)", so a match shows it was made anew from the
    // restored title.
    QCOMPARE(file.number("SELECT count(*) FROM filmikortisto_keys WHERE Elokuva = 'tuntematon sotilas'"), 1);
    QVERIFY(store->rereadCurrent());
    QCOMPARE(store->loaded(), first);

    // Restoring the version the film already equals changes nothing.
    auto again = restoreFilmVersion(file.connection, versions[3].id);
    QVERIFY(again);
    QVERIFY(!again.value().changed);
    // Still five: a restore without a change adds no version.
    QCOMPARE(versionsOf(path, film).size(), 5);
}

void tst_FilmVersions::aWriteOfTheSameValuesKeepsNothing()
{
    QTemporaryDir dir;
    const QString path = fixture::cataloguePath(dir);
    QVERIFY(fixture::makeCatalogue(path, {QStringLiteral("Alku")}));
    Connection file(path);
    // The UPDATE touches the row but leaves each value as it was, so being written is not enough
    // to make a version.
    QVERIFY(file.exec("UPDATE VideoTietokanta SET Elokuva = Elokuva, Ohjaaja = Ohjaaja"));
    QCOMPARE(file.number("SELECT count(*) FROM filmikortisto_versions"), 0);
    // A null made an empty text is a change of the stored value.
    QVERIFY(file.exec("UPDATE VideoTietokanta SET Ohjaaja = ''"));
    QCOMPARE(file.number("SELECT count(*) FROM filmikortisto_versions"), 1);
    // The version holds the NULL that was replaced, not an empty text.
    QCOMPARE(file.number("SELECT Ohjaaja IS NULL FROM filmikortisto_versions"), 1);
}

void tst_FilmVersions::anotherProgramsWriteIsKeptToo()
{
    QTemporaryDir dir;
    const QString path = fixture::cataloguePath(dir);
    QVERIFY(fixture::makeCatalogue(path, {QStringLiteral("Alku"), QStringLiteral("Loppu")}));
    {
        Connection file(path);
        // Without a WHERE this changes both rows in one statement, and each film must get a
        // version with its own old title.
        QVERIFY(file.exec("UPDATE VideoTietokanta SET Elokuva = 'Muutettu', sp = 1"));
    }
    // Both films, in one statement.
    const QList<FilmVersion> one = versionsOf(path, 1);
    const QList<FilmVersion> two = versionsOf(path, 2);
    QCOMPARE(one.size(), 1);
    QCOMPARE(two.size(), 1);
    QCOMPARE(one[0].record.shown(Field::Elokuva), QStringLiteral("Alku"));
    QCOMPARE(two[0].record.shown(Field::Elokuva), QStringLiteral("Loppu"));
    Connection file(path);
    auto latest = latestVersions(file.connection, 1);
    QVERIFY(latest);
    QCOMPARE(latest.value().size(), 1);
    // The limit counts versions over all films together. There are two, one for each film, and a
    // limit of 1 gives only the newer, that of film 2.
    QCOMPARE(latest.value()[0].id, two[0].id);
}

void tst_FilmVersions::importedColumnsAreKeptAndRestored()
{
    QTemporaryDir dir;
    const QString path = fixture::cataloguePath(dir);
    QVERIFY(fixture::makeCatalogue(path, {QStringLiteral("Alku")}));
    Connection file(path);
    // As an import adds a column of its own: the table follows it.
    QVERIFY(file.exec("ALTER TABLE VideoTietokanta ADD COLUMN \"Hankittu\" TEXT;"
                      "UPDATE VideoTietokanta SET \"Hankittu\" = '1998';"));
    auto layout = readLayout(file.connection);
    QVERIFY(layout);
    // The layout is read after the ALTER TABLE, so it includes Hankittu; passing it on here makes
    // the versions carry that column from the next write onwards.
    QVERIFY(keepFilmVersions(file.connection, layout.value()));
    QVERIFY(file.exec("UPDATE VideoTietokanta SET \"Hankittu\" = '2001', Elokuva = 'Uusi'"));
    QCOMPARE(file.number("SELECT count(*) FROM filmikortisto_versions WHERE \"Hankittu\" = '1998'"), 1);
    auto restored = restoreFilmVersion(file.connection,
                                       file.number("SELECT max(filmikortisto_version_id) FROM filmikortisto_versions"));
    QVERIFY(restored);
    // Both columns have to come back from the same version, the imported one and the built-in one.
    QCOMPARE(file.number("SELECT count(*) FROM VideoTietokanta WHERE \"Hankittu\" = '1998' AND Elokuva = 'Alku'"), 1);
}

void tst_FilmVersions::restoreRefused_data()
{
    // `meanwhile` is SQL run after the film's one version is made and before the restore;
    // `version` is the id asked for and `detail` the exact message expected.
    QTest::addColumn<QByteArray>("meanwhile");
    QTest::addColumn<qint64>("version");
    QTest::addColumn<QString>("detail");
    QTest::newRow("unknown version") << QByteArray() << qint64(99)
                                     << QStringLiteral("Kortistossa ei ole aiempaa versiota 99 (katso komento versiot).");
    // Version 1 is made by the test's UPDATE before this DELETE runs, so the version is found and
    // the refusal is about its film.
    QTest::newRow("film deleted since")
        << QByteArray("DELETE FROM VideoTietokanta") << qint64(1)
        << QStringLiteral("Elokuvaa 1 ei enää ole kortistossa. Jos se on poistettu, palauta se ensin poistetuista elokuvista.");
}

void tst_FilmVersions::restoreRefused()
{
    QFETCH(QByteArray, meanwhile);
    QFETCH(qint64, version);
    QFETCH(QString, detail);
    QTemporaryDir dir;
    const QString path = fixture::cataloguePath(dir);
    QVERIFY(fixture::makeCatalogue(path, {QStringLiteral("Alku")}));
    Connection file(path);
    // The UPDATE makes version 1 in every row of the data; an empty `meanwhile` adds nothing to
    // the script.
    QVERIFY(file.exec("UPDATE VideoTietokanta SET Elokuva = 'Uusi';" + meanwhile));
    // Taken after the setup has been written, so that any difference below comes from the refused
    // restore.
    const QByteArray before = fixture::fileBytes(path);
    auto restored = restoreFilmVersion(file.connection, version);
    QVERIFY(!restored);
    QCOMPARE(restored.error().detail, detail);
    QCOMPARE(fixture::fileBytes(path), before);
}

void tst_FilmVersions::rotation_data()
{
    // One film's versions, oldest first, each by its age in days; which
    // stay after the rotation, as places in that list.
    QTest::addColumn<QList<int>>("ages");
    QTest::addColumn<QList<int>>("kept");
    // Both ends are included: places(5, 24) is 20 places.
    auto places = [](int from, int to) {
        QList<int> list;
        for (int i = from; i <= to; ++i)
            list << i;
        return list;
    };
    QTest::newRow("5 old: fewer than 20, all stay") << QList<int>(5, 400) << places(0, 4);
    QTest::newRow("20 old: all stay") << QList<int>(20, 400) << places(0, 19);
    // 25 versions less the last 20 leaves places 0 to 4 to be removed.
    QTest::newRow("25 old: the last 20 stay") << QList<int>(25, 400) << places(5, 24);
    QTest::newRow("25 young: all stay") << QList<int>(25, 10) << places(0, 24);
    // This row and the next stand a day on either side of the 90-day limit, far enough that the
    // running time of the test cannot tip them over.
    QTest::newRow("25 at 89 days: all stay") << QList<int>(25, 89) << places(0, 24);
    QTest::newRow("25 at 91 days: the last 20") << QList<int>(25, 91) << places(5, 24);
    // The last 20 of the 30 are places 10 to 29, exactly the young ones, so neither rule holds on
    // to the 10 old.
    QTest::newRow("10 old then 20 young: the young") << QList<int>(10, 300) + QList<int>(20, 5) << places(10, 29);
    // The last 20 of 25 are places 5 to 24: the 15 young and the 5 newest of the old.
    QTest::newRow("10 old then 15 young: 5 old stay to make 20")
        << QList<int>(10, 300) + QList<int>(15, 5) << places(5, 24);
    // The last 20 go by the order the versions were made, not by their times. Here they are places
    // 13 to 32, which saves the three with old times at 30 to 32, while places 0 to 12 stay for
    // being young. Ranked by time, those three would come last of the 33 and be removed.
    QTest::newRow("30 young then the 3 newest with old times: all stay")
        << QList<int>(30, 1) + QList<int>(3, 200) << places(0, 32);
}

void tst_FilmVersions::rotation()
{
    QFETCH(QList<int>, ages);
    QFETCH(QList<int>, kept);
    QTemporaryDir dir;
    const QString path = fixture::cataloguePath(dir);
    QVERIFY(fixture::makeCatalogue(path, {QStringLiteral("Yksi"), QStringLiteral("Toinen")}));
    {
        Connection file(path);
        // A single transaction saves a commit for each of the many writes. The number in the text
        // makes every write a real change, so each gives one version.
        QVERIFY(file.exec("BEGIN"));
        for (int i = 0; i < ages.size(); ++i)
            QVERIFY(file.exec("UPDATE VideoTietokanta SET Muuta = 'muutos " + QByteArray::number(i)
                              + "' WHERE filmikortisto_id = 1"));
        // The other film's 25 old versions follow the rule on their own.
        for (int i = 0; i < 25; ++i)
            QVERIFY(file.exec("UPDATE VideoTietokanta SET Muuta = 'toinen " + QByteArray::number(i)
                              + "' WHERE filmikortisto_id = 2"));
        QVERIFY(file.exec("COMMIT"));
    }
    // The versions of film 1 were made first and so have the lower ids: `ages` falls on them and
    // the 25 times of 500 days on film 2.
    QVERIFY(ageVersions(path, ages + QList<int>(25, 500)));
    QList<qint64> expected;
    const QList<FilmVersion> before = versionsOf(path, 1);
    QCOMPARE(before.size(), ages.size());
    // `kept` counts from the oldest but versionsOf gives the newest first, so the place is turned
    // round: of 25 versions, place 0 is before[24] and place 24 is before[0].
    for (int place : kept)
        expected << before[before.size() - 1 - place].id;
    // Sorted the same way as `left` below, so the comparison is about which versions stay and not
    // about their order.
    std::sort(expected.begin(), expected.end(), std::greater<>());
    QCOMPARE(expected.size(), kept.size());

    Connection file(path);
    auto pruned = pruneFilmVersions(file.connection, QDateTime::currentDateTimeUtc());
    QVERIFY(pruned);
    // The 5 are film 2's, 25 less the 20 that stay. With 25 old versions for film 1 as well, that
    // is 25 - 20 + 5 = 10.
    QCOMPARE(pruned.value(), qint64(ages.size() - kept.size() + 5));
    QList<qint64> left;
    for (const FilmVersion &version : versionsOf(path, 1))
        left << version.id;
    std::sort(left.begin(), left.end(), std::greater<>());
    QCOMPARE(left, expected);
    QCOMPARE(versionsOf(path, 2).size(), keptVersionsPerFilm);
}

void tst_FilmVersions::nothingToPruneWritesNothing()
{
    QTemporaryDir dir;
    const QString path = fixture::cataloguePath(dir);
    QVERIFY(fixture::makeCatalogue(path, {QStringLiteral("Yksi")}));
    {
        Connection file(path);
        // 30 versions are more than the 20 kept by count, but all were made just now, so their age
        // alone keeps them.
        for (int i = 0; i < 30; ++i)
            QVERIFY(file.exec("UPDATE VideoTietokanta SET Muuta = 'muutos " + QByteArray::number(i) + "'"));
    }
    const QByteArray before = fixture::fileBytes(path);
    // The time is compared besides the bytes, as a write that puts back the same content would
    // show only here.
    const QDateTime modified = QFileInfo(path).lastModified();
    Connection file(path);
    auto pruned = pruneFilmVersions(file.connection, QDateTime::currentDateTimeUtc());
    QVERIFY(pruned);
    QCOMPARE(pruned.value(), qint64(0));
    QCOMPARE(fixture::fileBytes(path), before);
    QCOMPARE(QFileInfo(path).lastModified(), modified);
}

void tst_FilmVersions::deletedAndRestoredFilmKeepsItsVersions()
{
    QTemporaryDir dir;
    const QString path = fixture::cataloguePath(dir);
    QVERIFY(fixture::makeCatalogue(path, {QStringLiteral("Alku"), QStringLiteral("Loppu")}));
    Connection file(path);
    // Two versions result, with the titles Alku and Alku 2; Alku 3 is the title the film has when
    // it is deleted.
    QVERIFY(file.exec("UPDATE VideoTietokanta SET Elokuva = 'Alku 2' WHERE filmikortisto_id = 1;"
                      "UPDATE VideoTietokanta SET Elokuva = 'Alku 3' WHERE filmikortisto_id = 1;"
                      "DELETE FROM VideoTietokanta WHERE filmikortisto_id = 1;"));
    auto deleted = deletedFilms(file.connection);
    QVERIFY(deleted);
    QCOMPARE(deleted.value().size(), 1);
    QCOMPARE(deleted.value()[0].filmId, qint64(1));
    auto restored = restoreDeletedFilms(file.connection, {deleted.value()[0].id});
    QVERIFY(restored);
    const qint64 newId = file.number("SELECT filmikortisto_id FROM VideoTietokanta WHERE Elokuva = 'Alku 3'");
    // Ids 1 and 2 were given out, so the restored film gets 3 and not its old id back.
    QCOMPARE(newId, qint64(3));
    // The versions have moved to the new id, leaving none behind under the old one.
    QVERIFY(versionsOf(path, 1).isEmpty());
    const QList<FilmVersion> versions = versionsOf(path, newId);
    QCOMPARE(versions.size(), 2);
    QCOMPARE(versions[1].record.shown(Field::Elokuva), QStringLiteral("Alku"));
    // And a version of it can be restored under its new id.
    QVERIFY(restoreFilmVersion(file.connection, versions[1].id));
    // The restore changed the film under id 3, though the version was made while the film had id
    // 1.
    QCOMPARE(file.number("SELECT count(*) FROM VideoTietokanta WHERE Elokuva = 'Alku' AND filmikortisto_id = 3"), 1);
}

void tst_FilmVersions::purgedFilmTakesItsVersions()
{
    QTemporaryDir dir;
    const QString path = fixture::cataloguePath(dir);
    QVERIFY(fixture::makeCatalogue(path, {QStringLiteral("Alku"), QStringLiteral("Jää")}));
    {
        Connection file(path);
        // Each film gets two versions, one with the NULL and one with the borrower's name. After
        // the second UPDATE the name is only in the versions, no longer in the films.
        QVERIFY(file.exec("UPDATE VideoTietokanta SET Lainassa = 'Salainen Lainaaja';"
                          "UPDATE VideoTietokanta SET Lainassa = NULL;"
                          "DELETE FROM VideoTietokanta WHERE filmikortisto_id = 1;"));
        auto deleted = deletedFilms(file.connection);
        QVERIFY(deleted);
        auto purged = purgeDeletedFilms(file.connection, QList<qint64>{deleted.value()[0].id});
        QVERIFY(purged);
        QCOMPARE(purged.value(), qint64(1));
        // The film that stays keeps its own.
        QCOMPARE(file.number("SELECT count(*) FROM filmikortisto_versions"), 2);
        // Lainassa is NULL already, so the UPDATE adds no version; the DELETE then removes the
        // last film.
        QVERIFY(file.exec("UPDATE VideoTietokanta SET Lainassa = NULL;"
                          "DELETE FROM VideoTietokanta;"));
        // Without a list of ids, every deleted film is purged.
        QVERIFY(purgeDeletedFilms(file.connection, std::nullopt));
        QCOMPARE(file.number("SELECT count(*) FROM filmikortisto_versions"), 0);
        // An id that no deleted film has is an error, not a purge of zero films.
        auto unknown = purgeDeletedFilms(file.connection, QList<qint64>{42});
        QVERIFY(!unknown);
    }
    // Searches the raw bytes of the file once the connection above is gone. SQLite can leave
    // removed content in free space within its pages, which no query would show, so counting rows
    // would not be enough.
    QVERIFY(!fixture::fileBytes(path).contains("Salainen Lainaaja"));
}

// Runs the tests under a QCoreApplication, with no display needed. The .moc file is included below
// because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_GUILESS_MAIN(tst_FilmVersions)
#include "tst_film_versions.moc"
