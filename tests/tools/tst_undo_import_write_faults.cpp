// `filmikortisto-tyokalu peru-tuonti` with the disk failing under it, in the
// manner of the import's own fault test: the Nth write, sync, read or lock
// fails, for every N until the command runs past the failure
// (faulty_vfs::Trials). Each run either moves every unchanged film of the
// import to the deleted films (exit 0), or fails with 1, says the catalogue is
// unchanged, and leaves it so; the file passes SQLite's integrity check after
// each.

#include "written_catalogues.h"
#include "faulty_vfs.h"
#include "output_capture.h"
#include "legacy_fixtures.h"

#include <recovery_commands.h>
#include <tool_commands.h>

#include <QFile>
#include <QTest>

#include <cstdio>

using catalogue::Field;

Q_DECLARE_METATYPE(faulty_vfs::Fault)

namespace {

using testing::OutputCapture;


QStringList titlesIn(const QString &path)
{
    QStringList titles;
    for (const auto &record : legacy_fixtures::filmsInCatalogue(path))
        titles.append(record.shown(Field::Elokuva));
    return titles;
}

} // namespace

class tst_UndoImportWriteFaults : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { faulty_vfs::installForTest(); }
    void cleanup() { faulty_vfs::disarm(); }
    void failedUndoLeavesCatalogue_data();
    void failedUndoLeavesCatalogue();
};

void tst_UndoImportWriteFaults::failedUndoLeavesCatalogue_data()
{
    QTest::addColumn<faulty_vfs::Fault>("fault");
    for (const faulty_vfs::Fault &fault : faulty_vfs::standardFaults())
        QTest::addRow("%s", fault.name) << fault;
}

void tst_UndoImportWriteFaults::failedUndoLeavesCatalogue()
{
    QFETCH(faulty_vfs::Fault, fault);
    const QStringList before{QStringLiteral("Ennen"), QStringLiteral("Tuotu 1"), QStringLiteral("Tuotu 2")};
    const QStringList after{QStringLiteral("Ennen")};

    // The catalogue with the import to undo is made once and copied for each run.
    QTemporaryDir made;
    const QString imported = made.filePath(QStringLiteral("videotietokanta.mdb"));
    const QString source = made.filePath(QStringLiteral("elokuvat.csv"));
    QVERIFY(legacy_fixtures::makeCatalogue(imported, {legacy_fixtures::film(QStringLiteral("Ennen"))}));
    QVERIFY(legacy_fixtures::writeBytes(source, "Elokuva\r\nTuotu 1\r\nTuotu 2\r\n"));
    {
        OutputCapture quiet(stdout, made.filePath(QStringLiteral("tuonti.txt")));
        QCOMPARE(tools::importCsvCommand({imported, QString(), {source}, {}}), int(tools::Success));
        quiet.finish();
    }

    int failures = 0;
    faulty_vfs::Trials trials(fault);
    do {
        QVERIFY2(trials.runs() < 2000, "the undo never ran past the failure");
        QTemporaryDir dir;
        const QString catalogue = dir.filePath(QStringLiteral("videotietokanta.mdb"));
        QVERIFY(QFile::copy(imported, catalogue));

        OutputCapture out(stdout, dir.filePath(QStringLiteral("stdout.txt")));
        OutputCapture err(stderr, dir.filePath(QStringLiteral("stderr.txt")));
        trials.arm();
        const int status = tools::undoImportCommand({catalogue, QString(), {QStringLiteral("1")}, {}});
        trials.disarm();
        const QString errors = err.finish();
        const QString said = out.finish();
        const QString attempt = trials.attempt();

        // Read as the next program reads it: a journal the failure left is
        // rolled back first.
        const QStringList films = titlesIn(catalogue);
        QCOMPARE(testing::integrityCheck(catalogue), QStringLiteral("ok"));
        if (status == tools::Success) {
            QVERIFY2(films == after, qPrintable(attempt + QStringLiteral("exit 0, films: ") + films.join(u", ")));
            QVERIFY2(said.contains(QStringLiteral("siirrettiin poistettuihin 2 elokuvaa")), qPrintable(attempt + said));
        } else {
            ++failures;
            QVERIFY2(status == tools::Failure, qPrintable(attempt + QString::number(status)));
            QVERIFY2(errors.contains(u"Kortisto on ennallaan."), qPrintable(attempt + errors));
            QVERIFY2(films == before, qPrintable(attempt + QStringLiteral("said unchanged, films: ") + films.join(u", ")));
        }
    } while (trials.fired());
    qInfo("%s: %d undos failed, each leaving the catalogue as it was", qPrintable(trials.summary()), failures);
}

QTEST_GUILESS_MAIN(tst_UndoImportWriteFaults)
#include "tst_undo_import_write_faults.moc"
