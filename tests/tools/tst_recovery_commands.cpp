// Undoing mistakes through filmikortisto-tyokalu, as a user does it: a film
// deleted in the window is listed and restored by the tool while the window
// stays open, field by field as it was (null and empty text apart, and the
// columns an import added), its deletion time shown in the user's time zone,
// and so is a new film cancelled with Esc after something was typed into it;
// a purge removes it for good; the daily backups are listed, and one is
// restored in place of the catalogue, but never while a program has the
// catalogue open.
//
// The suite runs under TZ=UTC and again under TZ=Europe/Helsinki.

#include "backup_files.h"
#include "catalogue_schema.h"
#include "catalogue_store.h"
#include "daily_backup.h"
#include "program_runs.h"
#include "written_catalogues.h"
#include "form1_harness.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <sqlite3.h>

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

using catalogue::Field;

namespace {

using testing::Run;

// The tool in folder, with its data folder (the backups) at dataHome.
Run tool(const QString &folder, const QString &dataHome, const QStringList &arguments)
{
    // The run gets its own XDG_DATA_HOME, so the backups it lists are those a test put under
    // dataHome, not those of the account running the suite.
    return testing::runTool(arguments, folder, {{QStringLiteral("XDG_DATA_HOME"), dataHome}});
}

// The first column of the first row a query gives, as text; "<null>" for a null, "<none>" for no row.
QString valueOnDisk(const QString &path, const char *query)
{
    // Opened read-only, so a check can neither change the catalogue nor create a missing one.
    sqlite3 *db = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt *statement = nullptr;
    sqlite3_prepare_v2(db, query, -1, &statement, nullptr);
    QString value = QStringLiteral("<none>");
    if (statement && sqlite3_step(statement) == SQLITE_ROW) {
        // The type is asked before the text, because a null and an empty text would both come out
        // as an empty QString. fromUtf8 copies the bytes, which SQLite frees when the statement is
        // finalized.
        value = sqlite3_column_type(statement, 0) == SQLITE_NULL
                    ? QStringLiteral("<null>")
                    : QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, 0)));
    }
    // The statement goes first: sqlite3_close refuses to close a connection that still has one.
    // Both calls accept a null pointer, so a failed open or prepare needs no branch of its own.
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return value;
}

// Three films with the full one in the middle, so that a film put back last is told from one put
// back in its old place. "Liisa" occurs in Alien alone, and the purge tests search the file's
// bytes for it. The note has a line break inside, and the closing 1 is what the window shows as a
// checked check2().
QList<catalogue::FilmRecord> films()
{
    return {testing::film(QStringLiteral("Alku")),
            testing::film(QStringLiteral("Alien"), {{Field::Ohjaaja, QStringLiteral("Ridley Scott")},
                                                    {Field::Numero, QStringLiteral("7")},
                                                    {Field::Lainassa, QStringLiteral("Liisa")},
                                                    {Field::Muuta, QStringLiteral("rivi 1\r\nrivi 2")}},
                          1),
            testing::film(QStringLiteral("Loppu"))};
}

} // namespace

// Qt Test runs each private slot as a test, once per row where a _data slot of the same name
// exists. Each test builds its own catalogue and temporary folders, so the tests do not depend on
// their order.
class tst_RecoveryCommands : public QObject {
    Q_OBJECT
private slots:
    // Runs after each test and each data row, also a failed one. A harness is local to its test
    // and destroyed by then, so a window still listed here was left behind.
    void cleanup() { QVERIFY2(testing::windowsLeftOpen().isEmpty(), qPrintable(testing::windowsLeftOpen().join(u' '))); }
    void deleteInTheWindowRestoreWithTheTool();
    void importedColumnComesBackWithTheFilm_data();
    void importedColumnComesBackWithTheFilm();
    void deletionTimeInTheUsersZone_data();
    void deletionTimeInTheUsersZone();
    void cancelledNewFilmComesBack_data();
    void cancelledNewFilmComesBack();
    void purgeRemovesForGood();
    void purgeAsksOnATerminal_data();
    void purgeAsksOnATerminal();
    void backupsListedAndRestored();
    void backupNotRestoredWhileOpen_data();
    void backupNotRestoredWhileOpen();
};

void tst_RecoveryCommands::deleteInTheWindowRestoreWithTheTool()
{
    // The SQL below changes the file before restart(), so the window works on the row with the
    // empty texts.
    testing::Form1Harness harness(films(), false);
    // Empty texts beside nulls, which the window cannot type.
    QVERIFY(testing::executeSql(harness.catalogue(), "UPDATE VideoTietokanta SET Kesto = '', \"Päivämäärä\" = '' WHERE Elokuva = 'Alien'"));
    harness.restart();
    // Taken after the update, so Alien's row is recorded with its empty texts and nulls; the
    // restored row is compared with this one.
    const QStringList before = testing::rowsOnDisk(harness.catalogue());
    const QString folder = QFileInfo(harness.catalogue()).absolutePath();
    QTemporaryDir data;

    // One step on from the first film, Alku, is Alien.
    harness.click(harness.navigatorButton("seuraava"));
    QCOMPARE(harness.textOf(1), QStringLiteral("Alien"));
    // The answer is queued before the click, because the question comes up while the click is
    // being handled.
    harness.desktop.messageAnswers.append(platform::AnswerOk);
    harness.click(harness.command(2));
    // After the delete the window is back on the first film, and its count has gone from 3 to 2.
    QCOMPARE(harness.textOf(1), QStringLiteral("Alku"));
    QCOMPARE(harness.label(1)->text(), QStringLiteral("2"));

    const Run listed = tool(folder, data.path(), {QStringLiteral("poistetut")});
    QVERIFY2(listed.exitCode == 0, qPrintable(testing::describe(listed)));
    const QStringList lines = listed.out.split(u'\n', Qt::SkipEmptyParts);
    // The heading and one film. A failed QCOMPARE leaves the function, so lines.at(1) below is not
    // reached with too few lines.
    QCOMPARE(lines.size(), 2);
    QCOMPARE(lines.at(0), QStringLiteral("Tunnus\tPoistettu\tElokuva\tKasetin numero\tOhjaaja\tSyy"));
    // The first capture is the number that palauta takes, the second the deletion time. The
    // anchors make the rest of the line match in full.
    const auto match = QRegularExpression(QStringLiteral("^(\\d+)\t(\\d\\d\\.\\d\\d\\.\\d{4} \\d\\d\\.\\d\\d)\tAlien\t7\tRidley Scott\tpoistettu$"))
                           .match(lines.at(1));
    QVERIFY2(match.hasMatch(), qPrintable(lines.at(1)));
    // The clock's local time in the tool's format, to the minute. A time printed in UTC would
    // differ by two or three hours in the Helsinki run.
    QCOMPARE(match.captured(2), QDateTime::currentDateTime().toString(QStringLiteral("dd.MM.yyyy HH.mm")));

    // Restored while the window has the catalogue open: the last film, exactly as it was.
    const Run restored = tool(folder, data.path(), {QStringLiteral("palauta"), match.captured(1)});
    QVERIFY2(restored.exitCode == 0, qPrintable(testing::describe(restored)));
    QCOMPARE(restored.out, QStringLiteral("Elokuva Alien (tunnus %1) palautettiin kortiston %2 viimeiseksi elokuvaksi.\n")
                               .arg(match.captured(1), QDir::toNativeSeparators(harness.catalogue())));
    // Whole rows are compared: Alku, Loppu, Alien, which are rows 0, 2 and 1 of the old order. A
    // null turned into an empty text, or the reverse, would show here.
    QCOMPARE(testing::rowsOnDisk(harness.catalogue()), (QStringList{before.at(0), before.at(2), before.at(1)}));
    // Restoring also takes the film off the list of deleted ones, so it cannot be restored twice.
    QCOMPARE(tool(folder, data.path(), {QStringLiteral("poistetut")}).out, QStringLiteral("Poistettuja elokuvia ei ole.\n"));

    // No restart here: the open window has to find the row that another process added.
    harness.click(harness.navigatorButton("viimeinen"));
    QCOMPARE(harness.textOf(1), QStringLiteral("Alien"));
    QCOMPARE(harness.textOf(13), QStringLiteral("Liisa"));
    QVERIFY(harness.check2()->isChecked());
    QCOMPARE(harness.desktop.callsOf(testing::DesktopCall::Message).size(), 1); // the delete question only
}

// The rows differ in what the import finds: a table with films, a table without any, or no file at
// all. In each the added column must be there for the film's deletion and its return.
void tst_RecoveryCommands::importedColumnComesBackWithTheFilm_data()
{
    QTest::addColumn<QString>("catalogue"); // what the import goes into
    QTest::newRow("a catalogue with films") << QStringLiteral("films");
    QTest::newRow("an empty catalogue") << QStringLiteral("empty");
    QTest::newRow("no catalogue: the import makes it") << QStringLiteral("missing");
}

// tuo-csv of a file with a column the program does not know, a film of it
// deleted in the window, and palauta: the column's value is back.
void tst_RecoveryCommands::importedColumnComesBackWithTheFilm()
{
    QFETCH(QString, catalogue);
    // The "empty" and "missing" rows both begin with a catalogue without films; the latter then
    // loses its file. The harness still supplies the path, so the tool makes the new catalogue
    // where the window will look for it.
    testing::Form1Harness harness(catalogue == u"films" ? films() : QList<catalogue::FilmRecord>{}, false);
    const QString path = harness.catalogue();
    const QString folder = QFileInfo(path).absolutePath();
    if (catalogue == u"missing")
        QVERIFY(QFile::remove(path));
    QTemporaryDir data;
    QFile csv(QDir(folder).filePath(QStringLiteral("tuonti.csv")));
    QVERIFY(csv.open(QIODevice::WriteOnly));
    // Lähde is the unknown column. Tuntematon is the last line, so "viimeinen" reaches it in all
    // three cases, also after the films already there. Zorro stays in place to show that its own
    // value is left alone.
    csv.write("Elokuva,Lähde\r\n\"Zorro\",\"kirjasto\"\r\n\"Tuntematon\",\"VHS-kasetti 3\"\r\n");
    // Closing writes out what QFile still holds in its buffer, so the tool reads the whole file.
    csv.close();
    const Run imported = tool(folder, data.path(), {QStringLiteral("tuo-csv"), csv.fileName()});
    QVERIFY2(imported.exitCode == 0, qPrintable(testing::describe(imported)));
    QVERIFY2(imported.out.contains(QStringLiteral("Lähde")), qPrintable(imported.out));

    // The window starts again on the catalogue as the import left it. Clearing the recorded
    // desktop calls makes the count further down cover the delete alone.
    harness.restart();
    harness.desktop.clear();
    harness.click(harness.navigatorButton("viimeinen"));
    QCOMPARE(harness.textOf(1), QStringLiteral("Tuntematon"));
    harness.desktop.messageAnswers.append(platform::AnswerOk);
    harness.click(harness.command(2));
    QCOMPARE(harness.desktop.callsOf(testing::DesktopCall::Message).size(), 1); // the question only
    QCOMPARE(valueOnDisk(path, "SELECT count(*) FROM VideoTietokanta WHERE Elokuva = 'Tuntematon'"), QStringLiteral("0"));

    // The film is the first one deleted from this catalogue, so its number is 1.
    const Run restored = tool(folder, data.path(), {QStringLiteral("palauta"), QStringLiteral("1")});
    QVERIFY2(restored.exitCode == 0, qPrintable(testing::describe(restored)));
    // Read from the file, since the window has no field for this column.
    QCOMPARE(valueOnDisk(path, "SELECT \"Lähde\" FROM VideoTietokanta WHERE Elokuva = 'Tuntematon'"),
             QStringLiteral("VHS-kasetti 3"));
    QCOMPARE(valueOnDisk(path, "SELECT \"Lähde\" FROM VideoTietokanta WHERE Elokuva = 'Zorro'"), QStringLiteral("kirjasto"));
}

// Helsinki is two hours ahead of UTC in winter and three in summer, so each stored time has one
// expected text for each zone the suite runs under.
void tst_RecoveryCommands::deletionTimeInTheUsersZone_data()
{
    QTest::addColumn<QByteArray>("stored"); // the deletion time as the file keeps it, UTC
    QTest::addColumn<QString>("utc");
    QTest::addColumn<QString>("helsinki");
    QTest::newRow("summer: three hours ahead") << QByteArray("2026-06-01 12:00:00.000") << "01.06.2026 12.00"
                                               << "01.06.2026 15.00";
    QTest::newRow("winter: two hours ahead") << QByteArray("2026-12-20 12:00:00.000") << "20.12.2026 12.00"
                                             << "20.12.2026 14.00";
    // 22:30 and two hours make 00.30, which moves the day, the month and the year together.
    QTest::newRow("late on new year's eve: the next year in Helsinki")
        << QByteArray("2026-12-31 22:30:00.000") << "31.12.2026 22.30" << "01.01.2027 00.30";
    // 12:00:59.999 is listed as 12.00: the seconds are cut off, as rounding would give 12.01.
    QTest::newRow("seconds are not rounded up") << QByteArray("2026-06-01 12:00:59.999") << "01.06.2026 12.00"
                                                << "01.06.2026 15.00";
    // The stored time read as a Helsinki time would fall in the hour the
    // clocks skip, or in the hour they repeat.
    QTest::newRow("clocks go forward") << QByteArray("2026-03-29 03:30:00.000") << "29.03.2026 03.30"
                                       << "29.03.2026 06.30";
    // The clocks change at 01:00 UTC on this day. 00:30 UTC is still winter time and gives 02.30,
    // while 03:30 UTC in the row above is summer time and gives 06.30.
    QTest::newRow("just before clocks go forward") << QByteArray("2026-03-29 00:30:00.000") << "29.03.2026 00.30"
                                                   << "29.03.2026 02.30";
    // The clocks go back at 01:00 UTC. 00:30 UTC plus three hours and 01:30 UTC plus two hours
    // both give 03.30, so two different moments are listed with the same text.
    QTest::newRow("clocks go back, the first 3.30") << QByteArray("2026-10-25 00:30:00.000") << "25.10.2026 00.30"
                                                    << "25.10.2026 03.30";
    QTest::newRow("clocks go back, the second 3.30") << QByteArray("2026-10-25 01:30:00.000") << "25.10.2026 01.30"
                                                     << "25.10.2026 03.30";
}

void tst_RecoveryCommands::deletionTimeInTheUsersZone()
{
    QFETCH(QByteArray, stored);
    QFETCH(QString, utc);
    QFETCH(QString, helsinki);
    // The zone of the run picks the expected text. Under another zone there is nothing to compare
    // with, so the row is skipped rather than failed.
    const QByteArray zone = qgetenv("TZ");
    if (zone != "UTC" && zone != "Europe/Helsinki")
        QSKIP("Runs under TZ=UTC or TZ=Europe/Helsinki, as CTest runs it.");
    QTemporaryDir dir, data;
    const QString catalogue = dir.filePath(QStringLiteral("videotietokanta.mdb"));
    testing::writeCatalogue(catalogue, films());
    // A plain SQL delete is enough: the film lands in filmikortisto_deleted without the window or
    // the tool. Its deletion time is then overwritten with the row's fixed one, so the result does
    // not depend on today's date.
    QVERIFY(testing::executeSql(catalogue, "DELETE FROM VideoTietokanta WHERE Elokuva = 'Alien'"));
    QVERIFY(testing::executeSql(catalogue, "UPDATE filmikortisto_deleted SET filmikortisto_deleted_at = '" + stored + "'"));

    const Run listed = tool(dir.path(), data.path(), {QStringLiteral("poistetut")});
    QVERIFY2(listed.exitCode == 0, qPrintable(testing::describe(listed)));
    // The whole output is compared, so an extra line or a time with seconds would fail too.
    QCOMPARE(listed.out, QStringLiteral("Tunnus\tPoistettu\tElokuva\tKasetin numero\tOhjaaja\tSyy\n"
                                        "1\t%1\tAlien\t7\tRidley Scott\tpoistettu\n")
                             .arg(zone == "UTC" ? utc : helsinki));
}

// In the expected line the title, cassette number, director and reason are parted by tabs. A field
// left empty keeps its tab, so a director alone begins with two of them.
void tst_RecoveryCommands::cancelledNewFilmComesBack_data()
{
    QTest::addColumn<QStringList>("typed"); // "N text": typed into TextN after Uusi
    QTest::addColumn<bool>("clickHalfSpeed");
    QTest::addColumn<QString>("listed"); // poistetut's line after the number and the time; empty: none

    QTest::newRow("title and cassette number")
        << QStringList{"1 Yökylä", "3 12"} << false << "Yökylä\t12\t\tperuttu uusi elokuva";
    QTest::newRow("director alone, half speed")
        << QStringList{"12 Aki Kaurismäki"} << true << "\t\tAki Kaurismäki\tperuttu uusi elokuva";
    // A new film cancelled before anything was typed leaves no trace in the list.
    QTest::newRow("nothing typed") << QStringList{} << false << "";
}

// Esc after Uusi does what it always did, and what was typed is not lost.
void tst_RecoveryCommands::cancelledNewFilmComesBack()
{
    QFETCH(QStringList, typed);
    QFETCH(bool, clickHalfSpeed);
    QFETCH(QString, listed);
    testing::Form1Harness harness(films());
    const QStringList before = testing::rowsOnDisk(harness.catalogue());
    const QString folder = QFileInfo(harness.catalogue()).absolutePath();
    QTemporaryDir data;

    // The window is moved to the last film first, so that the return to the first film after Esc
    // can be seen. command(1) is Uusi.
    harness.click(harness.navigatorButton("viimeinen"));
    harness.click(harness.command(1));
    // The text is cut at its first space only: "12 Aki Kaurismäki" types "Aki Kaurismäki" into
    // Text12.
    for (const QString &entry : typed)
        harness.type(entry.section(u' ', 0, 0).toInt(), entry.section(u' ', 1));
    if (clickHalfSpeed)
        harness.click(harness.check2());
    // The key goes to the widget that has the focus, wherever the typing or the click left it, as
    // from a real keyboard.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    // As before: no film added, the first film shown, the entry state ended.
    QCOMPARE(harness.textOf(1), QStringLiteral("Alku"));
    QCOMPARE(harness.label(1)->text(), QStringLiteral("3"));
    QVERIFY(!harness.command(6)->isEnabled());
    QVERIFY(harness.command(1)->isEnabled());
    // The cancelled film must not have touched the film table; it is found through poistetut
    // below.
    QCOMPARE(testing::rowsOnDisk(harness.catalogue()), before);
    QCOMPARE(harness.desktop.callsOf(testing::DesktopCall::Message).size(), 0);

    const Run list = tool(folder, data.path(), {QStringLiteral("poistetut")});
    QVERIFY2(list.exitCode == 0, qPrintable(testing::describe(list)));
    if (listed.isEmpty()) {
        QCOMPARE(list.out, QStringLiteral("Poistettuja elokuvia ei ole.\n"));
        // There is no number to restore, so the row ends here.
        return;
    }
    const QStringList lines = list.out.split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 2);
    // Only the form of the time is checked. The second capture is the rest of the line, tabs
    // included, to be compared with the row's text.
    const auto match = QRegularExpression(QStringLiteral("^(\\d+)\t\\d\\d\\.\\d\\d\\.\\d{4} \\d\\d\\.\\d\\d\t(.*)$"))
                           .match(lines.at(1));
    QVERIFY2(match.hasMatch(), qPrintable(lines.at(1)));
    QCOMPARE(match.captured(2), listed);

    // Back as the last film, as it was typed, while the window is open.
    const Run restored = tool(folder, data.path(), {QStringLiteral("palauta"), match.captured(1)});
    QVERIFY2(restored.exitCode == 0, qPrintable(testing::describe(restored)));
    harness.click(harness.navigatorButton("viimeinen"));
    // The three films of the fixture and the restored one.
    QCOMPARE(harness.label(1)->text(), QStringLiteral("4"));
    for (const QString &entry : typed)
        QCOMPARE(harness.textOf(entry.section(u' ', 0, 0).toInt()), entry.section(u' ', 1));
    // Greyed when it was not clicked: the new film had no speed.
    QCOMPARE(harness.check2()->checkState(), clickHalfSpeed ? Qt::Checked : Qt::PartiallyChecked);
    // The restored film is the fourth row and is left out; the three old rows must be as they were
    // and in the same order.
    QCOMPARE(testing::rowsOnDisk(harness.catalogue()).mid(0, 3), before);
}

// Goes from the mildest purge to the final one on the same deleted film: an age limit that spares
// it, a purge refused for want of an answer, and one confirmed by --kylla. Each step relies on the
// one before having left the film there.
void tst_RecoveryCommands::purgeRemovesForGood()
{
    testing::Form1Harness harness(films());
    const QString folder = QFileInfo(harness.catalogue()).absolutePath();
    QTemporaryDir data;
    harness.click(harness.navigatorButton("seuraava"));
    harness.desktop.messageAnswers.append(platform::AnswerOk);
    harness.click(harness.command(2));

    // The film was deleted a moment ago, so a limit of 30 days finds nothing to remove, which
    // counts as success.
    const Run young = tool(folder, data.path(), {QStringLiteral("tyhjenna-poistetut"), QStringLiteral("--vanhemmat-kuin"), QStringLiteral("30")});
    QVERIFY2(young.exitCode == 0, qPrintable(testing::describe(young)));
    QCOMPARE(young.out, QStringLiteral("Yli 30 päivää sitten poistettuja elokuvia ei ollut.\n"));
    // The bytes of the file are searched, not the tables. The borrower's name is still there
    // because the deleted film is kept whole.
    QVERIFY(testing::bytesOf(harness.catalogue()).contains("Liisa"));

    // Without a terminal to ask on, nothing goes unless --kylla says so.
    const Run unasked = tool(folder, data.path(), {QStringLiteral("tyhjenna-poistetut")});
    // 2 marks a command that lacks something it needs; a restore that finds no film ends with 1,
    // as at the end of this test.
    QVERIFY2(unasked.exitCode == 2, qPrintable(testing::describe(unasked)));
    QVERIFY2(unasked.err.contains(QStringLiteral("Kortistosta %1 poistetaan lopullisesti 1 elokuva; niitä ei voi enää "
                                                 "palauttaa. Ilman päätettä komento tarvitsee valitsimen --kylla.")
                                      .arg(QDir::toNativeSeparators(harness.catalogue()))),
             qPrintable(unasked.err));
    QVERIFY(testing::bytesOf(harness.catalogue()).contains("Liisa"));

    const Run purged = tool(folder, data.path(), {QStringLiteral("tyhjenna-poistetut"), QStringLiteral("--kylla")});
    QVERIFY2(purged.exitCode == 0, qPrintable(testing::describe(purged)));
    QCOMPARE(purged.out, QStringLiteral("Kortistosta %1 poistettiin lopullisesti 1 elokuva.\n")
                             .arg(QDir::toNativeSeparators(harness.catalogue())));
    // SQLite may leave the content of deleted rows in the file's free space, so an empty table
    // would not prove that the film is gone. The name must be missing from the raw bytes.
    QVERIFY(!testing::bytesOf(harness.catalogue()).contains("Liisa"));
    // The number that would have restored the film before the purge now leads nowhere.
    QCOMPARE(tool(folder, data.path(), {QStringLiteral("palauta"), QStringLiteral("1")}).exitCode, 1);
}

// Only a clear yes removes anything: k or kyllä, capitals or not. An empty line and an unknown
// word such as joo count as no. KYLLÄ also tests the capital of a letter outside ASCII.
void tst_RecoveryCommands::purgeAsksOnATerminal_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<bool>("purged");
    QTest::newRow("k") << QByteArray("k\n") << true;
    QTest::newRow("kyllä in capitals") << QByteArray("KYLLÄ\n") << true;
    QTest::newRow("e") << QByteArray("e\n") << false;
    QTest::newRow("just Enter") << QByteArray("\n") << false;
    QTest::newRow("something else") << QByteArray("joo\n") << false;
}

// On a terminal the tool says how many films go for good and waits for k/e.
void tst_RecoveryCommands::purgeAsksOnATerminal()
{
    QFETCH(QByteArray, answer);
    QFETCH(bool, purged);
    testing::Form1Harness harness(films());
    const QString folder = QFileInfo(harness.catalogue()).absolutePath();
    harness.click(harness.navigatorButton("seuraava"));
    harness.desktop.messageAnswers.append(platform::AnswerOk);
    harness.click(harness.command(2));

    // The tool's standard input, output and error on a pseudo-terminal.
    const int terminal = ::posix_openpt(O_RDWR | O_NOCTTY);
    QVERIFY(terminal >= 0);
    // The tool's side of the pair can be opened only after both calls. ptsname returns a buffer
    // that a later call may reuse, so the name is copied at once.
    QVERIFY(::grantpt(terminal) == 0 && ::unlockpt(terminal) == 0);
    const QString side = QString::fromLocal8Bit(::ptsname(terminal));
    QProcess process;
    process.setWorkingDirectory(folder);
    process.setStandardInputFile(side);
    process.setStandardOutputFile(side);
    process.setStandardErrorFile(side);
    process.start(testing::toolPath(), {QStringLiteral("tyhjenna-poistetut")});
    QVERIFY(process.waitForStarted());
    QByteArray shown;
    // Gathers what the tool has written so far without blocking: it returns when nothing comes for
    // 100 ms, or when the read fails because the tool's side is closed.
    auto readTerminal = [&] {
        char buffer[4096];
        for (;;) {
            pollfd wait{terminal, POLLIN, 0};
            if (::poll(&wait, 1, 100) <= 0)
                return;
            const ssize_t got = ::read(terminal, buffer, sizeof buffer);
            if (got <= 0)
                return;
            shown.append(buffer, got);
        }
    };
    // The comma makes each retry read the terminal before it looks for the question. The answer is
    // not sent until the question has been seen.
    QTRY_VERIFY_WITH_TIMEOUT((readTerminal(), shown.contains("(k/e)")), 20000);
    QVERIFY2(shown.contains(QStringLiteral("Kortistosta %1 poistetaan lopullisesti 1 elokuva; niitä ei voi enää palauttaa. "
                                           "Poistetaanko? (k/e)")
                                .arg(QDir::toNativeSeparators(harness.catalogue()))
                                .toUtf8()),
             shown.constData());
    // The newline in the answer matters: a terminal in line mode hands the text to the program
    // only when the line ends.
    QCOMPARE(::write(terminal, answer.constData(), size_t(answer.size())), ssize_t(answer.size()));
    QVERIFY(process.waitForFinished(20000));
    // Takes in the last message, written after the answer, before the terminal is closed.
    readTerminal();
    ::close(terminal);
    // Answering no is not an error, so both outcomes end with 0.
    QCOMPARE(process.exitCode(), 0);
    QCOMPARE(testing::bytesOf(harness.catalogue()).contains("Liisa"), !purged);
    QVERIFY2(shown.contains(purged ? "poistettiin lopullisesti 1 elokuva." : "Mitään ei poistettu."), shown.constData());
}

void tst_RecoveryCommands::backupsListedAndRestored()
{
    QTemporaryDir dir, data;
    const QString catalogue = dir.filePath(QStringLiteral("videotietokanta.mdb"));
    testing::writeCatalogue(catalogue, films());
    // The folder where the tool looks for the automatic backups, given XDG_DATA_HOME. It does not
    // exist yet for the first command, which must say that there are none.
    const QString backupFolder = QDir(data.path()).filePath(QStringLiteral("filmikortisto/varmuuskopiot"));

    QCOMPARE(tool(dir.path(), data.path(), {QStringLiteral("varmuuskopiot")}).out,
             QStringLiteral("Kortistosta %1 ei ole automaattisia varmuuskopioita kansiossa %2.\n")
                 .arg(QDir::toNativeSeparators(catalogue), QDir::toNativeSeparators(backupFolder)));

    // A fixed day, so the list shows 19.12.2026 whenever the test runs. The result is checked
    // before value() is used.
    auto made = backups::makeDailyBackup(catalogue, backupFolder, QDate(2026, 12, 19));
    QVERIFY(made);
    const Run listed = tool(dir.path(), data.path(), {QStringLiteral("varmuuskopiot")});
    QVERIFY2(listed.exitCode == 0, qPrintable(testing::describe(listed)));
    QCOMPARE(listed.out, QStringLiteral("Kortiston %1 varmuuskopiot kansiossa %2:\nPäivä\tKoko (tavua)\tTiedosto\n"
                                        "19.12.2026\t%3\t%4\n")
                             .arg(QDir::toNativeSeparators(catalogue), QDir::toNativeSeparators(backupFolder))
                             .arg(QFileInfo(made.value().copy).size())
                             .arg(QDir::toNativeSeparators(made.value().copy)));

    // The catalogue changes; the backup brings back the day before.
    QVERIFY(testing::executeSql(catalogue, "DELETE FROM VideoTietokanta WHERE Elokuva = 'Alku'"));
    // Kept to show below that the replaced catalogue is set aside byte for byte, with Alku
    // missing, and not thrown away.
    const QByteArray changed = testing::bytesOf(catalogue);
    const Run restored = tool(dir.path(), data.path(), {QStringLiteral("palauta-varmuuskopio"), made.value().copy});
    QVERIFY2(restored.exitCode == 0, qPrintable(testing::describe(restored)));
    const QString kept = catalogue + QStringLiteral(".ennen-palautusta");
    QCOMPARE(restored.out, QStringLiteral("Varmuuskopio %1 palautettiin kortistoksi %2.\nAiempi kortisto säilytettiin nimellä %3.\n")
                               .arg(QDir::toNativeSeparators(made.value().copy), QDir::toNativeSeparators(catalogue),
                                    QDir::toNativeSeparators(kept)));
    QCOMPARE(testing::readTitles(catalogue),
             (QStringList{QStringLiteral("Alku"), QStringLiteral("Alien"), QStringLiteral("Loppu")}));
    QCOMPARE(testing::bytesOf(kept), changed);
    // Hidden files are included, so a temporary file or a journal left by the restore would show
    // up as a third name.
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             (QStringList{QStringLiteral("videotietokanta.mdb"), QStringLiteral("videotietokanta.mdb.ennen-palautusta")}));
    // The restored catalogue opens as the program opens it.
    QVERIFY(catalogue::CatalogueStore::open(catalogue));
}

void tst_RecoveryCommands::backupNotRestoredWhileOpen_data()
{
    QTest::addColumn<QString>("cause");
    QTest::addColumn<QString>("reason");
    QTest::newRow("the window has the catalogue open") << QStringLiteral("window")
                                                       << QStringLiteral("Kortisto on avoinna toisessa ohjelmassa (prosessi ");
    QTest::newRow("a journal of an interrupted write beside it")
        << QStringLiteral("journal") << QStringLiteral("Kortiston vieressä on keskeytyneen kirjoituksen tiedosto ");
}

// Both causes go through the same refusal: exit code 1, the reason, the assurance that the
// catalogue is unchanged, and then proof of that from its bytes and its folder.
void tst_RecoveryCommands::backupNotRestoredWhileOpen()
{
    QFETCH(QString, cause);
    QFETCH(QString, reason);
    QTemporaryDir dir, data;
    // Declared out here so that the window, when there is one, stays open until the test ends. In
    // the other case the pointer stays null.
    std::unique_ptr<testing::Form1Harness> harness;
    QString catalogue = dir.filePath(QStringLiteral("videotietokanta.mdb"));
    QStringList entries{QStringLiteral("videotietokanta.mdb")};
    if (cause == u"window") {
        harness = std::make_unique<testing::Form1Harness>(films());
        catalogue = harness->catalogue();
    } else {
        testing::writeCatalogue(catalogue, films());
    }
    const QString folder = QFileInfo(catalogue).absolutePath();
    // The copy lies outside the catalogue's folder, so it does not disturb the list of names
    // checked at the end.
    const QString copy = data.filePath(QStringLiteral("kopio.mdb"));
    // Made before the journal appears, so the copy itself is sound and the refusal can come only
    // from the state of the catalogue. With the window open this also shows that taking a backup
    // is allowed then, unlike restoring one.
    QCOMPARE(tool(folder, data.path(), {QStringLiteral("varmuuskopioi"), copy}).exitCode, 0);
    if (cause == u"journal") {
        QFile journal(catalogue + QStringLiteral("-journal"));
        // Filler instead of a real journal: the file's presence is what must stop the restore. The
        // QFile is destroyed at the end of this block, which writes the bytes out before the tool
        // runs.
        QVERIFY(journal.open(QIODevice::WriteOnly) && journal.write(QByteArray(512, '\x5a')) == 512);
        entries << QStringLiteral("videotietokanta.mdb-journal");
    }

    const QByteArray before = testing::bytesOf(catalogue);
    const Run refused = tool(folder, data.path(), {QStringLiteral("palauta-varmuuskopio"), copy});
    QVERIFY2(refused.exitCode == 1, qPrintable(testing::describe(refused)));
    QVERIFY2(refused.err.contains(reason), qPrintable(refused.err));
    QVERIFY(refused.err.contains(QStringLiteral("Kortisto on ennallaan.")));
    QCOMPARE(testing::bytesOf(catalogue), before);
    // The journal must still be there too, and no .ennen-palautusta copy may have been made.
    QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), entries);
}

// The harness opens widgets, so this main makes a full application object. The moc file is
// included because the class with Q_OBJECT is defined in a .cpp file.
QTEST_MAIN(tst_RecoveryCommands)
#include "tst_recovery_commands.moc"
