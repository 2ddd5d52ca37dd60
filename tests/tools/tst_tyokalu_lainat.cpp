// filmikortisto-tyokalu lainat, palautettu and lainaa as a user runs them:
// the films on loan by borrower with their days away and lateness, only the
// late ones (by the loan period of the settings or by the days given), a
// film returned and lent again with today's date in the catalogue's own
// form, the history of returned loans, and the usage errors with their exit
// status. Loan dates are written relative to today, so that the days away
// are known.
//
// The suite runs under TZ=UTC and again under TZ=Europe/Helsinki.

#include "program_runs.h"
#include "written_catalogues.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

using testing::Run;

// The loan period comes from settings of the test's own.
Run runTool(const QStringList &arguments, const QString &folder)
{
    // Keeps the loan period of the person running the suite out of the results. lateOnes writes
    // its own settings file below this same folder, so the two paths must agree.
    return testing::runTool(arguments, folder, {{u"XDG_CONFIG_HOME"_s, folder + u"/asetukset"_s}});
}

// Gives a date the tool will count as the given number of days away. The default format has
// leading zeros like most dates in the test catalogue; the ISO format is passed for the one film
// whose date is stored that way.
QString daysAgo(int days, const QString &format = u"dd.MM.yyyy"_s)
{
    return QDate::currentDate().addDays(-days).toString(format);
}

// Compared whole in listsTheLoans, and used in lateOnes to tell a list of loans from a message
// printed in its place.
const QString header = u"Lainaaja\tPäivämäärä\tElokuva\tKasetin numero\tPäiviä\tMyöhässä\tTunnus\n"_s;

} // namespace

// Each test runs the tool as a separate process on the catalogue that init has just imported, so
// what one test returns or lends is never seen by another. Most expectations rest on the loan ages
// set in init: 10, 31 and 40 days, a fixed date in 2003 and a date that cannot be read.
class tst_TyokaluLainat : public QObject {
    Q_OBJECT
private slots:
    void init();
    void listsTheLoans();
    void lateOnes_data();
    void lateOnes();
    void returnsAndLends();
    void returnedOnTheUsersDay_data();
    void returnedOnTheUsersDay();
    void usageErrors_data();
    void usageErrors();
    void commandHelp();

private:
    // Holds the CSV file, the catalogue and the settings folder of the current test. init replaces
    // it, which deletes the previous folder.
    std::unique_ptr<QTemporaryDir> dir_;
};

void tst_TyokaluLainat::init()
{
    // The ages are picked around the limits used in lateOnes: 31 is one day past the default
    // period of 30, and 35 falls between 31 and 40. "Liisa" and "liisa" check that case does not
    // split a borrower's films, and "jouluna" is a date that gives no number of days.
    dir_ = std::make_unique<QTemporaryDir>();
    QFile csv(dir_->filePath(u"elokuvat.csv"_s));
    QVERIFY(csv.open(QIODevice::WriteOnly));
    // Films 1 to 6; 2 is not on loan; the dates show leading zeros.
    csv.write(u"Elokuva,Numero,Lainassa,Päivämäärä\r\n"
              u"\"Alien\",\"1\",\"Matti\",\"%1\"\r\n"
              u"\"Brazil\",\"2\",\"\",\"\"\r\n"
              u"\"Casablanca\",\"3\",\"Liisa\",\"%2\"\r\n"
              u"\"Dumbo\",\"4\",\"Åke\",\"jouluna\"\r\n"
              u"\"Eraserhead\",\"5\",\"liisa\",\"%3\"\r\n"
              u"\"Fargo\",\"6\",\"Olli\",\"01.02.2003\"\r\n"_s
                  .arg(daysAgo(40), daysAgo(10), daysAgo(31, u"yyyy-MM-dd"_s))
                  .toUtf8());
    csv.close();
    // The import leaves the catalogue as videotietokanta.mdb in this folder, where the later runs
    // find it without being told its path. Film numbers follow the order of the rows, and the
    // tests name films by them.
    QCOMPARE(runTool({u"tuo-csv"_s, csv.fileName()}, dir_->path()).exitCode, 0);
}

void tst_TyokaluLainat::listsTheLoans()
{
    const Run run = runTool({u"lainat"_s}, dir_->path());
    QCOMPARE(run.err, QString());
    QCOMPARE(run.exitCode, 0);
    // By borrower in Finnish order (Å after Z), one borrower's films in record order.
    QCOMPARE(run.out, header
                          + u"Liisa\t%1\tCasablanca\t3\t10\t\t3\n"
                            u"liisa\t%2\tEraserhead\t5\t31\tmyöhässä\t5\n"
                            u"Matti\t%3\tAlien\t1\t40\tmyöhässä\t1\n"
                            u"Olli\t01.02.2003\tFargo\t6\t%4\tmyöhässä\t6\n"
                            u"Åke\tjouluna\tDumbo\t4\t\t\t4\n"_s.arg(daysAgo(10), daysAgo(31, u"yyyy-MM-dd"_s), daysAgo(40),
                                                                   QString::number(QDate(2003, 2, 1).daysTo(QDate::currentDate()))));
}

void tst_TyokaluLainat::lateOnes_data()
{
    QTest::addColumn<int>("period"); // in the settings; 0: none set
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("films"); // the titles listed, or the message alone

    // Titles come in the order of the borrowers, not of the ages: liisa's Eraserhead (31 days),
    // Matti's Alien (40), then Olli's Fargo.
    QTest::newRow("the default period of 30 days") << 0 << QStringList{u"--myohassa"_s}
                                                   << QStringList{u"Eraserhead"_s, u"Alien"_s, u"Fargo"_s};
    QTest::newRow("the period of the settings") << 35 << QStringList{u"--myohassa"_s} << QStringList{u"Alien"_s, u"Fargo"_s};
    // The 9 given on the command line wins over the 35 of the settings, so the loan of 10 days is
    // late too.
    QTest::newRow("days given over the settings")
        << 35 << QStringList{u"--myohassa"_s, u"9"_s} << QStringList{u"Casablanca"_s, u"Eraserhead"_s, u"Alien"_s, u"Fargo"_s};
    // Late means more days than the limit: Alien has been away exactly 40 days and is left out.
    QTest::newRow("exactly the days is not late") << 0 << QStringList{u"--myohassa"_s, u"40"_s} << QStringList{u"Fargo"_s};
    // The number may also stand before the option. 100000 days is over 270 years, more than even
    // the loan of 2003 has lasted, so one sentence is printed with no header.
    QTest::newRow("days given after the command, none late")
        << 0 << QStringList{u"100000"_s, u"--myohassa"_s} << QStringList{u"Yksikään laina ei ole kestänyt yli 100000 päivää."_s};
}

void tst_TyokaluLainat::lateOnes()
{
    QFETCH(int, period);
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, films);
    // With period 0 no file is written and the tool must fall back on its own default of 30 days.
    if (period > 0) {
        QVERIFY(QDir().mkpath(dir_->filePath(u"asetukset/Filmikortisto"_s)));
        // The file object lives only in this block, so it is closed and its content flushed before
        // the tool starts and reads the settings.
        QFile settings(dir_->filePath(u"asetukset/Filmikortisto/Filmikortisto.conf"_s));
        QVERIFY(settings.open(QIODevice::WriteOnly));
        settings.write(QByteArray("[Lainat]\nlaina-aika=") + QByteArray::number(period) + '\n');
    }
    const Run run = runTool(QStringList{u"lainat"_s} + arguments, dir_->path());
    QCOMPARE(run.err, QString());
    QCOMPARE(run.exitCode, 0);
    QStringList lines = run.out.split(u'\n', Qt::SkipEmptyParts);
    // split has removed the line break that header ends with, so it is put back for the
    // comparison. After a header only the title, the third field, is kept from each line; a
    // message is left whole and compared as it is.
    if (lines.value(0) + u'\n' == header) {
        lines.removeFirst();
        for (QString &line : lines)
            line = line.section(u'\t', 2, 2);
    }
    QCOMPARE(lines, films);
}

// The steps build on one another: film 3 must be returned before it can be lent again, and the
// history at the end expects exactly the two returns made here.
void tst_TyokaluLainat::returnsAndLends()
{
    const QString folder = dir_->path();
    Run run = runTool({u"palautettu"_s, u"3"_s}, folder);
    QCOMPARE(run.err, QString());
    QCOMPARE(run.out, u"Elokuva Casablanca (tunnus 3) merkittiin palautetuksi lainaajalta Liisa (lainattu %1).\n"_s.arg(daysAgo(10)));
    QCOMPARE(run.exitCode, 0);
    QVERIFY(!runTool({u"lainat"_s}, folder).out.contains(u"Casablanca"_s));

    // Lent again today, in the form most of the catalogue's dates have.
    run = runTool({u"lainaa"_s, u"3"_s, u" Pekka Virtanen "_s}, folder);
    QCOMPARE(run.err, QString());
    const QString today = QDate::currentDate().toString(u"dd.MM.yyyy"_s);
    QCOMPARE(run.out, u"Elokuva Casablanca (tunnus 3) lainattiin lainaajalle Pekka Virtanen %1.\n"_s.arg(today));
    // A loan made today has been away 0 days, which is printed as 0 and not left blank like an
    // unreadable date.
    QVERIFY(runTool({u"lainat"_s}, folder).out.contains(u"Pekka Virtanen\t%1\tCasablanca\t3\t0\t\t3\n"_s.arg(today)));
    // A date typed with a two-digit year and no leading zeros is understood as 2026 and written in
    // the catalogue's form, 01.02.2026.
    run = runTool({u"lainaa"_s, u"2"_s, u"Maija"_s, u"--paiva"_s, u"1.2.26"_s}, folder);
    QCOMPARE(run.exitCode, 0);
    QVERIFY2(run.out.endsWith(u"lainaajalle Maija 01.02.2026.\n"_s), qPrintable(run.out));

    run = runTool({u"palautettu"_s, u"1"_s}, folder);
    QCOMPARE(run.exitCode, 0);
    run = runTool({u"lainat"_s, u"--historia"_s}, folder);
    QCOMPARE(run.err, QString());
    // The day of return is printed without leading zeros, while the day of lending keeps the form
    // it was stored in.
    const QString returned = QDate::currentDate().toString(u"d.M.yyyy"_s);
    // Alien was returned after Casablanca and is expected above it. The loans to Pekka Virtanen
    // and Maija are still open and must not appear.
    QCOMPARE(run.out, u"Lainaaja\tLainattu\tPalautettu\tElokuva\tKasetin numero\tTunnus\n"
                      u"Matti\t%1\t%3\tAlien\t1\t1\n"
                      u"Liisa\t%2\t%3\tCasablanca\t3\t3\n"_s.arg(daysAgo(40), daysAgo(10), returned));
}

void tst_TyokaluLainat::returnedOnTheUsersDay_data()
{
    QTest::addColumn<QByteArray>("stored"); // when the loan came back, as the file keeps it (UTC)
    QTest::addColumn<QString>("utc");
    QTest::addColumn<QString>("helsinki");
    QTest::newRow("midday") << QByteArray("2026-12-20 12:00:00.000") << u"20.12.2026"_s << u"20.12.2026"_s;
    // Helsinki is two hours ahead of UTC in winter, so 22:30 is 00:30 on the next day, and here in
    // the next year.
    QTest::newRow("late on new year's eve: the next year in Helsinki")
        << QByteArray("2026-12-31 22:30:00.000") << u"31.12.2026"_s << u"1.1.2027"_s;
    // On this day Helsinki's clocks jump from 03:00 to 04:00, so 03:30 does not exist there as
    // local time. Read as UTC, as it must be, it is 06:30 on the same day.
    QTest::newRow("in the hour Helsinki's clocks skip")
        << QByteArray("2026-03-29 03:30:00.000") << u"29.3.2026"_s << u"29.3.2026"_s;
    // Summer time is three hours ahead: 21:30 becomes 00:30 on 1 July. With the winter offset of
    // two hours it would still be 30 June.
    QTest::newRow("a summer night") << QByteArray("2026-06-30 21:30:00.000") << u"30.6.2026"_s << u"1.7.2026"_s;
}

// The day a loan came back is the user's own day, not UTC's.
void tst_TyokaluLainat::returnedOnTheUsersDay()
{
    QFETCH(QByteArray, stored);
    QFETCH(QString, utc);
    QFETCH(QString, helsinki);
    const QByteArray zone = qgetenv("TZ");
    // The rows hold expected days for these two zones only, so under another setting of TZ there
    // is nothing to compare with.
    if (zone != "UTC" && zone != "Europe/Helsinki")
        QSKIP("Runs under TZ=UTC or TZ=Europe/Helsinki, as CTest runs it.");
    // The return goes through the tool first so that the loan is recorded; its time is then
    // overwritten with the row's. The UPDATE needs no condition because this is the only film
    // returned since init.
    QCOMPARE(runTool({u"palautettu"_s, u"6"_s}, dir_->path()).exitCode, 0);
    QVERIFY(testing::executeSql(dir_->filePath(u"videotietokanta.mdb"_s),
                                "UPDATE filmikortisto_loans SET returned_at = '" + stored + "'"));

    const Run run = runTool({u"lainat"_s, u"--historia"_s}, dir_->path());
    QCOMPARE(run.err, QString());
    QCOMPARE(run.out, u"Lainaaja\tLainattu\tPalautettu\tElokuva\tKasetin numero\tTunnus\n"
                      u"Olli\t01.02.2003\t%1\tFargo\t6\t6\n"_s.arg(zone == "UTC" ? utc : helsinki));
}

void tst_TyokaluLainat::usageErrors_data()
{
    QTest::addColumn<QStringList>("arguments");
    // 2 when the arguments are wrong in themselves, 1 when they are well formed but the catalogue
    // or its limits refuse them, as with an unknown film or one already on loan.
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("error");

    QTest::newRow("palautettu without a tunnus")
        << QStringList{u"palautettu"_s} << 2 << u"Komento palautettu tarvitsee elokuvan tunnuksen (katso komento lainat)."_s;
    QTest::newRow("palautettu with a word") << QStringList{u"palautettu"_s, u"Alien"_s} << 2
                                            << u"Elokuvan tunnus on positiivinen kokonaisluku (katso komento lainat), ei Alien."_s;
    QTest::newRow("palautettu, no such film") << QStringList{u"palautettu"_s, u"99"_s} << 1
                                              << u"Kortistossa ei ole elokuvaa, jonka tunnus on 99."_s;
    QTest::newRow("palautettu, not on loan") << QStringList{u"palautettu"_s, u"2"_s} << 1
                                             << u"Elokuva Brazil ei ole lainassa."_s;
    QTest::newRow("lainaa without a borrower") << QStringList{u"lainaa"_s, u"2"_s} << 2
                                               << u"Komento lainaa tarvitsee elokuvan tunnuksen ja lainaajan nimen."_s;
    // A name of blanks alone counts as missing, since blanks around a name are dropped.
    QTest::newRow("lainaa to a blank name") << QStringList{u"lainaa"_s, u"2"_s, u"  "_s} << 2 << u"Lainaajan nimi puuttuu."_s;
    QTest::newRow("lainaa on a day that is none")
        << QStringList{u"lainaa"_s, u"2"_s, u"Maija"_s, u"--paiva"_s, u"31.2.2026"_s} << 2
        << u"Päivää 31.2.2026 ei voi lukea: anna se muodossa p.k.vvvv, p.k.vv tai vvvv-kk-pp."_s;
    QTest::newRow("lainaa a film on loan") << QStringList{u"lainaa"_s, u"1"_s, u"Maija"_s} << 1
                                           << u"Elokuva Alien on jo lainassa: lainaaja Matti. Merkitse se ensin palautetuksi."_s;
    // One character over the limit of 30.
    QTest::newRow("lainaa, a name too long") << QStringList{u"lainaa"_s, u"2"_s, QString(31, u'x')} << 1
                                             << u"Lainaajan nimessä voi olla enintään 30 merkkiä."_s;
    QTest::newRow("lainat, late by a word") << QStringList{u"lainat"_s, u"--myohassa"_s, u"kolme"_s} << 2
                                                      << u"Valitsimen --myohassa arvo on päivien määrä"_s;
    QTest::newRow("lainat, late and the history") << QStringList{u"lainat"_s, u"--myohassa"_s, u"--historia"_s} << 2
                                                  << u"Valitsimia --myohassa ja --historia ei voi antaa yhdessä."_s;
    // A number of days is accepted only together with --myohassa; alone it is one argument too
    // many.
    QTest::newRow("lainat, days without --myohassa") << QStringList{u"lainat"_s, u"5"_s} << 2
                                                     << u"Komennolle lainat annettiin liikaa argumentteja."_s;
    QTest::newRow("lainat, the date of lainaa") << QStringList{u"lainat"_s, u"--paiva"_s, u"1.1.2026"_s} << 2
                                                << u"Valitsin --paiva kuuluu komennolle lainaa."_s;
}

void tst_TyokaluLainat::usageErrors()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, error);
    const QString catalogue = dir_->filePath(u"videotietokanta.mdb"_s);
    // The catalogue is read before and after the run and compared byte for byte: a refused command
    // must leave the file untouched, not merely its loans. It is closed in between so that the
    // test does not hold it open while the tool works.
    QFile file(catalogue);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();

    const Run run = runTool(arguments, dir_->path());
    QCOMPARE(run.exitCode, exitCode);
    QVERIFY2(run.err.startsWith(u"filmikortisto-tyokalu: "_s), qPrintable(run.err));
    QVERIFY2(run.err.contains(error), qPrintable(run.err));
    // Errors go to standard error alone, so a script that reads the output never takes a message
    // for data.
    QCOMPARE(run.out, QString());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), before);
}

void tst_TyokaluLainat::commandHelp()
{
    // On one line this usage would take 84 columns, so it breaks after 71 and goes on indented by
    // four blanks. The usage of lainaa below has 79 and must stay on one line.
    Run run = runTool({u"lainat"_s, u"--help"_s}, dir_->path());
    QCOMPARE(run.exitCode, 0);
    // The usage goes on on a line of its own past 80 columns.
    QVERIFY2(run.out.startsWith(u"Käyttö: filmikortisto-tyokalu [valitsimet] lainat [--myohassa [PAIVAA]]\n"
                                u"    [--historia]\n"_s),
             qPrintable(run.out));
    run = runTool({u"lainaa"_s, u"--help"_s}, dir_->path());
    QVERIFY2(run.out.startsWith(u"Käyttö: filmikortisto-tyokalu [valitsimet] lainaa TUNNUS LAINAAJA [--paiva PVM]\n"_s),
             qPrintable(run.out));
    run = runTool({u"palautettu"_s, u"--help"_s}, dir_->path());
    QVERIFY2(run.out.startsWith(u"Käyttö: filmikortisto-tyokalu [valitsimet] palautettu TUNNUS\n"_s), qPrintable(run.out));
}

// Runs the tests with a QCoreApplication, so no display is needed. The moc file is included after
// it because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_GUILESS_MAIN(tst_TyokaluLainat)
#include "tst_tyokalu_lainat.moc"
