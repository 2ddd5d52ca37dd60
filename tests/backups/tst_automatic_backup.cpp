// The daily backup beside a running window: a backup that fails writes a
// line to the log and a note for the next start (no message box, no beep)
// and the window goes on storing films; one that succeeds copies the
// catalogue while the window writes, and forgets an earlier failure.

#include "automatic_backup.h"
#include "backup_files.h"
#include "backup_test_folders.h"
#include "written_catalogues.h"
#include "form1_harness.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include <mutex>

using catalogue::Field;

namespace {

// The log as the backup thread writes it.
class LogLines {
public:
    backups::AutomaticBackup::Log sink()
    {
        return [this](const QString &line) {
            std::lock_guard lock(mutex_);
            lines_ << line;
        };
    }
    QStringList lines()
    {
        std::lock_guard lock(mutex_);
        return lines_;
    }

private:
    std::mutex mutex_;
    QStringList lines_;
};

QList<catalogue::FilmRecord> films()
{
    return {testing::film(QStringLiteral("Alien"), {{Field::Ohjaaja, QStringLiteral("Ridley Scott")}}),
            testing::film(QStringLiteral("Ääliöt")), testing::film(QStringLiteral("Sisko"))};
}

} // namespace

class tst_AutomaticBackup : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { QVERIFY2(testing::windowsLeftOpen().isEmpty(), qPrintable(testing::windowsLeftOpen().join(u' '))); }
    void failingBackupLogsAndNotes();
    void backupWhileTheWindowWrites();
    void quittingBeforeTheCopyBeginsMakesNone();
};

void tst_AutomaticBackup::failingBackupLogsAndNotes()
{
    testing::Form1Harness harness(films());
    QTemporaryDir data;
    const QString folder = data.filePath(QStringLiteral("varmuuskopiot"));
    const backups::BackupFailureNotes notes(data.filePath(QStringLiteral("varmuuskopiot.ini")));
    QVERIFY(QDir().mkpath(folder));
    if (!backup_tests::makeReadOnlyFolder(folder, true))
        QSKIP("This file system cannot make a folder read-only.");

    LogLines log;
    const QDateTime began = QDateTime::currentDateTime().addSecs(-1);
    {
        backups::AutomaticBackup backup(harness.catalogue(), folder, log.sink(), std::chrono::milliseconds(0), notes);
        // The window is used meanwhile: a film edited and stored by a move.
        harness.type(12, QStringLiteral(" ja muut"));
        harness.click(harness.navigatorButton("seuraava"));
        backup.wait();
    }
    backup_tests::makeReadOnlyFolder(folder, false);

    const QStringList lines = log.lines();
    QCOMPARE(lines.size(), 1);
    QVERIFY2(lines.first().startsWith(QStringLiteral("Kortistosta ") + QDir::toNativeSeparators(harness.catalogue())
                                      + QStringLiteral(" ei voitu tehdä varmuuskopiota kansioon ")),
             qPrintable(lines.first()));
    QVERIFY2(lines.first().endsWith(QStringLiteral("Varmuuskopiota yritetään uudelleen, kun ohjelma seuraavan kerran käynnistetään.")),
             qPrintable(lines.first()));
    QVERIFY(!lines.first().contains(u'\r'));
    QCOMPARE(harness.desktop.calls.size(), 0);
    QCOMPARE(backup_tests::folderNames(folder), QStringList());

    QCOMPARE(harness.textOf(1), QStringLiteral("Ääliöt"));
    QCOMPARE(testing::readCatalogue(harness.catalogue()).first().shown(Field::Ohjaaja), QStringLiteral("Ridley Scott ja muut"));

    // The failure is noted for the next start: since when, and why.
    const auto noted = notes.failure(harness.catalogue());
    QVERIFY(noted);
    QVERIFY(noted->since >= began && noted->since <= QDateTime::currentDateTime());
    QVERIFY2(!noted->reason.isEmpty() && lines.first().contains(noted->reason), qPrintable(noted->reason));

    // A second failure keeps the first one's time; a backup made forgets them.
    QVERIFY(backup_tests::makeReadOnlyFolder(folder, true));
    {
        backups::AutomaticBackup backup(harness.catalogue(), folder, log.sink(), std::chrono::milliseconds(0), notes);
        backup.wait();
    }
    backup_tests::makeReadOnlyFolder(folder, false);
    QCOMPARE(log.lines().size(), 2);
    QCOMPARE(notes.failure(harness.catalogue())->since, noted->since);
    {
        backups::AutomaticBackup backup(harness.catalogue(), folder, log.sink(), std::chrono::milliseconds(0), notes);
        backup.wait();
    }
    QCOMPARE(log.lines().size(), 2);
    QCOMPARE(backups::storedBackups(folder).size(), size_t(1));
    QVERIFY(!notes.failure(harness.catalogue()));
}

void tst_AutomaticBackup::backupWhileTheWindowWrites()
{
    testing::Form1Harness harness(films());
    QTemporaryDir data;
    const QString folder = data.filePath(QStringLiteral("varmuuskopiot"));
    const backups::BackupFailureNotes notes(data.filePath(QStringLiteral("varmuuskopiot.ini")));
    LogLines log;
    {
        backups::AutomaticBackup backup(harness.catalogue(), folder, log.sink(), std::chrono::milliseconds(0), notes);
        for (int i = 0; i < 5; ++i) {
            harness.type(14, QString::number(i));
            harness.click(harness.navigatorButton(i % 2 ? "edellinen" : "seuraava"));
        }
        backup.wait();
    }
    QCOMPARE(log.lines(), QStringList());
    const auto stored = backups::storedBackups(folder, backups::catalogueKey(harness.catalogue()));
    QCOMPARE(stored.size(), size_t(1));
    QCOMPARE(stored.front().date, QDate::currentDate());
    // A consistent state of the file: the three films, each as it was at one moment.
    QCOMPARE(testing::readTitles(stored.front().path),
             (QStringList{QStringLiteral("Alien"), QStringLiteral("Ääliöt"), QStringLiteral("Sisko")}));
    QCOMPARE(harness.desktop.calls.size(), 0);
}

void tst_AutomaticBackup::quittingBeforeTheCopyBeginsMakesNone()
{
    testing::Form1Harness harness(films());
    QTemporaryDir data;
    const QString folder = data.filePath(QStringLiteral("varmuuskopiot"));
    LogLines log;
    {
        // Ending the program ends the wait: were it not cut short, this case
        // would outlast the test's time limit.
        backups::AutomaticBackup backup(harness.catalogue(), folder, log.sink(), std::chrono::hours(1),
                                        backups::BackupFailureNotes(data.filePath(QStringLiteral("varmuuskopiot.ini"))));
    }
    QVERIFY(!QFileInfo::exists(folder));
    QCOMPARE(log.lines(), QStringList());
}

QTEST_MAIN(tst_AutomaticBackup)
#include "tst_automatic_backup.moc"
