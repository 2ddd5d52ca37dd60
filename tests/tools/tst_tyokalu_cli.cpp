// Tests of filmikortisto-tyokalu as a user runs it: exit statuses, the
// Finnish messages on stdout and stderr, the catalogue option, and a whole
// Access → CSV → catalogue → CSV round trip through the command line; every
// command on a catalogue named Videotietokanta.MDB, as an old machine wrote
// it; what lies beside or in place of the catalogue (a log or a journal, a pipe, a
// name SQLite would take for a URI), two imports at once into a catalogue not
// there yet, and the backup's file mode.

#include "legacy_fixtures.h"
#include "program_runs.h"

#include <catalogue/store_fixture.h>

#include <QDir>
#include <QProcess>
#include <QTest>

#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

using catalogue::Field;
using legacy_fixtures::film;

namespace {

// What prepare() puts in a test's temporary folder before the tool runs. Unless a row below says
// otherwise, the file is called catalogueName, so the tool finds it without an option. A new value
// needs its own case in prepare(), which otherwise falls through to false and fails the test.
enum class Folder {
    Empty,
    Catalogue,
    AccessCatalogue,
    DamagedCatalogue,
    ForeignLog,       // the catalogue with another database's write-ahead log beside it
    InterruptedWrite, // the catalogue as a write stopped half-way left it, its journal hot
    Pipe,             // a named pipe where the catalogue should be
    LogModeHeader,    // a catalogue whose header says it keeps a write-ahead log, none beside it
    DamagedMiddle,    // 300 films on loan, one page in the middle of the film table garbled
};

// The name the tool looks for when no catalogue option is given. The tests start the tool with the
// temporary folder as its working directory, so a file of this name there is the one it takes, and
// listings of the folder are compared with this exact lower-case spelling.
const QString catalogueName = QStringLiteral("videotietokanta.mdb");

using testing::Run;

// input on standard input, which is then closed; asUser: run as that user id
// (as root, through setpriv), -1 for this process's own.
Run runTool(const QString &folder, const QStringList &arguments, const QByteArray &input = {}, int asUser = -1)
{
    // Any negative id means this process's own user. Such a run goes straight to the test helper,
    // so the tests that pass no id need neither setpriv nor root.
    if (asUser < 0)
        return testing::runTool(arguments, folder, {}, input);
    // setpriv sets both the real and the effective ids and then starts the tool in its own place.
    // Clearing the supplementary groups matters as much as changing the user: a group inherited
    // from root could still give access to the file. The user chosen must also be able to reach
    // the folder and the tool's own binary, or the run fails for another reason than the one
    // tested.
    return testing::runProgram(QStringLiteral("setpriv"),
                               QStringList{QStringLiteral("--reuid=%1").arg(asUser), QStringLiteral("--regid=%1").arg(asUser),
                                           QStringLiteral("--clear-groups"), testing::toolPath()}
                                   + arguments,
                               folder, {}, input);
}

// Builds the folder state and returns false as soon as a step it checks fails, so callers wrap it
// in QVERIFY and never run the tool on a half-made folder. It calls itself for states that start
// from the plain three-film catalogue. Helper files made on the way are removed again, because
// several tests compare the whole folder afterwards.
bool prepare(const QTemporaryDir &dir, Folder folder)
{
    const QString path = dir.filePath(catalogueName);
    switch (folder) {
    case Folder::Empty:
        return true;
    case Folder::Catalogue:
    case Folder::DamagedCatalogue:
        // Three films, one of them on loan: the check command's count of 3, the loans row for
        // Liisa and the title lists in the tests all follow from these records, so a change here
        // must be carried to the expected texts.
        if (!legacy_fixtures::makeCatalogue(path, {film(QStringLiteral("Amélie"), {{Field::Lainassa, QStringLiteral("Liisa")},
                                                                                   {Field::Paivamaara, QStringLiteral("05.05.2004")},
                                                                                   {Field::Numero, QStringLiteral("5")}}),
                                                   film(QStringLiteral("Ääliöt")), film(QStringLiteral("Sisko"))}))
            return false;
        // The first 4096 bytes stay as they are, so the file still begins as an SQLite database
        // and the damage is met only further in. Everything after them is overwritten with a fixed
        // pattern of values 0 to 250: byte 4096 becomes 247, byte 4097 becomes 134. Being computed
        // and not random, the damage is the same on each run.
        if (folder == Folder::DamagedCatalogue) {
            QByteArray bytes = legacy_fixtures::fileBytes(path);
            for (qsizetype i = 4096; i < bytes.size(); ++i)
                bytes[i] = char(i * 7919 % 251);
            return legacy_fixtures::writeBytes(path, bytes);
        }
        return true;
    case Folder::AccessCatalogue:
        // An empty result from copyFixture counts as failure. The Access file is put under the
        // catalogue's own name, which is how the tool comes to meet it as its catalogue.
        return !legacy_fixtures::copyFixture(dir, QStringLiteral("videotietokanta-jet4.mdb"), catalogueName).isEmpty();
    case Folder::ForeignLog: {
        if (!prepare(dir, Folder::Catalogue))
            return false;
        // The foreign log is a real one, taken from a second database made here for the purpose.
        const QString other = dir.filePath(QStringLiteral("muu.db"));
        sqlite3 *db = nullptr;
        sqlite3_open(other.toUtf8().constData(), &db);
        // With automatic checkpoints off, the new table stays in the write-ahead log and is not
        // moved into muu.db, so the log has pages in it when it is read below.
        sqlite3_exec(db, "PRAGMA journal_mode = WAL; PRAGMA wal_autocheckpoint = 0; CREATE TABLE t (x);", nullptr,
                     nullptr, nullptr);
        // The log must be read while the connection is still open: when the last connection
        // closes, SQLite checkpoints the log and deletes it, and there would be nothing left to
        // copy.
        const QByteArray log = legacy_fixtures::fileBytes(other + QStringLiteral("-wal"));
        sqlite3_close(db);
        // The database itself and its two companions go, which leaves just the catalogue and the
        // log about to be put beside it. An entry left over would appear in the folder's contents
        // that the tests compare.
        for (const char *suffix : {"", "-wal", "-shm"})
            QFile::remove(other + QLatin1String(suffix));
        // An empty log means the write-ahead mode did not take effect. That is reported as a
        // failed preparation, since a test with an empty log would prove nothing.
        return !log.isEmpty() && legacy_fixtures::writeBytes(path + QStringLiteral("-wal"), log);
    }
    case Folder::InterruptedWrite: {
        // The sound catalogue is made under another name, and makeInterruptedWrite produces the
        // half-written one at the catalogue's path from it. The original is then removed, because
        // the import test expects the catalogue to be the folder's one remaining file.
        const QString original = dir.filePath(QStringLiteral("alkuperainen.mdb"));
        return legacy_fixtures::makeCatalogue(original, {film(QStringLiteral("Amélie"), {{Field::Lainassa, QStringLiteral("Liisa")}}),
                                                         film(QStringLiteral("Ääliöt")), film(QStringLiteral("Sisko"))})
               && fixture::makeInterruptedWrite(original, path) && QFile::remove(original);
    }
    case Folder::DamagedMiddle: {
        std::vector<catalogue::FilmRecord> films;
        // The 200 characters in Muuta are there to spread the table over many pages: 300 films
        // carry 60,000 characters of it, which alone fill more than 14 pages of 4096 bytes. All
        // films are on loan, so the loans command has to read past the damage just as the export
        // does.
        for (int i = 0; i < 300; ++i)
            films.push_back(film(QStringLiteral("Elokuva %1").arg(i), {{Field::Lainassa, QStringLiteral("Liisa")},
                                                                       {Field::Muuta, QString(200, QChar(u'x'))}}));
        if (!legacy_fixtures::makeCatalogue(path, films))
            return false;
        // The middle one of the film table's leaf pages, wherever the
        // schema's other tables put it in the file.
        std::vector<qint64> leaves;
        sqlite3 *db = nullptr;
        sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_stmt *pages = nullptr;
        // dbstat is a virtual table that SQLite has only when built with it. Without it the
        // statement is not prepared, pages stays null, the loop below does not run and the case
        // ends in false for want of leaves.
        sqlite3_prepare_v2(db, "SELECT pageno FROM dbstat WHERE name = 'VideoTietokanta' AND pagetype = 'leaf' "
                               "ORDER BY pageno", -1, &pages, nullptr);
        while (pages && sqlite3_step(pages) == SQLITE_ROW)
            leaves.push_back(sqlite3_column_int64(pages, 0));
        sqlite3_finalize(pages);
        sqlite3_close(db);
        // With three leaves or more, the one at index size / 2 has at least one leaf before it and
        // one after it in the file: index 1 of 3, index 7 of 15. With fewer, the damage could hit
        // the first or last leaf, and this would no longer be a test of damage in the middle.
        if (leaves.size() < 3)
            return false;
        QByteArray bytes = legacy_fixtures::fileBytes(path);
        // SQLite numbers pages from 1, so page n begins at (n - 1) * 4096; page 12, for example,
        // begins at byte 45056. This holds for a page size of 4096 and must change with it.
        const qsizetype page = (leaves[leaves.size() / 2] - 1) * 4096;
        // The replacement is as long as what it replaces, so the file keeps its length and the
        // other pages keep their places. 0xEE is not a page type SQLite knows, so the page is
        // found to be corrupt as soon as it is read as part of the tree.
        bytes.replace(page, 4096, QByteArray(4096, '\xee'));
        return legacy_fixtures::writeBytes(path, bytes);
    }
    case Folder::Pipe:
        return ::mkfifo(QFile::encodeName(path).constData(), 0644) == 0;
    case Folder::LogModeHeader: {
        if (!prepare(dir, Folder::Catalogue))
            return false;
        sqlite3 *db = nullptr;
        sqlite3_open(path.toUtf8().constData(), &db);
        // Switching the mode writes it into the file's header, where it outlasts the connection.
        const bool ok = sqlite3_exec(db, "PRAGMA journal_mode = WAL", nullptr, nullptr, nullptr) == SQLITE_OK;
        sqlite3_close(db);
        // Closing the last connection normally removes the log, which gives the state wanted: a
        // header in log mode with no log. Should one remain, the preparation fails, since the test
        // is about a log not being created.
        return ok && !QFile::exists(path + QStringLiteral("-wal"));
    }
    }
    // Each enumerator above returns from its own case. There is no default, so that a compiler can
    // still warn about a value added to Folder and forgotten here.
    return false;
}

// Every entry of the folder with its bytes (a pipe as "<pipe>").
QMap<QString, QByteArray> folderContents(const QString &folder)
{
    // A map sorted by file name, so two snapshots compare equal just when the same names hold the
    // same bytes. A file added, removed or changed shows up; a changed access mode or time does
    // not.
    QMap<QString, QByteArray> contents;
    // Hidden and System are both needed: without System, QDir leaves out pipes and other special
    // files, and the pipe tests would compare empty folders. Reading is limited to plain files
    // because reading a pipe with no writer would block the test itself.
    for (const QFileInfo &entry : QDir(folder).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
        contents.insert(entry.fileName(), entry.isFile() ? legacy_fixtures::fileBytes(entry.filePath()) : QByteArray("<pipe>"));
    return contents;
}

// Test rows name the Access files by placeholder, and the real paths are put in just before the
// run. The brace in the placeholder also tells the tests which rows depend on those files. Another
// placeholder, such as {backup}, passes through untouched for the caller to fill in.
QStringList withFixtures(QStringList arguments)
{
    for (QString &argument : arguments) {
        argument.replace(QStringLiteral("{jet4}"), legacy_fixtures::jetFile(QStringLiteral("videotietokanta-jet4.mdb")));
        argument.replace(QStringLiteral("{nwind}"), legacy_fixtures::jetFile(QStringLiteral("nwind.mdb")));
    }
    return arguments;
}

} // namespace

// Lets a Folder be carried in a column of test data and fetched again. The macro must stand at
// global scope, so it cannot move up into the unnamed namespace beside the enum.
Q_DECLARE_METATYPE(Folder)

class tst_TyokaluCli : public QObject {
    Q_OBJECT

private slots:
    // Qt Test finds the data function by its name: for a slot x it runs x_data first and then
    // calls x once for each row, with the slots in the order declared. Renaming one of a pair
    // without the other breaks the link.
    void commands_data();
    void commands();
    void defaultCatalogueInAnyLetterCase_data();
    void defaultCatalogueInAnyLetterCase();
    void roundTripThroughTheCommandLine();
    void failedImportCreatesNoCatalogue();
    void refusedWithFolderUnchanged_data();
    void refusedWithFolderUnchanged();
    void importRollsBackInterruptedWrite();
    void nameLikeUriIsAFile();
    void concurrentImportsIntoMissingCatalogue();
    void unreadableCatalogue_data();
    void unreadableCatalogue();
    void damagedCatalogueIsReadAsFarAsItCan_data();
    void damagedCatalogueIsReadAsFarAsItCan();
    void backupKeepsCatalogueMode_data();
    void backupKeepsCatalogueMode();
    void spreadsheetImportSaysWhatItDid_data();
    void spreadsheetImportSaysWhatItDid();
    void existingFileReplacedOnlyWhenAsked_data();
    void existingFileReplacedOnlyWhenAsked();
};

void tst_TyokaluCli::commands_data()
{
    // One row is one run of the tool. The columns out and err hold a part of the text expected,
    // not the whole, and an empty one asserts nothing about the text by itself. In the exit codes,
    // 0 is success, 1 is a well-formed command that could not be carried out, and 2 is a command
    // line the tool does not accept.
    QTest::addColumn<Folder>("folder");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("err");

    // The command line itself
    QTest::newRow("help") << Folder::Empty << QStringList{QStringLiteral("--help")} << 0
                          << QStringLiteral("varmuuskopioi KOHDE") << QString();
    QTest::newRow("no command") << Folder::Empty << QStringList() << 2 << QString() << QStringLiteral("Anna komento.");
    QTest::newRow("unknown command") << Folder::Empty << QStringList{QStringLiteral("hups")} << 2 << QString()
                                     << QStringLiteral("Tuntematon komento hups.");
    QTest::newRow("unknown option") << Folder::Empty << QStringList{QStringLiteral("--hups"), QStringLiteral("lainat")} << 2
                                    << QString() << QStringLiteral("hups");
    QTest::newRow("import without a file name") << Folder::Empty << QStringList{QStringLiteral("tuo-csv")} << 2 << QString()
                                                << QStringLiteral("Komento tuo-csv tarvitsee CSV-tiedoston nimen.");
    QTest::newRow("too many arguments") << Folder::Catalogue << QStringList{QStringLiteral("lainat"), QStringLiteral("x")} << 2
                                        << QString() << QStringLiteral("Komennolle lainat annettiin liikaa argumentteja.");

    // Access import
    QTest::newRow("import an Access file") << Folder::Empty << QStringList{QStringLiteral("tuo-access"), QStringLiteral("{jet4}")}
                                           << 0 << QStringLiteral("tuotiin 8 elokuvaa kortistoon") << QString();
    // The file is a real Access database without the film table, and the import goes to a
    // catalogue that exists. The message therefore has to say that the catalogue is as it was
    // before it gives the reason.
    QTest::newRow("import an Access file without the table")
        << Folder::Catalogue << QStringList{QStringLiteral("tuo-access"), QStringLiteral("{nwind}")} << 1 << QString()
        << QStringLiteral("Kortisto on ennallaan.\nTiedostossa ei ole taulua VideoTietokanta.");

    // Reading commands
    QTest::newRow("loans") << Folder::Catalogue << QStringList{QStringLiteral("lainat")} << 0
                           << QStringLiteral("Lainaaja\tPäivämäärä\tElokuva\tKasetin numero\tPäiviä\tMyöhässä\tTunnus\nLiisa\t05.05.2004\tAmélie\t5\t")
                           << QString();
    QTest::newRow("export to stdout") << Folder::Catalogue << QStringList{QStringLiteral("vie-csv")} << 0
                                      << QStringLiteral("Elokuva,Alkuperäinen,") << QString();
    QTest::newRow("check a sound catalogue") << Folder::Catalogue << QStringList{QStringLiteral("tarkista")} << 0
                                             << QStringLiteral("on kunnossa: 3 elokuvaa.") << QString();
    QTest::newRow("check a missing catalogue") << Folder::Empty << QStringList{QStringLiteral("tarkista")} << 1 << QString()
                                               << QStringLiteral("Tiedostoa ei ole.");
    // The default catalogue in the folder is sound, so a tool that ignored the option would answer
    // 0. Failing with the name muu.mdb, which is not there, shows that the option's value was
    // used.
    QTest::newRow("check another file named with -l")
        << Folder::Catalogue << QStringList{QStringLiteral("-l"), QStringLiteral("muu.mdb"), QStringLiteral("tarkista")} << 1
        << QString() << QStringLiteral("muu.mdb ei voitu tarkistaa.");
    QTest::newRow("check another file named with --kortisto")
        << Folder::Catalogue << QStringList{QStringLiteral("--kortisto"), QStringLiteral("muu.mdb"), QStringLiteral("tarkista")}
        << 1 << QString() << QStringLiteral("muu.mdb ei voitu tarkistaa.");
    QTest::newRow("check another file named with --luettelo, the option's old name")
        << Folder::Catalogue << QStringList{QStringLiteral("--luettelo"), QStringLiteral("muu.mdb"), QStringLiteral("tarkista")}
        << 1 << QString() << QStringLiteral("muu.mdb ei voitu tarkistaa.");
    QTest::newRow("check an Access catalogue") << Folder::AccessCatalogue << QStringList{QStringLiteral("tarkista")} << 1
                                               << QString() << QStringLiteral("vanhan Access-ohjelman");
    QTest::newRow("check a damaged catalogue") << Folder::DamagedCatalogue << QStringList{QStringLiteral("tarkista")} << 1
                                               << QString() << QStringLiteral("ei voitu tarkistaa");
    // The existing file is the catalogue itself, but without --korvaa the refusal is the ordinary
    // one for any file that exists. The next row adds --korvaa and thereby gets past this check to
    // the one that guards the catalogue.
    QTest::newRow("backup over an existing file")
        << Folder::Catalogue << QStringList{QStringLiteral("varmuuskopioi"), catalogueName} << 1 << QString()
        << QStringLiteral("Tiedosto on jo olemassa, eikä sen päälle kirjoiteta ilman valitsinta --korvaa.");
    QTest::newRow("backup over the catalogue itself, asked")
        << Folder::Catalogue << QStringList{QStringLiteral("varmuuskopioi"), QStringLiteral("--korvaa"), catalogueName} << 1
        << QString() << QStringLiteral("Varmuuskopio ei voi korvata kortistoa itseään.");
    QTest::newRow("an unknown separator") << Folder::Empty
                                          << QStringList{QStringLiteral("tuo-csv"), QStringLiteral("--erotin"),
                                                         QStringLiteral("kaksoispiste"), QStringLiteral("-")}
                                          << 2 << QString()
                                          << QStringLiteral("Tuntematon erotin kaksoispiste: erotin on pilkku, puolipiste tai sarkain.");
    // The folder is empty and the run gets no input, yet the status is 2 and not 1: a bad option
    // value has to be reported as a fault of the command line, not as a failed import.
    QTest::newRow("an unknown character set") << Folder::Empty
                                              << QStringList{QStringLiteral("tuo-csv"), QStringLiteral("--merkisto"),
                                                             QStringLiteral("latin9"), QStringLiteral("-")}
                                              << 2 << QString()
                                              << QStringLiteral("Tuntematon merkistö latin9: merkistö on utf-8 tai windows-1252.");
    QTest::newRow("replace option on a command that writes no file")
        << Folder::Catalogue << QStringList{QStringLiteral("lainat"), QStringLiteral("--korvaa")} << 2 << QString()
        << QStringLiteral("Valitsin --korvaa kuuluu komennoille vie-csv, varmuuskopioi, luettelo, vie.");

    // Deleted films and backups
    QTest::newRow("no deleted films") << Folder::Catalogue << QStringList{QStringLiteral("poistetut")} << 0
                                      << QStringLiteral("Poistettuja elokuvia ei ole.\n") << QString();
    QTest::newRow("restore without a number") << Folder::Catalogue << QStringList{QStringLiteral("palauta")} << 2 << QString()
                                              << QStringLiteral("Komento palauta tarvitsee poistetun elokuvan tunnuksen");
    QTest::newRow("restore with a word for a number")
        << Folder::Catalogue << QStringList{QStringLiteral("palauta"), QStringLiteral("Alien")} << 2 << QString()
        << QStringLiteral("Poistetun elokuvan tunnus on positiivinen kokonaisluku, ei Alien.");
    // Nothing has been deleted from the prepared catalogue, so any number would do. The number is
    // well formed, which is why the status is 1 here and 2 in the row above, where a word stands
    // in its place.
    QTest::newRow("restore a number not deleted")
        << Folder::Catalogue << QStringList{QStringLiteral("palauta"), QStringLiteral("99")} << 1 << QString()
        << QStringLiteral("Kortisto on ennallaan.\nPoistettujen elokuvien joukossa ei ole tunnusta 99.");
    QTest::newRow("purge with nothing to purge") << Folder::Catalogue << QStringList{QStringLiteral("tyhjenna-poistetut")} << 0
                                                 << QStringLiteral("Poistettuja elokuvia ei ollut.") << QString();
    QTest::newRow("purge older than a negative age")
        << Folder::Catalogue
        << QStringList{QStringLiteral("tyhjenna-poistetut"), QStringLiteral("--vanhemmat-kuin"), QStringLiteral("-1")} << 2
        << QString() << QStringLiteral("Valitsimen --vanhemmat-kuin arvo on päivien määrä");
    // The value 3 is valid in itself; what is refused is the option's use with a command that does
    // not take it.
    QTest::newRow("purge's option on another command")
        << Folder::Catalogue << QStringList{QStringLiteral("lainat"), QStringLiteral("--vanhemmat-kuin"), QStringLiteral("3")}
        << 2 << QString() << QStringLiteral("Valitsin --vanhemmat-kuin kuuluu komennolle tyhjenna-poistetut.");
    QTest::newRow("restore a backup that is missing")
        << Folder::Catalogue << QStringList{QStringLiteral("palauta-varmuuskopio"), QStringLiteral("ei-ole.mdb")} << 1
        << QString() << QStringLiteral("Kortisto on ennallaan.\nTiedostoa ei ole.");
    QTest::newRow("restore a backup without its name")
        << Folder::Catalogue << QStringList{QStringLiteral("palauta-varmuuskopio")} << 2 << QString()
        << QStringLiteral("Komento palauta-varmuuskopio tarvitsee varmuuskopion nimen.");
}

void tst_TyokaluCli::commands()
{
    QFETCH(Folder, folder);
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, out);
    QFETCH(QString, err);
    // The rows that need the Access files are found by what they use: the Access folder state, or
    // an argument with a placeholder. This must come before prepare() and withFixtures(), which
    // look for those files.
    if (folder == Folder::AccessCatalogue || arguments.join(QString()).contains(QLatin1Char('{')))
        REQUIRE_FIXTURES("jet");

    QTemporaryDir dir;
    QVERIFY(prepare(dir, folder));
    const Run run = runTool(dir.path(), withFixtures(arguments));
    // Both streams go into the failure text, since an unexpected status is usually explained by
    // what the tool printed.
    QVERIFY2(run.exitCode == exitCode, qPrintable(QStringLiteral("status %1\n%2%3").arg(run.exitCode).arg(run.out, run.err)));
    // Matching a part lets a row stop where the output is not to be fixed. The loans row, for
    // instance, ends at the tab after cassette number 5 and says nothing about the days, the
    // lateness or the film's number that follow.
    QVERIFY2(run.out.contains(out), qPrintable(run.out));
    QVERIFY2(run.err.contains(err), qPrintable(run.err));
    // A success must leave stderr empty, whatever the row says of err, and a failure must begin
    // with the program's name. A new row with status 0 therefore cannot expect a warning on
    // stderr.
    if (exitCode == 0)
        QVERIFY2(run.err.isEmpty(), qPrintable(run.err)); // no progress line when stderr is not a terminal
    else
        QVERIFY(run.err.startsWith(QStringLiteral("filmikortisto-tyokalu: ")));
}

void tst_TyokaluCli::defaultCatalogueInAnyLetterCase_data()
{
    // An empty titlesAfter marks the commands that must not write to the catalogue. A command that
    // changes it lists the titles expected afterwards, in the catalogue's order.
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("out");          // {mdb}: the catalogue's full path, {backup}: a backup's
    QTest::addColumn<QStringList>("titlesAfter"); // empty: the catalogue as it was, byte for byte
    // The titles left after the test has deleted the fourth film, Poistettu. The rows that add
    // films append to this list, since new and restored films are expected at the end.
    const QStringList films{QStringLiteral("Amélie"), QStringLiteral("Ääliöt"), QStringLiteral("Sisko")};

    // Reading
    QTest::newRow("lainat") << QStringList{QStringLiteral("lainat")}
                            << QStringLiteral("Lainaaja\tPäivämäärä\tElokuva\tKasetin numero\tPäiviä\tMyöhässä\tTunnus\nLiisa\t05.05.2004\tAmélie\t5\t")
                            << QStringList();
    QTest::newRow("vie-csv") << QStringList{QStringLiteral("vie-csv")} << QStringLiteral("\"Ääliöt\"") << QStringList();
    QTest::newRow("tarkista") << QStringList{QStringLiteral("tarkista")}
                              << QStringLiteral("Kortisto {mdb} on kunnossa: 3 elokuvaa.\n") << QStringList();
    QTest::newRow("luettelo") << QStringList{QStringLiteral("luettelo")} << QStringLiteral("Sisko") << QStringList();
    QTest::newRow("poistetut") << QStringList{QStringLiteral("poistetut")} << QStringLiteral("\tPoistettu\t") << QStringList();
    QTest::newRow("varmuuskopiot") << QStringList{QStringLiteral("varmuuskopiot")}
                                   << QStringLiteral("Kortistosta {mdb} ei ole automaattisia varmuuskopioita") << QStringList();
    QTest::newRow("varmuuskopioi") << QStringList{QStringLiteral("varmuuskopioi"), QStringLiteral("kopio.mdb")}
                                   << QStringLiteral("Kortistosta {mdb} tehtiin varmuuskopio ") << QStringList();
    // Writing
    QTest::newRow("tuo-csv") << QStringList{QStringLiteral("tuo-csv"), QStringLiteral("uusi.csv")}
                             << QStringLiteral("tuotiin 1 elokuva kortistoon {mdb}.") << films + QStringList{QStringLiteral("Tuotu")};
    // The titles are taken from the same expected records as other tests use, so they are not
    // written out twice. They come after the three already there, as the import adds to the
    // catalogue and does not replace it.
    QStringList withAccessFilms = films;
    for (const catalogue::FilmRecord &imported : legacy_fixtures::expectedFilms())
        withAccessFilms << imported.shown(Field::Elokuva);
    QTest::newRow("tuo-access") << QStringList{QStringLiteral("tuo-access"), QStringLiteral("{jet4}")}
                                << QStringLiteral("tuotiin 8 elokuvaa kortistoon {mdb}.") << withAccessFilms;
    // The number 1 is that of the deleted film among the deleted ones, not its former place: it
    // was the fourth film of the catalogue. Restored, it comes back as the last.
    QTest::newRow("palauta") << QStringList{QStringLiteral("palauta"), QStringLiteral("1")}
                             << QStringLiteral("Elokuva Poistettu (tunnus 1) palautettiin kortiston {mdb} viimeiseksi elokuvaksi.\n")
                             << films + QStringList{QStringLiteral("Poistettu")};
    // The visible films stay the same three, but the file itself changes, so the row gives their
    // titles and does not leave the list empty, which would demand identical bytes.
    QTest::newRow("tyhjenna-poistetut") << QStringList{QStringLiteral("tyhjenna-poistetut"), QStringLiteral("--kylla")}
                                        << QStringLiteral("Kortistosta {mdb} poistettiin lopullisesti 1 elokuva.\n") << films;
    QTest::newRow("palauta-varmuuskopio") << QStringList{QStringLiteral("palauta-varmuuskopio"), QStringLiteral("{backup}")}
                                          << QStringLiteral("Varmuuskopio {backup} palautettiin kortistoksi {mdb}.\n")
                                          << QStringList{QStringLiteral("Varmuuskopion elokuva")};
}

// A folder that holds only Videotietokanta.MDB: every command without
// --luettelo works on that file and makes no videotietokanta.mdb beside it.
void tst_TyokaluCli::defaultCatalogueInAnyLetterCase()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, out);
    QFETCH(QStringList, titlesAfter);
    // {backup} contains a brace too, but it stands for a file this test makes itself, so that row
    // can run without the Access files.
    if (arguments.join(QString()).contains(QLatin1Char('{')) && !arguments.contains(QStringLiteral("{backup}")))
        REQUIRE_FIXTURES("jet");
    // Three folders keep things apart: dir is where the tool runs, elsewhere holds the backup to
    // restore, so that no second catalogue lies beside the first, and data takes the place of the
    // user's data folder.
    QTemporaryDir dir, elsewhere, data;
    const QString mdb = dir.filePath(QStringLiteral("Videotietokanta.MDB"));
    QVERIFY(legacy_fixtures::makeCatalogue(mdb, {film(QStringLiteral("Amélie"), {{Field::Lainassa, QStringLiteral("Liisa")},
                                                                                 {Field::Paivamaara, QStringLiteral("05.05.2004")},
                                                                                 {Field::Numero, QStringLiteral("5")}}),
                                                 film(QStringLiteral("Ääliöt")), film(QStringLiteral("Sisko")),
                                                 film(QStringLiteral("Poistettu"))}));
    {
        // Deleting the last film gives poistetut, palauta and tyhjenna-poistetut something to work
        // on. The inner block closes the store before the file's bytes are read below and before
        // the tool opens it.
        auto store = fixture::open(mdb);
        QVERIFY(store && store->moveLast() && store->remove());
    }
    const QString backup = elsewhere.filePath(QStringLiteral("varmuuskopio.mdb"));
    QVERIFY(legacy_fixtures::makeCatalogue(backup, {film(QStringLiteral("Varmuuskopion elokuva"))}));
    // Made for all rows, though just the tuo-csv row reads it; it has to lie in dir because that
    // row names it without a path.
    QFile csv(dir.filePath(QStringLiteral("uusi.csv")));
    QVERIFY(csv.open(QIODevice::WriteOnly) && csv.write("Elokuva\r\n\"Tuotu\"\r\n") > 0);
    csv.close();
    // Taken after the deletion and with the store closed. Taken any earlier it would differ from
    // the file the tool is given, and the reading commands would seem to have changed it.
    const QByteArray before = legacy_fixtures::fileBytes(mdb);

    // The backups' folder of this run only.
    const QByteArray dataHome = qgetenv("XDG_DATA_HOME");
    // The tool inherits this process's environment, so it looks for automatic backups in an empty
    // folder of the test's own and leaves the user's real ones alone.
    qputenv("XDG_DATA_HOME", QFile::encodeName(data.path()));
    const Run run = runTool(dir.path(), withFixtures(arguments).replaceInStrings(QStringLiteral("{backup}"), backup));
    // Put back before the first check, because a failing QVERIFY returns at once and would leave
    // the variable pointing at a deleted folder for the tests that follow. If it was not set
    // before, it is now set but empty, which the XDG rules treat the same as unset.
    qputenv("XDG_DATA_HOME", dataHome);
    QVERIFY2(run.exitCode == 0, qPrintable(QStringLiteral("status %1\n%2%3").arg(run.exitCode).arg(run.out, run.err)));
    QString expected = out;
    // The tool prints paths in the platform's own form, and the temporary path is known only now,
    // so the placeholders in the expected text are filled in here.
    expected.replace(QStringLiteral("{mdb}"), QDir::toNativeSeparators(mdb));
    expected.replace(QStringLiteral("{backup}"), QDir::toNativeSeparators(backup));
    QVERIFY2(run.out.contains(expected), qPrintable(run.out));

    const QStringList names = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
    // The comparison is case-sensitive: Videotietokanta.MDB itself does not match, and only a
    // second file in lower case would.
    QVERIFY2(!names.contains(catalogueName), qPrintable(names.join(u' ')));
    // Bytes are the stricter test and suit commands that just read. A writing command may lay out
    // its pages as it likes, so there the titles read back from the disk are compared.
    if (titlesAfter.isEmpty())
        QCOMPARE(legacy_fixtures::fileBytes(mdb), before);
    else
        QCOMPARE(fixture::titlesOnDisk(mdb), titlesAfter);
}

void tst_TyokaluCli::roundTripThroughTheCommandLine()
{
    REQUIRE_FIXTURES("jet");
    QTemporaryDir dir;
    // The folder is empty, so this import also creates the catalogue that the next command exports
    // from.
    QCOMPARE(runTool(dir.path(), withFixtures({QStringLiteral("tuo-access"), QStringLiteral("{jet4}")})).exitCode, 0);
    QCOMPARE(runTool(dir.path(), {QStringLiteral("vie-csv"), QStringLiteral("eka.csv")}).exitCode, 0);
    const QByteArray first = legacy_fixtures::fileBytes(dir.filePath(QStringLiteral("eka.csv")));

    // Import from stdin into a new catalogue, export to stdout.
    const Run imported = runTool(dir.path(), {QStringLiteral("-l"), QStringLiteral("uusi.mdb"), QStringLiteral("tuo-csv"), QStringLiteral("-")}, first);
    QCOMPARE(imported.exitCode, 0);
    QVERIFY(imported.out.contains(QStringLiteral("tuotiin 8 elokuvaa")));
    // The import gave the catalogue with -l and the export gives the same one with --luettelo, so
    // both spellings must lead to the same file.
    const Run exported = runTool(dir.path(), {QStringLiteral("--luettelo"), QStringLiteral("uusi.mdb"), QStringLiteral("vie-csv")});
    QCOMPARE(exported.exitCode, 0);
    // The raw bytes are compared, not the decoded text, so the character encoding and the line
    // ends must also survive. Anything the CSV form lost or altered on the way in would show as a
    // difference between the two exports.
    QCOMPARE(exported.outBytes, first);
}

void tst_TyokaluCli::failedImportCreatesNoCatalogue()
{
    QTemporaryDir dir;
    const Run run = runTool(dir.path(), {QStringLiteral("tuo-csv"), QStringLiteral("-")}, "Elokuva\r\n\"A\"\r\n\"B\r\n");
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.endsWith(QStringLiteral("Rivillä 3 alkanut lainausmerkki jää sulkematta.\n")), qPrintable(run.err));
    QCOMPARE(legacy_fixtures::folderListing(dir.path()), QStringList());
}

void tst_TyokaluCli::refusedWithFolderUnchanged_data()
{
    QTest::addColumn<Folder>("folder");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("err");
    // Fragments of the tool's messages that several rows share. The rows look for the reason
    // given, so a refusal for some other cause does not pass.
    const QString log = QStringLiteral("videotietokanta.mdb-wal, SQLiten kirjoitusloki");
    const QString journal = QStringLiteral("keskeytyneen kirjoituksen päiväkirja");
    const QString pipe = QStringLiteral("putki");

    // Another database's log: never applied, not even by an import.
    QTest::newRow("log beside, import") << Folder::ForeignLog << QStringList{QStringLiteral("tuo-csv"), QStringLiteral("-")} << 1 << log;
    QTest::newRow("log beside, check") << Folder::ForeignLog << QStringList{QStringLiteral("tarkista")} << 1 << log;
    // After a crash the reading commands say so and how it is mended.
    QTest::newRow("interrupted write, check") << Folder::InterruptedWrite << QStringList{QStringLiteral("tarkista")} << 1
                                              << QStringLiteral("Kortisto korjautuu, kun sen avaa Filmikortistolla");
    // The export and the loans list must refuse just as the check does: with the journal still to
    // be rolled back, the file's contents may be half-written, and rolling it back would mean
    // writing to the folder.
    QTest::newRow("interrupted write, export") << Folder::InterruptedWrite << QStringList{QStringLiteral("vie-csv")} << 1 << journal;
    QTest::newRow("interrupted write, loans") << Folder::InterruptedWrite << QStringList{QStringLiteral("lainat")} << 1 << journal;
    // A pipe is never opened: opening it to read would wait for ever.
    QTest::newRow("pipe, check") << Folder::Pipe << QStringList{QStringLiteral("tarkista")} << 1 << pipe;
    QTest::newRow("pipe, export") << Folder::Pipe << QStringList{QStringLiteral("vie-csv")} << 1 << pipe;
    QTest::newRow("pipe, loans") << Folder::Pipe << QStringList{QStringLiteral("lainat")} << 1 << pipe;
    QTest::newRow("pipe, import") << Folder::Pipe << QStringList{QStringLiteral("tuo-csv"), QStringLiteral("-")} << 1 << pipe;
    // A file in log mode is read without a log and its index made beside it.
    QTest::newRow("log-mode header, check") << Folder::LogModeHeader << QStringList{QStringLiteral("tarkista")} << 0 << QString();
}

// Compares the folder before and after one run. The rows that end in a refusal and the log-mode
// row that succeeds share the rule that nothing in the folder may change.
void tst_TyokaluCli::refusedWithFolderUnchanged()
{
    QFETCH(Folder, folder);
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, err);
    QTemporaryDir dir;
    QVERIFY(prepare(dir, folder));
    // Taken after prepare(), so it includes the log, journal or pipe that the state consists of;
    // these must still be there afterwards.
    const auto before = folderContents(dir.path());
    // All rows get a sound film on standard input, though just the imports read it. An import
    // therefore has something it could store, and an unchanged folder can only come from its
    // having refused.
    const Run run = runTool(dir.path(), arguments, "Elokuva\r\n\"Alien\"\r\n");
    QVERIFY2(run.exitCode == exitCode, qPrintable(QStringLiteral("status %1\n%2%3").arg(run.exitCode).arg(run.out, run.err)));
    QVERIFY2(run.err.contains(err), qPrintable(run.err));
    // A refusal must also tell the user that nothing was changed, besides giving its reason.
    if (exitCode != 0)
        QVERIFY2(run.err.contains(QStringLiteral("ei muutettu")), qPrintable(run.err));
    // Besides changed bytes this catches files left beside the catalogue, such as the -wal and
    // -shm files that an ordinary opening of a database in log mode would create.
    QCOMPARE(folderContents(dir.path()), before);
}

void tst_TyokaluCli::importRollsBackInterruptedWrite()
{
    // An import is a write: it first undoes the interrupted one.
    QTemporaryDir dir;
    QVERIFY(prepare(dir, Folder::InterruptedWrite));
    // The same command and input that are refused beside a foreign log succeed here, because this
    // journal belongs to the catalogue and is SQLite's own means of undoing the write.
    const Run run = runTool(dir.path(), {QStringLiteral("tuo-csv"), QStringLiteral("-")}, "Elokuva\r\n\"Alien\"\r\n");
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    const auto films = legacy_fixtures::filmsInCatalogue(dir.filePath(catalogueName));
    QStringList titles;
    for (const auto &film : films)
        titles << film.text(Field::Elokuva).value_or(QString());
    // The three films are those from before the interrupted write, and the new one follows them.
    // Had the journal been ignored or thrown away, the half-written pages would have remained.
    QCOMPARE(titles, QStringList({"Amélie", "Ääliöt", "Sisko", "Alien"}));
    // With the catalogue alone in the folder, the journal has been used up and the import has left
    // no working file of its own.
    QCOMPARE(legacy_fixtures::folderListing(dir.path()), QStringList{catalogueName});
}

void tst_TyokaluCli::nameLikeUriIsAFile()
{
    // SQLite takes a name beginning with "file:" for a URI; mode=memory
    // would store the films nowhere.
    QTemporaryDir dir;
    // Given to the tool without a folder, so that it truly begins with "file:"; with a path in
    // front of it SQLite would not take it for a URI.
    const QString name = QStringLiteral("file:kortisto.mdb?mode=memory");
    const Run run = runTool(dir.path(), {QStringLiteral("--luettelo"), name, QStringLiteral("tuo-csv"), QStringLiteral("-")},
                            "Elokuva\r\n\"Alien\"\r\n\"Brazil\"\r\n");
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    // The file must bear the whole name, the question mark and what follows included. A name cut
    // at the question mark would mean it had been parsed as a URI after all.
    QCOMPARE(legacy_fixtures::folderListing(dir.path()), QStringList{name});
    // Read back through the full path, which begins with the folder and so cannot be mistaken for
    // a URI by this reader either.
    QCOMPARE(legacy_fixtures::filmsInCatalogue(dir.filePath(name)).size(), size_t(2));
}

void tst_TyokaluCli::concurrentImportsIntoMissingCatalogue()
{
    // Both imports decide that the catalogue must be made; one makes it, the
    // other stores into it, and neither's clean-up touches the other's file.
    QTemporaryDir dir;
    QByteArray csv = "Elokuva,Numero\r\n";
    // The rows are many so that the two runs have time to overlap. The cassette numbers run from 0
    // to 89 and start again: film 89 has number 89, film 90 has 0 and film 1999 has 19.
    for (int i = 0; i < 2000; ++i)
        csv += "\"Elokuva " + QByteArray::number(i) + "\",\"" + QByteArray::number(i % 90) + "\"\r\n";
    QVERIFY(legacy_fixtures::writeBytes(dir.filePath(QStringLiteral("elokuvat.csv")), csv));
    // Whether the two collide depends on timing, so it is tried eight times, with a new catalogue
    // name each time: the catalogue must be missing when a round begins.
    for (int round = 0; round < 8; ++round) {
        const QString catalogue = dir.filePath(QStringLiteral("kierros%1.mdb").arg(round));
        QProcess first, second;
        // Both are started before either is waited for. Waiting inside this loop would run them
        // one after the other and leave nothing concurrent to test.
        for (QProcess *tool : {&first, &second}) {
            tool->setWorkingDirectory(dir.path());
            tool->start(testing::toolPath(),
                        {QStringLiteral("-l"), catalogue, QStringLiteral("tuo-csv"), QStringLiteral("elokuvat.csv")});
        }
        for (QProcess *tool : {&first, &second}) {
            // The limit of 60 seconds turns two imports blocking each other into a failure instead
            // of a test that never ends.
            QVERIFY(tool->waitForFinished(60'000));
            QVERIFY2(tool->exitCode() == 0, tool->readAllStandardError().constData());
            QVERIFY(tool->readAllStandardOutput().contains("tuotiin 2000 elokuvaa"));
        }
        // Both runs bring in the same 2000 films, so 4000 means that each import is there in full.
        // A total of 2000 would mean that one had replaced the other's file or been lost.
        QCOMPARE(fixture::countOnDisk(catalogue), 4000);
    }
    // The listing is compared in name order: elokuvat.csv first, then the catalogues. Ten rounds
    // or fewer keep that order; with more, kierros10 would sort before kierros2 and the list would
    // have to be sorted. Any journal or temporary file left by either run makes the lists differ.
    QStringList expected{QStringLiteral("elokuvat.csv")};
    for (int round = 0; round < 8; ++round)
        expected << QStringLiteral("kierros%1.mdb").arg(round);
    QCOMPARE(legacy_fixtures::folderListing(dir.path()), expected);
}

void tst_TyokaluCli::unreadableCatalogue_data()
{
    // The import belongs here too, as it must read the catalogue before it can add to it.
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("check") << QStringList{QStringLiteral("tarkista")};
    QTest::newRow("export") << QStringList{QStringLiteral("vie-csv")};
    QTest::newRow("loans") << QStringList{QStringLiteral("lainat")};
    QTest::newRow("import") << QStringList{QStringLiteral("tuo-csv"), QStringLiteral("-")};
}

void tst_TyokaluCli::unreadableCatalogue()
{
    // A catalogue the user may not read is said to be so, not in SQLite's words.
    QFETCH(QStringList, arguments);
    QTemporaryDir dir;
    QVERIFY(prepare(dir, Folder::Catalogue));
    const QString path = dir.filePath(catalogueName);
    // Root reads every file: the tool then runs as the user nobody, who may
    // enter the folder but not read the catalogue.
    const bool root = ::geteuid() == 0;
    // The temporary folder is private to its owner at first. Others get permission to list and
    // enter it, so that the user nobody is stopped at the catalogue and not already at the folder.
    QVERIFY(QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther
                                                  | QFile::ExeOther));
    // As root, it is enough to keep the file to its owner, since the tool runs as someone else.
    // Otherwise the tool runs as the owner, who is kept out only when the file has no permissions
    // at all.
    QVERIFY(QFile::setPermissions(path, root ? QFile::ReadOwner | QFile::WriteOwner : QFile::Permissions()));
    const QByteArray before = legacy_fixtures::fileBytes(path);
    const Run run = runTool(dir.path(), arguments, "Elokuva\r\n\"Alien\"\r\n", root ? 65534 : -1);
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    QVERIFY2(run.exitCode == 1, qPrintable(QStringLiteral("status %1\n%2").arg(run.exitCode).arg(run.err)));
    QVERIFY2(run.err.contains(QStringLiteral("Tiedostoa ei saa lukea: käyttöoikeudet eivät salli sitä.")), qPrintable(run.err));
    // These words begin SQLite's own message for a file it cannot open; they must not reach the
    // user even beside the Finnish one.
    QVERIFY2(!run.err.contains(QStringLiteral("unable to open")), qPrintable(run.err));
    QCOMPARE(legacy_fixtures::fileBytes(path), before);
}

void tst_TyokaluCli::damagedCatalogueIsReadAsFarAsItCan_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("outputFile"); // empty: the result is on stdout
    // With a file as the target, the films that could be read must still end up in that file
    // although the command reports failure.
    QTest::newRow("export to a file") << QStringList{QStringLiteral("vie-csv"), QStringLiteral("ulos.csv")} << QStringLiteral("ulos.csv");
    QTest::newRow("export to stdout") << QStringList{QStringLiteral("vie-csv")} << QString();
    QTest::newRow("loans") << QStringList{QStringLiteral("lainat")} << QString();
}

void tst_TyokaluCli::damagedCatalogueIsReadAsFarAsItCan()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, outputFile);
    QTemporaryDir dir;
    QVERIFY(prepare(dir, Folder::DamagedMiddle));
    const QByteArray before = legacy_fixtures::fileBytes(dir.filePath(catalogueName));
    const Run run = runTool(dir.path(), arguments);
    // The status is 1 although there is a result: a script that looks at the status alone must not
    // take a partial list for a complete one.
    QVERIFY2(run.exitCode == 1, qPrintable(QStringLiteral("status %1\n%2").arg(run.exitCode).arg(run.err)));
    QVERIFY2(run.err.contains(QStringLiteral("on vahingoittunut, joten kaikkia elokuvia ei ehkä voitu lukea")), qPrintable(run.err));
    const QString result = outputFile.isEmpty()
                               ? run.out
                               : QString::fromUtf8(legacy_fixtures::fileBytes(dir.filePath(outputFile)));
    // Film 0 is the first one stored. The number is written without leading zeros, so "Elokuva 0"
    // cannot be matched by Elokuva 10 or Elokuva 200. The failure text is cut to 200 characters,
    // as the whole output could run to hundreds of films.
    QVERIFY2(result.contains(QStringLiteral("Elokuva 0")), qPrintable(result.left(200)));
    QCOMPARE(legacy_fixtures::fileBytes(dir.filePath(catalogueName)), before);
}

void tst_TyokaluCli::backupKeepsCatalogueMode_data()
{
    // The modes are octal, as chmod takes them. With the common umask of 022 a newly created file
    // gets 0644, so 0664 and 0600 are the rows that tell a copied mode from a default one.
    QTest::addColumn<int>("mode");
    QTest::newRow("shared with the family (0644)") << 0644;
    QTest::newRow("the group may write (0664)") << 0664;
    QTest::newRow("private (0600)") << 0600;
}

void tst_TyokaluCli::backupKeepsCatalogueMode()
{
    QFETCH(int, mode);
    QTemporaryDir dir;
    QVERIFY(prepare(dir, Folder::Catalogue));
    // Set with chmod and not left to the file's creation, where the umask of whoever runs the
    // tests would decide the mode.
    QCOMPARE(::chmod(QFile::encodeName(dir.filePath(catalogueName)).constData(), mode_t(mode)), 0);
    const Run run = runTool(dir.path(), {QStringLiteral("varmuuskopioi"), QStringLiteral("kopio.mdb")});
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    struct stat status = {};
    QCOMPARE(::stat(QFile::encodeName(dir.filePath(QStringLiteral("kopio.mdb"))).constData(), &status), 0);
    // The mask drops the bits for the file's type and keeps the permissions with the special bits:
    // 0100644 becomes 0644.
    QCOMPARE(int(status.st_mode & 07777), mode);
}

void tst_TyokaluCli::spreadsheetImportSaysWhatItDid_data()
{
    // The options are put between the command and the file name; an empty list is the plain
    // import. What each row says follows from the four data rows of the file that the test writes.
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("said"); // after the line of what was imported
    QTest::newRow("as read") << QStringList()
                             << QStringLiteral("Tiedosto luettiin merkistönä Windows-1252, kenttien erottimena puolipiste.\n"
                                               "2 elokuvaa ilman nimeä.\n"
                                               "Mahdollisia kaksoiskappaleita: 1 elokuva, joka kentältään samoja kuin "
                                               "kortistossa jo olevat elokuvat (--ohita-kaksoiskappaleet jättää ne tuomatta).\n"
                                               "1 tyhjä rivi jätettiin pois.\n"
                                               "Sarakkeet, joita ohjelma ei näytä, säilytettiin: Arvio.\n");
    QTest::newRow("duplicates and unknown columns left out")
        << QStringList{QStringLiteral("--ohita-kaksoiskappaleet"), QStringLiteral("--ohita-tuntemattomat")}
        << QStringLiteral("Tiedosto luettiin merkistönä Windows-1252, kenttien erottimena puolipiste.\n"
                          "1 elokuva ilman nimeä.\n"
                          "Mahdollisia kaksoiskappaleita jätettiin tuomatta: 1 elokuva, joka kentältään samoja kuin "
                          "kortistossa jo olevat elokuvat.\n"
                          "1 tyhjä rivi jätettiin pois.\n"
                          "Sarakkeet, joita ohjelma ei tunne, jätettiin tuomatta: Arvio.\n");
}

// The result lines name the character set and the separator read, and what
// the import counted and left out.
void tst_TyokaluCli::spreadsheetImportSaysWhatItDid()
{
    QFETCH(QStringList, options);
    QFETCH(QString, said);
    QTemporaryDir dir;
    // One film equal to the file's untitled cassette 7, unknown column aside.
    QVERIFY(legacy_fixtures::makeCatalogue(dir.filePath(catalogueName),
                                           {film(QString(), {{Field::Elokuva, QString()}, {Field::Numero, QStringLiteral("7")}})}));
    // After the header come Ääliöt with cassette 5, untitled 6, untitled 7 and an empty row. Read
    // plainly, three films go in, two of them untitled, and 7 counts as a possible duplicate. With
    // duplicates skipped, two go in, one of them untitled. The letters are single Windows-1252
    // bytes, and C4 followed by E4 is not valid UTF-8, so the character set can be told from the
    // contents.
    QVERIFY(legacy_fixtures::writeBytes(dir.filePath(QStringLiteral("taulukko.csv")),
                                        "Elokuva;Kasetin numero;Arvio\r\n\xC4\xE4li\xF6t;5;hyv\xE4\r\n;6;\r\n;7;\r\n;;\r\n"));
    const Run run = runTool(dir.path(), QStringList{QStringLiteral("tuo-csv")} + options + QStringList{QStringLiteral("taulukko.csv")});
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    const bool skipping = !options.isEmpty();
    // The whole of stdout is compared, so an extra line or another order fails. The three values
    // go in with a single arg() call, which fills all places at once; in chained calls a percent
    // sign and digit in a path could be taken for a place to fill.
    QCOMPARE(run.out, QStringLiteral("Tiedostosta %1 tuotiin %2 elokuvaa kortistoon %3.\n")
                          .arg(QDir::toNativeSeparators(dir.filePath(QStringLiteral("taulukko.csv"))),
                               skipping ? QStringLiteral("2") : QStringLiteral("3"),
                               QDir::toNativeSeparators(dir.filePath(catalogueName)))
                          + said);
}

void tst_TyokaluCli::existingFileReplacedOnlyWhenAsked_data()
{
    QTest::addColumn<QStringList>("arguments"); // the target is ulos
    QTest::addColumn<bool>("existing");
    // An empty value marks the rows where the tool must refuse; the test chooses between its two
    // sets of checks by this.
    QTest::addColumn<QByteArray>("written");    // how the new file begins
    const QStringList commands[] = {
        {QStringLiteral("vie-csv")},
        {QStringLiteral("luettelo")},
        {QStringLiteral("luettelo"), QStringLiteral("--muoto"), QStringLiteral("html")},
        {QStringLiteral("luettelo"), QStringLiteral("--muoto"), QStringLiteral("pdf")},
        {QStringLiteral("varmuuskopioi")},
    };
    // Matched to commands by index, so the two arrays must keep the same length and order. The
    // beginning is enough to tell the formats apart: the plain luettelo command gives text, and
    // --muoto changes that to HTML or PDF.
    const QByteArray beginnings[] = {"Elokuva,", "Elokuva  ", "<!DOCTYPE html>", "%PDF-", "SQLite format 3"};
    // Three rows for each command: no file there, a file there, and a file there with --korvaa.
    // With five commands that makes 15 rows, and only the middle one of each three expects a
    // refusal.
    for (size_t i = 0; i < std::size(commands); ++i) {
        const QString name = commands[i].join(u' ');
        QTest::newRow(qPrintable(name + QStringLiteral(", new file"))) << commands[i] << false << beginnings[i];
        QTest::newRow(qPrintable(name + QStringLiteral(", file there"))) << commands[i] << true << QByteArray();
        QTest::newRow(qPrintable(name + QStringLiteral(", file there, --korvaa")))
            << commands[i] + QStringList{QStringLiteral("--korvaa")} << true << beginnings[i];
    }
}

// An existing file is never written over unless the user said so; when
// replaced, it keeps its own access mode.
void tst_TyokaluCli::existingFileReplacedOnlyWhenAsked()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, existing);
    QFETCH(QByteArray, written);
    QTemporaryDir dir;
    QVERIFY(prepare(dir, Folder::Catalogue));
    const QString target = dir.filePath(QStringLiteral("ulos"));
    if (existing) {
        // Recognisable contents, so that a refusal can be shown to have left the file alone. The
        // mode 0640 differs from what a new file gets under the common umask of 022, so the check
        // further down can tell a kept mode from a default one.
        QVERIFY(legacy_fixtures::writeBytes(target, "tärkeä"));
        QCOMPARE(::chmod(QFile::encodeName(target).constData(), 0640), 0);
    }
    // The target comes last, after --korvaa where the row has it, so the option is also accepted
    // between the command and its argument.
    const Run run = runTool(dir.path(), arguments + QStringList{QStringLiteral("ulos")});
    if (written.isEmpty()) {
        QVERIFY2(run.exitCode == 1, qPrintable(run.out + run.err));
        QVERIFY2(run.err.contains(QStringLiteral("Tiedosto on jo olemassa, eikä sen päälle kirjoiteta ilman valitsinta "
                                                 "--korvaa.")),
                 qPrintable(run.err));
        // The status and the message are not enough: the target could have been emptied before the
        // refusal, so its bytes are compared too.
        QCOMPARE(legacy_fixtures::fileBytes(target), QByteArray("tärkeä"));
    } else {
        QVERIFY2(run.exitCode == 0, qPrintable(run.out + run.err));
        // Where a file was there before, this also shows that the old contents are gone, as none
        // of the beginnings matches them.
        QVERIFY2(legacy_fixtures::fileBytes(target).startsWith(written), legacy_fixtures::fileBytes(target).left(40).constData());
        // A backup takes the catalogue's own mode (backupKeepsCatalogueMode).
        if (existing && arguments.first() != QLatin1String("varmuuskopioi")) {
            struct stat status = {};
            QCOMPARE(::stat(QFile::encodeName(target).constData(), &status), 0);
            QCOMPARE(int(status.st_mode & 07777), 0640);
        }
    }
    // Nothing else is left in the folder (no temporary file).
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
             (QStringList{QStringLiteral("ulos"), catalogueName}));
}

// Makes a main() with a QCoreApplication, so the tests need no display. The moc file is included
// below because the class with Q_OBJECT is declared in this source file and not in a header.
QTEST_GUILESS_MAIN(tst_TyokaluCli)
#include "tst_tyokalu_cli.moc"
