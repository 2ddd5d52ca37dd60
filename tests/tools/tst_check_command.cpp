// filmikortisto-tyokalu tarkista and tarkista --korjaa on catalogues another
// tool has damaged: an index of the search keys with one changed byte, derived
// tables that no longer match the films, a filter index that holds a film
// that is not there, triggers dropped. The check names each finding in
// Finnish and fails; --korjaa makes the derived data again from the films and
// says what it mended; a writing command remakes dropped triggers.

#include "program_runs.h"
#include "written_catalogues.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <sqlite3.h>

using catalogue::Field;

namespace {

using testing::Run;

// Runs the tool on one catalogue: the option naming the file comes first, then the command and its
// own arguments.
Run tool(const QString &catalogue, const QStringList &arguments)
{
    return testing::runTool(QStringList{QStringLiteral("--luettelo"), catalogue} + arguments);
}

// Runs script over a connection that lacks the program's SQL functions, unlike
// testing::executeSql(), as a foreign program would. It stops at the first statement that fails
// and returns false.
bool otherTool(const QString &path, const QByteArray &script)
{
    sqlite3 *db = nullptr;
    const bool ok = sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK
                    && sqlite3_exec(db, script.constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
    // The message belongs to the connection, so it has to be read before the close.
    if (!ok)
        qWarning() << sqlite3_errmsg(db);
    sqlite3_close(db);
    return ok;
}

// Gives the first column of the query's first row, or -1 when the file does not open, the query
// does not compile or there is no row. The statement stays null when it does not compile, hence
// the test before the step.
qint64 number(const QString &path, const char *query)
{
    sqlite3 *db = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt *statement = nullptr;
    sqlite3_prepare_v2(db, query, -1, &statement, nullptr);
    const qint64 value = statement && sqlite3_step(statement) == SQLITE_ROW ? sqlite3_column_int64(statement, 0) : -1;
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return value;
}

// Changes one byte of a film's key in the leaf page of an index, as a
// failing disk or a careless editor would.
bool changeIndexByte(const QString &path, const char *index)
{
    const QByteArray query = QByteArray("SELECT rootpage FROM sqlite_schema WHERE name = '") + index + "'";
    // For a name that is not in the schema number() gives -1, which the check below turns into
    // false before the file is touched. The root page is a leaf as long as the index fits on one
    // page, which is why the catalogue is kept small.
    const qint64 page = number(path, query.constData());
    const qint64 pageSize = number(path, "PRAGMA page_size");
    QFile file(path);
    if (page <= 0 || !file.open(QIODevice::ReadWrite))
        return false;
    // The cells lie at the page's end; a letter of the last one written.
    const qint64 at = (page - 1) * pageSize + pageSize - 4;
    // SQLite numbers pages from 1. For page 5 of 4096 bytes the offset is 4 * 4096 + 4096 - 4 =
    // 20476, the fourth byte from the page's end at 20480.
    file.seek(at);
    const char byte = file.read(1).at(0);
    // Reading moved the position on by one, so it is set back to overwrite the same byte.
    file.seek(at);
    // Flipping the lowest bit always gives a different byte, so the damage cannot miss: 'a' (0x61)
    // would become 0x60. The file's length stays the same.
    return file.write(QByteArray(1, char(byte ^ 0x01))) == 1;
}

} // namespace

// Runs the built tool as a separate process and judges it by its exit status, its messages and the
// file it leaves. Qt Test calls init() before every data row, so each row starts from a fresh,
// undamaged catalogue and damage does not carry over.
class tst_CheckCommand : public QObject {
    Q_OBJECT
private slots:
    void init();
    void damageFoundAndMended_data();
    void damageFoundAndMended();
    void droppedTriggersReportedAndRemade();
    void staleJournalDoesNotBlockRestore_data();
    void staleJournalDoesNotBlockRestore();
    void damagedBackupIsNotRestored_data();
    void damagedBackupIsNotRestored();

private:
    std::unique_ptr<QTemporaryDir> dir_;
    QString catalogue_;
};

// Makes 40 films, "Elokuva 0" to "Elokuva 39", each with a director of its own. The data tables
// rely on this: they name ids 3 and 5, the directors 3 and 7 and the total of 40. Assigning dir_
// removes the folder of the previous row.
void tst_CheckCommand::init()
{
    dir_ = std::make_unique<QTemporaryDir>();
    catalogue_ = dir_->filePath(QStringLiteral("videotietokanta.mdb"));
    QList<catalogue::FilmRecord> films;
    for (int i = 0; i < 40; ++i)
        films << testing::film(QStringLiteral("Elokuva %1").arg(i), {{Field::Ohjaaja, QStringLiteral("Ohjaaja %1").arg(i)}});
    testing::writeCatalogue(catalogue_, films);
    // The check must pass before any damage, otherwise a finding later could not be put down to
    // it.
    const Run sound = tool(catalogue_, {QStringLiteral("tarkista")});
    QVERIFY2(sound.exitCode == 0, qPrintable(testing::describe(sound)));
}

// Each row damages one piece of derived data and leaves the films alone, so the repair has
// everything it needs to make that piece again. Some rows change a value and others remove or add
// a row, since a check that compared row counts alone would miss the first sort.
void tst_CheckCommand::damageFoundAndMended_data()
{
    QTest::addColumn<QByteArray>("damage"); // SQL, or "index:" and an index whose byte changes
    QTest::addColumn<QString>("finding");   // a line the check prints

    // The finding is just the beginning of the line, because what follows is SQLite's own wording.
    QTest::newRow("a byte of a search key's index")
        << QByteArray("index:filmikortisto_keys_0") << QStringLiteral("SQLiten eheystarkistus: ");
    QTest::newRow("a search key changed")
        << QByteArray("UPDATE filmikortisto_keys SET Elokuva = 'muu' WHERE id = 3")
        << QStringLiteral("Hakuavaimet eivät vastaa elokuvia: haku ei löytäisi kaikkia elokuvia.");
    QTest::newRow("a search key lost") << QByteArray("DELETE FROM filmikortisto_keys WHERE id = 3")
                                       << QStringLiteral("Hakuavaimet eivät vastaa elokuvia: haku ei löytäisi kaikkia elokuvia.");
    // The kept count says 7 while the table has 40 films, and the message gives both numbers.
    QTest::newRow("the count") << QByteArray("UPDATE filmikortisto_count SET films = 7")
                               << QStringLiteral("Tiedoston pitämä elokuvien määrä 7 ei vastaa taulun elokuvia (40).");
    QTest::newRow("the list's order") << QByteArray("DELETE FROM filmikortisto_order WHERE id = 5")
                                      << QStringLiteral("Elokuvaluettelon järjestys ei vastaa elokuvia.");
    // The row stays and its key alone is wrong, so this is found by comparing keys and not by
    // counting them.
    QTest::newRow("a sort key") << QByteArray("UPDATE filmikortisto_sort_2 SET key = x'00' WHERE id = 5")
                                << QStringLiteral("Elokuvaluettelon sarakkeen Ohjaaja järjestysavaimet eivät vastaa elokuvia.");
    // This table holds other keys for the same column, so the message names Elokuva, as it does
    // for filmikortisto_sort_0 in damagedBackupIsNotRestored_data().
    QTest::newRow("a title's key under the articles rule")
        << QByteArray("UPDATE filmikortisto_sort_0_4 SET key = x'00' WHERE id = 5")
        << QStringLiteral("Elokuvaluettelon sarakkeen Elokuva järjestysavaimet eivät vastaa elokuvia.");
    QTest::newRow("a loan's key under the loan dates rule lost")
        << QByteArray("DELETE FROM filmikortisto_sort_7_8 WHERE id = 5")
        << QStringLiteral("Elokuvaluettelon sarakkeen Lainattu järjestysavaimet eivät vastaa elokuvia.");
    // With 40 films, 999 is the id of no film, so the index holds a row without one.
    QTest::newRow("a film the filter index holds in excess")
        << QByteArray("INSERT INTO filmikortisto_filter (rowid, text0) VALUES (999, 'haamu')")
        << QStringLiteral("Elokuvaluettelon suodattimen hakemisto ei vastaa elokuvia: suodatin ei löytäisi kaikkia elokuvia.");
    // Film 3 does exist, but the word added to the index under its id is not in its text.
    QTest::newRow("a film's text in the filter index changed")
        << QByteArray("INSERT INTO filmikortisto_filter (rowid, text0) VALUES (3, 'lisää')")
        << QStringLiteral("Elokuvaluettelon suodattimen hakemisto ei vastaa elokuvia: suodatin ei löytäisi kaikkia elokuvia.");
    // Each director has one film, so the tally of "Ohjaaja 3" goes from 1 to 2. The key in the
    // table is in lower case.
    QTest::newRow("a director's tally")
        << QByteArray("UPDATE filmikortisto_tally SET films = films + 1 WHERE kind = 6 AND key = 'ohjaaja 3'")
        << QStringLiteral("Tilastojen luvut eivät vastaa elokuvia: tilastot näyttäisivät väärät määrät.");
    // The films were given a title and a director and no length, so 90 minutes cannot come from
    // them.
    QTest::newRow("a tally's minutes") << QByteArray("UPDATE filmikortisto_tally SET minutes = 90 WHERE kind = 1")
                                       << QStringLiteral("Tilastojen luvut eivät vastaa elokuvia: tilastot näyttäisivät "
                                                         "väärät määrät.");
    QTest::newRow("a group's tally lost") << QByteArray("DELETE FROM filmikortisto_tally WHERE kind = 6 AND key = 'ohjaaja 7'")
                                          << QStringLiteral("Tilastojen luvut eivät vastaa elokuvia: tilastot "
                                                            "näyttäisivät väärät määrät.");
    // The opposite of the lost group: a tally is there, but no film belongs to it.
    QTest::newRow("a group of no film") << QByteArray("INSERT INTO filmikortisto_tally VALUES (3, 'ruotsi', 'Ruotsi', 1, 0, 0)")
                                        << QStringLiteral("Tilastojen luvut eivät vastaa elokuvia: tilastot näyttäisivät "
                                                          "väärät määrät.");
}

// Goes through check, repair and check again: the first must fail and name the finding, the repair
// must succeed and name it too, and the last must pass. The films are read back at the end, as the
// repair must not cost any.
void tst_CheckCommand::damageFoundAndMended()
{
    QFETCH(QByteArray, damage);
    QFETCH(QString, finding);
    // "index:" is six characters long, so mid(6) leaves the index's name, such as
    // filmikortisto_keys_0. Any other text is run as SQL.
    if (damage.startsWith("index:"))
        QVERIFY(changeIndexByte(catalogue_, damage.mid(6).constData()));
    else
        QVERIFY(otherTool(catalogue_, damage));

    const Run checked = tool(catalogue_, {QStringLiteral("tarkista")});
    QCOMPARE(checked.exitCode, 1);
    // A plain check that finds faults writes them to standard error after the program's name. The
    // repair below writes the same findings to standard output, because it succeeds.
    QVERIFY2(checked.err.startsWith(QStringLiteral("filmikortisto-tyokalu: Kortistossa %1 on vikoja:\n")
                                        .arg(QDir::toNativeSeparators(catalogue_))),
             qPrintable(testing::describe(checked)));
    // The line feed in front ties the finding to the beginning of a line, so the words cannot
    // match in the middle of another message.
    QVERIFY2(checked.err.contains(u'\n' + finding), qPrintable(testing::describe(checked)));

    const Run mended = tool(catalogue_, {QStringLiteral("tarkista"), QStringLiteral("--korjaa")});
    QVERIFY2(mended.exitCode == 0, qPrintable(testing::describe(mended)));
    QVERIFY2(mended.out.startsWith(QStringLiteral("Kortistossa %1 oli vikoja:\n").arg(QDir::toNativeSeparators(catalogue_))),
             qPrintable(testing::describe(mended)));
    QVERIFY2(mended.out.contains(u'\n' + finding), qPrintable(testing::describe(mended)));
    // Matching the end shows that nothing follows the closing sentence, and its 40 that the film
    // count is right after every kind of damage, the wrong kept count included.
    QVERIFY2(mended.out.endsWith(QStringLiteral("\nHakemistot ja johdetut taulut tehtiin uudelleen elokuvista. "
                                                "Kortisto on nyt kunnossa: 40 elokuvaa.\n")),
             qPrintable(testing::describe(mended)));
    const Run again = tool(catalogue_, {QStringLiteral("tarkista")});
    QVERIFY2(again.exitCode == 0, qPrintable(testing::describe(again)));
    QCOMPARE(testing::readCatalogue(catalogue_).size(), 40);
}

// Drops four triggers and expects one finding for each. The missing filmikortisto_keep_deleted has
// its own wording, since a film deleted without it would be lost for good; the other three share
// the general one.
void tst_CheckCommand::droppedTriggersReportedAndRemade()
{
    QVERIFY(otherTool(catalogue_, "DROP TRIGGER filmikortisto_keep_deleted; DROP TRIGGER filmikortisto_insert; "
                                  "DROP TRIGGER filmikortisto_note_import_edit; DROP TRIGGER filmikortisto_note_loan_end"));
    const Run checked = tool(catalogue_, {QStringLiteral("tarkista")});
    QCOMPARE(checked.exitCode, 1);
    QVERIFY2(checked.err.contains(QStringLiteral("\nTiedostosta puuttuu ohjelman tekemä osa filmikortisto_insert, tai se "
                                                 "ei ole sellainen kuin ohjelma sen tekee.\n")),
             qPrintable(testing::describe(checked)));
    QVERIFY2(checked.err.contains(QStringLiteral("\nTiedostosta puuttuu poistettujen elokuvien säilyttäjä "
                                                 "filmikortisto_keep_deleted (tai se on muutettu): ilman sitä poistettu "
                                                 "elokuva katoaisi lopullisesti.\n")),
             qPrintable(testing::describe(checked)));
    QVERIFY2(checked.err.contains(QStringLiteral("\nTiedostosta puuttuu ohjelman tekemä osa filmikortisto_note_import_edit, "
                                                 "tai se ei ole sellainen kuin ohjelma sen tekee.\n")),
             qPrintable(testing::describe(checked)));
    QVERIFY2(checked.err.contains(QStringLiteral("\nTiedostosta puuttuu ohjelman tekemä osa filmikortisto_note_loan_end, "
                                                 "tai se ei ole sellainen kuin ohjelma sen tekee.\n")),
             qPrintable(testing::describe(checked)));
    // A command that only reads leaves the file as it is; one that writes makes what it lacks.
    QCOMPARE(tool(catalogue_, {QStringLiteral("poistetut")}).exitCode, 0);
    // Still failing after two reading commands, which shows that neither poistetut nor the earlier
    // check put the triggers back.
    QCOMPARE(tool(catalogue_, {QStringLiteral("tarkista")}).exitCode, 1);
    // This command is run here because it opens the catalogue for writing; remaking the triggers
    // is a side effect of that.
    const Run purged = tool(catalogue_, {QStringLiteral("tyhjenna-poistetut")});
    QVERIFY2(purged.exitCode == 0, qPrintable(testing::describe(purged)));
    const Run again = tool(catalogue_, {QStringLiteral("tarkista")});
    QVERIFY2(again.exitCode == 0, qPrintable(testing::describe(again)));
    // Looks in the schema itself, so the result does not rest on the tool's own check. A count of
    // 1 means that the trigger is there and was made once.
    QCOMPARE(number(catalogue_, "SELECT count(*) FROM sqlite_schema WHERE name = 'filmikortisto_keep_deleted'"), qint64(1));
    QCOMPARE(number(catalogue_, "SELECT count(*) FROM sqlite_schema WHERE name = 'filmikortisto_note_loan_end'"), qint64(1));
}

void tst_CheckCommand::staleJournalDoesNotBlockRestore_data()
{
    // What a write killed after its end leaves: a journal with nothing to roll back.
    QTest::addColumn<QByteArray>("journal");
    // The two rows match the ways SQLite can end a transaction without deleting the journal:
    // journal mode PERSIST overwrites the header with zeros, and TRUNCATE cuts the file to
    // nothing.
    QTest::newRow("its header zeroed") << QByteArray(4096, '\0');
    QTest::newRow("empty") << QByteArray();
}

// Puts a leftover journal beside the current catalogue and restores a backup over it. The restore
// must go through, keep the earlier catalogue under another name and take the journal away.
void tst_CheckCommand::staleJournalDoesNotBlockRestore()
{
    QFETCH(QByteArray, journal);
    const QString backup = dir_->filePath(QStringLiteral("kopio.mdb"));
    QVERIFY(QFile::copy(catalogue_, backup));
    QVERIFY(otherTool(catalogue_, "DELETE FROM filmikortisto_keys WHERE 0")); // any write
    // SQLite looks for a rollback journal under the database's full name with "-journal" added, so
    // this file counts as the catalogue's own.
    QFile stale(catalogue_ + QStringLiteral("-journal"));
    QVERIFY(stale.open(QIODevice::WriteOnly) && stale.write(journal) == journal.size());
    // Closing writes out what QFile still buffers, so the tool sees the whole journal.
    stale.close();

    const Run restored = tool(catalogue_, {QStringLiteral("palauta-varmuuskopio"), backup});
    QVERIFY2(restored.exitCode == 0, qPrintable(testing::describe(restored)));
    // %2 stands twice in the text and both places get the catalogue's path; the second becomes the
    // name the earlier catalogue is kept under.
    QCOMPARE(restored.out, QStringLiteral("Varmuuskopio %1 palautettiin kortistoksi %2.\nAiempi kortisto säilytettiin nimellä "
                                          "%2.ennen-palautusta.\n")
                               .arg(QDir::toNativeSeparators(backup), QDir::toNativeSeparators(catalogue_)));
    // The restored file takes over the catalogue's name, so a journal left here would seem to
    // belong to it.
    QVERIFY(!QFileInfo::exists(catalogue_ + QStringLiteral("-journal")));
    const Run checked = tool(catalogue_, {QStringLiteral("tarkista")});
    QVERIFY2(checked.exitCode == 0, qPrintable(testing::describe(checked)));
}

// Here the damage goes to the backup. One row is found by SQLite's integrity check, and the other
// two by comparing derived data with the films.
void tst_CheckCommand::damagedBackupIsNotRestored_data()
{
    QTest::addColumn<QByteArray>("damage");
    QTest::addColumn<QString>("finding");
    QTest::newRow("a byte of a search key's index") << QByteArray("index:filmikortisto_keys_0")
                                                    << QStringLiteral("SQLiten eheystarkistus: ");
    // Deletes from the table where the filter index keeps its data; the films' own rows are not
    // touched.
    QTest::newRow("a filter index that lost a film's text")
        << QByteArray("DELETE FROM filmikortisto_filter_data WHERE id > 10")
        << QStringLiteral("Elokuvaluettelon suodattimen hakemisto ei vastaa elokuvia: suodatin ei löytäisi kaikkia elokuvia.");
    QTest::newRow("a sort key") << QByteArray("DELETE FROM filmikortisto_sort_0 WHERE id = 5")
                                << QStringLiteral("Elokuvaluettelon sarakkeen Elokuva järjestysavaimet eivät vastaa elokuvia.");
}

// The catalogue in use is sound and its backup damaged. The restore must refuse, say why, and
// leave the folder as it was, which is checked by the catalogue's bytes and by the names of the
// files.
void tst_CheckCommand::damagedBackupIsNotRestored()
{
    QFETCH(QByteArray, damage);
    QFETCH(QString, finding);
    const QString backup = dir_->filePath(QStringLiteral("kopio.mdb"));
    QVERIFY(QFile::copy(catalogue_, backup));
    if (damage.startsWith("index:"))
        QVERIFY(changeIndexByte(backup, damage.mid(6).constData()));
    else
        QVERIFY(otherTool(backup, damage));
    QFile file(catalogue_);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();
    // Taken after the backup has been made and damaged, so a difference later comes from the
    // restore. Hidden files are listed too, to catch a temporary file with a dot in front.
    const QStringList names = QDir(dir_->path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);

    const Run restored = tool(catalogue_, {QStringLiteral("palauta-varmuuskopio"), backup});
    QCOMPARE(restored.exitCode, 1);
    // The message names the backup first and the catalogue second, and says that the catalogue is
    // unchanged; the comparisons below hold it to that.
    QVERIFY2(restored.err.startsWith(QStringLiteral("filmikortisto-tyokalu: Varmuuskopiota %1 ei voitu palauttaa kortistoksi "
                                                    "%2. Kortisto on ennallaan.\nVarmuuskopio on vahingoittunut, eikä "
                                                    "sitä palautettu:\n")
                                         .arg(QDir::toNativeSeparators(backup), QDir::toNativeSeparators(catalogue_))),
             qPrintable(testing::describe(restored)));
    QVERIFY2(restored.err.contains(u'\n' + finding), qPrintable(testing::describe(restored)));
    // The file was closed after the first reading, so opening it again starts from its beginning
    // and reads what is on the disk now.
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), before);
    QCOMPARE(QDir(dir_->path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), names);
    // A refused restore writes nothing to standard output, so a script that reads it finds no
    // report of success.
    QCOMPARE(restored.out, QString());
}

QTEST_GUILESS_MAIN(tst_CheckCommand)
#include "tst_check_command.moc"
