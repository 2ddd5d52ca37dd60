// `filmikortisto-tyokalu palautettu` and `lainaa` with the disk failing under
// them, in the manner of the other writing commands' fault tests: the Nth
// write, sync, read or lock fails, for every N until the command runs past
// the failure. Each run either changes the loan and, for a return, keeps it
// in the history (exit 0), or fails with 1, says the catalogue is unchanged,
// and leaves it so: the film still lent as it was, no history row. The file
// passes SQLite's integrity check after each.

#include "written_catalogues.h"
#include "faulty_vfs.h"
#include "output_capture.h"

#include <loan_commands.h>

#include <QFile>
#include <QTest>

#include <sqlite3.h>

#include <cstdio>

using catalogue::Field;

Q_DECLARE_METATYPE(faulty_vfs::Fault)

using testing::OutputCapture;

namespace {

// The film's two loan boxes and the number of loans kept, as the next
// program reads them (a journal the failure left is rolled back first).
QString loanState(const QString &path)
{
    const QList<catalogue::FilmRecord> films = testing::readCatalogue(path);
    QString state = films.isEmpty() ? QStringLiteral("no film")
                                    : films[0].shown(Field::Lainassa) + u'|' + films[0].shown(Field::Paivamaara);
    sqlite3 *db = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt *count = nullptr;
    sqlite3_prepare_v2(db, "SELECT count(*) FROM filmikortisto_loans", -1, &count, nullptr);
    if (count && sqlite3_step(count) == SQLITE_ROW)
        state += QStringLiteral(" history %1").arg(sqlite3_column_int(count, 0));
    sqlite3_finalize(count);
    sqlite3_close(db);
    return state;
}

} // namespace

class tst_LoanWriteFaults : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { faulty_vfs::installForTest(); }
    void cleanup() { faulty_vfs::disarm(); }
    void failedChangeLeavesCatalogue_data();
    void failedChangeLeavesCatalogue();
};

void tst_LoanWriteFaults::failedChangeLeavesCatalogue_data()
{
    QTest::addColumn<faulty_vfs::Fault>("fault");
    QTest::addColumn<bool>("returning");
    for (const faulty_vfs::Fault &fault : faulty_vfs::standardFaults()) {
        QTest::addRow("palautettu, %s", fault.name) << fault << true;
        QTest::addRow("lainaa, %s", fault.name) << fault << false;
    }
}

void tst_LoanWriteFaults::failedChangeLeavesCatalogue()
{
    QFETCH(faulty_vfs::Fault, fault);
    QFETCH(bool, returning);
    const QString before = returning ? QStringLiteral("Liisa|1.2.2024 history 0") : QStringLiteral("| history 0");
    const QString after = returning ? QStringLiteral("| history 1") : QStringLiteral("Pekka|3.2.2024 history 0");
    int failures = 0;
    for (int n = 1;; ++n) {
        QVERIFY2(n < 2000, "the command never ran past the failure");
        const QString attempt = QStringLiteral("failing %1 %2: ").arg(QLatin1String(faulty_vfs::name(fault.operation)), QString::number(n));
        QTemporaryDir dir;
        const QString catalogue = dir.filePath(QStringLiteral("videotietokanta.mdb"));
        if (returning)
            testing::writeCatalogue(catalogue, {testing::film(QStringLiteral("Alien"), {{Field::Lainassa, QStringLiteral("Liisa")},
                                                                                         {Field::Paivamaara, QStringLiteral("1.2.2024")}})});
        else
            testing::writeCatalogue(catalogue, {testing::film(QStringLiteral("Alien"))});
        QCOMPARE(loanState(catalogue), before);

        OutputCapture out(stdout, dir.filePath(QStringLiteral("stdout.txt")));
        OutputCapture err(stderr, dir.filePath(QStringLiteral("stderr.txt")));
        faulty_vfs::failNth(fault.operation, n, fault.sqliteResult, fault.persistent);
        const int status = returning ? tools::returnedCommand({catalogue, QString(), {QStringLiteral("1")}, {}})
                                     : tools::lendCommand({catalogue, QString(), {QStringLiteral("1"), QStringLiteral("Pekka")},
                                                           {{QStringLiteral("paiva"), QStringLiteral("3.2.2024")}}});
        const bool fired = faulty_vfs::fired();
        faulty_vfs::disarm();
        const QString errors = err.finish();
        const QString said = out.finish();

        const QString state = loanState(catalogue);
        QCOMPARE(testing::integrityCheck(catalogue), QStringLiteral("ok"));
        if (status == tools::Success) {
            QVERIFY2(state == after, qPrintable(attempt + QStringLiteral("exit 0, ") + state));
            QVERIFY2(said.contains(QStringLiteral("(tunnus 1)")), qPrintable(attempt + said));
        } else {
            ++failures;
            QVERIFY2(status == tools::Failure, qPrintable(attempt + QString::number(status)));
            QVERIFY2(errors.contains(u"Kortisto on ennallaan."), qPrintable(attempt + errors));
            QVERIFY2(state == before, qPrintable(attempt + QStringLiteral("said unchanged, ") + state));
        }
        if (!fired)
            break;
    }
    qInfo("%d changes failed, each leaving the catalogue as it was", failures);
}

QTEST_GUILESS_MAIN(tst_LoanWriteFaults)
#include "tst_loan_write_faults.moc"
