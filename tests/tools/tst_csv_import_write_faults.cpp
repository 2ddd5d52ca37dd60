// `filmikortisto-tyokalu tuo-csv` with the disk failing under it, and built
// a second time (FAULTS_OF_TUO) for `tuo` with a GCstar collection. The
// catalogue's file operations go through a VFS that fails the Nth write, sync,
// read or lock; the import runs once for every N from 1 until it runs without
// meeting the failure (faulty_vfs::Trials), into a catalogue that holds films
// and into one that does not exist yet. After each run:
//   - a failed import exits with 1 and says in Finnish on stderr that the
//     catalogue is unchanged;
//   - the catalogue holds its films as they were, or with every film of the
//     file added (a missing catalogue is still missing, or holds them all),
//     and passes SQLite's integrity check;
//   - an import that exits with 0 added every film.

#include "written_catalogues.h"
#include "faulty_vfs.h"
#include "output_capture.h"
#include "legacy_fixtures.h"

#include <exchange_commands.h>
#include <tool_commands.h>

#include <QFile>
#include <QTest>

#include <sqlite3.h>

#include <cstdio>

using catalogue::Field;

Q_DECLARE_METATYPE(faulty_vfs::Fault)

namespace {

using testing::OutputCapture;


QStringList titlesIn(const QString &path)
{
    if (!QFile::exists(path))
        return {QStringLiteral("<no file>")};
    QStringList titles;
    for (const auto &record : legacy_fixtures::filmsInCatalogue(path))
        titles.append(record.shown(Field::Elokuva) + u'/' + record.shown(Field::Muuta));
    return titles;
}

#ifdef FAULTS_OF_TUO
const QString sourceName = QStringLiteral("elokuvat.gcs");
const QByteArray sourceBytes = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<collection type=\"GCfilms\">\n"
                              "<item title=\"Tuotu 1\"><comment>ä</comment></item>\n"
                              "<item title=\"Tuotu 2\"><comment>\"lainaus\"</comment></item>\n"
                              "<item title=\"Tuotu 3\"/>\n</collection>\n";
int (*const importCommand)(const tools::CommandContext &) = tools::importCommand;
#else
const QString sourceName = QStringLiteral("elokuvat.csv");
const QByteArray sourceBytes = "Elokuva,Muuta\r\n\"Tuotu 1\",\"ä\"\r\n\"Tuotu 2\",\"\"\"lainaus\"\"\"\r\n\"Tuotu 3\",\r\n";
int (*const importCommand)(const tools::CommandContext &) = tools::importCsvCommand;
#endif
const QStringList imported = {QStringLiteral("Tuotu 1/ä"), QStringLiteral("Tuotu 2/\"lainaus\""),
                              QStringLiteral("Tuotu 3/")};

} // namespace

class tst_CsvImportWriteFaults : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { faulty_vfs::installForTest(); }
    void cleanup() { faulty_vfs::disarm(); }
    void failedImportLeavesCatalogue_data();
    void failedImportLeavesCatalogue();
};

void tst_CsvImportWriteFaults::failedImportLeavesCatalogue_data()
{
    QTest::addColumn<bool>("existing");
    QTest::addColumn<faulty_vfs::Fault>("fault");
#ifdef FAULTS_OF_TUO
    // The appending is tuo-csv's, tried against every fault; tuo gets one
    // fault of each kind, into films and into a catalogue it makes and must
    // remove again (its own part), so that the run stays short in the
    // sanitizer build.
    const auto faults = faulty_vfs::standardFaults();
    QTest::addRow("into films, %s", faults[0].name) << true << faults[0];
    for (const size_t kind : {size_t(0), size_t(3), size_t(5), size_t(6)})
        QTest::addRow("into a new catalogue, %s", faults[kind].name) << false << faults[kind];
#else
    for (const faulty_vfs::Fault &fault : faulty_vfs::standardFaults()) {
        QTest::addRow("into films, %s", fault.name) << true << fault;
        QTest::addRow("into a new catalogue, %s", fault.name)
            << false << fault;
    }
#endif
}

void tst_CsvImportWriteFaults::failedImportLeavesCatalogue()
{
    QFETCH(bool, existing);
    QFETCH(faulty_vfs::Fault, fault);
    const QStringList before = existing ? QStringList{QStringLiteral("Ennen/")} : QStringList{QStringLiteral("<no file>")};
    const QStringList after = existing ? before + imported : imported;

    // The catalogue that holds films is made once and copied for each run.
    QTemporaryDir made;
    const QString holdingFilms = made.filePath(QStringLiteral("videotietokanta.mdb"));
    if (existing)
        QVERIFY(legacy_fixtures::makeCatalogue(holdingFilms, {legacy_fixtures::film(QStringLiteral("Ennen"))}));

    int failures = 0;
    int leftBehind = 0;
    faulty_vfs::Trials trials(fault);
    do {
        QVERIFY2(trials.runs() < 2000, "the import never ran past the failure");
        QTemporaryDir dir;
        const QString catalogue = dir.filePath(QStringLiteral("videotietokanta.mdb"));
        const QString source = dir.filePath(sourceName);
        QVERIFY(legacy_fixtures::writeBytes(source, sourceBytes));
        if (existing)
            QVERIFY(QFile::copy(holdingFilms, catalogue));

        OutputCapture out(stdout, dir.filePath(QStringLiteral("stdout.txt")));
        OutputCapture err(stderr, dir.filePath(QStringLiteral("stderr.txt")));
        tools::CommandContext context;
        context.catalogue = catalogue;
        context.arguments = {source};
        trials.arm();
        const int status = importCommand(context);
        trials.disarm();
        const QString errors = err.finish();
        const QString said = out.finish();
        const QString attempt = trials.attempt();

        const QStringList films = titlesIn(catalogue);
        if (QFile::exists(catalogue))
            QCOMPARE(testing::integrityCheck(catalogue), QStringLiteral("ok"));
        if (status == tools::Success) {
            QVERIFY2(films == after, qPrintable(attempt + QStringLiteral("exit 0, films: ") + films.join(u", ")));
            QVERIFY2(said.contains(QStringLiteral(" tuotiin 3 elokuvaa ")), qPrintable(attempt + said));
        } else {
            ++failures;
            QVERIFY2(status == tools::Failure, qPrintable(attempt + QString::number(status)));
            QVERIFY2(errors.startsWith(QStringLiteral("filmikortisto-tyokalu: Tiedostoa ")), qPrintable(attempt + errors));
            if (!existing && QFile::exists(catalogue)) {
                // The empty catalogue this run made could not be removed: the
                // message must say it stays, never that nothing changed.
                ++leftBehind;
                QVERIFY2(films.isEmpty(), qPrintable(attempt + QStringLiteral("films: ") + films.join(u", ")));
                const QString headline = errors.section(QLatin1Char('\n'), 0, 0);
                QVERIFY2(headline.contains(u"Elokuvia ei tuotu; uusi, tyhjä kortisto ") && headline.endsWith(u" jäi paikalleen.")
                             && !headline.contains(u"ennallaan"),
                         qPrintable(attempt + errors));
            } else {
                QVERIFY2(errors.contains(u"Kortisto on ennallaan."), qPrintable(attempt + errors));
                QVERIFY2(films == before, qPrintable(attempt + QStringLiteral("said unchanged, films: ") + films.join(u", ")));
            }
        }
    } while (trials.fired());
    qInfo("%s: %d imports failed, %d of them leaving an empty new catalogue behind, and saying so",
          qPrintable(trials.summary()), failures, leftBehind);
}

QTEST_GUILESS_MAIN(tst_CsvImportWriteFaults)
#include "tst_csv_import_write_faults.moc"
