// The film list window over a real main window: where it opens, what it
// shows, sorting by the headings, the filter as typed, going to a film (with
// edits pending, with a new film pending), following Add and Delete, and what
// it remembers between runs.

#include "form1_harness.h"

#include "written_catalogues.h"

#include "film_list_model.h"
#include "catalogue_store.h"
#include "film_list_window.h"

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>
#include <QWindow>
#include <QCheckBox>
#include <QDialog>
#include <QListWidget>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QSettings>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

using catalogue::Field;
using film_list::FilmListWindow;
using testing::Form1Harness;

namespace {

// Most cases run on these three films, in this record order. By title they sort as Aamu,
// Tuntematon sotilas, Ääni ja vimma; by number as 9, 10, 100, where sorting the digits as text
// would give 10, 100, 9. Each order differs from the record order, so a sort that did nothing is
// noticed. Expected rows, counts and record positions below depend on these values.
QList<catalogue::FilmRecord> someFilms()
{
    return {
        testing::film(QStringLiteral("Tuntematon sotilas"),
                      {{Field::Ohjaaja, QStringLiteral("Edvin Laine")},
                       {Field::Nayttelijat1, QStringLiteral("Kosti Klemelä")},
                       {Field::Nayttelijat2, QStringLiteral("Heikki Savolainen")},
                       {Field::Kategoria, QStringLiteral("Sota")},
                       {Field::ValmVuosi, QStringLiteral("1955")},
                       {Field::Numero, QStringLiteral("10")}}),
        testing::film(QStringLiteral("Ääni ja vimma"),
                      {{Field::Alkuperainen, QStringLiteral("The Sound and the Fury")},
                       {Field::Numero, QStringLiteral("9")},
                       {Field::Lainassa, QStringLiteral("Matti")},
                       {Field::Paivamaara, QStringLiteral("1.2.2024")}}),
        testing::film(QStringLiteral("Aamu"), {{Field::Numero, QStringLiteral("100")}}),
    };
}

// Opens the list through its menu item, as a user would, and returns it, or null if the window
// made none. Callers check the pointer with QVERIFY before using it.
FilmListWindow *openList(Form1Harness &h)
{
    h.item(QStringLiteral("elokuvaluettelo"))->trigger();
    FilmListWindow *list = h.window().filmList();
    if (list) {
        // As the window manager would on show: the list is the active window.
        QApplication::setActiveWindow(list);
        // Callers compare rows and counts as soon as this returns, so the search is brought to its
        // end first.
        list->model().finishSearch();
    }
    return list;
}

// The texts of one column, top to bottom.
QStringList column(FilmListWindow &list, int number)
{
    // Reads the model and not the view, so the number is the model's own column: Kesto stays 8
    // even after the user has moved it to second place or hidden it.
    QStringList texts;
    for (int row = 0; row < list.model().rowCount(); ++row)
        texts << list.model().index(row, number).data().toString();
    return texts;
}

// Clicks the middle of a heading, away from the edges where a press would start resizing the
// column. For a section that begins at x = 100 and is 80 wide, the click lands at x = 140. The
// section must be shown, because a hidden one has no area to hit.
void clickHeading(FilmListWindow &list, int number)
{
    QHeaderView *header = list.view().horizontalHeader();
    const QPoint centre(header->sectionViewportPosition(number) + header->sectionSize(number) / 2,
                        header->height() / 2);
    // A header takes its mouse events through its viewport, so the click is sent there and not to
    // the header itself.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, centre);
    list.model().finishSearch();
}

// Chooses the row showing title and presses Enter on it.
bool enterOn(FilmListWindow &list, const QString &title)
{
    // Takes the first row whose title matches exactly; with two films of one title the upper one
    // is chosen. The result is false when the filter or a missing film leaves no such row. True
    // says that Enter was pressed, not that the card moved.
    for (int row = 0; row < list.model().rowCount(); ++row) {
        if (list.model().index(row, 0).data().toString() == title) {
            list.view().setFocus();
            // The row has to be current before the key is sent, since Enter acts on the current
            // row. This also selects it, which followsAddAndDelete reads back later.
            list.view().setCurrentIndex(list.model().index(row, 0));
            QTest::keyClick(&list.view(), Qt::Key_Return);
            return true;
        }
    }
    return false;
}

// Ends a case by closing the list if it was ever opened; does nothing otherwise.
void closeList(Form1Harness &h)
{
    if (FilmListWindow *list = h.window().filmList())
        list->close();
}

} // namespace

// Each test case builds its own harness over its own films, so the cases share nothing but the
// settings directory. Cases about memory build two harnesses one after the other: the first leaves
// its settings, the second must find them. sortKeys runs once for each row that sortKeys_data
// adds.
class tst_FilmListWindow : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void menuItem();
    void opensOnceAndRaises();
    void showsEveryFilm();
    void headingsSort();
    void filterAsTyped();
    void goesToFilmStoringEdits();
    void newFilmPendingStaysPut();
    void followsAddAndDelete();
    void hiddenListCatchesUpWhenShown();
    void followsOtherProgramsWrites();
    void remembersBetweenRuns();
    void belongsToTheCardWithinTheScreen();
    void keyboardOnly();
    void sortKeys_data();
    void sortKeys();
    void countHeardWhenFinal();
    void sortRulesRemembered();
    void columnsChosenAndRemembered();
    void filterLooksInTheColumnsShown();

private:
    // Holds the settings written during the run and is deleted with the test object, so it
    // outlives all the cases.
    QTemporaryDir settingsDir_;
};

void tst_FilmListWindow::initTestCase()
{
    // Must come before any QSettings object is made, because setPath does not change objects that
    // already exist. It keeps the tests from reading or clearing the user's own settings.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsDir_.path());
}

// Each case starts with nothing remembered.
void tst_FilmListWindow::init()
{
    // Runs before each case and each data row, but not between two harnesses inside one case; the
    // cases about memory depend on that.
    QSettings(QStringLiteral("Filmikortisto"), QStringLiteral("Filmikortisto")).clear();
}

void tst_FilmListWindow::cleanup()
{
    // Runs after the case has returned and its local harness is gone, so a window still open here
    // was left behind. Comparing with an empty list prints what was left when it fails.
    QCOMPARE(testing::windowsLeftOpen(), QStringList());
}

// Checks the menu by object names and not by texts, so the place of the item among its neighbours
// is fixed separately from its wording.
void tst_FilmListWindow::menuItem()
{
    Form1Harness h(someFilms());
    auto *tiedosto = h.window().findChild<QMenu *>(QStringLiteral("tiedosto"));
    QVERIFY(tiedosto);
    QStringList names;
    for (QAction *item : tiedosto->actions())
        names << item->objectName();
    QCOMPARE(names, (QStringList{QStringLiteral("kirjoittimenasetukset"), QStringLiteral("elokuvaluettelo"),
                                 QStringLiteral("kasetit"), QStringLiteral("lainat"), QStringLiteral("tilastot"), QStringLiteral("palauta"),
                                 QStringLiteral("null1"), QStringLiteral("lopeta")}));
    QAction *item = h.item(QStringLiteral("elokuvaluettelo"));
    QCOMPARE(item->text(), QStringLiteral("Elokuvaluettelo…"));
    QCOMPARE(item->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_F));
    // No other item or key of the window answers to Ctrl+F.
    for (QAction *other : h.window().findChildren<QAction *>()) {
        // Qt treats a shortcut shared by two enabled actions as ambiguous and triggers neither, so
        // a second Ctrl+F would silence this one. The failure message names the action at fault.
        if (other != item)
            QVERIFY2(other->shortcut() != QKeySequence(Qt::CTRL | Qt::Key_F), qPrintable(other->objectName()));
    }
}

// Opens the list once by its key and once by the menu, and expects the same window both times.
void tst_FilmListWindow::opensOnceAndRaises()
{
    Form1Harness h(someFilms());
    QVERIFY(!h.window().filmList()); // never opened at start
    QTest::keyClick(&h.window(), Qt::Key_F, Qt::ControlModifier);
    FilmListWindow *list = h.window().filmList();
    QVERIFY(list);
    QVERIFY(list->isVisible());
    QCOMPARE(list->windowTitle(), QStringLiteral("Elokuvaluettelo"));
    QVERIFY(list->isWindow());
    // Closing has to hide the window and not delete it: the pointer is used again on the next
    // lines and must be the one that filmList() still returns.
    list->close();
    QVERIFY(!list->isVisible());
    h.item(QStringLiteral("elokuvaluettelo"))->trigger();
    QCOMPARE(h.window().filmList(), list);
    QVERIFY(list->isVisible());
    QVERIFY(h.window().isVisible()); // beside the card window, not in its place
    closeList(h);
}

// Fixes the set, order and numbering of the columns. Other cases address columns by these numbers,
// such as 2 for Ohjaaja, 6 for Kasetin numero and 8 for Kesto.
void tst_FilmListWindow::showsEveryFilm()
{
    Form1Harness h(someFilms());
    FilmListWindow *list = openList(h);
    QVERIFY(list);
    // Every field and the half-speed mark; eight of them shown at first.
    QStringList headings, shown;
    // Walks all the model's columns and asks the header which of them are hidden, so headings
    // holds all fourteen and shown the visible ones.
    for (int section = 0; section < list->model().columnCount(); ++section) {
        headings << list->model().headerData(section, Qt::Horizontal).toString();
        if (!list->view().horizontalHeader()->isSectionHidden(section))
            shown << headings.last();
    }
    QCOMPARE(headings, (QStringList{QStringLiteral("Elokuva"), QStringLiteral("Alkuperäinen nimi"),
                                    QStringLiteral("Ohjaaja"), QStringLiteral("Näyttelijät"),
                                    QStringLiteral("Kategoria"), QStringLiteral("Valmistumisvuosi"),
                                    QStringLiteral("Kasetin numero"), QStringLiteral("Lainattu"),
                                    QStringLiteral("Kesto"), QStringLiteral("Kuvan laatu"), QStringLiteral("Laskuri"),
                                    QStringLiteral("Valmistusmaa"), QStringLiteral("Muuta tietoa"),
                                    QStringLiteral("Puolinopeus")}));
    // The columns shown at first are the first eight in model order, Elokuva to Lainattu.
    QCOMPARE(shown, headings.mid(0, 8));
    // With no heading clicked the rows stand in record order, which is also why later cases can
    // find a film by its row number.
    QCOMPARE(column(*list, 0), (QStringList{QStringLiteral("Tuntematon sotilas"), QStringLiteral("Ääni ja vimma"),
                                            QStringLiteral("Aamu")}));
    // The separate actor fields are joined into one cell with a comma and a space.
    QCOMPARE(list->model().index(0, 3).data().toString(), QStringLiteral("Kosti Klemelä, Heikki Savolainen"));
    // The borrower and the date of the loan share one cell, with a space between them.
    QCOMPARE(list->model().index(1, 7).data().toString(), QStringLiteral("Matti 1.2.2024"));
    QCOMPARE(list->countLine(), QStringLiteral("3 / 3 elokuvaa"));
    closeList(h);
}

void tst_FilmListWindow::headingsSort()
{
    Form1Harness h(someFilms());
    FilmListWindow *list = openList(h);
    QVERIFY(list);
    // The first click on a heading sorts ascending. As text the order would be 10, 100, 9, so this
    // result shows that the numbers are compared by value.
    clickHeading(*list, 6); // Kasetin numero: by value
    QCOMPARE(column(*list, 6), (QStringList{QStringLiteral("9"), QStringLiteral("10"), QStringLiteral("100")}));
    // A second click on the same heading reverses the order.
    clickHeading(*list, 6);
    QCOMPARE(column(*list, 6), (QStringList{QStringLiteral("100"), QStringLiteral("10"), QStringLiteral("9")}));
    // A newly clicked heading starts ascending again, although the last one was descending. An
    // order that took Ä for a form of A would put Ääni ja vimma before Tuntematon sotilas; the
    // Finnish one puts it last.
    clickHeading(*list, 0); // Elokuva: Ä after the rest
    QCOMPARE(column(*list, 0), (QStringList{QStringLiteral("Aamu"), QStringLiteral("Tuntematon sotilas"),
                                            QStringLiteral("Ääni ja vimma")}));
    closeList(h);
}

void tst_FilmListWindow::filterAsTyped()
{
    Form1Harness h(someFilms());
    FilmListWindow *list = openList(h);
    QVERIFY(list);
    // Typed in capitals to show that case does not matter, for letters outside ASCII too.
    QTest::keyClicks(&list->filterBox(), QStringLiteral("ÄÄN"));
    list->model().finishSearch();
    QCOMPARE(column(*list, 0), QStringList{QStringLiteral("Ääni ja vimma")});
    QCOMPARE(list->countLine(), QStringLiteral("1 / 3 elokuvaa"));
    // The box now holds "ÄÄNi matti". The first word is in the title and the second in the loan
    // column, with other text between them, so the row is found only if each word is looked for on
    // its own.
    QTest::keyClicks(&list->filterBox(), QStringLiteral("i matti"));
    list->model().finishSearch();
    QCOMPARE(column(*list, 0), QStringList{QStringLiteral("Ääni ja vimma")});
    // Escape in the box empties it, and the full list comes back.
    QTest::keyClick(&list->filterBox(), Qt::Key_Escape);
    QCOMPARE(list->filterBox().text(), QString());
    list->model().finishSearch();
    QCOMPARE(list->countLine(), QStringLiteral("3 / 3 elokuvaa"));
    closeList(h);
}

// Enter on a row while the card holds an edit: the edit is stored first, the
// card shows the chosen film, and the list shows the stored edit.
void tst_FilmListWindow::goesToFilmStoringEdits()
{
    Form1Harness h(someFilms());
    // Box 1 is the title. The edit is left unsaved while the list is opened, so it is the move to
    // another film that has to store it.
    h.clearBox(1);
    h.type(1, QStringLiteral("Tuntematon sotilas 2"));
    FilmListWindow *list = openList(h);
    QVERIFY(list);
    QVERIFY(enterOn(*list, QStringLiteral("Aamu")));
    QCOMPARE(h.textOf(1), QStringLiteral("Aamu"));
    QCOMPARE(h.textOf(3), QStringLiteral("100"));
    // Aamu is the third record, so the card's position must read 3.
    QCOMPARE(h.label(1)->text(), QStringLiteral("3"));
    // Reads the titles from the catalogue file, which proves that the edit was written and not
    // just shown.
    QCOMPARE(testing::readTitles(h.catalogue()),
             (QStringList{QStringLiteral("Tuntematon sotilas 2"), QStringLiteral("Ääni ja vimma"),
                          QStringLiteral("Aamu")}));
    list->model().finishSearch();
    // The list is unsorted, so the edited film keeps the first row and shows its new title there.
    QCOMPARE(column(*list, 0).first(), QStringLiteral("Tuntematon sotilas 2"));
    // The edit is stored without asking: no message box may have been shown.
    QCOMPARE(h.desktop.callsOf(testing::DesktopCall::Message), {});
    closeList(h);
}

// While a new film is being entered, choosing a row must not move the card, because that would
// lose the unfinished film.
void tst_FilmListWindow::newFilmPendingStaysPut()
{
    Form1Harness h(someFilms());
    FilmListWindow *list = openList(h);
    QVERIFY(list);
    h.click(h.command(1)); // Uusi
    h.type(1, QStringLiteral("Keskeneräinen"));
    // True here means that the row was found and Enter pressed; the checks below show that the
    // card refused to move.
    QVERIFY(enterOn(*list, QStringLiteral("Aamu")));
    QCOMPARE(list->statusLine(), QStringLiteral("Lisää tai peruuta ensin uusi elokuva."));
    QCOMPARE(h.textOf(1), QStringLiteral("Keskeneräinen"));
    QVERIFY(h.command(4)->isEnabled()); // Lisää: the new film is still pending
    // The file still has its three films, so the unfinished one was neither stored nor dropped
    // into it.
    QCOMPARE(testing::readTitles(h.catalogue()).size(), 3);
    closeList(h);
}

// Adds and then deletes a film while the list is sorted, filtered and has a chosen row, and
// expects all three to survive both changes.
void tst_FilmListWindow::followsAddAndDelete()
{
    Form1Harness h(someFilms());
    FilmListWindow *list = openList(h);
    QVERIFY(list);
    clickHeading(*list, 0); // sorted by title, and a filter that the new film passes
    // The letter a occurs in all three titles and in Babette, so the filter stays in use without
    // hiding a row.
    QTest::keyClicks(&list->filterBox(), QStringLiteral("a"));
    list->model().finishSearch();
    // Leaves this film selected in the list as well as shown on the card; the selection is checked
    // after Add and after Delete.
    QVERIFY(enterOn(*list, QStringLiteral("Tuntematon sotilas")));
    QCOMPARE(h.textOf(1), QStringLiteral("Tuntematon sotilas"));

    h.click(h.command(1)); // Uusi
    h.type(1, QStringLiteral("Babette"));
    h.click(h.command(4)); // Lisää
    list->model().finishSearch();
    // The new film stands at its sorted place, second, and not at the end where a plain append
    // would put it.
    QCOMPARE(column(*list, 0), (QStringList{QStringLiteral("Aamu"), QStringLiteral("Babette"),
                                            QStringLiteral("Tuntematon sotilas"), QStringLiteral("Ääni ja vimma")}));
    QCOMPARE(list->countLine(), QStringLiteral("4 / 4 elokuvaa"));
    QCOMPARE(list->filterBox().text(), QStringLiteral("a"));

    // The card is on Babette; deleting it keeps the list's chosen film.
    const QModelIndexList chosen = list->view().selectionModel()->selectedRows();
    QCOMPARE(chosen.size(), 1);
    // Babette came in above the chosen film and pushed it from row 1 to row 2. The selection has
    // to follow the film and not the row number.
    QCOMPARE(chosen.first().data().toString(), QStringLiteral("Tuntematon sotilas"));
    // The answer must be waiting before the click, since the question is put while the click is
    // being handled.
    h.desktop.messageAnswers.append(platform::AnswerOk);
    h.click(h.command(2)); // Poista
    list->model().finishSearch();
    QCOMPARE(column(*list, 0), (QStringList{QStringLiteral("Aamu"), QStringLiteral("Tuntematon sotilas"),
                                            QStringLiteral("Ääni ja vimma")}));
    QCOMPARE(list->countLine(), QStringLiteral("3 / 3 elokuvaa"));
    const QModelIndexList still = list->view().selectionModel()->selectedRows();
    QCOMPARE(still.size(), 1);
    // The chosen film is back on row 1 now that the row above it is gone, and it is still the one
    // selected.
    QCOMPARE(still.first().data().toString(), QStringLiteral("Tuntematon sotilas"));
    closeList(h);
}

// Writes of the card window while the list is hidden are read when it is
// shown again, not at each write.
void tst_FilmListWindow::hiddenListCatchesUpWhenShown()
{
    Form1Harness h(someFilms());
    FilmListWindow *list = openList(h);
    QVERIFY(list);
    clickHeading(*list, 0);
    list->model().finishSearch();
    // The sort is set before hiding, so the rows read on return must also come back in title
    // order.
    list->hide();

    h.click(h.command(1)); // Uusi
    h.type(1, QStringLiteral("Babette"));
    h.click(h.command(4)); // Lisää
    // The file already holds four films here; the old count shows that the hidden list did no
    // reading.
    QCOMPARE(list->countLine(), QStringLiteral("3 / 3 elokuvaa")); // not read while hidden

    list->show();
    list->model().finishSearch();
    QCOMPARE(column(*list, 0), (QStringList{QStringLiteral("Aamu"), QStringLiteral("Babette"),
                                            QStringLiteral("Tuntematon sotilas"), QStringLiteral("Ääni ja vimma")}));
    QCOMPARE(list->countLine(), QStringLiteral("4 / 4 elokuvaa"));
    closeList(h);
}

// Another program (the tool, a second copy of the program) wrote to the
// file: coming back to the list window shows the catalogue as it now is.
void tst_FilmListWindow::followsOtherProgramsWrites()
{
    Form1Harness h(someFilms());
    FilmListWindow *list = openList(h);
    QVERIFY(list);
    // The activation is sent by hand, so the case does not depend on a window manager moving the
    // focus.
    QEvent activate(QEvent::WindowActivate);
    // The list is activated once before the other write, so that the later activation is a return
    // to it and must find the change by itself.
    QApplication::sendEvent(list, &activate);
    {
        // A second store opened on the same file stands for the other program. The inner block
        // closes it before the list looks at the file.
        auto other = catalogue::CatalogueStore::open(h.catalogue());
        QVERIFY(other);
        QVERIFY(other.value()->addNew());
        other.value()->setShownText(Field::Elokuva, QStringLiteral("Toisesta ohjelmasta"));
        QVERIFY(other.value()->update());
    }
    // The list has not been activated since the write, so it still shows the old count.
    QCOMPARE(list->countLine(), QStringLiteral("3 / 3 elokuvaa"));
    QApplication::sendEvent(list, &activate);
    list->model().finishSearch();
    QCOMPARE(list->countLine(), QStringLiteral("4 / 4 elokuvaa"));
    // Nothing is sorted, so the added record is the last row.
    QCOMPARE(column(*list, 0).last(), QStringLiteral("Toisesta ohjelmasta"));
    closeList(h);
}

void tst_FilmListWindow::remembersBetweenRuns()
{
    // Kept outside the block so that the size from the first run can be compared with that of the
    // second.
    QRect place;
    {
        Form1Harness h(someFilms());
        FilmListWindow *list = openList(h);
        QVERIFY(list);
        // The size, the column width and the descending sort are all set to values that a fresh
        // list would not have by chance.
        list->setGeometry(120, 90, 700, 420);
        list->view().horizontalHeader()->resizeSection(2, 77);
        clickHeading(*list, 6);
        // Two clicks on the same heading give the descending order that the second run must
        // restore.
        clickHeading(*list, 6); // descending
        place = list->geometry();
        // The program ends with the list open.
    }
    // The first harness was destroyed with its list still open, so the state has to be saved at
    // that point too and not just on closing.
    Form1Harness h(someFilms());
    FilmListWindow *list = openList(h);
    QVERIFY(list);
    // The size is compared but not the position.
    QCOMPARE(list->size(), place.size());
    QCOMPARE(list->view().horizontalHeader()->sectionSize(2), 77);
    QCOMPARE(list->view().horizontalHeader()->sortIndicatorSection(), 6);
    QCOMPARE(list->view().horizontalHeader()->sortIndicatorOrder(), Qt::DescendingOrder);
    // The indicator alone could be restored without sorting, so the rows are checked as well: 100,
    // 10, 9.
    QCOMPARE(column(*list, 6), (QStringList{QStringLiteral("100"), QStringLiteral("10"), QStringLiteral("9")}));
    // The filter is not remembered.
    QCOMPARE(list->filterBox().text(), QString());
    closeList(h);
}

// A dialog of the card window to the window manager (so that it stays above
// the card), opened within the screen; a size remembered from a larger screen
// is fitted to this one.
void tst_FilmListWindow::belongsToTheCardWithinTheScreen()
{
    {
        Form1Harness h(someFilms());
        FilmListWindow *list = openList(h);
        QVERIFY(list);
        QCOMPARE(list->windowType(), Qt::Dialog);
        QVERIFY(list->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
        // The native window must exist before its transient parent is read on the next line.
        QVERIFY(list->windowHandle());
        // The transient parent is what makes a window manager keep the list above the card.
        QCOMPARE(list->windowHandle()->transientParent(), h.window().windowHandle());
        QVERIFY(!list->isModal());
        // The available area leaves out space taken by panels and the like, and frameGeometry
        // counts the title bar and borders, so the whole frame must fit.
        const QRect room = list->screen()->availableGeometry();
        QVERIFY2(room.contains(list->frameGeometry()), qPrintable(QStringLiteral("%1,%2 %3x%4").arg(list->x()).arg(list->y()).arg(list->width()).arg(list->height())));
        // Makes the list larger than the screen on all sides. With room for 800 by 800 at 0,0 it
        // would start at -200,-100 and measure 1900 by 1600.
        list->setGeometry(room.adjusted(-200, -100, 900, 700));
        // Closed on a larger screen than this one.
    }
    Form1Harness h(someFilms());
    FilmListWindow *list = openList(h);
    QVERIFY(list);
    // The remembered geometry cannot fit, so the list must have been shrunk and moved when it was
    // opened again.
    QVERIFY(list->screen()->availableGeometry().contains(list->frameGeometry()));
    closeList(h);
}

// Tab and Shift+Tab go round the filter, the table and the buttons; Home and
// End go to the first and last film; Enter goes to the film.
void tst_FilmListWindow::keyboardOnly()
{
    Form1Harness h(someFilms());
    FilmListWindow *list = openList(h);
    QVERIFY(list);
    list->filterBox().setFocus();
    auto *tulosta = list->findChild<QPushButton *>(QStringLiteral("tulosta"));
    auto *vie = list->findChild<QPushButton *>(QStringLiteral("vie"));
    auto *kaikista = list->findChild<QCheckBox *>(QStringLiteral("kaikista"));
    // The order expected from Tab, starting at the filter. The filter comes last, so the loop also
    // proves that the circle closes.
    const QList<QWidget *> round{kaikista, &list->view(), tulosta, vie, &list->filterBox()};
    for (QWidget *next : round) {
        // Each key goes to the widget that has the focus at that moment, as it would from a real
        // keyboard.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), next);
    }
    // Backwards there are four steps, which end on the check box. The casts are needed because the
    // braced list must have a single element type.
    for (QWidget *previous : {static_cast<QWidget *>(vie), static_cast<QWidget *>(tulosta),
                              static_cast<QWidget *>(&list->view()), static_cast<QWidget *>(kaikista)}) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), previous);
    }
    // One Tab from the check box puts the focus into the table for the keys that follow.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    // In the table: End, Home, End again, then Enter.
    QTest::keyClick(&list->view(), Qt::Key_End);
    QCOMPARE(list->view().currentIndex().row(), 2);
    QTest::keyClick(&list->view(), Qt::Key_Home);
    QCOMPARE(list->view().currentIndex().row(), 0);
    QTest::keyClick(&list->view(), Qt::Key_PageDown);
    // All three rows fit on one page, so Page Down reaches the last one.
    QCOMPARE(list->view().currentIndex().row(), 2);
    QTest::keyClick(&list->view(), Qt::Key_Return);
    QCOMPARE(h.textOf(1), QStringLiteral("Aamu"));

    // Every control is named for a screen reader.
    QCOMPARE(list->filterBox().accessibleName(), QStringLiteral("Suodatin"));
    QCOMPARE(list->view().accessibleName(), QStringLiteral("Elokuvaluettelo"));
    // The clear button of a QLineEdit is a tool button inside it, which is how it is found here.
    const QList<QToolButton *> clear = list->filterBox().findChildren<QToolButton *>();
    QVERIFY(!clear.isEmpty());
    for (QToolButton *button : clear) {
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(button);
        QVERIFY(accessible);
        QCOMPARE(accessible->text(QAccessible::Name), QStringLiteral("Tyhjennä suodatin"));
    }
    for (QWidget *control : list->findChildren<QWidget *>()) {
        // Leaves out widgets that take no focus, are hidden within the list, or hand their focus
        // to another widget, since a keyboard user never lands on them.
        if (!control->focusPolicy() || !control->isVisibleTo(list) || control->focusProxy())
            continue;
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(control);
        QVERIFY(accessible);
        QVERIFY2(!accessible->text(QAccessible::Name).isEmpty(), qPrintable(control->objectName()));
    }
    closeList(h);
}

// Each row gives the digits to press with Ctrl, then the expected menu item, direction and titles.
// Remembered settings are cleared before every row, so each starts from the record order.
void tst_FilmListWindow::sortKeys_data()
{
    QTest::addColumn<QList<int>>("keys"); // Ctrl and these digits, in turn
    QTest::addColumn<QString>("checked");  // the Järjestys item checked after them
    QTest::addColumn<bool>("descending");
    QTest::addColumn<QStringList>("titles");

    const QString aamu = QStringLiteral("Aamu"), sotilas = QStringLiteral("Tuntematon sotilas"),
                  vimma = QStringLiteral("Ääni ja vimma");
    QTest::newRow("Ctrl+1: by title") << QList<int>{1} << QStringLiteral("jarjestys_0") << false
                                      << QStringList{aamu, sotilas, vimma};
    // Pressing the number of the column already sorted by reverses it, like a second click on its
    // heading.
    QTest::newRow("Ctrl+1 again: reversed") << QList<int>{1, 1} << QStringLiteral("jarjestys_0") << true
                                            << QStringList{vimma, sotilas, aamu};
    // The digit counts the columns shown from 1, so 7 is section 6, the cassette number: 9, 10,
    // 100.
    QTest::newRow("Ctrl+7: by cassette number") << QList<int>{7} << QStringLiteral("jarjestys_6") << false
                                                << QStringList{vimma, sotilas, aamu};
    // Sorting by 7 first gives Ctrl+0 something to return from.
    QTest::newRow("Ctrl+0: the record order") << QList<int>{7, 0} << QStringLiteral("jarjestys_kirjaus") << false
                                              << QStringList{sotilas, vimma, aamu};
    // The record order is already in use at the start, so a single Ctrl+0 counts as choosing it
    // again and reverses it.
    QTest::newRow("Ctrl+0 again: the record order reversed")
        << QList<int>{0} << QStringLiteral("jarjestys_kirjaus") << true << QStringList{aamu, vimma, sotilas};
}

void tst_FilmListWindow::sortKeys()
{
    QFETCH(QList<int>, keys);
    QFETCH(QString, checked);
    QFETCH(bool, descending);
    QFETCH(QStringList, titles);
    Form1Harness h(someFilms());
    FilmListWindow *list = openList(h);
    QVERIFY(list);
    list->view().setFocus();
    // The digit key codes follow one another, so Key_0 + 7 is Key_7.
    for (int digit : keys)
        QTest::keyClick(&list->view(), Qt::Key(Qt::Key_0 + digit), Qt::ControlModifier);
    list->model().finishSearch();
    QCOMPARE(column(*list, 0), titles);
    QStringList checkedItems;
    // The menu also holds the sort rules and the direction, which may be checked as well. The name
    // prefix picks out the order items, and exactly one of them may be checked.
    for (QAction *item : list->findChild<QMenu *>(QStringLiteral("jarjestys"))->actions()) {
        if (item->isChecked() && item->objectName().startsWith(QStringLiteral("jarjestys_")))
            checkedItems << item->objectName();
    }
    QCOMPARE(checkedItems, QStringList{checked});
    QCOMPARE(list->findChild<QAction *>(QStringLiteral("laskeva"))->isChecked(), descending);
    closeList(h);
}

// The count line's accessible name, whose change is the event a screen
// reader hears, holds the final count once the search has found every film.
void tst_FilmListWindow::countHeardWhenFinal()
{
    Form1Harness h(someFilms());
    FilmListWindow *list = openList(h);
    QVERIFY(list);
    auto *count = list->findChild<QLabel *>(QStringLiteral("maara"));
    QVERIFY(count);
    QCOMPARE(count->accessibleName(), QStringLiteral("3 / 3 elokuvaa"));
    // The letters arrive one by one and each changes the filter; what counts is the name after the
    // last search has ended.
    QTest::keyClicks(&list->filterBox(), QStringLiteral("vimma"));
    list->model().finishSearch();
    QCOMPARE(count->accessibleName(), QStringLiteral("1 / 3 elokuvaa"));
    QTest::keyClick(&list->filterBox(), Qt::Key_Escape);
    list->model().finishSearch();
    QCOMPARE(count->accessibleName(), QStringLiteral("3 / 3 elokuvaa"));
    closeList(h);
}

// The sort rules are on at first; one turned off in Järjestys changes the
// order at once and stays off at the next run.
void tst_FilmListWindow::sortRulesRemembered()
{
    // One director is left empty, and the other three sort differently by first name and by
    // surname, so both rules show in one column.
    const QList<catalogue::FilmRecord> films{
        testing::film(QStringLiteral("Mies vailla menneisyyttä"), {{Field::Ohjaaja, QStringLiteral("Aki Kaurismäki")}}),
        testing::film(QStringLiteral("Tuntematon sotilas"), {{Field::Ohjaaja, QStringLiteral("Edvin Laine")}}),
        testing::film(QStringLiteral("Nimetön"), {}),
        testing::film(QStringLiteral("Seitsemäs sinetti"), {{Field::Ohjaaja, QStringLiteral("Ingmar Bergman")}})};
    // Both rules on: Bergman, Kaurismäki, Laine, and the empty one last.
    const QStringList bySurname{QStringLiteral("Ingmar Bergman"), QStringLiteral("Aki Kaurismäki"),
                                QStringLiteral("Edvin Laine"), QString()};
    // Both rules off: the empty text comes first, then Aki, Edvin and Ingmar by first name.
    const QStringList asTyped{QString(), QStringLiteral("Aki Kaurismäki"), QStringLiteral("Edvin Laine"),
                              QStringLiteral("Ingmar Bergman")};
    {
        Form1Harness h(films);
        FilmListWindow *list = openList(h);
        QVERIFY(list);
        // Each rule must exist, be checkable and be on before anything is remembered; the null
        // check comes first so that a missing one fails by name and does not crash.
        for (const char *name : {"tyhjat_viimeisiksi", "sukunimen_mukaan", "ilman_artikkelia", "lainapaivat"}) {
            QAction *rule = list->findChild<QAction *>(QString::fromLatin1(name));
            QVERIFY2(rule && rule->isCheckable() && rule->isChecked(), name);
        }
        // Ohjaaja is the third column shown, so Ctrl+3 sorts by it.
        QTest::keyClick(&list->view(), Qt::Key_3, Qt::ControlModifier);
        list->model().finishSearch();
        QCOMPARE(column(*list, 2), bySurname);
        list->findChild<QAction *>(QStringLiteral("sukunimen_mukaan"))->trigger();
        list->findChild<QAction *>(QStringLiteral("tyhjat_viimeisiksi"))->trigger();
        list->model().finishSearch();
        QCOMPARE(column(*list, 2), asTyped);
        closeList(h);
    }
    Form1Harness h(films);
    FilmListWindow *list = openList(h);
    QVERIFY(list);
    QVERIFY(!list->findChild<QAction *>(QStringLiteral("sukunimen_mukaan"))->isChecked());
    QVERIFY(list->findChild<QAction *>(QStringLiteral("ilman_artikkelia"))->isChecked());
    // This order needs both the rules and the sorted column to have been remembered, since nothing
    // is pressed in the second run.
    QCOMPARE(column(*list, 2), asTyped);
    closeList(h);
}

// Sarakkeet… lists every column, those shown first and checked; a column
// checked there appears at once, moved up it moves left, Järjestys and Ctrl
// with a number follow the columns shown, and the choice holds at the next run.
void tst_FilmListWindow::columnsChosenAndRemembered()
{
    // The lengths are written in three ways and come to 121, 95 and 105 minutes. By minutes the
    // order is 95 min, 1 h 45 min, 2:01; by text it is 1 h 45 min, 2:01, 95 min.
    const QList<catalogue::FilmRecord> films{
        testing::film(QStringLiteral("Pitkä"), {{Field::Kesto, QStringLiteral("2:01")}}),
        testing::film(QStringLiteral("Lyhyt"), {{Field::Kesto, QStringLiteral("95 min")}}),
        testing::film(QStringLiteral("Keskipitkä"), {{Field::Kesto, QStringLiteral("1 h 45 min")}})};
    {
        Form1Harness h(films);
        FilmListWindow *list = openList(h);
        QVERIFY(list);
        list->findChild<QAction *>(QStringLiteral("sarakkeet_valinta"))->trigger();
        auto *dialog = list->findChild<QDialog *>(QStringLiteral("sarakkeet"));
        // The dialog must not be modal, because the list behind it is used while it is open.
        QVERIFY(dialog && dialog->isVisible() && !dialog->isModal());
        auto *columns = dialog->findChild<QListWidget *>(QStringLiteral("sarakelista"));
        QCOMPARE(columns->count(), 14);
        QCOMPARE(columns->item(0)->text(), QStringLiteral("Elokuva"));
        QCOMPARE(columns->item(8)->text(), QStringLiteral("Kesto"));
        // Items 7 and 8 are the boundary between the eight columns shown and the hidden ones.
        QCOMPARE(columns->item(7)->checkState(), Qt::Checked);
        QCOMPARE(columns->item(8)->checkState(), Qt::Unchecked);
        // Kesto shown, then moved up to be the second column.
        columns->item(8)->setCheckState(Qt::Checked);
        QVERIFY(!list->view().horizontalHeader()->isSectionHidden(8));
        columns->setCurrentRow(8);
        // Each Alt+Up moves the current item one place and keeps it current, so seven presses take
        // Kesto from row 8 to row 1.
        for (int i = 0; i < 7; ++i)
            QTest::keyClick(columns, Qt::Key_Up, Qt::AltModifier);
        QCOMPARE(list->columnChoice().toText(),
                 QStringLiteral("Elokuva, Kesto, Alkuperäinen nimi, Ohjaaja, Näyttelijät, Kategoria, "
                                "Valmistumisvuosi, Kasetin numero, Lainattu"));
        // The header keeps Kesto as logical section 8 and changes its visual place alone, so
        // column numbers in the model do not move.
        QCOMPARE(list->view().horizontalHeader()->visualIndex(8), 1);
        // Ctrl+2 sorts by the second column shown, by minutes.
        QTest::keyClick(&list->view(), Qt::Key_2, Qt::ControlModifier);
        list->model().finishSearch();
        // The order is kept as the model's column, 8, and not as the digit pressed, 2.
        QCOMPARE(list->model().order().column, 8);
        QCOMPARE(column(*list, 0), (QStringList{QStringLiteral("Lyhyt"), QStringLiteral("Keskipitkä"),
                                                QStringLiteral("Pitkä")}));
        // Without the rule, by the texts.
        list->findChild<QAction *>(QStringLiteral("kestot_minuutteina"))->trigger();
        list->model().finishSearch();
        QCOMPARE(column(*list, 8), (QStringList{QStringLiteral("1 h 45 min"), QStringLiteral("2:01"),
                                                QStringLiteral("95 min")}));
        // Turns the rule on again, so that the second run can be expected to sort by minutes.
        list->findChild<QAction *>(QStringLiteral("kestot_minuutteina"))->trigger();
        dialog->findChild<QPushButton *>(QStringLiteral("sulje"))->click();
        QVERIFY(!dialog->isVisible());
        closeList(h);
    }
    Form1Harness h(films);
    FilmListWindow *list = openList(h);
    QVERIFY(list);
    QCOMPARE(list->columnChoice().columns.front(), 0);
    QCOMPARE(list->columnChoice().columns.at(1), 8);
    QCOMPARE(list->model().order().column, 8);
    // The second run sorts by minutes without a key being pressed, which shows that column, order
    // and rule were all kept.
    QCOMPARE(column(*list, 8), (QStringList{QStringLiteral("95 min"), QStringLiteral("1 h 45 min"),
                                            QStringLiteral("2:01")}));
    closeList(h);
}

// By default the filter looks in the columns shown; "Etsi kaikista
// tiedoista" looks in every field, notes included, and is remembered.
void tst_FilmListWindow::filterLooksInTheColumnsShown()
{
    // The word rauha is in the title of the first film and in the notes of the second; neuvosto is
    // in a country. Neither notes nor country is shown at first, so each search tells the two ways
    // of looking apart.
    const QList<catalogue::FilmRecord> films{
        testing::film(QStringLiteral("Sota ja rauha"), {{Field::Valmistusmaa, QStringLiteral("Neuvostoliitto")}}),
        testing::film(QStringLiteral("Aamu"), {{Field::Muuta, QStringLiteral("Nauhoitettu\r\nTV:stä rauhassa")}})};
    {
        Form1Harness h(films);
        FilmListWindow *list = openList(h);
        QVERIFY(list);
        auto *kaikista = list->findChild<QCheckBox *>(QStringLiteral("kaikista"));
        QVERIFY(kaikista && !kaikista->isChecked());
        QCOMPARE(kaikista->text(), QStringLiteral("Etsi &kaikista tiedoista"));
        QTest::keyClicks(&list->filterBox(), QStringLiteral("rauha"));
        list->model().finishSearch();
        QCOMPARE(column(*list, 0), QStringList{QStringLiteral("Sota ja rauha")});
        // Replaces the whole filter text, where keyClicks would add to what is already there.
        list->filterBox().setText(QStringLiteral("neuvosto"));
        list->model().finishSearch();
        // The country matches, but its column is hidden, so no film is found.
        QCOMPARE(list->countLine(), QStringLiteral("0 / 2 elokuvaa"));
        // Every field: the notes and the country too.
        kaikista->click();
        list->model().finishSearch();
        QCOMPARE(column(*list, 0), QStringList{QStringLiteral("Sota ja rauha")});
        list->filterBox().setText(QStringLiteral("rauha"));
        list->model().finishSearch();
        QCOMPARE(column(*list, 0), (QStringList{QStringLiteral("Sota ja rauha"), QStringLiteral("Aamu")}));
        kaikista->click();
        // The notes' column shown: found there, its line break shown as a space.
        list->setColumnChoice(*catalogue::ColumnChoice::fromText(QStringLiteral("Elokuva, Muuta tietoa")));
        list->model().finishSearch();
        // The filter is still rauha: the first film is found by its title, the second by its
        // notes, now that their column is shown. Column 12 keeps its number although it is the
        // second one shown.
        QCOMPARE(column(*list, 12), (QStringList{QString(), QStringLiteral("Nauhoitettu TV:stä rauhassa")}));
        QCOMPARE(list->countLine(), QStringLiteral("2 / 2 elokuvaa"));
        // Leaves the box checked, which is not its state at first, so that the next run has
        // something to remember.
        kaikista->click();
        closeList(h);
    }
    Form1Harness h(films);
    FilmListWindow *list = openList(h);
    QVERIFY(list);
    QVERIFY(list->findChild<QCheckBox *>(QStringLiteral("kaikista"))->isChecked());
    QCOMPARE(list->columnChoice().toText(), QStringLiteral("Elokuva, Muuta tietoa"));
    closeList(h);
}

// Makes the main function with a QApplication, which the windows need. The moc file is included
// below because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_MAIN(tst_FilmListWindow)
#include "tst_film_list_window.moc"
