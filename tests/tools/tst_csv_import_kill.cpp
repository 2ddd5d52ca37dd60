// Killing `filmikortisto-tyokalu tuo-csv` or `tuo` at any moment must leave
// the catalogue as it was or with every film of the file added, in the file's
// order, never a part of them. The tool imports 1,500 films (a CSV file, a
// GCstar collection) into a catalogue
// of two and is killed with SIGKILL after a random time up to a little past
// the import's whole run; the catalogue is then opened as the program opens
// it (rolling back a journal left behind) and checked.
//
// The run makes 30 trials; FILMIKORTISTO_KILL_TRIALS asks for another number
// (tests/kill-trials.sh runs 500).

#include "written_catalogues.h"
#include "legacy_fixtures.h"
#include "program_runs.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QTest>

using catalogue::Field;

namespace {

constexpr int filmsInFile = 1500;

QByteArray csvOfFilms()
{
    QByteArray csv = "Elokuva,Ohjaaja,Muuta\r\n";
    for (int i = 0; i < filmsInFile; ++i)
        csv += QStringLiteral("\"Tuotu %1\",\"Ohjaaja %1\",\"Rivi %1 \"\"lainaus\"\"\"\r\n").arg(i).toUtf8();
    return csv;
}

QByteArray gcstarOfFilms()
{
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<collection type=\"GCfilms\" items=\"1500\">\n";
    for (int i = 0; i < filmsInFile; ++i)
        xml += QStringLiteral(" <item id=\"%1\" title=\"Tuotu %1\" director=\"Ohjaaja %1\">"
                              "<comment>Rivi %1 \"lainaus\"</comment></item>\n").arg(i).toUtf8();
    return xml + "</collection>\n";
}

// How many of the file's films the catalogue holds, or -1 when what it holds
// is neither the two films before nor those followed by films of the file in
// order, each whole.
int importedFilms(const std::vector<catalogue::FilmRecord> &films)
{
    if (films.size() < 2 || films[0].shown(Field::Elokuva) != u"Ennen 1" || films[1].shown(Field::Elokuva) != u"Ennen 2")
        return -1;
    for (size_t i = 2; i < films.size(); ++i) {
        const int n = int(i - 2);
        if (films[i].shown(Field::Elokuva) != QStringLiteral("Tuotu %1").arg(n)
            || films[i].shown(Field::Ohjaaja) != QStringLiteral("Ohjaaja %1").arg(n)
            || films[i].shown(Field::Muuta) != QStringLiteral("Rivi %1 \"lainaus\"").arg(n))
            return -1;
    }
    return int(films.size()) - 2;
}

} // namespace

class tst_CsvImportKill : public QObject {
    Q_OBJECT
private slots:
    void killedImportAddsAllOrNothing_data();
    void killedImportAddsAllOrNothing();
};

void tst_CsvImportKill::killedImportAddsAllOrNothing_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("tuo-csv, a CSV file") << QStringLiteral("tuo-csv") << QStringLiteral("elokuvat.csv") << csvOfFilms();
    QTest::newRow("tuo, a GCstar collection") << QStringLiteral("tuo") << QStringLiteral("elokuvat.gcs") << gcstarOfFilms();
}

void tst_CsvImportKill::killedImportAddsAllOrNothing()
{
    QFETCH(QString, command);
    QFETCH(QString, fileName);
    QFETCH(QByteArray, bytes);
    QTemporaryDir dir;
    const QString before = dir.filePath(QStringLiteral("before.mdb"));
    const QString catalogue = dir.filePath(QStringLiteral("videotietokanta.mdb"));
    const QString csv = dir.filePath(fileName);
    QVERIFY(legacy_fixtures::makeCatalogue(before, {legacy_fixtures::film(QStringLiteral("Ennen 1")),
                                                    legacy_fixtures::film(QStringLiteral("Ennen 2"))}));
    QVERIFY(legacy_fixtures::writeBytes(csv, bytes));

    auto startImport = [&](QProcess &tool) {
        QFile::remove(catalogue);
        QFile::remove(catalogue + QStringLiteral("-journal"));
        QVERIFY(QFile::copy(before, catalogue));
        tool.start(testing::toolPath(), {QStringLiteral("--luettelo"), catalogue, command, csv});
        QVERIFY(tool.waitForStarted());
    };

    // One whole run: how long an import takes, and what it leaves.
    QElapsedTimer timer;
    timer.start();
    {
        QProcess tool;
        startImport(tool);
        QVERIFY(tool.waitForFinished(60'000));
        QCOMPARE(tool.exitCode(), 0);
    }
    const int wholeRunMs = int(timer.elapsed());
    QCOMPARE(importedFilms(legacy_fixtures::filmsInCatalogue(catalogue)), filmsInFile);

    const int trials = qEnvironmentVariableIntValue("FILMIKORTISTO_KILL_TRIALS") > 0
                           ? qEnvironmentVariableIntValue("FILMIKORTISTO_KILL_TRIALS")
                           : 30;
    QRandomGenerator random(12);
    int unchanged = 0, whole = 0, hotJournals = 0;
    for (int trial = 0; trial < trials; ++trial) {
        QProcess tool;
        startImport(tool);
        const int delay = random.bounded(wholeRunMs + wholeRunMs / 5 + 1);
        if (!tool.waitForFinished(delay)) {
            tool.kill();
            QVERIFY(tool.waitForFinished(60'000));
        }

        if (QFileInfo(catalogue + QStringLiteral("-journal")).size() > 0)
            ++hotJournals;
        const int imported = importedFilms(legacy_fixtures::filmsInCatalogue(catalogue));
        const QString where = QStringLiteral("trial %1, killed after %2 ms: ").arg(trial).arg(delay);
        QVERIFY2(imported == 0 || imported == filmsInFile, qPrintable(where + QString::number(imported) + " films"));
        QVERIFY2(testing::integrityCheck(catalogue) == u"ok", qPrintable(where + testing::integrityCheck(catalogue)));
        ++(imported == 0 ? unchanged : whole);
    }
    qInfo("a whole import took %d ms; of %d killed imports %d left the catalogue as it was, %d had added every "
          "film; %d hot journals rolled back",
          wholeRunMs, trials, unchanged, whole, hotJournals);
    qInfo("kill trials: %d, films lost or half-written: 0", trials);
}

QTEST_GUILESS_MAIN(tst_CsvImportKill)
#include "tst_csv_import_kill.moc"
