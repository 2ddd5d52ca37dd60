// The restore window over a real main window, as a user meets it: one
// instance, not modal, every control named; a film deleted in the card put
// back while the film list is open (the card's count and the list follow),
// removed for good after a question; an import taken back; a film edited
// three times brought back to its first version field by field, the restore
// itself a version, the tab following the card; the backups made, copied
// and restored in the catalogue's place, and a restore refused while another
// program holds the catalogue. Every write waits for a new film being
// entered in the card.
//
// The suite runs under TZ=UTC and again under TZ=Europe/Helsinki.

#include "form1_harness.h"
#include "written_catalogues.h"

#include "backup_failure_notes.h"
#include "backups_tab.h"
#include "deleted_tab.h"
#include "film_list_window.h"
#include "restore_window.h"
#include "versions_tab.h"

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

using catalogue::Field;
using restore_window::RestoreWindow;
using testing::Form1Harness;

namespace {

// The films get the numbers 1, 2 and 3 in this order, and the tests use those numbers for rows on
// disk and for the import. The borrower of the first is a text found nowhere else, so it can be
// searched for in the raw bytes of the catalogue file.
QList<catalogue::FilmRecord> someFilms()
{
    return {testing::film(QStringLiteral("Alku"), {{Field::Numero, QStringLiteral("1")},
                                                   {Field::Lainassa, QStringLiteral("Salainen Lainaaja")}}),
            testing::film(QStringLiteral("Alien"), {{Field::Ohjaaja, QStringLiteral("Ridley Scott")},
                                                    {Field::Numero, QStringLiteral("7")},
                                                    {Field::Muuta, QStringLiteral("rivi 1\r\nrivi 2")}},
                          1),
            testing::film(QStringLiteral("Loppu"))};
}

// Goes through the menu item as a user does, both for the first opening and for a later one. The
// result is null when no window came up.
RestoreWindow *openRestore(Form1Harness &h)
{
    h.item(QStringLiteral("palauta"))->trigger();
    RestoreWindow *window = h.window().restoreWindow();
    if (window)
        QApplication::setActiveWindow(window);
    return window;
}

// Tests end with this because cleanup() fails on any window left open. Either window may be
// missing, as the lookups are checked first.
void closeAll(Form1Harness &h)
{
    if (RestoreWindow *window = h.window().restoreWindow())
        window->close();
    if (film_list::FilmListWindow *list = h.window().filmList())
        list->close();
}

// Rows hidden by the filter are left out, so the result is what the user sees. topLevelItemCount,
// which other checks use, counts hidden rows too.
QStringList column(const QTreeWidget &tree, int column)
{
    QStringList texts;
    for (int row = 0; row < tree.topLevelItemCount(); ++row) {
        if (!tree.topLevelItem(row)->isHidden())
            texts << tree.topLevelItem(row)->text(column);
    }
    return texts;
}

// The row counts from the top with hidden rows included, and it must exist. The old selection is
// cleared first, so the buttons act on this one row alone.
void choose(QTreeWidget &tree, int row)
{
    tree.clearSelection();
    tree.setCurrentItem(tree.topLevelItem(row));
    tree.topLevelItem(row)->setSelected(true);
}

} // namespace

// Each test builds a harness with a catalogue of its own, works the card and the restore window
// through their buttons, and compares the widgets, the status line and the catalogue file.
// Messages, questions and folder dialogs take their answers from lists in h.desktop, so an answer
// has to be added before the click that asks for it. Settings and program data go to two temporary
// folders shared by all tests, which init() empties.
class tst_RestoreWindow : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void menuItemOpensOneWindow();
    void everyControlIsNamed();
    void deletedFilmRestoredWhileTheListIsOpen();
    void deletedFilmPurgedAfterAQuestion_data();
    void deletedFilmPurgedAfterAQuestion();
    void filterHidesTheOthers();
    void writesWaitForANewFilm();
    void importTakenBack();
    void firstVersionRestored();
    void versionsFollowTheCard();
    void backupMadeCopiedAndRestored();
    void backupNotRestoredWhileAnotherProgramHoldsTheCatalogue();
    void remembersItsTabAndPlace();

private:
    // Members of the test object, so both folders last until the final test has run and are then
    // deleted.
    QTemporaryDir settingsDir_;
    QTemporaryDir dataHome_;
};

void tst_RestoreWindow::initTestCase()
{
    // QSettings wants its path set before the first settings object is made, so this cannot wait
    // for init(). It also keeps the user's own settings out of the tests.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsDir_.path());
    qputenv("XDG_DATA_HOME", dataHome_.path().toUtf8());
}

void tst_RestoreWindow::init()
{
    // Forgets the tab and the window size that an earlier test left behind.
    QSettings(QStringLiteral("Filmikortisto"), QStringLiteral("Filmikortisto")).clear();
    // removeRecursively deletes the folder itself along with its contents, so it has to be made
    // again.
    QDir(dataHome_.path()).removeRecursively();
    QDir().mkpath(dataHome_.path());
}

void tst_RestoreWindow::cleanup()
{
    QVERIFY2(testing::windowsLeftOpen().isEmpty(), qPrintable(testing::windowsLeftOpen().join(u' ')));
}

void tst_RestoreWindow::menuItemOpensOneWindow()
{
    Form1Harness h(someFilms());
    QAction *item = h.item(QStringLiteral("palauta"));
    QVERIFY(item);
    QCOMPARE(item->text(), QStringLiteral("Palauta poistettu tai muutettu…"));
    QCOMPARE(item->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_R));
    RestoreWindow *first = openRestore(h);
    QVERIFY(first);
    QVERIFY(first->isVisible());
    QCOMPARE(first->windowTitle(), QStringLiteral("Palauta"));
    QVERIFY(!first->isModal());
    QCOMPARE(first->windowModality(), Qt::NonModal);
    QCOMPARE(first->tabs().count(), 3);
    // The ampersand stands before the letter that opens the tab with Alt. The three letters, o, a
    // and k, differ, so each one picks a single tab.
    QCOMPARE(first->tabs().tabText(0), QStringLiteral("P&oistetut"));
    QCOMPARE(first->tabs().tabText(1), QStringLiteral("&Aiemmat versiot"));
    QCOMPARE(first->tabs().tabText(2), QStringLiteral("Varmuus&kopiot"));
    first->close();
    // Closing only hides the window. Opening it again must bring back the same object and not a
    // second one.
    QCOMPARE(openRestore(h), first);
    // The card stays usable beside it.
    QVERIFY(h.text(1)->isEnabled());
    closeAll(h);
}

void tst_RestoreWindow::everyControlIsNamed()
{
    Form1Harness h(someFilms());
    RestoreWindow *window = openRestore(h);
    for (int tab = 0; tab < window->tabs().count(); ++tab) {
        // The controls of a tab count as visible only while the tab is the current one, so each is
        // brought to the front in turn.
        window->tabs().setCurrentIndex(tab);
        for (QWidget *control : window->tabs().widget(tab)->findChildren<QWidget *>()) {
            // Only what the keyboard can reach needs a name. Hidden parts and widgets that take no
            // focus, such as the inner pieces of a tree or a button row, are passed over.
            if (!control->isVisibleTo(window) || control->focusPolicy() == Qt::NoFocus)
                continue;
            QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(control);
            QVERIFY(accessible);
            // The ampersand of a shortcut is taken out first, so a name made of nothing else
            // counts as empty.
            QVERIFY2(!accessible->text(QAccessible::Name).remove(u'&').isEmpty(),
                     qPrintable(QStringLiteral("%1 on tab %2").arg(control->objectName()).arg(tab)));
        }
    }
    closeAll(h);
}

void tst_RestoreWindow::deletedFilmRestoredWhileTheListIsOpen()
{
    Form1Harness h(someFilms());
    h.item(QStringLiteral("elokuvaluettelo"))->trigger();
    film_list::FilmListWindow *list = h.window().filmList();
    QVERIFY(list);
    QTRY_COMPARE(list->countLine(), QStringLiteral("3 / 3 elokuvaa"));
    // The row is read before the film is deleted, to be compared with the restored one at the end.
    const QString alien = testing::rowOnDisk(h.catalogue(), 2);

    h.click(h.navigatorButton("seuraava"));
    // Deleting asks for confirmation, and the OK has to be waiting before the button is clicked.
    h.desktop.messageAnswers.append(platform::AnswerOk);
    h.click(h.command(2));
    QCOMPARE(h.label(1)->text(), QStringLiteral("2"));
    // The card's count is right at once, but the list may catch up only when events run, so this
    // check is polled.
    QTRY_COMPARE(list->countLine(), QStringLiteral("2 / 2 elokuvaa"));

    RestoreWindow *window = openRestore(h);
    restore_window::DeletedTab &deleted = window->deletedTab();
    QCOMPARE(column(deleted.films(), 1), QStringList{QStringLiteral("Alien")});
    QCOMPARE(column(deleted.films(), 2), QStringList{QStringLiteral("7")});
    QCOMPARE(column(deleted.films(), 3), QStringList{QStringLiteral("Ridley Scott")});
    QCOMPARE(column(deleted.films(), 4), QStringList{QStringLiteral("poistettu")});
    // The word klo stands in quotes so that its letters are not read as parts of the time format.
    QCOMPARE(column(deleted.films(), 0),
             QStringList{QDateTime::currentDateTime().toString(QStringLiteral("dd.MM.yyyy 'klo' HH.mm"))});
    // With nothing selected there is nothing to restore, so the button is off until choose() picks
    // the row.
    QVERIFY(!deleted.restoreButton().isEnabled());
    choose(deleted.films(), 0);
    QVERIFY(deleted.restoreButton().isEnabled());
    deleted.restoreButton().click();

    QCOMPARE(window->statusLine(), QStringLiteral("Elokuva ”Alien” palautettiin kortiston viimeiseksi elokuvaksi."));
    QCOMPARE(deleted.films().topLevelItemCount(), 0);
    // The card's count, and the list, as the card's own writes make them.
    QCOMPARE(h.label(1)->text(), QStringLiteral("3"));
    QTRY_COMPARE(list->countLine(), QStringLiteral("3 / 3 elokuvaa"));
    // The film comes back as number 4, after the three numbers already used, and not under its old
    // number 2. Its stored contents are the same as before the deletion.
    QCOMPARE(testing::rowOnDisk(h.catalogue(), 4), alien);
    h.click(h.navigatorButton("viimeinen"));
    QCOMPARE(h.textOf(1), QStringLiteral("Alien"));
    closeAll(h);
}

// The answers are button positions: 0 removes for good and 1 cancels. The column "left" tells how
// many films stay on the tab.
void tst_RestoreWindow::deletedFilmPurgedAfterAQuestion_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<int>("left");
    QTest::addColumn<QString>("said");
    QTest::newRow("removed for good") << 0 << 0 << QStringLiteral("Kortistosta poistettiin lopullisesti 1 elokuva.");
    QTest::newRow("cancelled") << 1 << 1 << QStringLiteral("Mitään ei poistettu.");
}

void tst_RestoreWindow::deletedFilmPurgedAfterAQuestion()
{
    QFETCH(int, answer);
    QFETCH(int, left);
    QFETCH(QString, said);
    Form1Harness h(someFilms());
    // The card opens on the first film, the one with the borrower, so that is the film deleted
    // here.
    h.desktop.messageAnswers.append(platform::AnswerOk);
    h.click(h.command(2));
    RestoreWindow *window = openRestore(h);
    restore_window::DeletedTab &deleted = window->deletedTab();
    choose(deleted.films(), 0);
    h.desktop.questionAnswers.append(answer);
    deleted.purgeButton().click();
    // Asked once and no more; the harness keeps the title, the text and the default button of
    // every question.
    const auto questions = h.desktop.callsOf(testing::DesktopCall::Question);
    QCOMPARE(questions.size(), 1);
    QCOMPARE(questions.first().title, QStringLiteral("Poista lopullisesti"));
    QVERIFY2(questions.first().text.startsWith(QStringLiteral("Poistetaanko valittu elokuva lopullisesti?")),
             qPrintable(questions.first().text));
    QCOMPARE(questions.first().code, 1); // Peruuta is the default
    QCOMPARE(window->statusLine(), said);
    QCOMPARE(deleted.films().topLevelItemCount(), left);
    // Neither answer changes the card's count, because the film had already left the catalogue
    // when it was deleted.
    QCOMPARE(h.label(1)->text(), QStringLiteral("2"));
    // The bytes of the file are searched, not the tables. A plain delete in SQLite can leave the
    // old text in unused pages, and removing for good has to get rid of that as well. After a
    // cancel the text must still be there.
    if (left == 0)
        QVERIFY(!testing::bytesOf(h.catalogue()).contains("Salainen Lainaaja"));
    else
        QVERIFY(testing::bytesOf(h.catalogue()).contains("Salainen Lainaaja"));
    closeAll(h);
}

void tst_RestoreWindow::filterHidesTheOthers()
{
    Form1Harness h(someFilms());
    // After each deletion the card moves on to a film that is left, so the same button empties the
    // catalogue in the order Alku, Alien, Loppu.
    for (int i = 0; i < 3; ++i) {
        h.desktop.messageAnswers.append(platform::AnswerOk);
        h.click(h.command(2));
    }
    QCOMPARE(h.label(1)->text(), QStringLiteral("0"));
    RestoreWindow *window = openRestore(h);
    restore_window::DeletedTab &deleted = window->deletedTab();
    // Newest first.
    QCOMPARE(column(deleted.films(), 1), (QStringList{QStringLiteral("Loppu"), QStringLiteral("Alien"), QStringLiteral("Alku")}));
    // Typed in small letters and found in the director's name, so the filter ignores case and
    // looks beyond the title.
    QTest::keyClicks(&deleted.filterBox(), QStringLiteral("ridley"));
    QCOMPARE(column(deleted.films(), 1), QStringList{QStringLiteral("Alien")});
    QTest::keyClick(&deleted.filterBox(), Qt::Key_Escape);
    QCOMPARE(deleted.filterBox().text(), QString());
    // Escape empties the box, and the hidden rows are back.
    QCOMPARE(column(deleted.films(), 1).size(), 3);
    // Restored into an empty catalogue: the card's fields are enabled again.
    QVERIFY(!h.text(1)->isEnabled());
    // All three are restored in one go. Alku is last on the tab but was deleted first, and it is
    // the film the card shows afterwards.
    deleted.films().selectAll();
    deleted.restoreButton().click();
    QCOMPARE(window->statusLine(), QStringLiteral("3 elokuvaa palautettiin kortiston viimeisiksi elokuviksi."));
    QCOMPARE(h.label(1)->text(), QStringLiteral("3"));
    QVERIFY(h.text(1)->isEnabled());
    QCOMPARE(h.textOf(1), QStringLiteral("Alku"));
    closeAll(h);
}

void tst_RestoreWindow::writesWaitForANewFilm()
{
    Form1Harness h(someFilms());
    h.desktop.messageAnswers.append(platform::AnswerOk);
    h.click(h.command(2));
    h.click(h.command(1)); // Uusi
    // The new film is only typed in, not stored, which is the state that every write of the
    // restore window has to wait for.
    h.type(1, QStringLiteral("Kesken"));
    RestoreWindow *window = openRestore(h);
    restore_window::DeletedTab &deleted = window->deletedTab();
    choose(deleted.films(), 0);
    deleted.restoreButton().click();
    // The refusal is told on the status line. The button can be clicked all the same, so the check
    // is made at the moment of the write.
    QCOMPARE(window->statusLine(), QStringLiteral("Lisää tai peruuta ensin uusi elokuva kortissa."));
    // A refused restore changes nothing on either side: the film stays among the deleted ones and
    // the half-typed title stays in the card.
    QCOMPARE(deleted.films().topLevelItemCount(), 1);
    QCOMPARE(h.textOf(1), QStringLiteral("Kesken"));
    closeAll(h);
}

void tst_RestoreWindow::importTakenBack()
{
    Form1Harness h(someFilms());
    // As tuo-csv records an import of the last two films.
    QVERIFY(testing::executeSql(h.catalogue(),
                                "INSERT INTO filmikortisto_imports (imported_at, source, first_film, last_film, films) "
                                "VALUES (strftime('%Y-%m-%d %H:%M:%f', 'now'), '/tmp/elokuvat.csv', 2, 3, 2)"));
    // Opened only after the import row is in the catalogue, so that the tab finds it when it reads
    // the imports.
    RestoreWindow *window = openRestore(h);
    restore_window::DeletedTab &deleted = window->deletedTab();
    QCOMPARE(column(deleted.imports(), 1), QStringList{QStringLiteral("/tmp/elokuvat.csv")});
    QCOMPARE(column(deleted.imports(), 2), QStringList{QStringLiteral("2")});
    QVERIFY(!deleted.undoImportButton().isEnabled());
    choose(deleted.imports(), 0);
    QVERIFY(deleted.undoImportButton().isEnabled());
    // Taking an import back asks first; 0 is the button that goes on.
    h.desktop.questionAnswers.append(0);
    deleted.undoImportButton().click();
    QCOMPARE(window->statusLine(), QStringLiteral("Tuonnin elokuvista siirrettiin poistettuihin 2 elokuvaa."));
    // The import covered films 2 and 3, so of the three only the first is left.
    QCOMPARE(h.label(1)->text(), QStringLiteral("1"));
    // The films are not gone but lie among the deleted ones, from where they can be restored one
    // by one.
    QCOMPARE(column(deleted.films(), 1), (QStringList{QStringLiteral("Loppu"), QStringLiteral("Alien")}));
    // The import stays listed with its last column filled in, and its button stays off, so it
    // cannot be taken back a second time.
    QVERIFY(!column(deleted.imports(), 3).first().isEmpty());
    QVERIFY(!deleted.undoImportButton().isEnabled());
    closeAll(h);
}

void tst_RestoreWindow::firstVersionRestored()
{
    Form1Harness h(someFilms());
    // The stored row before any edit, which the restore has to reproduce exactly.
    const QString first = testing::rowOnDisk(h.catalogue(), 1);
    // Three stored edits make three versions: the title, the borrower in box 13, and the title
    // again. Each version keeps the film as it was just before that edit.
    h.editAndStore(1, QStringLiteral("Alku 2"));
    h.editAndStore(13, QStringLiteral("Liisa"));
    h.editAndStore(1, QStringLiteral("Alku 3"));
    RestoreWindow *window = openRestore(h);
    window->tabs().setCurrentIndex(1);
    restore_window::VersionsTab &versions = window->versionsTab();
    QCOMPARE(versions.filmLine().text(), QStringLiteral("Elokuvan ”Alku 3” aiemmat versiot, uusin ensin: 3."));
    // Each row names the fields its edit changed. With the newest first, row 2 is the oldest
    // version, the film as it was before the first edit.
    QCOMPARE(column(versions.versions(), 1),
             (QStringList{QStringLiteral("Elokuva"), QStringLiteral("Lainattu: kenelle"), QStringLiteral("Elokuva")}));

    // The oldest beside the film as stored: the changed fields marked.
    choose(versions.versions(), 2);
    QTreeWidget &comparison = versions.comparison();
    QCOMPARE(comparison.topLevelItem(0)->text(0), QStringLiteral("Elokuva"));
    // Column 1 shows the chosen version and column 2 the film as stored now.
    QCOMPARE(comparison.topLevelItem(0)->text(1), QStringLiteral("Alku"));
    QCOMPARE(comparison.topLevelItem(0)->text(2), QStringLiteral("Alku 3"));
    QVERIFY(comparison.topLevelItem(0)->font(1).bold());
    // Bold type says nothing to a screen reader, so the change is also put into words in the
    // accessible text.
    QCOMPARE(comparison.topLevelItem(0)->data(0, Qt::AccessibleTextRole).toString(), QStringLiteral("Elokuva, muuttunut"));
    QCOMPARE(comparison.topLevelItem(14)->text(1), QStringLiteral("Salainen Lainaaja"));
    QCOMPARE(comparison.topLevelItem(14)->text(2), QStringLiteral("Liisa"));
    QVERIFY(comparison.topLevelItem(14)->font(1).bold());
    // An unchanged field has to be checked too, or marking every row in bold would pass.
    QVERIFY(!comparison.topLevelItem(10)->font(1).bold()); // Kasetin numero, the same
    QCOMPARE(comparison.topLevelItem(10)->text(1), QStringLiteral("1"));

    versions.restoreButton().click();
    QVERIFY2(window->statusLine().startsWith(QStringLiteral("Elokuvan ”Alku” tiedoiksi palautettiin")),
             qPrintable(window->statusLine()));
    // Field by field the first version, in the file and in the card.
    QCOMPARE(testing::rowOnDisk(h.catalogue(), 1), first);
    QCOMPARE(h.textOf(1), QStringLiteral("Alku"));
    QCOMPARE(h.textOf(13), QStringLiteral("Salainen Lainaaja"));
    // The restore is a version of its own, and can be undone the same way.
    QCOMPARE(versions.versions().topLevelItemCount(), 4);
    // The restore took the title from Alku 3 back to Alku and the borrower back from Liisa, so its
    // version names both fields.
    QCOMPARE(column(versions.versions(), 1).first(), QStringLiteral("Elokuva, Lainattu: kenelle"));
    closeAll(h);
}

void tst_RestoreWindow::versionsFollowTheCard()
{
    Form1Harness h(someFilms());
    h.editAndStore(12, QStringLiteral("Joku"));
    RestoreWindow *window = openRestore(h);
    window->tabs().setCurrentIndex(1);
    restore_window::VersionsTab &versions = window->versionsTab();
    // The film's number, written as qint64 because QCOMPARE wants the same type on both sides.
    // Zero stands for a card with no stored film.
    QCOMPARE(versions.filmShown(), qint64(1));
    QCOMPARE(versions.versions().topLevelItemCount(), 1);
    // The card is moved while the versions tab stays open, so the tab has to follow without being
    // opened again.
    h.click(h.navigatorButton("seuraava"));
    QCOMPARE(versions.filmShown(), qint64(2));
    QCOMPARE(versions.filmLine().text(), QStringLiteral("Elokuvalla ”Alien” ei ole aiempia versioita."));
    QVERIFY(!versions.restoreButton().isEnabled());
    // A new film has no versions.
    h.click(h.command(1));
    QCOMPARE(versions.filmShown(), qint64(0));
    QCOMPARE(versions.filmLine().text(), QStringLiteral("Kortissa ei ole tallennettua elokuvaa."));
    // Gives up the new film. The card returns to film 1, not to film 2 where the new one was
    // begun, and the tab shows the one version of that film again.
    h.click(h.command(6));
    QCOMPARE(versions.filmShown(), qint64(1));
    QCOMPARE(versions.versions().topLevelItemCount(), 1);
    closeAll(h);
}

void tst_RestoreWindow::backupMadeCopiedAndRestored()
{
    Form1Harness h(someFilms());
    RestoreWindow *window = openRestore(h);
    window->tabs().setCurrentIndex(2);
    restore_window::BackupsTab &backups = window->backupsTab();
    // No backup has been made yet, since init() emptied the data folder before this test.
    QVERIFY2(backups.lastLine().text().startsWith(QStringLiteral("Kortistosta ei ole vielä automaattisia varmuuskopioita")),
             qPrintable(backups.lastLine().text()));
    // A daily backup failed at an earlier start; one made now ends the note of it.
    const backups::BackupFailureNotes notes = backups::BackupFailureNotes::programs();
    // The note belongs to this catalogue's path and is dated two days back, as if left by an
    // earlier run.
    notes.noteFailure(h.catalogue(), QStringLiteral("Levy on täynnä."), QDateTime::currentDateTime().addDays(-2));
    // Shows that the note was really stored; otherwise its absence after the backup would prove
    // nothing.
    QVERIFY(notes.failure(h.catalogue()));
    backups.backupNowButton().click();
    QVERIFY2(window->statusLine().startsWith(QStringLiteral("Kortistosta tehtiin varmuuskopio ")), qPrintable(window->statusLine()));
    QVERIFY(!notes.failure(h.catalogue()));
    QCOMPARE(backups.backups().topLevelItemCount(), 1);
    QCOMPARE(backups.backups().topLevelItem(0)->text(0), QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")));
    // The row gives the day, in column 2 the number of films in the backup, and in column 3 its
    // path, which the copying below starts from.
    QCOMPARE(backups.backups().topLevelItem(0)->text(2), QStringLiteral("3"));
    const QString backup = backups.backups().topLevelItem(0)->text(3);
    QVERIFY(QFileInfo::exists(backup));

    // Copied to a folder the user picks.
    QTemporaryDir stick;
    choose(backups.backups(), 0);
    h.desktop.folderAnswers.append(stick.path());
    backups.copyButton().click();
    // The copy keeps the file name of the backup and only the folder changes.
    const QString copied = QDir(stick.path()).filePath(QFileInfo(backup).fileName());
    QCOMPARE(window->statusLine(), QStringLiteral("Varmuuskopio kopioitiin tiedostoksi %1.").arg(copied));
    // The copy is compared byte for byte, which also shows that copying left the backup itself
    // readable.
    QCOMPARE(testing::bytesOf(copied), testing::bytesOf(backup));

    // Changed since, then the backup restored in the catalogue's place.
    h.item(QStringLiteral("elokuvaluettelo"))->trigger();
    QVERIFY(h.window().filmList());
    // Two changes for the backup to undo: a new title, and then the deletion of that same film.
    // After the restore the count has to go from 2 back to 3 and the title back to Alku.
    h.editAndStore(1, QStringLiteral("Muutettu"));
    h.desktop.messageAnswers.append(platform::AnswerOk);
    h.click(h.command(2));
    QCOMPARE(h.label(1)->text(), QStringLiteral("2"));
    choose(backups.backups(), 0);
    h.desktop.questionAnswers.append(0);
    backups.restoreButton().click();
    // Only the middle of the sentence is compared, as the rest varies with the backup and with the
    // path of the file kept aside.
    QVERIFY2(window->statusLine().contains(QStringLiteral("varmuuskopio palautettiin kortistoksi. Aiempi kortisto säilytettiin nimellä")),
             qPrintable(window->statusLine()));
    QCOMPARE(h.label(1)->text(), QStringLiteral("3"));
    QCOMPARE(h.textOf(1), QStringLiteral("Alku"));
    // The list was let go with the old file; opened again, it shows the restored one.
    QVERIFY(!h.window().filmList());
    // The catalogue as it was before the restore is kept beside the new one, under its own name
    // with this ending.
    const QString kept = h.catalogue() + QStringLiteral(".ennen-palautusta");
    QVERIFY(QFileInfo::exists(kept));
    // The card goes on writing into the restored file.
    h.editAndStore(1, QStringLiteral("Alku uudelleen"));
    // Shows which file the card writes to. A connection still open to the replaced file would put
    // the new title into the one kept aside, so both files are searched.
    QVERIFY(testing::bytesOf(h.catalogue()).contains("Alku uudelleen"));
    QVERIFY(!testing::bytesOf(kept).contains("Alku uudelleen"));
    closeAll(h);
}

void tst_RestoreWindow::backupNotRestoredWhileAnotherProgramHoldsTheCatalogue()
{
    Form1Harness h(someFilms());
    RestoreWindow *window = openRestore(h);
    window->tabs().setCurrentIndex(2);
    restore_window::BackupsTab &backups = window->backupsTab();
    backups.backupNowButton().click();
    h.item(QStringLiteral("elokuvaluettelo"))->trigger();
    QVERIFY(h.window().filmList());

    QProcess holder;
    // The catalogue becomes the standard input of a process that only sleeps, so the file is held
    // open by another program without being read or changed.
    holder.setStandardInputFile(h.catalogue());
    holder.start(QStringLiteral("sleep"), {QStringLiteral("60")});
    // Until the process runs, nobody else holds the file and the restore would go through.
    QVERIFY(holder.waitForStarted());
    // Taken just before the attempt, to show that a refused restore does not alter a single byte.
    const QByteArray before = testing::bytesOf(h.catalogue());
    choose(backups.backups(), 0);
    // The question comes before the refusal, so it needs its answer here too.
    h.desktop.questionAnswers.append(0);
    backups.restoreButton().click();
    // The message names the process that holds the file, so the user can tell which program to
    // close.
    QCOMPARE(window->statusLine(),
             QStringLiteral("Varmuuskopiota ei palautettu. Kortisto on avoinna toisessa ohjelmassa (prosessi %1). Sulje "
                            "Filmikortisto ja yritä uudelleen.")
                 .arg(holder.processId()));
    QCOMPARE(h.desktop.callsOf(testing::DesktopCall::Beep).size(), 2); // the question's and the refusal's
    QCOMPARE(testing::bytesOf(h.catalogue()), before);
    // No file was set aside either, so the refusal came before the catalogue was moved.
    QVERIFY(!QFileInfo::exists(h.catalogue() + QStringLiteral(".ennen-palautusta")));
    // Nothing was let go.
    QVERIFY(h.window().filmList());
    // The count is as before and the film list is still open, so the card keeps working on the
    // same catalogue.
    QCOMPARE(h.label(1)->text(), QStringLiteral("3"));
    holder.kill();
    // The process is waited for after the kill, so it has let go of the file before the harness
    // clears up.
    holder.waitForFinished();
    closeAll(h);
}

void tst_RestoreWindow::remembersItsTabAndPlace()
{
    Form1Harness h(someFilms());
    RestoreWindow *window = openRestore(h);
    window->tabs().setCurrentIndex(2);
    window->setGeometry(QRect(120, 90, 700, 480));
    // The geometry is read back from the window, so the comparison uses what was really set.
    const QRect place = window->geometry();
    window->close();
    // A new main window starts over the same settings. The old pointer is of no use after this, so
    // the window is fetched again through the menu.
    h.restart();
    window = openRestore(h);
    QCOMPARE(window->tabs().currentIndex(), 2);
    // Only the size is compared, as a window manager may move a window when it opens.
    QCOMPARE(window->size(), place.size());
    closeAll(h);
}

QTEST_MAIN(tst_RestoreWindow)
#include "tst_restore_window.moc"
