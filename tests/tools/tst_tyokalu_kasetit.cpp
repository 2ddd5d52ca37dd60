// filmikortisto-tyokalu kasetit and kasetti as a user runs them: the tapes in
// number order with their used and free time, the search for room, one
// tape's films in counter order, changing what is known of a tape, and the
// usage errors with their exit status.

#include "program_runs.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using testing::Run;

namespace {

// The default tape length comes from settings of the test's own.
Run runTool(const QStringList &arguments, const QString &folder)
{
    // The settings folder lies inside the test's own folder, so a tape length saved by whoever
    // runs the suite cannot alter the 180 minutes the expected figures are counted from. Runs
    // given the same folder share these settings.
    return testing::runTool(arguments, folder, {{u"XDG_CONFIG_HOME"_s, folder + u"/asetukset"_s}});
}

// Five films on three tapes: " 12" with its blank and "k-3" in lower case must join the tapes 12
// and K-3. A film at half speed (sp 0) is counted at half its duration, so tape 12 uses 180 + 90 /
// 2 = 225 minutes, and K-3 uses 45 / 2 = 22.5 plus one film of unknown duration.
const QByteArray films = "Elokuva,Numero,Kesto,sp,Laskuri\r\n"
                         "\"Tuntematon sotilas\",\"12\",\"3 h\",0,\"0\"\r\n"
                         "\"Ääni ja vimma\",\" 12\",\"1 t 30 min\",1,\"3000\"\r\n"
                         "\"Zorro\",\"K-3\",\"?\",0,\"10\"\r\n"
                         "\"Alien\",\"2\",\"117 min\",0,\"0\"\r\n"
                         "\"Muumit\",\"k-3\",\"45\",1,\"5\"\r\n";

} // namespace

// Qt Test calls init before every test function and every data row, so each starts from a newly
// imported catalogue and may change it freely. A slot whose name ends in _data supplies the rows
// for the slot of the same name without the ending.
class tst_TyokaluKasetit : public QObject {
    Q_OBJECT
private slots:
    void init();
    void listsTheTapes();
    void findsRoom_data();
    void findsRoom();
    void showsAndChangesOneTape();
    void printsLabelsAndIndex();
    void usageErrors_data();
    void usageErrors();

private:
    // Assigning a new folder in init destroys the previous one, and QTemporaryDir then deletes it
    // with the catalogue and PDF files of the last test.
    std::unique_ptr<QTemporaryDir> dir_;
};

void tst_TyokaluKasetit::init()
{
    dir_ = std::make_unique<QTemporaryDir>();
    QFile csv(dir_->filePath(u"elokuvat.csv"_s));
    QVERIFY(csv.open(QIODevice::WriteOnly));
    csv.write(films);
    // The tool is a separate process: the file must be closed, and so flushed, before the import
    // reads it.
    csv.close();
    QCOMPARE(runTool({u"tuo-csv"_s, csv.fileName()}, dir_->path()).exitCode, 0);
}

void tst_TyokaluKasetit::listsTheTapes()
{
    const Run run = runTool({u"kasetit"_s, u"--muoto"_s, u"csv"_s}, dir_->path());
    QCOMPARE(run.exitCode, 0);
    // Tape 2 precedes 12 because numbers sort by value, with K-3 after them. Free time may be
    // negative: 180 - 225 = -45 at SP and twice that at LP. K-3 uses 22.5 minutes, shown as 23,
    // while its free 157.5 is shown as 157 and doubled before rounding to 315.
    QCOMPARE(run.out, u"Kasetti,Elokuvia,Käytetty,Pituus,Vapaana (SP),Vapaana (LP),Tuntemattomia kestoja,Nimi,"
                      u"Ei saa nauhoittaa päälle\r\n"
                      u"\"2\",1,117,180,63,126,0,\"\",0\r\n"
                      u"\"12\",2,225,180,-45,-90,0,\"\",0\r\n"
                      u"\"K-3\",2,23,180,157,315,1,\"\",0\r\n"_s);
    const Run text = runTool({u"kasetit"_s}, dir_->path());
    QCOMPARE(text.exitCode, 0);
    // The text form writes a real minus sign (U+2212), unlike the plain hyphen of the CSV, which
    // other programs must be able to parse as a number.
    QVERIFY2(text.out.contains(u"−45 min"_s), qPrintable(text.out));
}

void tst_TyokaluKasetit::findsRoom_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QStringList>("numbers");
    QTest::newRow("an hour") << QStringList{u"--vapaata"_s, u"60"_s} << QStringList{u"2"_s, u"K-3"_s};
    QTest::newRow("two hours at half speed") << QStringList{u"--vapaata"_s, u"120"_s, u"--puolinopeus"_s}
                                             << QStringList{u"2"_s, u"K-3"_s};
    // At normal speed tape 2 has 63 minutes free and drops out, though its 126 minutes at LP were
    // enough in the row above. Tape 12 is overfull and fits no row.
    QTest::newRow("two hours") << QStringList{u"--vapaata"_s, u"120"_s} << QStringList{u"K-3"_s};
    QTest::newRow("none has so much") << QStringList{u"--vapaata"_s, u"400"_s} << QStringList{};
}

void tst_TyokaluKasetit::findsRoom()
{
    QFETCH(QStringList, options);
    const Run run = runTool(QStringList{u"kasetit"_s, u"--muoto"_s, u"csv"_s} + options, dir_->path());
    // Finding no tape is still a success: the row asking for 400 minutes expects exit status 0 and
    // an empty list.
    QCOMPARE(run.exitCode, 0);
    QStringList numbers;
    // mid(1) skips the CSV header, and the first field without its quotes is the tape number. With
    // the header alone the list stays empty.
    for (const QString &line : run.out.split(u"\r\n"_s, Qt::SkipEmptyParts).mid(1))
        numbers << line.section(u',', 0, 0).remove(u'"');
    QTEST(numbers, "numbers");
}

void tst_TyokaluKasetit::showsAndChangesOneTape()
{
    // The name contains %1 on purpose: if the tool put it into a text that is filled in with
    // QString::arg afterwards, the marker would be replaced and the name printed wrongly.
    Run run = runTool({u"kasetti"_s, u"12"_s, u"--pituus"_s, u"240"_s, u"--nimi"_s, u"Sota %1"_s, u"--suojattu"_s,
                       u"kylla"_s},
                      dir_->path());
    QCOMPARE(run.exitCode, 0);
    QVERIFY2(run.out.contains(u"Pituus: 240 min\n"_s), qPrintable(run.out));
    QVERIFY(run.out.contains(u"Nimi: Sota %1\n"_s));
    // The new length counts at once: 240 - 225 = 15 minutes.
    QVERIFY(run.out.contains(u"Vapaana (SP): 15 min\n"_s));
    QVERIFY(run.out.contains(u"Ei saa nauhoittaa päälle: kyllä\n"_s));
    // The film at LP is listed with its own duration of 90 minutes, not the 45 it takes up at
    // normal speed.
    QVERIFY(run.out.endsWith(u"Laskuri\tElokuva\tKesto\tNopeus\n0\tTuntematon sotilas\t180 min\tSP\n"
                             u"3000\tÄäni ja vimma\t90 min\tLP\n"_s));
    // A marked tape is no room.
    run = runTool({u"kasetit"_s, u"--vapaata"_s, u"10"_s, u"--muoto"_s, u"csv"_s}, dir_->path());
    // Tape 12 now has 15 minutes free, enough for the 10 asked for, so only the protection mark
    // can keep it out.
    QVERIFY(!run.out.contains(u"\"12\""_s));
    // Only what is given changes; the default length again.
    run = runTool({u"kasetti"_s, u"12"_s, u"--pituus"_s, u"oletus"_s}, dir_->path());
    QCOMPARE(run.exitCode, 0);
    QVERIFY(run.out.contains(u"Pituus: 180 min\n"_s));
    QVERIFY(run.out.contains(u"Nimi: Sota %1\n"_s));
    // A tape without films, by any spelling.
    run = runTool({u"kasetti"_s, u"k-3"_s}, dir_->path());
    QCOMPARE(run.exitCode, 0);
    QVERIFY(run.out.startsWith(u"Kasetti: K-3\n"_s));
    run = runTool({u"kasetti"_s, u"77"_s}, dir_->path());
    // A well-formed number that matches no tape ends with status 1; status 2 is kept for arguments
    // that are wrong in themselves.
    QCOMPARE(run.exitCode, 1);
    QVERIFY(run.err.contains(u"ei ole kasettia 77"_s));
}

void tst_TyokaluKasetit::printsLabelsAndIndex()
{
    const QString pdf = dir_->filePath(u"tarrat.pdf"_s);
    // This sheet has 14 labels, so starting at 14 leaves room for one tape on the first page and
    // puts the other two on a second.
    Run run = runTool({u"tarrat"_s, u"--arkki"_s, u"vhs-selka"_s, u"--alkaen"_s, u"14"_s, pdf}, dir_->path());
    QCOMPARE(run.exitCode, 0);
    QVERIFY2(QFile(pdf).size() > 0, qPrintable(run.err));
    // Three tapes from the last label of the first sheet: two sheets.
    QVERIFY(testing::runProgram(u"pdfinfo"_s, {pdf}).out.contains(QRegularExpression(u"Pages:\\s+2\\n"_s)));
    const QString chosen = dir_->filePath(u"valitut.pdf"_s);
    // The sheet is chosen here by its full title instead of the short name used above. The range
    // 1-10 takes in tape 2 (Alien) and k-3 finds K-3 (Muumit), while tape 12 lies outside both.
    run = runTool({u"tarrat"_s, u"--arkki"_s, u"VHS-etiketti 78 × 46 mm"_s, u"--kasetit"_s, u"1-10,k-3"_s, chosen},
                  dir_->path());
    QCOMPARE(run.exitCode, 0);
    // The dash makes pdftotext write to standard output, where the test can read the words. The
    // pdftotext and pdfinfo programs must be installed for this test to pass.
    const QString words = testing::runProgram(u"pdftotext"_s, {chosen, u"-"_s}).out;
    QVERIFY2(words.contains(u"Alien"_s) && words.contains(u"Muumit"_s) && !words.contains(u"Tuntematon"_s),
             qPrintable(words));
    // The index.
    const QString index = dir_->filePath(u"hakemisto.pdf"_s);
    run = runTool({u"kasetit"_s, u"--muoto"_s, u"pdf"_s, index}, dir_->path());
    QCOMPARE(run.exitCode, 0);
    QVERIFY(testing::runProgram(u"pdftotext"_s, {index, u"-"_s}).out.contains(u"Sivu 1 / 1"_s));
    // No tape chosen is a failure, and no file.
    const QString none = dir_->filePath(u"ei.pdf"_s);
    // The range is valid but holds no tape, hence status 1; a backwards range such as 9-2 is a
    // usage error with status 2.
    run = runTool({u"tarrat"_s, u"--arkki"_s, u"yleinen"_s, u"--kasetit"_s, u"500-600"_s, none}, dir_->path());
    QCOMPARE(run.exitCode, 1);
    QVERIFY(run.err.contains(u"kasettia"_s));
}

void tst_TyokaluKasetit::usageErrors_data()
{
    QTest::addColumn<QStringList>("arguments");
    // A fragment that standard error must contain: the option or value at fault, the allowed
    // range, or what is lacking.
    QTest::addColumn<QString>("message");
    QTest::newRow("half speed alone") << QStringList{u"kasetit"_s, u"--puolinopeus"_s} << u"--vapaata"_s;
    QTest::newRow("room not a number") << QStringList{u"kasetit"_s, u"--vapaata"_s, u"paljon"_s} << u"paljon"_s;
    QTest::newRow("unknown form") << QStringList{u"kasetit"_s, u"--muoto"_s, u"xml"_s} << u"xml"_s;
    QTest::newRow("no number") << QStringList{u"kasetti"_s} << u"kasetin numeron"_s;
    QTest::newRow("length 0") << QStringList{u"kasetti"_s, u"12"_s, u"--pituus"_s, u"0"_s} << u"1–10000"_s;
    QTest::newRow("mark neither") << QStringList{u"kasetti"_s, u"12"_s, u"--suojattu"_s, u"ehkä"_s} << u"ehkä"_s;
    QTest::newRow("labels without a sheet") << QStringList{u"tarrat"_s, u"x.pdf"_s} << u"--arkki"_s;
    QTest::newRow("unknown sheet") << QStringList{u"tarrat"_s, u"--arkki"_s, u"a5"_s, u"x.pdf"_s} << u"a5"_s;
    // One past the last label: 14 is accepted in printsLabelsAndIndex, 15 is refused with the
    // valid range.
    QTest::newRow("past the sheet's labels")
        << QStringList{u"tarrat"_s, u"--arkki"_s, u"vhs-selka"_s, u"--alkaen"_s, u"15"_s, u"x.pdf"_s} << u"1–14"_s;
    QTest::newRow("range backwards")
        << QStringList{u"tarrat"_s, u"--arkki"_s, u"yleinen"_s, u"--kasetit"_s, u"9-2"_s, u"x.pdf"_s} << u"9-2"_s;
    QTest::newRow("labels without a file") << QStringList{u"tarrat"_s, u"--arkki"_s, u"yleinen"_s} << u"PDF"_s;
    QTest::newRow("index of room") << QStringList{u"kasetit"_s, u"--muoto"_s, u"pdf"_s, u"--vapaata"_s, u"5"_s}
                                   << u"--vapaata"_s;
    // The message must name kasetit, the command the option belongs to.
    QTest::newRow("another command's option") << QStringList{u"kasetti"_s, u"12"_s, u"--vapaata"_s, u"5"_s}
                                              << u"kasetit"_s;
}

void tst_TyokaluKasetit::usageErrors()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);
    const Run run = runTool(arguments, dir_->path());
    QCOMPARE(run.exitCode, 2);
    QVERIFY2(run.err.contains(message), qPrintable(run.err));
}

QTEST_GUILESS_MAIN(tst_TyokaluKasetit)
#include "tst_tyokalu_kasetit.moc"
