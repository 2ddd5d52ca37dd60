// A film's earlier versions through filmikortisto-tyokalu, as a user meets
// them: a film edited three times in the window (each edit stored by moving
// on) has three versions, listed by versiot newest first in the user's time
// zone with the fields each differs in; palauta-versio brings the first back
// field by field while the window stays open, and the restore is a version
// itself; wrong numbers are refused and leave the file as it was.
//
// The suite runs under TZ=UTC and again under TZ=Europe/Helsinki.

#include "form1_harness.h"
#include "program_runs.h"
#include "written_catalogues.h"

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using catalogue::Field;

namespace {

using testing::Run;

// No option names the catalogue; the folder is all the tool is given to find it by, so callers
// pass the folder of the harness's catalogue.
Run tool(const QString &folder, const QStringList &arguments)
{
    return testing::runTool(arguments, folder);
}

// Two films are needed because an edit is stored by moving to another film. The line break in
// Muuta gives the restore a value of more than one line to bring back.
QList<catalogue::FilmRecord> films()
{
    return {testing::film(QStringLiteral("Alien"), {{Field::Ohjaaja, QStringLiteral("Ridley Scott")},
                                                    {Field::Numero, QStringLiteral("7")},
                                                    {Field::Muuta, QStringLiteral("rivi 1\r\nrivi 2")}},
                          1),
            testing::film(QStringLiteral("Loppu"))};
}

// One edit of the first film in the window, stored by moving on and back.
void editFirstFilm(testing::Form1Harness &harness, int box, const QString &text)
{
    // A QCOMPARE that fails inside this helper returns from the helper only. The failure is
    // recorded, but the calling test goes on.
    harness.editAndStore(box, text);
    QCOMPARE(harness.textOf(box), text);
}

// A pattern for one line of the list: %1 is the title, %2 the changed fields, and the captures are
// the version number and the time. Both arguments become part of the regular expression, so
// parentheses in a title must be escaped by the caller.
const QString versionLine = QStringLiteral("^(\\d+)\t(\\d\\d\\.\\d\\d\\.\\d{4} \\d\\d\\.\\d\\d)\t%1\t7\tRidley Scott\t%2$");

} // namespace

class tst_VersionCommands : public QObject {
    Q_OBJECT
private slots:
    // The harness is a local object of each test and is gone by now, so a window found here is one
    // it failed to close.
    void cleanup() { QVERIFY2(testing::windowsLeftOpen().isEmpty(), qPrintable(testing::windowsLeftOpen().join(u' '))); }
    void threeEditsInTheWindowTheFirstRestoredByTheTool();
    void newestChangesOfAllFilms();
    void refused_data();
    void refused();
};

void tst_VersionCommands::threeEditsInTheWindowTheFirstRestoredByTheTool()
{
    testing::Form1Harness harness(films(), false);
    const QString folder = QFileInfo(harness.catalogue()).absolutePath();
    // The row as it was before any edit, against which the restore is compared twice below.
    const QString first = testing::rowOnDisk(harness.catalogue(), 1);
    QCOMPARE(tool(folder, {QStringLiteral("versiot"), QStringLiteral("1")}).out,
             QStringLiteral("Elokuvalla Alien (tunnus 1) ei ole aiempia versioita.\n"));

    // The edits' times are shown to the minute, which may turn meanwhile.
    QDateTime editsBegun = QDateTime::currentDateTime();
    // The list leaves out the seconds, so the start is cut to the full minute. An edit made at
    // 12.30.45 is read back as 12.30.00, which would fall before a start of 12.30.40.
    editsBegun.setTime(QTime(editsBegun.time().hour(), editsBegun.time().minute()));
    editFirstFilm(harness, 1, QStringLiteral("Alien – kahdeksas matkustaja"));
    editFirstFilm(harness, 13, QStringLiteral("Liisa"));
    editFirstFilm(harness, 1, QStringLiteral("Alien (1979)"));
    const QDateTime editsEnded = QDateTime::currentDateTime();

    Run listed = tool(folder, {QStringLiteral("versiot"), QStringLiteral("1")});
    QVERIFY2(listed.exitCode == 0, qPrintable(testing::describe(listed)));
    QStringList lines = listed.out.split(u'\n', Qt::SkipEmptyParts);
    // The heading and one line for each of the three edits.
    QCOMPARE(lines.size(), 4);
    QCOMPARE(lines.at(0), QStringLiteral("Versio\tKorvattu\tElokuva\tKasetin numero\tOhjaaja\tMuuttuneet kentät"));
    // A version holds the values an edit replaced. The third edit replaced the title of the first,
    // the second replaced an empty borrower while that title stood, and the first replaced
    // "Alien". The changed field on each line is the one that its edit touched.
    const QStringList expected{versionLine.arg(QStringLiteral("Alien – kahdeksas matkustaja"), QStringLiteral("Elokuva")),
                               versionLine.arg(QStringLiteral("Alien – kahdeksas matkustaja"), QStringLiteral("Lainattu")),
                               versionLine.arg(QStringLiteral("Alien"), QStringLiteral("Elokuva"))};
    QString oldest;
    for (int i = 0; i < 3; ++i) {
        const auto match = QRegularExpression(expected.at(i)).match(lines.at(i + 1));
        QVERIFY2(match.hasMatch(), qPrintable(lines.at(i + 1)));
        // The text is read as local time and compared with the local clock, so a list showing UTC
        // would fall outside the limits when the suite runs under Helsinki time.
        const QDateTime replaced = QDateTime::fromString(match.captured(2), QStringLiteral("dd.MM.yyyy HH.mm"));
        QVERIFY2(replaced >= editsBegun && replaced <= editsEnded, qPrintable(match.captured(2)));
        // The last round leaves the number of the last line, which is the oldest version and holds
        // the original values.
        oldest = match.captured(1);
    }

    // Restored while the window has the catalogue open.
    const Run restored = tool(folder, {QStringLiteral("palauta-versio"), oldest});
    QVERIFY2(restored.exitCode == 0, qPrintable(testing::describe(restored)));
    // The message gives the title as restored, not the "Alien (1979)" it replaced. Only its
    // beginning is compared, because the time follows.
    QVERIFY2(restored.out.startsWith(QStringLiteral("Elokuvan Alien (tunnus 1) tiedoiksi palautettiin versio %1 (korvattu ")
                                         .arg(oldest)),
             qPrintable(restored.out));
    QCOMPARE(testing::rowOnDisk(harness.catalogue(), 1), first);

    // The restore is a version of its own: the values it replaced are first.
    listed = tool(folder, {QStringLiteral("versiot"), QStringLiteral("1")});
    lines = listed.out.split(u'\n', Qt::SkipEmptyParts);
    // The three earlier versions remain and the restore adds a fourth; with the heading that makes
    // five lines.
    QCOMPARE(lines.size(), 5);
    // Two fields are named, since going back to the first version undid both the title and the
    // borrower in one step. The parentheses are escaped for the regular expression.
    QVERIFY2(QRegularExpression(versionLine.arg(QStringLiteral("Alien \\(1979\\)"), QStringLiteral("Elokuva, Lainattu")))
                 .match(lines.at(1))
                 .hasMatch(),
             qPrintable(lines.at(1)));

    // The window, moved back to the film, shows it as restored.
    harness.click(harness.navigatorButton("seuraava"));
    // Moving away and back makes the window show the film again after another program has changed
    // it. The row is checked once more below, as the window must not have written its old values
    // back on the way.
    harness.click(harness.navigatorButton("edellinen"));
    QCOMPARE(harness.textOf(1), QStringLiteral("Alien"));
    QCOMPARE(harness.textOf(13), QString());
    QCOMPARE(testing::rowOnDisk(harness.catalogue(), 1), first);
}

void tst_VersionCommands::newestChangesOfAllFilms()
{
    testing::Form1Harness harness(films(), false);
    const QString folder = QFileInfo(harness.catalogue()).absolutePath();
    QCOMPARE(tool(folder, {QStringLiteral("versiot")}).out,
             QStringLiteral("Kortistossa ei ole elokuvien aiempia versioita.\n"));
    // The first stored edit, which becomes version 1.
    editFirstFilm(harness, 12, QStringLiteral("Scott"));
    harness.click(harness.navigatorButton("seuraava"));
    harness.clearBox(1);
    harness.type(1, QStringLiteral("Loppu 2"));
    // Moving back stores the new title of the second film as version 2, and also brings the first
    // film into view, so the deletion below applies to that one.
    harness.click(harness.navigatorButton("edellinen"));
    // Deleted since: its version says so.
    harness.desktop.messageAnswers.append(platform::AnswerOk);
    // The answer is queued before the click, because the question is asked while the click is
    // being handled.
    harness.click(harness.command(2));

    const Run listed = tool(folder, {QStringLiteral("versiot")});
    QVERIFY2(listed.exitCode == 0, qPrintable(testing::describe(listed)));
    const QStringList lines = listed.out.split(u'\n', Qt::SkipEmptyParts);
    // The heading and the two edits; the deletion adds no line of its own.
    QCOMPARE(lines.size(), 3);
    QCOMPARE(lines.at(0), QStringLiteral("Versio\tKorvattu\tTunnus\tElokuva\tKasetin numero\tOhjaaja\tMuuttuneet kentät"));
    // Version 2 is the newer, so it comes first. The film has neither a cassette number nor a
    // director, which leaves three tabs in a row after its title.
    QVERIFY2(QRegularExpression(QStringLiteral("^2\t[^\t]+\t2\tLoppu\t\t\tElokuva$")).match(lines.at(1)).hasMatch(),
             qPrintable(lines.at(1)));
    // With the film gone there is nothing to compare the version with, so a note stands in place
    // of the changed fields. The title, number and director come from the version itself.
    QVERIFY2(QRegularExpression(QStringLiteral("^1\t[^\t]+\t1\tAlien\t7\tRidley Scott\t\\(elokuva poistettu\\)$"))
                 .match(lines.at(2))
                 .hasMatch(),
             qPrintable(lines.at(2)));
}

// %1 in a message stands for the catalogue's path, which is not known until refused() has made its
// harness. The messages with status 2 name no path, being about the arguments alone.
void tst_VersionCommands::refused_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("said");
    // refused() makes a single edit, so 99 cannot be the number of a version.
    QTest::newRow("unknown version")
        << QStringList{"palauta-versio", "99"} << 1
        << QStringLiteral("filmikortisto-tyokalu: Versiota 99 ei voitu palauttaa kortistoon %1. Kortisto on ennallaan.\n"
                          "Kortistossa ei ole aiempaa versiota 99 (katso komento versiot).\n");
    // Version 1 does exist here, from the edit that refused() makes, but its film has been deleted
    // since.
    QTest::newRow("the version of a deleted film")
        << QStringList{"palauta-versio", "1"} << 1
        << QStringLiteral("filmikortisto-tyokalu: Versiota 1 ei voitu palauttaa kortistoon %1. Kortisto on ennallaan.\n"
                          "Elokuvaa 1 ei enää ole kortistossa. Jos se on poistettu, palauta se ensin poistetuista "
                          "elokuvista.\n");
    QTest::newRow("not a number") << QStringList{"palauta-versio", "yksi"} << 2
                                  << QStringLiteral("filmikortisto-tyokalu: Version numero on positiivinen kokonaisluku, ei "
                                                    "yksi.\nOhje: filmikortisto-tyokalu --help\n");
    QTest::newRow("no number") << QStringList{"palauta-versio"} << 2
                               << QStringLiteral("filmikortisto-tyokalu: Komento palauta-versio tarvitsee version numeron "
                                                 "(katso komento versiot).\nOhje: filmikortisto-tyokalu --help\n");
    QTest::newRow("a film's number that is not one") << QStringList{"versiot", "0"} << 2
                                                     << QStringLiteral("filmikortisto-tyokalu: Elokuvan tunnus on positiivinen "
                                                                       "kokonaisluku, ei 0.\nOhje: filmikortisto-tyokalu --help\n");
}

void tst_VersionCommands::refused()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, said);
    testing::Form1Harness harness(films(), false);
    const QString folder = QFileInfo(harness.catalogue()).absolutePath();
    // Every row starts from the same state: version 1 of the first film is stored, and then the
    // film is deleted with the queued answer.
    editFirstFilm(harness, 1, QStringLiteral("Muutettu"));
    harness.desktop.messageAnswers.append(platform::AnswerOk);
    harness.click(harness.command(2));
    // Read after the window's own writes, so a difference found later can only come from what
    // happens after this point.
    const QByteArray before = testing::bytesOf(harness.catalogue());
    const Run run = tool(folder, arguments);
    QCOMPARE(run.exitCode, exitCode);
    // Standard error is compared whole. The path is filled in only where the text has a place for
    // it, because QString::arg warns when there is none.
    QCOMPARE(run.err, said.contains(u"%1") ? said.arg(QDir::toNativeSeparators(harness.catalogue())) : said);
    QCOMPARE(testing::bytesOf(harness.catalogue()), before);
}

// The window runs inside this process, so the test needs the full application object.
QTEST_MAIN(tst_VersionCommands)
#include "tst_version_commands.moc"
