// filmikortisto-tyokalu tilastot as a user runs it: the figures of a small
// catalogue in each form, and the usage errors with their exit status.

#include "program_runs.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using testing::Run;
using testing::runTool;

namespace {

// Imported into an empty catalogue, so that the tallies are made in one pass
// after the films, as any bulk load makes them.
const QByteArray films = "Elokuva,Kategoria,ValmVuosi,Valmistusmaa,Kuvanlaatu,sp,Ohjaaja,Näyttelijät1,Näyttelijät2,"
                         "Kesto,Numero,Lainassa\r\n"
                         "\"Tuntematon sotilas\",\"Sota\",\"1955\",\"Suomi\",\"Hyvä\",0,\"Edvin Laine\",\"Kosti Klemelä\",,"
                         "\"3 h\",\"1\",\r\n"
                         "\"Pohjantähden alla\",\"draama\",\"1968\",\"suomi\",\"Hyvä\",1,\"Edvin Laine\",\"kosti klemelä\","
                         "\"Aarno Sulkanen\",\"2:72\",\" 1\",\"Liisa\"\r\n"
                         "\"Ariel\",\"Draama\",\"1988\",\"Suomi\",,,\"Aki Kaurismäki\",\"Turo Pajala\",,\"73 min\",\"2\",\r\n";

} // namespace

// The three form tests read the same three films and differ only in --muoto, so a change to the
// films changes the figures expected in all of them.
class tst_TyokaluTilastot : public QObject {
    Q_OBJECT
private slots:
    void init();
    void csvForm();
    void textForm();
    void htmlForm();
    void usageErrors_data();
    void usageErrors();
    void missingCatalogue();

private:
    // Held by pointer so that init() can put a new directory in its place: each test and data row
    // begins without the catalogue of the one before, which is deleted on the assignment.
    std::unique_ptr<QTemporaryDir> dir_;
};

// Brings the films in through the tool's own tuo-csv, run for the new directory, so every test
// here also depends on the import working.
void tst_TyokaluTilastot::init()
{
    dir_ = std::make_unique<QTemporaryDir>();
    QFile csv(dir_->filePath(u"elokuvat.csv"_s));
    QVERIFY(csv.open(QIODevice::WriteOnly));
    csv.write(films);
    // Closing flushes the buffered text; the tool is another process and would otherwise find the
    // file empty or cut short.
    csv.close();
    const Run imported = runTool({u"tuo-csv"_s, csv.fileName()}, dir_->path());
    QVERIFY2(imported.exitCode == 0, qPrintable(imported.err));
}

// The minutes are those of the known durations: "3 h" is 180 and "73 min" is 73, together 253.
// "2:72" gives no duration, so that film is counted in its groups but adds neither to the known
// durations nor to the minutes.
void tst_TyokaluTilastot::csvForm()
{
    const Run run = runTool({u"tilastot"_s, u"--muoto"_s, u"csv"_s}, dir_->path());
    QCOMPARE(run.exitCode, 0);
    // Names that differ only in letter case share a group, shown here in the spelling of its
    // earliest film: "draama" and "Draama" give draama with 2 films. Cassettes "1" and " 1" are
    // one, so there are 2 in all. The empty picture quality and speed of Ariel go under "(ei
    // tietoa)". Groups with more films come first, while the decades, with one film each, run in
    // order of time.
    QCOMPARE(run.out, u"Tilasto,Ryhmä,Elokuvia,Kesto tiedossa,Minuutteja\r\n"
                      u"\"Kortisto\",\"Elokuvia\",3,2,253\r\n"
                      u"\"Kortisto\",\"Kasetteja\",2,0,0\r\n"
                      u"\"Kortisto\",\"Lainassa\",1,0,0\r\n"
                      u"\"Kategoria\",\"draama\",2,1,73\r\n"
                      u"\"Kategoria\",\"Sota\",1,1,180\r\n"
                      u"\"Vuosikymmen\",\"1950-luku\",1,1,180\r\n"
                      u"\"Vuosikymmen\",\"1960-luku\",1,0,0\r\n"
                      u"\"Vuosikymmen\",\"1980-luku\",1,1,73\r\n"
                      u"\"Valmistusmaa\",\"Suomi\",3,2,253\r\n"
                      u"\"Kuvan laatu\",\"Hyvä\",2,1,180\r\n"
                      u"\"Kuvan laatu\",\"(ei tietoa)\",1,1,73\r\n"
                      u"\"Nopeus\",\"Normaalinopeus (SP)\",1,1,180\r\n"
                      u"\"Nopeus\",\"Puolinopeus (LP)\",1,0,0\r\n"
                      u"\"Nopeus\",\"(ei tietoa)\",1,1,73\r\n"
                      u"\"Ohjaaja\",\"Edvin Laine\",2,1,180\r\n"
                      u"\"Ohjaaja\",\"Aki Kaurismäki\",1,1,73\r\n"
                      u"\"Näyttelijä\",\"Kosti Klemelä\",2,1,180\r\n"
                      u"\"Näyttelijä\",\"Aarno Sulkanen\",1,0,0\r\n"
                      u"\"Näyttelijä\",\"Turo Pajala\",1,1,73\r\n"_s);
}

void tst_TyokaluTilastot::textForm()
{
    const Run run = runTool({u"tilastot"_s}, dir_->path());
    QCOMPARE(run.exitCode, 0);
    const QStringList lines = run.out.split(u'\n');
    QCOMPARE(lines.value(0), u"Filmikortisto – tilastot"_s);
    // Whole lines are compared, spaces included, so the column widths are tested as well. The 253
    // minutes appear as 4 h 13 min, and draama, with 2 of the 3 films, as 66,7 %. Its 1 h 13 min
    // comes from Ariel alone, the other film's duration being unknown.
    for (const QString &line : {u"Elokuvia        3"_s, u"Kasetteja       2"_s,
                                u"Kesto yhteensä  4 h 13 min (1 elokuvan kesto ei tiedossa)"_s,
                                u"Lainassa        1"_s, u"Kategoriat"_s, u"Kategoria  Elokuvia   Osuus  Kesto yhteensä"_s,
                                u"draama            2  66,7 %      1 h 13 min"_s,
                                u"Sota              1  33,3 %      3 h 00 min"_s, u"Ohjaajat (20 yleisintä)"_s}) {
        QVERIFY2(lines.contains(line), qPrintable(u"%1\nnot in\n%2"_s.arg(line, run.out)));
    }
}

void tst_TyokaluTilastot::htmlForm()
{
    // The form is given in capitals, as a user may type it.
    const Run run = runTool({u"tilastot"_s, u"--muoto"_s, u"HTML"_s}, dir_->path());
    QCOMPARE(run.exitCode, 0);
    QVERIFY(run.out.startsWith(u"<!DOCTYPE html>"_s));
    QVERIFY(run.out.contains(u"<h2>Näyttelijät (20 yleisintä)</h2>"_s));
    // The share is of all the films: 2 of 3 is 66,7 %. The fragment stops after it, so the rest of
    // the row is not tested here.
    QVERIFY(run.out.contains(u"<tr><td>Kosti Klemelä</td><td class=\"luku\">2</td><td class=\"luku\">66,7 %</td>"_s));
}

// Every row is an error in the command line, so the status is 2 throughout and needs no column.
// "pdf" is a form that luettelo takes but tilastot does not.
void tst_TyokaluTilastot::usageErrors_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");
    QTest::newRow("unknown form") << QStringList{u"tilastot"_s, u"--muoto"_s, u"pdf"_s}
                                  << u"Tuntematon muoto pdf: tilastojen muoto on teksti, csv tai html."_s;
    QTest::newRow("an argument") << QStringList{u"tilastot"_s, u"kaikki"_s}
                                 << u"Komennolle tilastot ei anneta argumentteja."_s;
    QTest::newRow("another command's option") << QStringList{u"tilastot"_s, u"--laskeva"_s}
                                              << u"Valitsin --laskeva kuuluu komennolle luettelo."_s;
}

void tst_TyokaluTilastot::usageErrors()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);
    const Run run = runTool(arguments, dir_->path());
    QCOMPARE(run.exitCode, 2);
    QVERIFY2(run.err.contains(message), qPrintable(run.err));
    QVERIFY(run.out.isEmpty());
}

// The directory still has the catalogue made by init(), so the failure also shows that the tool
// does not fall back to it when the named file is absent.
void tst_TyokaluTilastot::missingCatalogue()
{
    const Run run = runTool({u"tilastot"_s, u"--kortisto"_s, dir_->filePath(u"ei-ole.mdb"_s)}, dir_->path());
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.contains(u"tilastoja ei voitu tulostaa"_s), qPrintable(run.err));
    // Opening a database can create it. A command that only reads must not leave an empty
    // catalogue behind under a mistyped name.
    QVERIFY(!QFile::exists(dir_->filePath(u"ei-ole.mdb"_s)));
}

QTEST_GUILESS_MAIN(tst_TyokaluTilastot)
#include "tst_tyokalu_tilastot.moc"
