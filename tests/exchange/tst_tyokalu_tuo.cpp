// filmikortisto-tyokalu tuo as a user runs it: a Tellico .tc file and a
// GCstar file into a new and an existing catalogue, the result lines naming
// what went where, the import recorded and taken back with peru-tuonti, a
// CSV file handed to the CSV import, and hostile or foreign files refused
// with the catalogue left byte for byte as it was.

#include "tool_runs.h"

#include <zip_archive.h>

#include <QTemporaryDir>
#include <QTest>

using namespace exchange_tests;

// Slots work alike: fill a fresh temporary folder, run the tool in it through tool(), then check
// the exit code, fragments of the Finnish output and the catalogue videotietokanta.mdb read back
// with columnOf. No state is shared between slots, so one can be run alone.
class TyokaluTuoTest : public QObject {
    Q_OBJECT

private slots:
    void tellicoImportedAndTakenBack();
    void gcstarIntoExistingCatalogue();
    void csvGoesToTheCsvImport();
    void refused_data();
    void refused();
};

// Import, listing and undo act on one folder in this order, since each later step needs the
// catalogue the earlier one left.
void TyokaluTuoTest::tellicoImportedAndTakenBack()
{
    QTemporaryDir folder;
    const QString source = folder.filePath(QStringLiteral("videot.tc"));
    auto zip = exchange::zipArchive({{QStringLiteral("tellico.xml"), fixture(QStringLiteral("videot.xml"))}}, source);
    // The archive result is tested before value() is taken, so a failed zip ends the test here.
    QVERIFY(zip && writeFile(source, zip.value()));

    const Run run = tool(folder.path(), {QStringLiteral("tuo"), source});
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    const QString catalogue = folder.filePath(QStringLiteral("videotietokanta.mdb"));
    QVERIFY2(run.out.contains(QStringLiteral("(Tellico) tuotiin 3 elokuvaa kortistoon %1.").arg(catalogue)),
             qPrintable(run.out));
    QVERIFY2(run.out.contains(QStringLiteral("Kortin kentät: title → Elokuva, origtitle → Alkuperäinen, director → Ohjaaja")),
             qPrintable(run.out));
    QVERIFY2(run.out.contains(QStringLiteral("1 elokuva on lainassa.")), qPrintable(run.out));
    // The fragment runs from the verb to the full stop, so an added, missing or reordered field
    // fails.
    QVERIFY2(run.out.contains(QStringLiteral("säilytettiin sarakkeina: cast, plot, medium, loan-dueDate, loan-note.")),
             qPrintable(run.out));

    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    QCOMPARE(columnOf(catalogue, QStringLiteral("Elokuva")),
             (QStringList{QStringLiteral("Tuntematon sotilas"), QStringLiteral("Kummeli Kultakuume"), QStringLiteral("Ääliöt")}));
    // columnOf shows a missing value as "(null)", here for the two films not on loan.
    QCOMPARE(columnOf(catalogue, QStringLiteral("Lainassa")),
             (QStringList{QStringLiteral("Ville Virtanen"), QStringLiteral("(null)"), QStringLiteral("(null)")}));
    QCOMPARE(columnOf(catalogue, QStringLiteral("Päivämäärä")).first(), QStringLiteral("9.3.2024"));
    QCOMPARE(columnOf(catalogue, QStringLiteral("plot")).first(), QStringLiteral("Jatkosodan jalkaväkikomppania & sen miehet."));

    // Recorded as any import, and taken back the same way.
    const Run listed = tool(folder.path(), {QStringLiteral("tuonnit")});
    QVERIFY2(listed.exitCode == 0 && listed.out.contains(source) && listed.out.contains(QStringLiteral("\t3")),
             qPrintable(listed.out + listed.err));
    // This was the first import into a new catalogue, hence number 1.
    const Run undone = tool(folder.path(), {QStringLiteral("peru-tuonti"), QStringLiteral("1")});
    QVERIFY2(undone.exitCode == 0, qPrintable(undone.err));
    // An empty list means the rows are gone but the column remains; a missing column would give
    // "(no column)".
    QCOMPARE(columnOf(catalogue, QStringLiteral("Elokuva")), QStringList());
}

// The catalogue starts with one film from a CSV file, so the test shows that an import adds to
// what is there.
void TyokaluTuoTest::gcstarIntoExistingCatalogue()
{
    QTemporaryDir folder;
    const QString csv = folder.filePath(QStringLiteral("yksi.csv"));
    QVERIFY(writeFile(csv, "Elokuva\r\nKummeli\r\n"));
    QCOMPARE(tool(folder.path(), {QStringLiteral("tuo-csv"), csv}).exitCode, 0);
    const QString source = folder.filePath(QStringLiteral("elokuvat.gcs"));
    QVERIFY(writeFile(source, fixture(QStringLiteral("elokuvat.gcs"))));

    const Run run = tool(folder.path(), {QStringLiteral("tuo"), QStringLiteral("--ohita-tuntemattomat"), source});
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    QVERIFY2(run.out.contains(QStringLiteral("(GCstar) tuotiin 3 elokuvaa")), qPrintable(run.out));
    QVERIFY2(run.out.contains(QStringLiteral("jätettiin tuomatta: date, format, rating, seen, actors, synopsis.")),
             qPrintable(run.out));
    const QString catalogue = folder.filePath(QStringLiteral("videotietokanta.mdb"));
    // One old film plus three imported makes four, the old one still first.
    QCOMPARE(columnOf(catalogue, QStringLiteral("Elokuva")),
             (QStringList{QStringLiteral("Kummeli"), QStringLiteral("Mies vailla menneisyyttä"), QStringLiteral("Pahat pojat"),
                          QStringLiteral("Rare Exports")}));
    // Index 1 is the first imported film, as index 0 is Kummeli from the CSV file.
    QCOMPARE(columnOf(catalogue, QStringLiteral("Päivämäärä")).at(1), QStringLiteral("2.11.2024"));
    QCOMPARE(columnOf(catalogue, QStringLiteral("synopsis")), QStringList{QStringLiteral("(no column)")});
}

void TyokaluTuoTest::csvGoesToTheCsvImport()
{
    QTemporaryDir folder;
    // A CSV file by any name is read as tuo-csv reads it.
    const QString source = folder.filePath(QStringLiteral("elokuvat.txt"));
    QVERIFY(writeFile(source, "Elokuva;Ohjaaja\r\nKummeli;Matti Grönberg\r\n"));
    const Run run = tool(folder.path(), {QStringLiteral("tuo"), source});
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    // Read with commas, the header would be a single column "Elokuva;Ohjaaja", and the check of
    // Ohjaaja below would fail too.
    QVERIFY2(run.out.contains(QStringLiteral("kenttien erottimena puolipiste")), qPrintable(run.out));
    QCOMPARE(columnOf(folder.filePath(QStringLiteral("videotietokanta.mdb")), QStringLiteral("Ohjaaja")),
             QStringList{QStringLiteral("Matti Grönberg")});
}

// Qt Test runs refused() once for each row here, pairing the two by the _data suffix. The reason
// is a fragment the error output must hold.
void TyokaluTuoTest::refused_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("reason");

    // The entity stands for four letters, so it is the declaration that is refused, not the size
    // of the expansion.
    QTest::newRow("entities declared")
        << QByteArray("<?xml version=\"1.0\"?><!DOCTYPE tellico [<!ENTITY a \"aaaa\">]><tellico><collection type=\"3\">"
                      "<entry id=\"1\"><title>&a;</title></entry></collection></tellico>")
        << QStringLiteral("entiteettejä");
    QTest::newRow("a GCstar collection of books")
        << QByteArray("<?xml version=\"1.0\"?><collection type=\"GCbooks\"><item title=\"Kirja\"/></collection>")
        << QStringLiteral("ei GCfilms");
    // Empty bytes tell refused() to build the zip itself, as that needs a path in its own folder.
    QTest::newRow("a zip without a collection") << QByteArray() << QStringLiteral("tellico.xml");
}

void TyokaluTuoTest::refused()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, reason);
    QTemporaryDir folder;
    const QString csv = folder.filePath(QStringLiteral("yksi.csv"));
    QVERIFY(writeFile(csv, "Elokuva\r\nKummeli\r\n"));
    QCOMPARE(tool(folder.path(), {QStringLiteral("tuo-csv"), csv}).exitCode, 0);
    const QString catalogue = folder.filePath(QStringLiteral("videotietokanta.mdb"));
    // Taken after the CSV import and before the refused run, so a difference can come from that
    // run alone.
    const QByteArray before = readFile(catalogue);

    // The name has no extension, so it gives no hint of the format.
    const QString source = folder.filePath(QStringLiteral("kokoelma"));
    if (bytes.isEmpty()) {
        auto zip = exchange::zipArchive({{QStringLiteral("muuta.txt"), QByteArray("x")}}, source);
        QVERIFY(zip);
        bytes = zip.value();
    }
    QVERIFY(writeFile(source, bytes));
    const Run run = tool(folder.path(), {QStringLiteral("tuo"), source});
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.contains(QStringLiteral("Kortisto on ennallaan.")), qPrintable(run.err));
    QVERIFY2(run.err.contains(reason), qPrintable(run.err));
    // Comparing bytes is stricter than comparing films: an import written and then undone could
    // leave the same films in a changed file.
    QCOMPARE(readFile(catalogue), before);
}

// The guiless main needs no display. The .moc include after it is required because a Q_OBJECT
// class is declared in a .cpp file.
QTEST_GUILESS_MAIN(TyokaluTuoTest)
#include "tst_tyokalu_tuo.moc"
