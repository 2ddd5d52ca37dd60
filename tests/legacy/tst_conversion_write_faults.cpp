// Converting an old Access catalogue with the disk failing under the new
// catalogue. Its file operations go through a VFS that fails the Nth write,
// sync, read or lock; the conversion runs once for every N from 1 until it
// runs without meeting the failure (faulty_vfs::Trials). After each run:
//   - a failed conversion says in Finnish what failed and that the original
//     is unchanged, and the folder holds the original alone, byte for byte;
//   - a conversion that succeeds leaves the complete new catalogue, sound,
//     with the original kept beside it unchanged.
// The failures are in the new catalogue's file, not in reading the old one:
// the reader's stream is taken once from the real reader, and a stand-in that
// prints it serves every run.

#include "written_catalogues.h"
#include "faulty_vfs.h"
#include "legacy_fixtures.h"

#include <legacy_conversion.h>

#include <QProcess>
#include <QTest>

#include <sqlite3.h>


Q_DECLARE_METATYPE(faulty_vfs::Fault)

class tst_ConversionWriteFaults : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { faulty_vfs::installForTest(); }
    void cleanup() { faulty_vfs::disarm(); }
    void failedConversionKeepsOriginal_data();
    void failedConversionKeepsOriginal();
};

void tst_ConversionWriteFaults::failedConversionKeepsOriginal_data()
{
    QTest::addColumn<faulty_vfs::Fault>("fault");
    for (const faulty_vfs::Fault &fault : faulty_vfs::standardFaults())
        QTest::newRow(fault.name) << fault;
}

void tst_ConversionWriteFaults::failedConversionKeepsOriginal()
{
    REQUIRE_FIXTURES("jet");
    QFETCH(faulty_vfs::Fault, fault);
    const QString name = QStringLiteral("videotietokanta.mdb");
    const QByteArray original = legacy_fixtures::fileBytes(legacy_fixtures::jetFile(QStringLiteral("videotietokanta-jet4.mdb")));

    QTemporaryDir readerDir;
    QProcess realReader;
    realReader.start(legacy_fixtures::readerPath(), {legacy_fixtures::jetFile(QStringLiteral("videotietokanta-jet4.mdb"))});
    QVERIFY(realReader.waitForFinished(60'000));
    QCOMPARE(realReader.exitCode(), 0);
    const QString stream = readerDir.filePath(QStringLiteral("stream"));
    QVERIFY(legacy_fixtures::writeBytes(stream, realReader.readAllStandardOutput()));
    const QString reader = legacy_fixtures::fakeReader(readerDir, "cat '" + QFile::encodeName(stream) + "'\n");

    int failures = 0;
    faulty_vfs::Trials trials(fault);
    do {
        QVERIFY2(trials.runs() < 2000, "the conversion never ran past the failure");
        QTemporaryDir dir;
        const QString path = legacy_fixtures::copyFixture(dir, QStringLiteral("videotietokanta-jet4.mdb"), name);

        trials.arm();
        auto converted = legacy::convertLegacyCatalogue(path, reader);
        trials.disarm();
        const QString attempt = trials.attempt();

        if (converted) {
            QCOMPARE(converted.value().films, qint64(8));
            QCOMPARE(legacy_fixtures::fileBytes(converted.value().originalMovedTo), original);
            QCOMPARE(testing::integrityCheck(path), QStringLiteral("ok"));
            QCOMPARE(legacy_fixtures::filmsInCatalogue(path).size(), size_t(8));
        } else {
            ++failures;
            const QStringList lines = legacy::describeConversionFailure(converted.error()).split(u'\r');
            // What failed, why, and that the original is as it was.
            QVERIFY2(lines.size() >= 3 && lines.first().startsWith(QStringLiteral("Vanhaa Access-tietokantaa "))
                         && !lines[1].isEmpty() && lines.last() == u"Alkuperäinen tiedosto on ennallaan.",
                     qPrintable(attempt + lines.join(u" / ")));
            QVERIFY2(legacy_fixtures::folderListing(dir.path()) == QStringList{name},
                     qPrintable(attempt + legacy_fixtures::folderListing(dir.path()).join(u' ')));
            QVERIFY2(legacy_fixtures::fileBytes(path) == original, qPrintable(attempt + "the original changed"));
        }
    } while (trials.fired());
    qInfo("%s: %d conversions failed", qPrintable(trials.summary()), failures);
}

QTEST_GUILESS_MAIN(tst_ConversionWriteFaults)
#include "tst_conversion_write_faults.moc"
