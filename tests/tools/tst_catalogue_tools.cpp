// Tests of the tool's catalogue work beside CSV: the loan list and its order,
// the check (integrity, columns, the kept film count) and the online backup
// taken while the program holds the catalogue open.

#include "legacy_fixtures.h"

#include <catalogue_check.h>
#include <catalogue_connection.h>
#include <catalogue_store.h>
#include <loan_list.h>

#include <QTest>

#include <sqlite3.h>

using catalogue::Field;

// Lets both enums be columns of a data table, as refusedAccessFollowsTheMode_data() uses them.
Q_DECLARE_METATYPE(transfer::OpenMode)
Q_DECLARE_METATYPE(catalogue::StoreError::Kind)
using legacy_fixtures::film;

namespace {

const QString catalogueName = QStringLiteral("videotietokanta.mdb");

// Runs sql over a plain connection, without the program's SQL functions. The open flags do not
// include creation, so a wrong path gives false instead of a new empty file.
bool runSql(const QString &path, const char *sql)
{
    sqlite3 *db = nullptr;
    sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    const bool ok = sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
}

} // namespace

// The tests that need a catalogue build their own in a temporary folder, which is removed when the
// test returns, so they can run alone and in any order. The tool's functions are called directly
// here, not through its command line.
class tst_CatalogueTools : public QObject {
    Q_OBJECT

private slots:
    void loansSortedByBorrower();
    void loanListText();
    void checkFindsFaults_data();
    void checkFindsFaults();
    void backupWhileStoreIsOpen();
    void backupNeverReplacesAFile();
    void refusedAccessFollowsTheMode_data();
    void refusedAccessFollowsTheMode();
};

// Eight films go in and six come out: the film with no Lainassa and the one where it is set to
// QString() count as not on loan. The rest are stored in an order that differs from the expected
// one, so a list left in record order would fail.
void tst_CatalogueTools::loansSortedByBorrower()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(catalogueName);
    QVERIFY(legacy_fixtures::makeCatalogue(path, {
        film(QStringLiteral("Ei lainassa")),
        film(QStringLiteral("Tyhjä lainaaja"), {{Field::Lainassa, QString()}}),
        film(QStringLiteral("Rölli"), {{Field::Lainassa, QStringLiteral("Öhman, Åsa")}, {Field::Paivamaara, QStringLiteral("07.08.2001")}, {Field::Numero, QStringLiteral("8")}}),
        film(QStringLiteral("Amélie"), {{Field::Lainassa, QStringLiteral("liisa")}, {Field::Numero, QStringLiteral("5")}}),
        film(QStringLiteral("Ääliöt"), {{Field::Lainassa, QStringLiteral("Åke")}}),
        film(QStringLiteral("Sisko"), {{Field::Lainassa, QStringLiteral("Zetterberg")}}),
        film(QStringLiteral("Toinen Liisalle"), {{Field::Lainassa, QStringLiteral("Liisa")}}),
        film(QStringLiteral("Äidille"), {{Field::Lainassa, QStringLiteral("Äijälä")}}),
    }));
    auto db = transfer::CatalogueConnection::open(path, transfer::OpenMode::ReadOnly);
    QVERIFY(db.ok());
    // The second argument stands for today, which keeps the day counts the same whenever the test
    // runs.
    auto loans = tools::filmsOnLoan(db.value(), QDate(2001, 8, 17));
    QVERIFY(loans.ok());
    QStringList order;
    // Borrower and title are joined so that one comparison checks the order of the borrowers and
    // the order within one borrower: "liisa" and "Liisa" tie, and Amélie was stored before Toinen
    // Liisalle.
    for (const auto &loan : loans.value())
        order << loan.borrower + QLatin1Char('/') + loan.title;
    // Finnish order: z, å, ä, ö; letter case ignored; one borrower's films in record order.
    QCOMPARE(order, QStringList({QStringLiteral("liisa/Amélie"), QStringLiteral("Liisa/Toinen Liisalle"),
                                 QStringLiteral("Zetterberg/Sisko"), QStringLiteral("Åke/Ääliöt"),
                                 QStringLiteral("Äijälä/Äidille"), QStringLiteral("Öhman, Åsa/Rölli")}));
    // Öhman sorts last, so back() is the loan of Rölli, the film that was given a date as well as
    // a cassette number.
    QCOMPARE(loans.value().back().date, QStringLiteral("07.08.2001"));
    QCOMPARE(loans.value().back().cassette, QStringLiteral("8"));
    // From 7 August to 17 August 2001 is 10 days.
    QCOMPARE(loans.value().back().days, std::optional<qint64>(10));
}

// Formats loans made by hand, so the day counts are given and not worked out from the dates. With
// a limit of 30, the loan of 31 days is marked myöhässä and the one of exactly 30 is not; the loan
// dated "lokakuussa" has no day count and leaves both columns empty.
void tst_CatalogueTools::loanListText()
{
    const std::vector<tools::Loan> loans{
        {7, QStringLiteral("Pekka\r\nHäkkinen"), QStringLiteral("01.10.2003"), QStringLiteral("Mies vailla menneisyyttä"),
         QStringLiteral("2"), 31},
        {8, QStringLiteral("Liisa"), QStringLiteral("lokakuussa"), QStringLiteral("Laitakaupungin valot"),
         QStringLiteral("3\t4"), std::nullopt},
        {9, QStringLiteral("Matti"), QStringLiteral("2.10.2003"), QStringLiteral("Kauas pilvet karkaavat"), QString(), 30}};
    // Tabs part the columns and line feeds the rows, so such characters inside a value must not
    // reach the output: "3\t4" becomes "3 4", and the pair \r\n in the borrower's name becomes a
    // single space. An empty cassette number still keeps its column.
    QCOMPARE(tools::formatLoans(loans, 30),
             QStringLiteral("Lainaaja\tPäivämäärä\tElokuva\tKasetin numero\tPäiviä\tMyöhässä\tTunnus\n"
                            "Pekka Häkkinen\t01.10.2003\tMies vailla menneisyyttä\t2\t31\tmyöhässä\t7\n"
                            "Liisa\tlokakuussa\tLaitakaupungin valot\t3 4\t\t\t8\n"
                            "Matti\t2.10.2003\tKauas pilvet karkaavat\t\t30\t\t9\n"));
}

// Each row holds the SQL that damages the catalogue and the problem the check should then report.
// The sound row leaves both empty, which checkFindsFaults() takes as nothing to run and no problem
// to expect.
void tst_CatalogueTools::checkFindsFaults_data()
{
    QTest::addColumn<QByteArray>("damage");
    QTest::addColumn<QString>("problem");
    QTest::newRow("sound catalogue") << QByteArray() << QString();
    QTest::newRow("kept count wrong") << QByteArray("UPDATE filmikortisto_count SET films = 99")
                                      << QStringLiteral("Tiedoston pitämä elokuvien määrä 99 ei vastaa taulun elokuvia (3).");
}

void tst_CatalogueTools::checkFindsFaults()
{
    QFETCH(QByteArray, damage);
    QFETCH(QString, problem);
    QTemporaryDir dir;
    const QString path = dir.filePath(catalogueName);
    QVERIFY(legacy_fixtures::makeCatalogue(path, {film(QStringLiteral("A")), film(QStringLiteral("B")), film(QStringLiteral("C"))}));
    // The damage is done and its connection closed before the check opens the file.
    if (!damage.isEmpty())
        QVERIFY(runSql(path, damage.constData()));

    auto db = transfer::CatalogueConnection::open(path, transfer::OpenMode::ReadOnly);
    QVERIFY(db.ok());
    auto report = tools::checkCatalogue(db.value());
    QVERIFY(report.ok());
    // The number of films comes out as 3 even when the kept count has been set to 99, so the
    // report must count the table itself.
    QCOMPARE(report.value().films, qint64(3));
    // The whole list is compared, so a further problem reported beside the expected one also fails
    // the test.
    QCOMPARE(report.value().problems, problem.isEmpty() ? QStringList() : QStringList{problem});
}

// Copies a catalogue while a store has it open with an unfinished new film. The copy must hold the
// two stored films, pass the check as a catalogue of its own and leave no other file in the
// folder.
void tst_CatalogueTools::backupWhileStoreIsOpen()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(catalogueName);
    QVERIFY(legacy_fixtures::makeCatalogue(path, {film(QStringLiteral("A")), film(QStringLiteral("B"))}));

    // The program has the catalogue open, with an edit typed but not stored.
    auto opened = catalogue::CatalogueStore::open(path);
    QVERIFY(opened.ok());
    auto &store = *opened.value();
    // addNew() and the text are not followed by update(), so "Kesken" exists in the store's memory
    // and must not turn up in the copy.
    QVERIFY(store.addNew().ok());
    store.setShownText(Field::Elokuva, QStringLiteral("Kesken"));

    const QString copy = dir.filePath(QStringLiteral("kopio.mdb"));
    auto db = transfer::CatalogueConnection::open(path, transfer::OpenMode::ReadOnly);
    QVERIFY(db.ok());
    QVERIFY(tools::backupCatalogue(db.value(), copy).ok());
    // The tool's connection is closed before the folder is listed, while the store stays open to
    // the end of the test.
    db.value().close();

    const auto films = legacy_fixtures::filmsInCatalogue(copy);
    QCOMPARE(films.size(), size_t(2));
    QCOMPARE(films[1].shown(Field::Elokuva), QStringLiteral("B"));
    auto copied = transfer::CatalogueConnection::open(copy, transfer::OpenMode::ReadOnly);
    QVERIFY(copied.ok());
    auto report = tools::checkCatalogue(copied.value());
    QVERIFY(report.ok());
    QVERIFY(report.value().problems.isEmpty());
    // An exact listing, so a journal or a half-made copy left beside the two files would show.
    QCOMPARE(legacy_fixtures::folderListing(dir.path()), QStringList({QStringLiteral("kopio.mdb"), catalogueName}));
}

// The target already exists and is no catalogue. The backup must fail, keep the target's bytes and
// leave no temporary file behind.
void tst_CatalogueTools::backupNeverReplacesAFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(catalogueName);
    QVERIFY(legacy_fixtures::makeCatalogue(path, {film(QStringLiteral("A"))}));
    const QString target = dir.filePath(QStringLiteral("kopio.mdb"));
    QVERIFY(legacy_fixtures::writeBytes(target, "tärkeä"));

    auto db = transfer::CatalogueConnection::open(path, transfer::OpenMode::ReadOnly);
    QVERIFY(db.ok());
    auto copied = tools::backupCatalogue(db.value(), target);
    QVERIFY(!copied.ok());
    QCOMPARE(legacy_fixtures::fileBytes(target), QByteArray("tärkeä"));
    QCOMPARE(legacy_fixtures::folderListing(dir.path()), QStringList({QStringLiteral("kopio.mdb"), catalogueName}));
}

void tst_CatalogueTools::refusedAccessFollowsTheMode_data()
{
    QTest::addColumn<transfer::OpenMode>("mode");
    QTest::addColumn<catalogue::StoreError::Kind>("kind");

    // As the program's own connections word it: a read refused where the
    // tool only reads, a write refused where it writes.
    QTest::newRow("read-only") << transfer::OpenMode::ReadOnly << catalogue::StoreError::Kind::NotReadable;
    QTest::newRow("read-write") << transfer::OpenMode::ReadWrite << catalogue::StoreError::Kind::ReadOnly;
}

// Hands SQLite result codes straight to the connection's error(), so no file permissions need
// changing and the result does not depend on the user who runs the tests.
void tst_CatalogueTools::refusedAccessFollowsTheMode()
{
    QFETCH(transfer::OpenMode, mode);
    QFETCH(catalogue::StoreError::Kind, kind);
    QTemporaryDir dir;
    const QString path = dir.filePath(catalogueName);
    QVERIFY(legacy_fixtures::makeCatalogue(path, {film(QStringLiteral("A"))}));
    auto db = transfer::CatalogueConnection::open(path, mode);
    QVERIFY(db.ok());
    // Both codes must give the kind that belongs to the mode, and the error must name the
    // catalogue's path.
    for (const int rc : {SQLITE_PERM, SQLITE_AUTH}) {
        const catalogue::StoreError error = db.value().error(rc);
        QCOMPARE(error.kind, kind);
        QCOMPARE(error.path, path);
    }
    // The disk's failure is the disk's, not "anything else".
    QCOMPARE(db.value().error(SQLITE_IOERR_WRITE).kind, catalogue::StoreError::Kind::IoError);
}

// Starts a QCoreApplication without the GUI, so the tests need no display. The .moc include after
// it is needed because the Q_OBJECT class is declared in a .cpp file.
QTEST_GUILESS_MAIN(tst_CatalogueTools)
#include "tst_catalogue_tools.moc"
