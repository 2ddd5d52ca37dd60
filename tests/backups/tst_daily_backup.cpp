// The daily backup: one copy a day and none of an unchanged catalogue, a copy
// that holds the catalogue's films exactly, the rotation removing only this
// catalogue's old copies, failures that leave the backup folder as it was,
// and a copy killed half-way that leaves only a hidden file, which the next
// backup removes once it is older than any copy under way.

#include "backup_files.h"
#include "backup_test_folders.h"
#include "catalogue_schema.h"
#include "written_catalogues.h"
#include "catalogue_store.h"
#include "daily_backup.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QScopeGuard>
#include <QTest>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <thread>
#include <sys/wait.h>
#include <unistd.h>

#include <sqlite3.h>

using backups::DailyBackup;
using Outcome = backups::DailyBackup::Outcome;
using catalogue::Field;

Q_DECLARE_METATYPE(backups::DailyBackup::Outcome)

namespace {

const QDate today(2026, 12, 20);

QList<catalogue::FilmRecord> sampleFilms()
{
    return {testing::film(QStringLiteral("Ääliöt"), {{Field::Muuta, QString()}, {Field::Numero, QStringLiteral("12")}}, 1),
            testing::film(QStringLiteral("Amélie"), {{Field::Lainassa, QStringLiteral("Liisa")}}, 0),
            testing::film(QStringLiteral("Sisko"))};
}

bool addFilm(const QString &catalogue, const QString &title)
{
    auto store = catalogue::CatalogueStore::open(catalogue);
    if (!store || !store.value()->addNew())
        return false;
    store.value()->setShownText(Field::Elokuva, title);
    return store.value()->update().ok();
}

// An earlier backup of a day before; its time is a day old, as a copy of that day's catalogue would be.
bool placeEarlierCopy(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly)
           && file.setFileTime(QDateTime::currentDateTime().addDays(-1), QFileDevice::FileModificationTime);
}

// Waits until the file system's clock has moved on, so that a change shows in the modification time.
void waitForClock(const QString &path)
{
    const QDateTime before = QFileInfo(path).lastModified();
    while (QDateTime::currentDateTime() <= before.addMSecs(5))
        QTest::qSleep(5);
}

QByteArray bytesOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A catalogue of the sample films in a folder "elokuvat", and a backup folder beside it.
struct Folders {
    Folders(bool makeBackupFolder = true)
    {
        QDir(dir.path()).mkdir(QStringLiteral("elokuvat"));
        testing::writeCatalogue(catalogue, sampleFilms());
        if (makeBackupFolder)
            QDir().mkpath(folder);
    }
    QTemporaryDir dir;
    const QString catalogue = dir.filePath(QStringLiteral("elokuvat/videotietokanta.mdb"));
    const QString folder = dir.filePath(QStringLiteral("varmuuskopiot"));
};

// Makes the catalogue some megabytes big, so that its copy takes several steps.
bool growCatalogue(const QString &catalogue)
{
    sqlite3 *db = nullptr;
    bool ok = sqlite3_open(catalogue.toUtf8().constData(), &db) == SQLITE_OK;
    catalogue::registerFunctions(db);
    ok = ok && sqlite3_exec(db,
                            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
                            "INSERT INTO VideoTietokanta (Elokuva, Muuta) SELECT 'Elokuva ' || i, hex(randomblob(500)) "
                            "FROM n",
                            nullptr, nullptr, nullptr)
                   == SQLITE_OK;
    sqlite3_close(db);
    return ok;
}

// Runs the day's backup in a child process that is killed, as a program is
// killed, once its copy has written part of the file. Meanwhile every file
// of the folder that is not hidden must stay as it was. Empty when the child
// was killed so, else what happened instead.
QString backupKilledHalfWay(const QString &catalogue, const QString &folder, QDate day)
{
    const QStringList before = backup_tests::folderNames(folder);
    const pid_t child = ::fork();
    if (child == 0) {
        int exitCode = 1; // the copy ended without being killed
        auto made = backups::makeDailyBackup(catalogue, folder, day, [&] {
            for (const QString &name : backup_tests::folderNames(folder)) {
                if (before.contains(name))
                    continue;
                if (!name.startsWith(u'.')) {
                    exitCode = 2; // a file the user sees, before the copy is whole
                    return true;
                }
                if (QFileInfo(QDir(folder).filePath(name)).size() > 0)
                    ::raise(SIGKILL);
            }
            return false;
        });
        (void)made;
        ::_exit(exitCode);
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child)
        return QStringLiteral("the backup process could not be run");
    if (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        return {};
    if (WIFEXITED(status) && WEXITSTATUS(status) == 2)
        return QStringLiteral("a file that is not hidden appeared before the copy was whole");
    return QStringLiteral("the copy ended before it had written part of its file (status %1)").arg(status);
}

} // namespace

class tst_DailyBackup : public QObject {
    Q_OBJECT
private slots:
    void onceADayAndOnlyWhenChanged();
    void rotationRemovesOnlyThisCataloguesOldCopies();
    void futureDatesDoNotStopTheCopy();
    void failureLeavesTheFolderAsItWas_data();
    void failureLeavesTheFolderAsItWas();
    void damagedCopyIsNotKept();
    void staleHalfWrittenCopiesAreRemoved();
    void secondWindowsCopyMeanwhile();
    void copyKilledHalfWay_data();
    void copyKilledHalfWay();
    void noCatalogueNoCopy();
    void oldVersionsGoOnceCopied();
    void backupNowReplacesTodaysCopy();
    void folderFollowsTheEnvironment_data();
    void folderFollowsTheEnvironment();
};

// The films' earlier versions beyond the rule go at the backup, once the
// copy holds them.
void tst_DailyBackup::oldVersionsGoOnceCopied()
{
    const Folders folders;
    auto run = [&](const QString &path, const QByteArray &script) {
        sqlite3 *db = nullptr;
        bool ok = sqlite3_open(path.toUtf8().constData(), &db) == SQLITE_OK;
        catalogue::registerFunctions(db);
        ok = ok && sqlite3_exec(db, script.constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
        sqlite3_close(db);
        return ok;
    };
    auto versions = [](const QString &path) {
        sqlite3 *db = nullptr;
        sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_stmt *statement = nullptr;
        sqlite3_prepare_v2(db, "SELECT count(*) FROM filmikortisto_versions", -1, &statement, nullptr);
        const int count = statement && sqlite3_step(statement) == SQLITE_ROW ? sqlite3_column_int(statement, 0) : -1;
        sqlite3_finalize(statement);
        sqlite3_close(db);
        return count;
    };
    QByteArray edits = "BEGIN;";
    for (int i = 0; i < 25; ++i)
        edits += "UPDATE VideoTietokanta SET Muuta = 'muutos " + QByteArray::number(i) + "' WHERE Elokuva = 'Sisko';";
    edits += "UPDATE filmikortisto_versions SET filmikortisto_replaced_at = strftime('%Y-%m-%d %H:%M:%f', 'now', "
             "'-200 days'); COMMIT;";
    QVERIFY(run(folders.catalogue, edits));
    QCOMPARE(versions(folders.catalogue), 25);

    auto made = backups::makeDailyBackup(folders.catalogue, folders.folder, today);
    QVERIFY2(made, made ? "" : qPrintable(catalogue::describe(made.error())));
    QCOMPARE(made.value().outcome, Outcome::Made);
    QCOMPARE(made.value().versionsRemoved, qint64(5));
    QVERIFY(made.value().versionsKept.isEmpty());
    QCOMPARE(versions(folders.catalogue), 20);
    QCOMPARE(versions(made.value().copy), 25);
}

// Asked for by the user: made although today's copy exists and nothing
// changed, the new copy in its place.
void tst_DailyBackup::backupNowReplacesTodaysCopy()
{
    const Folders folders;
    auto first = backups::makeDailyBackup(folders.catalogue, folders.folder, today);
    QVERIFY(first);
    QCOMPARE(first.value().outcome, Outcome::Made);
    QCOMPARE(backups::makeDailyBackup(folders.catalogue, folders.folder, today).value().outcome, Outcome::AlreadyToday);
    auto again = backups::makeBackupNow(folders.catalogue, folders.folder, today);
    QVERIFY2(again, again ? "" : qPrintable(catalogue::describe(again.error())));
    QCOMPARE(again.value().outcome, Outcome::Made);
    QCOMPARE(again.value().copy, first.value().copy);
    waitForClock(folders.catalogue);
    QVERIFY(addFilm(folders.catalogue, QStringLiteral("Uusi tänään")));
    auto changed = backups::makeBackupNow(folders.catalogue, folders.folder, today);
    QVERIFY(changed);
    QCOMPARE(backups::storedBackups(folders.folder).size(), size_t(1));
    QVERIFY(bytesOf(changed.value().copy).contains("Uusi t\xc3\xa4n\xc3\xa4\xc3\xa4n"));
    QCOMPARE(backup_tests::folderNames(folders.folder).size(), qsizetype(1));
}

void tst_DailyBackup::onceADayAndOnlyWhenChanged()
{
    const Folders folders(false);
    const QString &catalogue = folders.catalogue;
    const QString folder = folders.dir.filePath(QStringLiteral("data/filmikortisto/varmuuskopiot"));

    auto first = backups::makeDailyBackup(catalogue, folder, today);
    QVERIFY2(first, first ? "" : qPrintable(catalogue::describe(first.error())));
    QCOMPARE(first.value().outcome, Outcome::Made);
    const QString name = QFileInfo(first.value().copy).fileName();
    QVERIFY2(QRegularExpression(QStringLiteral("^elokuvat-[0-9a-f]{8}-2026-12-20\\.mdb$")).match(name).hasMatch(),
             qPrintable(name));
    QCOMPARE(QFileInfo(first.value().copy).absolutePath(), QFileInfo(folder).absoluteFilePath());
    const QList<catalogue::FilmRecord> films = testing::readCatalogue(catalogue);
    QCOMPARE(films.size(), 3);
    QCOMPARE(testing::readCatalogue(first.value().copy), films);
    QCOMPARE(QFileInfo(first.value().copy).lastModified(), QFileInfo(catalogue).lastModified());

    // The same day again, then the next day with nothing changed: no copy.
    auto again = backups::makeDailyBackup(catalogue, folder, today);
    QVERIFY(again);
    QCOMPARE(again.value().outcome, Outcome::AlreadyToday);
    auto unchanged = backups::makeDailyBackup(catalogue, folder, today.addDays(1));
    QVERIFY(unchanged);
    QCOMPARE(unchanged.value().outcome, Outcome::Unchanged);
    QCOMPARE(backup_tests::folderNames(folder), QStringList{name});

    // A film added: the next day's copy holds it, and the first copy stays.
    waitForClock(catalogue);
    QVERIFY(addFilm(catalogue, QStringLiteral("Uusi")));
    auto changed = backups::makeDailyBackup(catalogue, folder, today.addDays(1));
    QVERIFY(changed);
    QCOMPARE(changed.value().outcome, Outcome::Made);
    QCOMPARE(testing::readTitles(changed.value().copy),
             (QStringList{QStringLiteral("Ääliöt"), QStringLiteral("Amélie"), QStringLiteral("Sisko"), QStringLiteral("Uusi")}));
    QCOMPARE(backup_tests::folderNames(folder).size(), 2);
    QCOMPARE(testing::readCatalogue(first.value().copy), films);
}

// One start with the clock a month ahead made a copy dated then, and left
// the catalogue with a file time in the future: neither stops the copies of
// the days that follow.
void tst_DailyBackup::futureDatesDoNotStopTheCopy()
{
    const Folders folders;
    const QString &catalogue = folders.catalogue;
    {
        QFile file(catalogue);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(QDateTime::currentDateTime().addDays(30), QFileDevice::FileModificationTime));
    }
    QElapsedTimer waited;
    waited.start();
    // Stopped after some seconds, so that a wait for the file time fails the
    // test rather than hanging it.
    const auto stopLate = [&] { return waited.elapsed() > 5000; };
    auto ahead = backups::makeDailyBackup(catalogue, folders.folder, today.addDays(30), stopLate);
    QVERIFY2(ahead, ahead ? "" : qPrintable(catalogue::describe(ahead.error())));
    QCOMPARE(ahead.value().outcome, Outcome::Made);

    // Back at today's date, with a film added: today's copy is made beside it.
    QVERIFY(addFilm(catalogue, QStringLiteral("Uusi")));
    auto back = backups::makeDailyBackup(catalogue, folders.folder, today, stopLate);
    QVERIFY2(back, back ? "" : qPrintable(catalogue::describe(back.error())));
    QCOMPARE(back.value().outcome, Outcome::Made);
    QVERIFY(testing::readTitles(back.value().copy).contains(QStringLiteral("Uusi")));
    QCOMPARE(backup_tests::folderNames(folders.folder).size(), 2);
    auto again = backups::makeDailyBackup(catalogue, folders.folder, today, stopLate);
    QVERIFY(again);
    QCOMPARE(again.value().outcome, Outcome::AlreadyToday);
}

void tst_DailyBackup::rotationRemovesOnlyThisCataloguesOldCopies()
{
    const Folders folders;
    const QString &catalogue = folders.catalogue;
    const QString &folder = folders.folder;

    // A month of earlier copies of this catalogue, and an old one of another.
    const QString key = backups::catalogueKey(catalogue);
    for (int back = 1; back <= 30; ++back) {
        QVERIFY(placeEarlierCopy(QDir(folder).filePath(backups::backupFileName(catalogue, today.addDays(-back)))));
    }
    const QString other = QStringLiteral("muut-0badf00d-2026-01-01.mdb");
    QVERIFY(placeEarlierCopy(QDir(folder).filePath(other)));

    auto made = backups::makeDailyBackup(catalogue, folder, today);
    QVERIFY(made);
    QCOMPARE(made.value().outcome, Outcome::Made);
    QCOMPARE(made.value().removed.size(), 21);
    QStringList expected{other};
    for (const char *date : {"2026-11-29", "2026-12-06", "2026-12-13", "2026-12-14", "2026-12-15", "2026-12-16",
                             "2026-12-17", "2026-12-18", "2026-12-19", "2026-12-20"})
        expected << key + QLatin1Char('-') + QLatin1String(date) + QStringLiteral(".mdb");
    expected.sort();
    QCOMPARE(backup_tests::folderNames(folder), expected);
}

void tst_DailyBackup::failureLeavesTheFolderAsItWas_data()
{
    QTest::addColumn<QString>("cause");
    QTest::newRow("read-only folder") << QStringLiteral("read-only");
    QTest::newRow("a file where the folder should be") << QStringLiteral("file");
    QTest::newRow("stopped as the program ends") << QStringLiteral("stopped");
}

void tst_DailyBackup::failureLeavesTheFolderAsItWas()
{
    QFETCH(QString, cause);
    const Folders folders;
    const QString &catalogue = folders.catalogue;
    const QByteArray catalogueBytes = bytesOf(catalogue);
    QString folder = folders.folder;
    const QString earlier = QDir(folder).filePath(backups::backupFileName(catalogue, today.addDays(-1)));
    QVERIFY(placeEarlierCopy(earlier));

    std::function<bool()> stop;
    if (cause == u"read-only") {
        if (!backup_tests::makeReadOnlyFolder(folder, true))
            QSKIP("This file system cannot make a folder read-only.");
    } else if (cause == u"file") {
        folder = earlier; // a regular file
    } else {
        stop = [] { return true; };
    }
    const QStringList before = backup_tests::folderNames(folders.folder);

    auto made = backups::makeDailyBackup(catalogue, folder, today, stop);
    if (cause == u"read-only")
        backup_tests::makeReadOnlyFolder(folder, false);
    QVERIFY(!made);
    QVERIFY(!catalogue::describe(made.error()).isEmpty());
    QCOMPARE(backup_tests::folderNames(folders.folder), before);
    QCOMPARE(bytesOf(catalogue), catalogueBytes);

    // The next start tries again, and succeeds once the cause is gone.
    auto retried = backups::makeDailyBackup(catalogue, folders.folder, today);
    QVERIFY(retried);
    QCOMPARE(retried.value().outcome, Outcome::Made);
}

void tst_DailyBackup::damagedCopyIsNotKept()
{
    // The catalogue's search keys no longer match its films: its copy is
    // refused, and the sound copies before it all stay.
    const Folders folders;
    const QString &catalogue = folders.catalogue;
    for (int back = 1; back <= 30; ++back)
        QVERIFY(placeEarlierCopy(QDir(folders.folder).filePath(backups::backupFileName(catalogue, today.addDays(-back)))));
    sqlite3 *db = nullptr;
    QCOMPARE(sqlite3_open(catalogue.toUtf8().constData(), &db), SQLITE_OK);
    QCOMPARE(sqlite3_exec(db, "UPDATE filmikortisto_keys SET Elokuva = 'muu' WHERE id = 2", nullptr, nullptr, nullptr),
             SQLITE_OK);
    sqlite3_close(db);
    const QStringList before = backup_tests::folderNames(folders.folder);

    auto made = backups::makeDailyBackup(catalogue, folders.folder, today);
    QVERIFY(!made);
    QCOMPARE(made.error().kind, catalogue::StoreError::Kind::Corrupt);
    const QString message = catalogue::describe(made.error());
    QVERIFY2(message.contains(QStringLiteral("Varmuuskopion tarkistus löysi kortistosta vikoja: Hakuavaimet eivät vastaa "
                                             "elokuvia")),
             qPrintable(message));
    QCOMPARE(backup_tests::folderNames(folders.folder), before);
}

// What a killed copy left goes at the next backup, however young; a copy
// under way at that moment (a second window's) is left to finish.
void tst_DailyBackup::staleHalfWrittenCopiesAreRemoved()
{
    const Folders folders;
    const QString &catalogue = folders.catalogue;
    const QString &folder = folders.folder;
    QVERIFY(growCatalogue(catalogue));
    const QString key = backups::catalogueKey(catalogue);
    const QString stale = QLatin1Char('.') + key + QStringLiteral("-2026-12-19.mdb.kopio-AbC123");
    const QString othersStale = QStringLiteral(".muut-0badf00d-2026-12-19.mdb.kopio-AbC123");
    for (const QString &name : {stale, othersStale}) {
        QFile file(QDir(folder).filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }

    // Another window's copy of today, held half-way until the backup of this start has run.
    std::atomic<bool> underWay = false, release = false;
    QString otherFailure;
    const QString todays = QLatin1Char('.') + backups::backupFileName(catalogue, today) + QStringLiteral(".kopio-");
    std::thread other([&] {
        auto made = backups::makeDailyBackup(catalogue, folder, today, [&] {
            // Asked between the copy's steps (and before, while the file's time settles).
            const QStringList names = backup_tests::folderNames(folder);
            if (std::none_of(names.begin(), names.end(), [&](const QString &name) { return name.startsWith(todays); }))
                return false;
            underWay = true;
            while (!release)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            return false;
        });
        if (!made)
            otherFailure = catalogue::describe(made.error());
    });
    const auto joined = qScopeGuard([&] {
        release = true;
        if (other.joinable())
            other.join();
    });
    QTRY_VERIFY_WITH_TIMEOUT(underWay, 20000);
    QStringList hidden;
    for (const QString &name : backup_tests::folderNames(folder)) {
        if (name.startsWith(u'.') && name != stale && name != othersStale)
            hidden << name;
    }
    QCOMPARE(hidden.size(), 1);

    auto made = backups::makeDailyBackup(catalogue, folder, today.addDays(-1));
    const QStringList meanwhile = backup_tests::folderNames(folder);
    release = true;
    other.join();
    QVERIFY2(made, made ? "" : qPrintable(catalogue::describe(made.error())));
    QVERIFY2(otherFailure.isEmpty(), qPrintable(otherFailure));
    QStringList expected{hidden.first(), othersStale, backups::backupFileName(catalogue, today.addDays(-1))};
    expected.sort();
    QCOMPARE(meanwhile, expected);
    expected = QStringList{othersStale, backups::backupFileName(catalogue, today.addDays(-1)),
                           backups::backupFileName(catalogue, today)};
    expected.sort();
    QCOMPARE(backup_tests::folderNames(folder), expected);
}

// Two windows of one catalogue started at once: the one whose copy is
// second to be whole finds today's copy there, and that is no failure.
void tst_DailyBackup::secondWindowsCopyMeanwhile()
{
    const Folders folders;
    const QString &catalogue = folders.catalogue;
    const QString &folder = folders.folder;
    const QString todays = QDir(folder).filePath(backups::backupFileName(catalogue, today));
    auto made = backups::makeDailyBackup(catalogue, folder, today, [&] {
        if (!QFileInfo::exists(todays))
            QFile::copy(catalogue, todays);
        return false;
    });
    QVERIFY2(made, made ? "" : qPrintable(catalogue::describe(made.error())));
    QCOMPARE(made.value().outcome, Outcome::AlreadyToday);
    QCOMPARE(backup_tests::folderNames(folder), QStringList{QFileInfo(todays).fileName()});
}

void tst_DailyBackup::copyKilledHalfWay_data()
{
    QTest::addColumn<int>("ageMinutes"); // of the killed copy's file when the next backup runs
    QTest::addColumn<bool>("removed");
    QTest::newRow("left two hours ago: removed") << 120 << true;
    QTest::newRow("a day old: removed") << 24 * 60 << true;
    QTest::newRow("ten minutes old: removed") << 10 << true;
    QTest::newRow("just left: removed") << 0 << true;
}

void tst_DailyBackup::copyKilledHalfWay()
{
    QFETCH(int, ageMinutes);
    QFETCH(bool, removed);
    const Folders folders;
    const QString &catalogue = folders.catalogue;
    const QString &folder = folders.folder;
    QVERIFY(growCatalogue(catalogue));
    const QString earlier = QDir(folder).filePath(backups::backupFileName(catalogue, today.addDays(-1)));
    QVERIFY(placeEarlierCopy(earlier));
    const QString copy = backups::backupFileName(catalogue, today);

    // Killed: the day's copy is not there, only one hidden file, part written.
    const QString killed = backupKilledHalfWay(catalogue, folder, today);
    QVERIFY2(killed.isEmpty(), qPrintable(killed));
    const QStringList left = backup_tests::folderNames(folder);
    QCOMPARE(left.size(), 2);
    QVERIFY(left.contains(QFileInfo(earlier).fileName()));
    QVERIFY(!left.contains(copy));
    const QString leftover = left.at(0) == QFileInfo(earlier).fileName() ? left.at(1) : left.at(0);
    QVERIFY2(leftover.startsWith(u'.'), qPrintable(leftover));
    const QString leftoverPath = QDir(folder).filePath(leftover);
    QVERIFY(QFileInfo(leftoverPath).size() > 0);
    QVERIFY(QFileInfo(leftoverPath).size() < QFileInfo(catalogue).size());
    {
        QFile file(leftoverPath);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(-60 * ageMinutes), QFileDevice::FileModificationTime));
    }

    // The next start makes the day's copy whole, and removes what the killed one left.
    auto made = backups::makeDailyBackup(catalogue, folder, today);
    QVERIFY2(made, made ? "" : qPrintable(catalogue::describe(made.error())));
    QCOMPARE(made.value().outcome, Outcome::Made);
    QStringList expected{QFileInfo(earlier).fileName(), copy};
    if (!removed)
        expected << leftover;
    expected.sort();
    QCOMPARE(backup_tests::folderNames(folder), expected);
    QCOMPARE(testing::readCatalogue(made.value().copy), testing::readCatalogue(catalogue));
}

void tst_DailyBackup::noCatalogueNoCopy()
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("varmuuskopiot"));
    auto made = backups::makeDailyBackup(dir.filePath(QStringLiteral("videotietokanta.mdb")), folder, today);
    QVERIFY(made);
    QCOMPARE(made.value().outcome, Outcome::NoCatalogue);
    QVERIFY(!QFileInfo::exists(folder));
}

void tst_DailyBackup::folderFollowsTheEnvironment_data()
{
    QTest::addColumn<QByteArray>("dataHome");
    QTest::addColumn<QString>("folder");
    QTest::newRow("XDG_DATA_HOME set") << QByteArray("/srv/tiedot") << QStringLiteral("/srv/tiedot/filmikortisto/varmuuskopiot");
    QTest::newRow("XDG_DATA_HOME unset") << QByteArray() << QStringLiteral("/home/liisa/.local/share/filmikortisto/varmuuskopiot");
    QTest::newRow("XDG_DATA_HOME relative, ignored") << QByteArray("tiedot")
                                                      << QStringLiteral("/home/liisa/.local/share/filmikortisto/varmuuskopiot");
}

void tst_DailyBackup::folderFollowsTheEnvironment()
{
    QFETCH(QByteArray, dataHome);
    QFETCH(QString, folder);
    const QByteArray oldHome = qgetenv("HOME"), oldData = qgetenv("XDG_DATA_HOME");
    qputenv("HOME", "/home/liisa");
    if (dataHome.isEmpty())
        qunsetenv("XDG_DATA_HOME");
    else
        qputenv("XDG_DATA_HOME", dataHome);
    const QString found = backups::backupFolder();
    qputenv("HOME", oldHome);
    if (oldData.isEmpty())
        qunsetenv("XDG_DATA_HOME");
    else
        qputenv("XDG_DATA_HOME", oldData);
    QCOMPARE(found, folder);
}

QTEST_GUILESS_MAIN(tst_DailyBackup)
#include "tst_daily_backup.moc"
