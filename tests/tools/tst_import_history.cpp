// Taking an import back, as a user does it with the tool: tuo-csv records
// the import, tuonnit lists it in local time, and peru-tuonti moves the
// import's films that nobody changed since to the deleted films, leaving
// the changed ones and saying how many; palauta brings a moved film back.

#include "legacy_fixtures.h"
#include "program_runs.h"
#include "written_catalogues.h"

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>

using catalogue::Field;

namespace {

using testing::Run;

// Runs the tool with the folder as its place of work, so the tests can name files relative to it
// and need not give the catalogue's path. The fixed time zone makes the listed local times
// independent of the machine's own setting.
Run tool(const QString &folder, const QStringList &arguments)
{
    return testing::runTool(arguments, folder, {{QStringLiteral("TZ"), QStringLiteral("Europe/Helsinki")}});
}

// The titles come in the order the catalogue is read, and the tests compare whole lists, so order
// and repeats matter as well.
QStringList titlesIn(const QString &path)
{
    QStringList titles;
    for (const auto &record : legacy_fixtures::filmsInCatalogue(path))
        titles << record.shown(Field::Elokuva);
    return titles;
}

} // namespace

// Each tool call is a run of its own, so what one command knows of an earlier one has to come from
// what was stored on disk.
class tst_ImportHistory : public QObject {
    Q_OBJECT
private slots:
    void undoAfterChanges_data();
    void undoAfterChanges();
    void unknownImport();
};

// Each row starts from the film Vanha and an import of A, B and C. No row touches C, because
// undoAfterChanges() looks for it among the deleted films every time.
void tst_ImportHistory::undoAfterChanges_data()
{
    QTest::addColumn<QByteArray>("meanwhile"); // SQL run between the import and its undoing
    QTest::addColumn<QStringList>("left");     // the films the catalogue holds afterwards
    QTest::addColumn<QString>("said");
    // The 1 is the number of the import, and the 3 is how many films were moved.
    const QString allMoved = QStringLiteral("Tuonnin 1 elokuvista siirrettiin poistettuihin 3 elokuvaa (komento poistetut, "
                                            "palautus komennolla palauta).\n");
    QTest::newRow("nothing changed") << QByteArray() << QStringList{"Vanha"} << allMoved;
    // B differs from what was imported, so it stays and is counted in a second sentence, while A
    // and C are moved.
    QTest::newRow("one imported film edited")
        << QByteArray("UPDATE VideoTietokanta SET Kesto = '90 min' WHERE Elokuva = 'B'") << QStringList{"Vanha", "B"}
        << QStringLiteral("Tuonnin 1 elokuvista siirrettiin poistettuihin 2 elokuvaa (komento poistetut, palautus "
                          "komennolla palauta).\nKortistoon jäi 1 elokuva, koska sitä on muutettu tuonnin jälkeen.\n");
    // The statement writes every film but alters no value, so all three are still moved: a change
    // is judged by the values and not by the fact of a write.
    QTest::newRow("a write of the same values is no change")
        << QByteArray("UPDATE VideoTietokanta SET Elokuva = Elokuva, Muuta = Muuta") << QStringList{"Vanha"} << allMoved;
    // A is already gone, so two films are moved. It is not reported as left behind, since it is no
    // longer in the catalogue.
    QTest::newRow("an imported film deleted meanwhile")
        << QByteArray("DELETE FROM VideoTietokanta WHERE Elokuva = 'A'") << QStringList{"Vanha"}
        << QStringLiteral("Tuonnin 1 elokuvista siirrettiin poistettuihin 2 elokuvaa (komento poistetut, palautus "
                          "komennolla palauta).\n");
    QTest::newRow("a film from before the import edited")
        << QByteArray("UPDATE VideoTietokanta SET Kesto = '1 h' WHERE Elokuva = 'Vanha'") << QStringList{"Vanha"}
        << allMoved;
    // Uusi belongs to no import, so it stays without being counted as a changed film.
    QTest::newRow("a film added after the import")
        << QByteArray("INSERT INTO VideoTietokanta (Elokuva) VALUES ('Uusi')") << QStringList{"Vanha", "Uusi"} << allMoved;
}

void tst_ImportHistory::undoAfterChanges()
{
    QFETCH(QByteArray, meanwhile);
    QFETCH(QStringList, left);
    QFETCH(QString, said);
    QTemporaryDir dir;
    const QString catalogue = dir.filePath(QStringLiteral("videotietokanta.mdb"));
    QVERIFY(legacy_fixtures::makeCatalogue(catalogue, {legacy_fixtures::film(QStringLiteral("Vanha"))}));
    QVERIFY(legacy_fixtures::writeBytes(dir.filePath(QStringLiteral("uudet.csv")), "Elokuva;Muuta\r\nA;1\r\nB;2\r\nC;3\r\n"));
    // One second of slack at the lower end of the time window that the listed time is checked
    // against.
    const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-1);
    const Run imported = tool(dir.path(), {QStringLiteral("tuo-csv"), QStringLiteral("uudet.csv")});
    QVERIFY2(imported.exitCode == 0, qPrintable(imported.err));

    // Listed with the time in the user's time zone.
    const Run listed = tool(dir.path(), {QStringLiteral("tuonnit")});
    QVERIFY2(listed.exitCode == 0, qPrintable(listed.err));
    // Skipping empty parts drops the one after the last line break, which leaves the heading and
    // the single import.
    const QStringList lines = listed.out.split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 2);
    QCOMPARE(lines[0], QStringLiteral("Numero\tTuotu\tTiedosto\tElokuvia\tPeruttu"));
    // Empty parts are kept here, because the last field, Peruttu, is empty until the import is
    // taken back and the row must still have five fields.
    const QStringList row = lines[1].split(u'\t');
    QCOMPARE(row.size(), 5);
    QCOMPARE(row[0], QStringLiteral("1"));
    QDateTime shown = QDateTime::fromString(row[1], QStringLiteral("dd.MM.yyyy HH.mm"));
    // The text carries no zone. Setting one keeps the clock reading and only says where it
    // applies, which makes the comparison with UTC times meaningful.
    shown.setTimeZone(QTimeZone("Europe/Helsinki"));
    // The listing drops the seconds, so an import at 12:00:45 is shown as 12.00. The lower limit
    // is moved back a minute to allow for that.
    QVERIFY2(shown.isValid() && shown >= before.addSecs(-60) && shown <= QDateTime::currentDateTimeUtc(), qPrintable(row[1]));
    // The import was given a bare file name, but the history holds the full path.
    QCOMPARE(row[2], QDir::toNativeSeparators(dir.filePath(QStringLiteral("uudet.csv"))));
    QCOMPARE(row[3], QStringLiteral("3"));
    QCOMPARE(row[4], QString());

    if (!meanwhile.isEmpty())
        QVERIFY(testing::executeSql(catalogue, meanwhile));
    const Run undone = tool(dir.path(), {QStringLiteral("peru-tuonti"), QStringLiteral("1")});
    QVERIFY2(undone.exitCode == 0, qPrintable(undone.err));
    QCOMPARE(undone.out, said);
    QCOMPARE(titlesIn(catalogue), left);

    // The moved films are among the deleted films, and come back.
    const Run deleted = tool(dir.path(), {QStringLiteral("poistetut")});
    QVERIFY2(deleted.out.contains(QStringLiteral("\tC\t")), qPrintable(deleted.out));
    const QString number = deleted.out.section(u'\n', 1, 1).section(u'\t', 0, 0);
    QCOMPARE(tool(dir.path(), {QStringLiteral("palauta"), number}).exitCode, 0);
    QCOMPARE(titlesIn(catalogue).size(), left.size() + 1);
    // The import is marked as taken back.
    QVERIFY(!tool(dir.path(), {QStringLiteral("tuonnit")}).out.section(u'\n', 1, 1).section(u'\t', 4, 4).isEmpty());
}

// A number that no import has gives exit code 1 and a message that the catalogue is unchanged; an
// argument that is not a number gives 2.
void tst_ImportHistory::unknownImport()
{
    QTemporaryDir dir;
    const QString catalogue = dir.filePath(QStringLiteral("videotietokanta.mdb"));
    QVERIFY(legacy_fixtures::makeCatalogue(catalogue, {legacy_fixtures::film(QStringLiteral("Vanha"))}));
    // The fixture writes its film directly and not through tuo-csv, so the history starts out
    // empty.
    QCOMPARE(tool(dir.path(), {QStringLiteral("tuonnit")}).out, QStringLiteral("Tuonteja ei ole.\n"));
    const Run run = tool(dir.path(), {QStringLiteral("peru-tuonti"), QStringLiteral("9")});
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.contains(QStringLiteral("Kortisto on ennallaan.\nTuontia 9 ei ole (katso komento tuonnit).")),
             qPrintable(run.err));
    QCOMPARE(tool(dir.path(), {QStringLiteral("peru-tuonti"), QStringLiteral("yksi")}).exitCode, 2);
    // Neither refused command may have moved the film that was there from the start.
    QCOMPARE(titlesIn(catalogue), QStringList{"Vanha"});
}

QTEST_GUILESS_MAIN(tst_ImportHistory)
#include "tst_import_history.moc"
