// The tool's messages that hold a user's text (a film's title, a borrower's
// name, the catalogue's and other files' paths) give that text exactly as it
// is, also when it holds %1, %2 or %%, which a message built by chained
// QString::arg() calls would take for its own places.

#include "program_runs.h"
#include "written_catalogues.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using catalogue::Field;

namespace {

// Put into the templates below by a single arg() call each. One call does not look again at the
// text it has just inserted, so the signs survive: "Kansio %1" becomes "Kansio %1 %2 %%". A second
// arg() on that result would replace the inserted %1.
const QString percents = QStringLiteral("%1 %2 %%");

using testing::Run;

// XDG_CONFIG_HOME points to a folder that the tests never fill, so settings of the account running
// the suite cannot change when a loan counts as late.
Run tool(const QString &folder, const QString &dataHome, const QStringList &arguments)
{
    // The loan period is the default one.
    return testing::runTool(arguments, folder,
                            {{QStringLiteral("XDG_DATA_HOME"), dataHome},
                             {QStringLiteral("XDG_CONFIG_HOME"), dataHome + QStringLiteral("/asetukset")}});
}

} // namespace

// One test driven by a table: init() builds the files anew, the row may alter the catalogue with
// SQL, one command runs, and both its output streams and its exit code are compared.
class tst_ToolMessages : public QObject {
    Q_OBJECT
private slots:
    void init();
    void textsKeptAsTyped_data();
    void textsKeptAsTyped();

private:
    // Owns the files on disk. Giving it a new folder in init() deletes the previous one with its
    // contents.
    std::unique_ptr<QTemporaryDir> dir_;
    QString folder_;    // the catalogue's folder, its name full of percent signs
    QString catalogue_; // the catalogue, named the same way
    QString title_;
};

// Qt Test calls this before each data row, so films deleted, loans ended or files written by one
// row are not seen by the next.
void tst_ToolMessages::init()
{
    dir_ = std::make_unique<QTemporaryDir>();
    folder_ = dir_->filePath(QStringLiteral("Kansio %1").arg(percents));
    QVERIFY(QDir().mkpath(folder_));
    catalogue_ = QDir(folder_).filePath(QStringLiteral("kortisto %1.mdb").arg(percents));
    title_ = QStringLiteral("Hinta %1 euroa").arg(percents);
    // The only film, so its number is 1 in the commands below. It is on loan to Liisa since
    // 1.2.2024, long enough ago to be late.
    testing::writeCatalogue(catalogue_, {testing::film(title_, {{Field::Lainassa, QStringLiteral("Liisa %1").arg(percents)},
                                                                {Field::Paivamaara, QStringLiteral("1.2.2024")},
                                                                {Field::Numero, percents}})});
    QFile csv(QDir(folder_).filePath(QStringLiteral("tuonti %1.csv").arg(percents)));
    QVERIFY(csv.open(QIODevice::WriteOnly));
    // Copied before the row's SQL runs. It is the backup that the palauta-varmuuskopio row
    // restores.
    QVERIFY(QFile::copy(catalogue_, QDir(folder_).filePath(QStringLiteral("varmuus %1.mdb").arg(percents))));
    // The second heading is a column the program does not know, with percent signs in its name.
    // The file is written out when csv is destroyed at the end of this function.
    csv.write(QStringLiteral("Elokuva,Muu %1\r\nToinen,x\r\n").arg(percents).toUtf8());
}

void tst_ToolMessages::textsKeptAsTyped_data()
{
    // {catalogue}, {folder} and {title} stand for the texts of the fixture;
    // the expected output is the whole of stdout, or after a "!" the whole of stderr.
    QTest::addColumn<QByteArray>("before"); // SQL run on the catalogue first
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("expected");

    QTest::newRow("tarkista") << QByteArray() << QStringList{QStringLiteral("tarkista")} << 0
                              << QStringLiteral("Kortisto {catalogue} on kunnossa: 1 elokuva.\n");
    // One arg() call fills both places of %1, the borrower and the cassette number. The days
    // depend on today, so they are left to the test to work out.
    QTest::newRow("lainat") << QByteArray() << QStringList{QStringLiteral("lainat")} << 0
                            << QStringLiteral("Lainaaja\tPäivämäärä\tElokuva\tKasetin numero\tPäiviä\tMyöhässä\tTunnus\n"
                                              "Liisa %1\t1.2.2024\t{title}\t%1\t{days}\tmyöhässä\t1\n").arg(percents);
    // Emptying Lainassa by plain SQL ends the loan, and the history then gives today as the day of
    // return.
    QTest::newRow("lainat --historia") << QByteArray("UPDATE VideoTietokanta SET Lainassa = NULL")
                                       << QStringList{QStringLiteral("lainat"), QStringLiteral("--historia")} << 0
                                       << QStringLiteral("Lainaaja\tLainattu\tPalautettu\tElokuva\tKasetin numero\tTunnus\n"
                                                         "Liisa %1\t1.2.2024\t{today}\t{title}\t%1\t1\n").arg(percents);
    QTest::newRow("palautettu") << QByteArray() << QStringList{QStringLiteral("palautettu"), QStringLiteral("1")} << 0
                                << QStringLiteral("Elokuva {title} (tunnus 1) merkittiin palautetuksi lainaajalta Liisa %1 "
                                                  "(lainattu 1.2.2024).\n").arg(percents);
    // The film must be free before it can be lent, so the old loan is ended first. The date is
    // given as 2024-02-03 and shown as 3.2.2024.
    QTest::newRow("lainaa") << QByteArray("UPDATE VideoTietokanta SET Lainassa = NULL")
                            << QStringList{QStringLiteral("lainaa"), QStringLiteral("1"), QStringLiteral("Pekka %1").arg(percents),
                                           QStringLiteral("--paiva"), QStringLiteral("2024-02-03")}
                            << 0 << QStringLiteral("Elokuva {title} (tunnus 1) lainattiin lainaajalle Pekka %1 3.2.2024.\n").arg(percents);
    // The same command on a film still on loan. The refusal names the present borrower, so it
    // carries three texts of the user: path, title and name.
    QTest::newRow("lainaa, on loan already")
        << QByteArray() << QStringList{QStringLiteral("lainaa"), QStringLiteral("1"), QStringLiteral("Pekka")} << 1
        << QStringLiteral("!filmikortisto-tyokalu: Elokuvaa ei voitu lainata kortistossa {catalogue}. Kortisto on ennallaan.\n"
                          "Elokuva {title} on jo lainassa: lainaaja Liisa %1. Merkitse se ensin palautetuksi.\n").arg(percents);
    QTest::newRow("varmuuskopioi") << QByteArray()
                                   << QStringList{QStringLiteral("varmuuskopioi"), QStringLiteral("{folder}/kopio %1.mdb").arg(percents)}
                                   << 0
                                   << QStringLiteral("Kortistosta {catalogue} tehtiin varmuuskopio {folder}/kopio %1.mdb.\n").arg(percents);
    // The places in braces are filled in the arguments too, so the path given to the tool and the
    // one expected in its message are the same.
    QTest::newRow("vie-csv") << QByteArray()
                             << QStringList{QStringLiteral("vie-csv"), QStringLiteral("{folder}/vienti %1.csv").arg(percents)} << 0
                             << QStringLiteral("Kortisto {catalogue} vietiin tiedostoon {folder}/vienti %1.csv.\n").arg(percents);
    // The column's name comes from the file's heading and is repeated in the message, after two
    // paths that hold percent signs as well.
    QTest::newRow("tuo-csv, a column of its own")
        << QByteArray() << QStringList{QStringLiteral("tuo-csv"), QStringLiteral("{folder}/tuonti %1.csv").arg(percents)} << 0
        << QStringLiteral("Tiedostosta {folder}/tuonti %1.csv tuotiin 1 elokuva kortistoon {catalogue}.\n"
                          "Tiedosto luettiin merkistönä UTF-8, kenttien erottimena pilkku.\n"
                          "Sarakkeet, joita ohjelma ei näytä, säilytettiin: Muu %1.\n")
               .arg(percents);
    // The film has no director, so two tabs stand between the cassette number and the reason.
    QTest::newRow("poistetut") << QByteArray("DELETE FROM VideoTietokanta")
                               << QStringList{QStringLiteral("poistetut")} << 0
                               << QStringLiteral("Tunnus\tPoistettu\tElokuva\tKasetin numero\tOhjaaja\tSyy\n1\t{time}\t{title}\t%1\t\tpoistettu\n")
                                      .arg(percents);
    // There is no arg() here, as this text has no %1 of its own; the percent signs come in with
    // the title and the path.
    QTest::newRow("palauta") << QByteArray("DELETE FROM VideoTietokanta")
                             << QStringList{QStringLiteral("palauta"), QStringLiteral("1")} << 0
                             << QStringLiteral("Elokuva {title} (tunnus 1) palautettiin kortiston {catalogue} viimeiseksi elokuvaksi.\n");
    QTest::newRow("tyhjenna-poistetut") << QByteArray("DELETE FROM VideoTietokanta")
                                        << QStringList{QStringLiteral("tyhjenna-poistetut"), QStringLiteral("--kylla")} << 0
                                        << QStringLiteral("Kortistosta {catalogue} poistettiin lopullisesti 1 elokuva.\n");
    QTest::newRow("palauta-varmuuskopio")
        << QByteArray() << QStringList{QStringLiteral("palauta-varmuuskopio"), QStringLiteral("{folder}/varmuus %1.mdb").arg(percents)}
        << 0
        << QStringLiteral("Varmuuskopio {folder}/varmuus %1.mdb palautettiin kortistoksi {catalogue}.\n"
                          "Aiempi kortisto säilytettiin nimellä {catalogue}.ennen-palautusta.\n")
               .arg(percents);
    // Nothing has been deleted, so no number can be found. The path in the first line must still
    // come out whole.
    QTest::newRow("palauta, no such film")
        << QByteArray() << QStringList{QStringLiteral("palauta"), QStringLiteral("9")} << 1
        << QStringLiteral("!filmikortisto-tyokalu: Poistettuja elokuvia ei voitu palauttaa kortistoon {catalogue}. Kortisto on "
                          "ennallaan.\nPoistettujen elokuvien joukossa ei ole tunnusta 9.\n");
    QTest::newRow("varmuuskopiot, none") << QByteArray() << QStringList{QStringLiteral("varmuuskopiot")} << 0
                                         << QStringLiteral("Kortistosta {catalogue} ei ole automaattisia varmuuskopioita kansiossa "
                                                           "{data}/filmikortisto/varmuuskopiot.\n");
}

void tst_ToolMessages::textsKeptAsTyped()
{
    QFETCH(QByteArray, before);
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, expected);

    if (!before.isEmpty())
        QVERIFY(testing::executeSql(catalogue_, before));
    const QString data = dir_->filePath(QStringLiteral("data %1").arg(percents));
    // Fills the places with replace() and not arg(), so percent signs mean nothing here. None of
    // the inserted texts holds a name in braces, so the order of the calls does not matter. The
    // text is taken by value, which leaves the row's own data alone.
    auto fill = [&](QString text) {
        return text.replace(QStringLiteral("{catalogue}"), catalogue_)
            .replace(QStringLiteral("{folder}"), folder_)
            .replace(QStringLiteral("{title}"), title_)
            .replace(QStringLiteral("{data}"), data)
            .replace(QStringLiteral("{days}"), QString::number(QDate(2024, 2, 1).daysTo(QDate::currentDate())))
            .replace(QStringLiteral("{today}"), QDate::currentDate().toString(QStringLiteral("d.M.yyyy")))
            .replace(QStringLiteral("{time}"), QDateTime::currentDateTime().toString(QStringLiteral("dd.MM.yyyy HH.mm")));
    };
    // The catalogue is named outright, since its file name is not the videotietokanta.mdb that the
    // tool finds by itself in its working folder.
    QStringList filled{QStringLiteral("--luettelo"), catalogue_};
    for (const QString &argument : arguments)
        filled << fill(argument);
    const Run run = tool(folder_, data, filled);
    // The other stream must be empty, so a warning beside a correct answer fails the row as well.
    if (expected.startsWith(u'!')) {
        QCOMPARE(run.err, fill(expected.mid(1)));
        QCOMPARE(run.out, QString());
    } else {
        QCOMPARE(run.err, QString());
        QCOMPARE(run.out, fill(expected));
    }
    // Compared last: when a command goes wrong, the failure reported first is the text it printed.
    QCOMPARE(run.exitCode, exitCode);
}

// No window is opened in these tests, so an application object without a GUI is enough.
QTEST_GUILESS_MAIN(tst_ToolMessages)
#include "tst_tool_messages.moc"
