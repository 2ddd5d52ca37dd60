// Killing the program at any moment must leave a consistent catalogue that
// holds every write that had returned. A writer process
// (catalogue_kill_writer) writes films through the store and reports each
// write before and after it; it is killed with SIGKILL at a random moment,
// again and again on the same file. After each kill the file is opened as the
// program would open it and must pass SQLite's integrity check, have its film
// count and search keys agree with its films, and hold exactly the writes that
// returned, the one under way either wholly or not at all. A deleted film
// must then be in the table or among the deleted films kept aside, never in
// neither and never in both; an edit or a restore of an earlier version has
// kept the values it replaced as a version exactly when it happened, a
// deleted film put back is in the table again and no longer aside, and one
// removed for good is gone with its versions, every other film untouched.
//
// The run makes 50 trials (kills); FILMIKORTISTO_KILL_TRIALS asks for another
// number (tests/kill-trials.sh runs 2,000).

#include "store_fixture.h"
#include "catalogue_schema.h"

#include <QCoreApplication>
#include <QProcess>
#include <QRandomGenerator>
#include <QThread>
#include <QtTest>

#include <sqlite3.h>

#include <algorithm>
#include <utility>
#include <vector>

using namespace catalogue;

namespace {

// The films in record order: title and note.
using Films = std::vector<std::pair<QString, QString>>;

// What the file holds: its films, and the deleted films kept aside (title and
// note, in the order of deletion).
struct Contents {
    Films films;
    Films deleted;
    Films versions; // the films' earlier versions, oldest first
    bool operator==(const Contents &) const = default;
};

// Applies one reported write ("add t n", "edit t n", "restore t n", "delete t", "undelete t", "purge t").
void applyWrite(Contents &contents, const QStringList &write)
{
    Films &films = contents.films;
    if (write.value(0) == u"add") {
        films.emplace_back(write.value(1), write.value(2));
    } else if (write.value(0) == u"edit" || write.value(0) == u"restore") {
        for (auto &film : films) {
            if (film.first == write.value(1)) {
                contents.versions.push_back(film);
                film.second = write.value(2);
            }
        }
    } else if (write.value(0) == u"undelete") {
        const auto found = std::find_if(contents.deleted.begin(), contents.deleted.end(),
                                        [&](const auto &film) { return film.first == write.value(1); });
        if (found != contents.deleted.end()) {
            films.push_back(*found);
            contents.deleted.erase(found);
        }
    } else if (write.value(0) == u"purge") {
        // Gone for good, its earlier versions with it.
        const auto found = std::find_if(contents.deleted.begin(), contents.deleted.end(),
                                        [&](const auto &film) { return film.first == write.value(1); });
        if (found != contents.deleted.end())
            contents.deleted.erase(found);
        std::erase_if(contents.versions, [&](const auto &version) { return version.first == write.value(1); });
    } else if (write.value(0) == u"delete") {
        for (const auto &film : films)
            if (film.first == write.value(1))
                contents.deleted.push_back(film);
        std::erase_if(films, [&](const auto &film) { return film.first == write.value(1); });
    }
}

// Titles found both in the table and among the deleted films.
QStringList inBoth(const Contents &contents)
{
    QStringList both;
    for (const auto &film : contents.films)
        for (const auto &deleted : contents.deleted)
            if (film.first == deleted.first)
                both << film.first;
    return both;
}

Films readFilms(sqlite3 *db, const char *query)
{
    Films films;
    sqlite3_stmt *statement = nullptr;
    sqlite3_prepare_v2(db, query, -1, &statement, nullptr);
    while (statement && sqlite3_step(statement) == SQLITE_ROW) {
        films.emplace_back(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, 0))),
                           QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, 1))));
    }
    sqlite3_finalize(statement);
    return films;
}

QString single(sqlite3 *db, const char *query)
{
    sqlite3_stmt *statement = nullptr;
    QString value = QStringLiteral("<error>");
    if (sqlite3_prepare_v2(db, query, -1, &statement, nullptr) == SQLITE_OK && sqlite3_step(statement) == SQLITE_ROW)
        value = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, 0)));
    sqlite3_finalize(statement);
    return value;
}

struct FileCheck {
    QString integrity;
    QString countAgrees;
    QString keysDisagree;
    Contents contents;
};

FileCheck checkFile(const QString &path)
{
    FileCheck check;
    sqlite3 *db = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    registerFunctions(db);
    check.integrity = single(db, "PRAGMA integrity_check");
    check.countAgrees = single(db, "SELECT (SELECT films FROM filmikortisto_count) = (SELECT count(*) FROM VideoTietokanta)"
                                   " AND (SELECT count(*) FROM filmikortisto_keys) = (SELECT count(*) FROM VideoTietokanta)");
    check.keysDisagree = single(db, "SELECT count(*) FROM VideoTietokanta v LEFT JOIN filmikortisto_keys k"
                                    " ON k.id = v.filmikortisto_id WHERE k.id IS NULL"
                                    " OR k.Elokuva IS NOT filmikortisto_fold(v.Elokuva)"
                                    " OR k.Kategoria IS NOT filmikortisto_fold(v.Kategoria)");
    check.contents.films = readFilms(db, "SELECT Elokuva, Muuta FROM VideoTietokanta ORDER BY filmikortisto_id");
    check.contents.deleted =
        readFilms(db, "SELECT Elokuva, Muuta FROM filmikortisto_deleted ORDER BY filmikortisto_deleted_id");
    check.contents.versions =
        readFilms(db, "SELECT Elokuva, Muuta FROM filmikortisto_versions ORDER BY filmikortisto_version_id");
    sqlite3_close(db);
    return check;
}

} // namespace

class tst_CatalogueKill : public QObject {
    Q_OBJECT

private slots:
    void killedWriter_data();
    void killedWriter();
};

void tst_CatalogueKill::killedWriter_data()
{
    QTest::addColumn<quint32>("seed");
    QTest::newRow("seed 1") << 1u;
    QTest::newRow("seed 2") << 2u;
}

void tst_CatalogueKill::killedWriter()
{
    QFETCH(quint32, seed);
    // The trials are shared between the rows.
    const int trials = qEnvironmentVariableIntValue("FILMIKORTISTO_KILL_TRIALS");
    const int rounds = trials > 0 ? (trials + 1) / 2 : 25;
    const QString writer = QCoreApplication::applicationDirPath() + QStringLiteral("/catalogue_kill_writer");
    QVERIFY(QFile::exists(writer));

    QTemporaryDir dir;
    const QString path = fixture::cataloguePath(dir);
    QRandomGenerator random(seed);
    Contents contents;
    int returnedWrites = 0, killedMidWrite = 0, completedUnderWay = 0, hotJournals = 0, killedMidDelete = 0;
    int restores = 0, purges = 0;

    for (int round = 0; round < rounds; ++round) {
        QProcess child;
        child.start(writer, {path, QString::number(seed * 100'000 + quint32(round))});
        QVERIFY(child.waitForStarted());
        QVERIFY(child.waitForReadyRead(10000));
        QThread::msleep(random.bounded(40));
        child.kill();
        QVERIFY(child.waitForFinished(10000));

        // What the writer reported before it died.
        const QList<QByteArray> lines = child.readAllStandardOutput().split('\n');
        QCOMPARE(lines.value(0), QByteArray("open"));
        QStringList underWay;
        for (const QByteArray &line : lines.mid(1)) {
            QVERIFY2(!line.startsWith("E "), line.constData());
            if (line.startsWith("? ")) {
                underWay = QString::fromUtf8(line.mid(2)).split(u' ');
                restores += underWay.value(0) == u"restore" || underWay.value(0) == u"undelete";
                purges += underWay.value(0) == u"purge";
            } else if (line == "!") {
                applyWrite(contents, underWay);
                underWay.clear();
                ++returnedWrites;
            }
        }

        if (QFileInfo(path + QStringLiteral("-journal")).size() > 0)
            ++hotJournals;
        // Open it as the program does: a hot journal is rolled back here.
        QVERIFY(fixture::open(path));
        const FileCheck check = checkFile(path);
        QCOMPARE(check.integrity, QStringLiteral("ok"));
        QCOMPARE(check.countAgrees, QStringLiteral("1"));
        QCOMPARE(check.keysDisagree, QStringLiteral("0"));
        QVERIFY2(inBoth(check.contents).isEmpty(), qPrintable(inBoth(check.contents).join(u' ')));
        if (underWay.value(0) == u"delete")
            ++killedMidDelete;
        if (check.contents != contents) {
            // Only the write under way may have happened, and then wholly: a
            // film deleted has moved to the deleted films, not vanished.
            QVERIFY2(!underWay.isEmpty(), qPrintable(QStringLiteral("round %1").arg(round)));
            applyWrite(contents, underWay);
            ++completedUnderWay;
            QVERIFY2(check.contents == contents,
                     qPrintable(QStringLiteral("round %1: %2").arg(round).arg(underWay.join(u' '))));
        } else if (!underWay.isEmpty()) {
            ++killedMidWrite;
        }
    }
    qInfo("%d writes returned; of the writes under way at a kill %d left no trace, %d were whole; "
          "%d kills came during a delete; %d hot journals rolled back; %d films kept aside; %d versions kept, %d restores of a version or a deleted film begun, %d removals for good begun",
          returnedWrites, killedMidWrite, completedUnderWay, killedMidDelete, hotJournals, int(contents.deleted.size()),
          int(contents.versions.size()), restores, purges);
    // Every check above passed for every kill: nothing was lost or half-written.
    qInfo("kill trials: %d, films lost or half-written: 0", rounds);
    QVERIFY(returnedWrites > 0);
}

QTEST_GUILESS_MAIN(tst_CatalogueKill)
#include "tst_catalogue_kill.moc"
