// The cassette window over a real main window: its menu item and key, one
// instance, what it shows for each tape, sorting and filtering, the chosen
// tape's films and going to one of them in the card, following a film moved
// to another tape in the card, editing a tape in place, the search for room,
// the keyboard, and what it remembers between runs.

#include "form1_harness.h"

#include "written_catalogues.h"

#include "cassette_model.h"
#include "cassette_window.h"
#include "label_dialog.h"
#include "pdf_tools.h"
#include "tape_films_model.h"

#include <cassette_source.h>

#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QSettings>
#include <QSpinBox>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

using cassettes::CassetteWindow;
using catalogue::CassetteColumn;
using catalogue::Field;
using testing::Form1Harness;
using namespace Qt::StringLiterals;

namespace {

// The text fields go in through testing::film, while sp is a plain number set afterwards. A value
// of 1 means half speed: Aamu is made with sp 1, and the film list shows it as LP.
catalogue::FilmRecord onTape(const QString &title, const QString &numero, const QString &kesto, int sp,
                             const QString &laskuri)
{
    catalogue::FilmRecord film = testing::film(
        title, {{Field::Numero, numero}, {Field::Kesto, kesto}, {Field::Laskuri, laskuri}});
    film.sp = sp;
    return film;
}

// Tape 10: 180 + 60 LP = 210 of 180 minutes; 9: 100 of 180, one unknown; K-2: 45.
QList<catalogue::FilmRecord> someFilms()
{
    // Neither the tapes nor the films of a tape come in sorted order here, so an expected order in
    // a test has to come from the window's own sorting. Tuntematon sotilas must stay first,
    // because followsAFilmMovedInTheCard takes it to be the film the card opens on. A changed
    // number, duration or counter changes the sums that nearly every test expects.
    return {
        onTape(u"Tuntematon sotilas"_s, u"10"_s, u"3 h"_s, 0, u"0"_s),
        onTape(u"Ääni ja vimma"_s, u"9"_s, u"100 min"_s, 0, u"500"_s),
        onTape(u"Aamu"_s, u"10"_s, u"1 t"_s, 1, u"2000"_s),
        onTape(u"Zorro"_s, u"9"_s, u"pitkä"_s, 0, u"40"_s),
        onTape(u"Muumit"_s, u"K-2"_s, u"45"_s, 0, u"0"_s),
    };
}

// Goes through the menu item as a user would. The result may be null, so each test checks it with
// QVERIFY before using it.
CassetteWindow *openCassettes(Form1Harness &h)
{
    h.item(u"kasetit"_s)->trigger();
    CassetteWindow *window = h.window().cassetteWindow();
    if (window) {
        // The tests read QApplication::focusWidget and send keys to the focused control, which
        // needs this window to be the active one.
        QApplication::setActiveWindow(window);
        // The model fills its rows by a search that can still be under way, so the tests finish it
        // before they count or read rows. The same call follows every change of filter, sorting or
        // default length below.
        window->model().finishSearch();
    }
    return window;
}

// Reads the texts as displayed, from the top row down, so one comparison checks the contents and
// the current sorting and filter together. The enum value doubles as the model's column number.
QStringList column(CassetteWindow &window, CassetteColumn which)
{
    QStringList texts;
    for (int row = 0; row < window.model().rowCount(); ++row)
        texts << window.model().index(row, int(which)).data().toString();
    return texts;
}

// Column 1 of the film table is the title; 0 is the counter, 2 the duration and 3 the speed.
QStringList filmTitles(CassetteWindow &window)
{
    QStringList texts;
    for (int row = 0; row < window.films().rowCount(); ++row)
        texts << window.films().index(row, 1).data().toString();
    return texts;
}

// Finds the tape by its displayed number, so it works under any sorting, and returns false when
// the filter has left the tape out. Making the row current is what fills the film table below.
bool choose(CassetteWindow &window, const QString &number)
{
    for (int row = 0; row < window.model().rowCount(); ++row) {
        if (window.model().index(row, 0).data().toString() == number) {
            window.view().setFocus();
            window.view().setCurrentIndex(window.model().index(row, 0));
            return true;
        }
    }
    return false;
}

void clickHeading(CassetteWindow &window, CassetteColumn which)
{
    QHeaderView *header = window.view().horizontalHeader();
    const int number = int(which);
    // The middle of the section is clicked because a press near its edge would start a resize
    // instead. A section that begins at 100 and is 80 wide is clicked at x = 140; the viewport
    // position already allows for scrolling.
    const QPoint centre(header->sectionViewportPosition(number) + header->sectionSize(number) / 2,
                        header->height() / 2);
    // The mouse event goes to the viewport, the child widget that receives a header's clicks.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, centre);
    window.model().finishSearch();
}

// Does nothing when the window was never opened. Tests call it as their last step, because cleanup
// fails any test that leaves a window open.
void closeCassettes(Form1Harness &h)
{
    if (CassetteWindow *window = h.window().cassetteWindow())
        window->close();
}

} // namespace

// Qt Test runs the private slots in the order declared, with init before and cleanup after each
// test. Each test builds a harness of its own from someFilms, so an edit made in one is not seen
// by the next.
class tst_CassetteWindow : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void menuItem();
    void opensOnceAndRaises();
    void showsEveryTape();
    void headingsSort();
    void filterAsTyped();
    void chosenTapesFilmsAndGoingToOne();
    void newFilmPendingStaysPut();
    void followsAFilmMovedInTheCard();
    void editsInPlace();
    void findsRoom();
    void wrongRoomIsSaid();
    void printsLabelsOfTheChosenTapes();
    void printsTheIndex();
    void keyboardAndNames();
    void remembersBetweenRuns();
    void pictureForTheHelp();

private:
    // Holds the settings written during the run and is deleted with the test object, so the user's
    // own settings stay untouched.
    QTemporaryDir settingsDir_;
};

void tst_CassetteWindow::initTestCase()
{
    // Must come before the first QSettings object is made, since setPath has no effect on objects
    // that already exist.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsDir_.path());
}

void tst_CassetteWindow::init()
{
    // Without this a default length of 240, a sorting or a window size stored by one test would
    // change what the next one sees. It runs between tests only, so remembersBetweenRuns can open
    // two harnesses in a row and find its settings kept.
    QSettings(u"Filmikortisto"_s, u"Filmikortisto"_s).clear();
}

void tst_CassetteWindow::cleanup()
{
    // Runs after the test function has returned, when its harness is already gone, so any window
    // listed here has outlived its test.
    QCOMPARE(testing::windowsLeftOpen(), QStringList());
}

void tst_CassetteWindow::menuItem()
{
    Form1Harness h(someFilms());
    auto *tiedosto = h.window().findChild<QMenu *>(u"tiedosto"_s);
    QVERIFY(tiedosto);
    QStringList names;
    for (QAction *item : tiedosto->actions())
        names << item->objectName();
    // Compares the whole menu in order, so an item added, removed or moved anywhere in it has to
    // be entered here too.
    QCOMPARE(names, (QStringList{u"kirjoittimenasetukset"_s, u"elokuvaluettelo"_s, u"kasetit"_s, u"lainat"_s, u"tilastot"_s,
                                 u"palauta"_s, u"null1"_s, u"lopeta"_s}));
    QAction *item = h.item(u"kasetit"_s);
    QCOMPARE(item->text(), u"Kasetit…"_s);
    QCOMPARE(item->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_T));
    // Qt treats a shortcut shared by two active actions as ambiguous and triggers neither, so
    // Ctrl+T has to belong to this item alone.
    for (QAction *other : h.window().findChildren<QAction *>()) {
        if (other != item)
            QVERIFY2(other->shortcut() != QKeySequence(Qt::CTRL | Qt::Key_T), qPrintable(other->objectName()));
    }
}

void tst_CassetteWindow::opensOnceAndRaises()
{
    Form1Harness h(someFilms());
    // The window is made on first use, not together with the main window.
    QVERIFY(!h.window().cassetteWindow());
    QTest::keyClick(&h.window(), Qt::Key_T, Qt::ControlModifier);
    CassetteWindow *window = h.window().cassetteWindow();
    QVERIFY(window);
    QVERIFY(window->isVisible());
    QVERIFY(window->isWindow());
    QCOMPARE(window->windowTitle(), u"Kasetit"_s);
    window->close();
    h.item(u"kasetit"_s)->trigger();
    // Closing only hides the window. The same object comes back, so pointers to it stay good for
    // as long as the main window lives.
    QCOMPARE(h.window().cassetteWindow(), window);
    QVERIFY(window->isVisible());
    QVERIFY(h.window().isVisible());
    closeCassettes(h);
}

void tst_CassetteWindow::showsEveryTape()
{
    Form1Harness h(someFilms());
    CassetteWindow *window = openCassettes(h);
    QVERIFY(window);
    QStringList headings;
    for (int section = 0; section < window->model().columnCount(); ++section)
        headings << window->model().headerData(section, Qt::Horizontal).toString();
    QCOMPARE(headings, (QStringList{u"Kasetti"_s, u"Elokuvia"_s, u"Käytetty"_s, u"Pituus"_s, u"Vapaana (SP)"_s,
                                    u"Vapaana (LP)"_s, u"Tuntemattomia kestoja"_s, u"Nimi"_s,
                                    u"Ei saa nauhoittaa päälle"_s}));
    QCOMPARE(column(*window, CassetteColumn::Number), (QStringList{u"9"_s, u"10"_s, u"K-2"_s}));
    QCOMPARE(column(*window, CassetteColumn::Films), (QStringList{u"2"_s, u"2"_s, u"1"_s}));
    QCOMPARE(column(*window, CassetteColumn::Used), (QStringList{u"100 min"_s, u"210 min"_s, u"45 min"_s}));
    QCOMPARE(column(*window, CassetteColumn::Length), (QStringList{u"180 min"_s, u"180 min"_s, u"180 min"_s}));
    // Length less used: 180 − 100 = 80, 180 − 210 = −30 and 180 − 45 = 135. An overfull tape shows
    // a negative time, written with the real minus sign and not a hyphen.
    QCOMPARE(column(*window, CassetteColumn::FreeNormal), (QStringList{u"80 min"_s, u"−30 min"_s, u"135 min"_s}));
    // Half speed doubles the free time, below zero as well: 80 becomes 160 and −30 becomes −60.
    QCOMPARE(column(*window, CassetteColumn::FreeHalf), (QStringList{u"160 min"_s, u"−60 min"_s, u"270 min"_s}));
    // Zorro's duration, pitkä, cannot be read as minutes. It is counted here and adds nothing to
    // the used time, which is why tape 9 has 100 minutes used by two films.
    QCOMPARE(column(*window, CassetteColumn::Unknown), (QStringList{u"1"_s, u"0"_s, u"0"_s}));
    QCOMPARE(window->countLine(), u"3 / 3 kasettia"_s);
    // The default length of the settings changes every free time.
    window->findChild<QSpinBox *>(u"oletuspituus"_s)->setValue(240);
    window->model().finishSearch();
    // The used times stay as they were and only the length moves: 240 − 100 = 140, 240 − 210 = 30
    // and 240 − 45 = 195.
    QCOMPARE(column(*window, CassetteColumn::FreeNormal), (QStringList{u"140 min"_s, u"30 min"_s, u"195 min"_s}));
    // The new length is in the settings while the window is still open, so storing it does not
    // wait for the close.
    QCOMPARE(QSettings(u"Filmikortisto"_s, u"Filmikortisto"_s).value(u"Kasetit/oletuspituus"_s).toInt(), 240);
    closeCassettes(h);
}

void tst_CassetteWindow::headingsSort()
{
    Form1Harness h(someFilms());
    CassetteWindow *window = openCassettes(h);
    QVERIFY(window);
    clickHeading(*window, CassetteColumn::FreeNormal);
    // The first click sorts ascending by minutes: −30, 80, 135.
    QCOMPARE(column(*window, CassetteColumn::Number), (QStringList{u"10"_s, u"9"_s, u"K-2"_s}));
    clickHeading(*window, CassetteColumn::FreeNormal);
    // A second click on the same heading turns the order round, and a click on another heading
    // starts ascending again.
    QCOMPARE(column(*window, CassetteColumn::Number), (QStringList{u"K-2"_s, u"9"_s, u"10"_s}));
    clickHeading(*window, CassetteColumn::Number);
    // Numbers sort by value, so 9 comes before 10, which plain text order would reverse. K-2 comes
    // after them.
    QCOMPARE(column(*window, CassetteColumn::Number), (QStringList{u"9"_s, u"10"_s, u"K-2"_s}));
    clickHeading(*window, CassetteColumn::Number);
    QCOMPARE(column(*window, CassetteColumn::Number), (QStringList{u"K-2"_s, u"10"_s, u"9"_s}));
    closeCassettes(h);
}

void tst_CassetteWindow::filterAsTyped()
{
    Form1Harness h(someFilms());
    CassetteWindow *window = openCassettes(h);
    QVERIFY(window);
    QTest::keyClicks(&window->filterBox(), u"k-"_s);
    window->model().finishSearch();
    // The match ignores case: a typed k- finds K-2.
    QCOMPARE(column(*window, CassetteColumn::Number), QStringList{u"K-2"_s});
    // Tapes shown, then tapes in all; the second figure does not follow the filter.
    QCOMPARE(window->countLine(), u"1 / 3 kasettia"_s);
    // Escape in the filter box empties the filter and leaves the window open, as the checks after
    // it read the same window.
    QTest::keyClick(&window->filterBox(), Qt::Key_Escape);
    QCOMPARE(window->filterBox().text(), QString());
    window->model().finishSearch();
    QCOMPARE(window->countLine(), u"3 / 3 kasettia"_s);
    closeCassettes(h);
}

void tst_CassetteWindow::chosenTapesFilmsAndGoingToOne()
{
    Form1Harness h(someFilms());
    CassetteWindow *window = openCassettes(h);
    QVERIFY(window);
    QVERIFY(choose(*window, u"10"_s));
    // The films come in counter order, 0 and then 2000.
    QCOMPARE(filmTitles(*window), (QStringList{u"Tuntematon sotilas"_s, u"Aamu"_s}));
    QCOMPARE(window->films().index(1, 0).data().toString(), u"2000"_s);
    // The duration 1 t is read as one hour. This column gives the film's real length, 60 minutes,
    // though at half speed it takes only 30 from the tape.
    QCOMPARE(window->films().index(1, 2).data().toString(), u"60 min"_s);
    QCOMPARE(window->films().index(1, 3).data().toString(), u"LP"_s);
    QVERIFY(choose(*window, u"9"_s));
    // Zorro at 40 comes before Ääni ja vimma at 500, although it was stored later.
    QCOMPARE(filmTitles(*window), (QStringList{u"Zorro"_s, u"Ääni ja vimma"_s}));
    // A duration that cannot be read is shown with its original text, so the user can see what to
    // correct.
    QCOMPARE(window->films().index(0, 2).data().toString(), u"tuntematon (pitkä)"_s);
    // Enter on the tape goes down to its films, Enter on a film to the card.
    QTest::keyClick(&window->view(), Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), &window->filmsView());
    window->filmsView().setCurrentIndex(window->films().index(1, 0));
    QTest::keyClick(&window->filmsView(), Qt::Key_Return);
    // Box 1 of the card holds the title, so this shows that the main window has moved to the
    // chosen film.
    QCOMPARE(h.textOf(1), u"Ääni ja vimma"_s);
    QCOMPARE(h.desktop.callsOf(testing::DesktopCall::Message), {});
    closeCassettes(h);
}

void tst_CassetteWindow::newFilmPendingStaysPut()
{
    Form1Harness h(someFilms());
    CassetteWindow *window = openCassettes(h);
    QVERIFY(window);
    h.click(h.command(1)); // Uusi
    // From here the card holds a film that has not been stored, which going to another film would
    // put at risk.
    h.type(1, u"Keskeneräinen"_s);
    QVERIFY(choose(*window, u"K-2"_s));
    window->filmsView().setFocus();
    window->filmsView().setCurrentIndex(window->films().index(0, 0));
    QTest::keyClick(&window->filmsView(), Qt::Key_Return);
    // The typed title is still there, so Enter on the film did not move the card. The reason is
    // given on the status line and not in a message box.
    QCOMPARE(h.textOf(1), u"Keskeneräinen"_s);
    QCOMPARE(window->statusLine(), u"Lisää tai peruuta ensin uusi elokuva."_s);
    // Cancels the unfinished film, so that the harness is not taken down with one pending.
    h.click(h.command(6)); // Peruuta
    closeCassettes(h);
}

void tst_CassetteWindow::followsAFilmMovedInTheCard()
{
    Form1Harness h(someFilms());
    CassetteWindow *window = openCassettes(h);
    QVERIFY(window);
    QVERIFY(choose(*window, u"10"_s));
    // The first film, Tuntematon sotilas, goes from tape 10 to K-2; moving
    // on stores it.
    h.clearBox(3);
    // Box 3 is the tape number. The small k is deliberate: the film has to join the existing K-2
    // and not start a fourth tape.
    h.type(3, u"k-2"_s);
    h.click(h.navigatorButton("seuraava"));
    window->model().finishSearch();
    QCOMPARE(column(*window, CassetteColumn::Number), (QStringList{u"9"_s, u"10"_s, u"K-2"_s}));
    // Tape 10 keeps only Aamu, 60 minutes at half speed = 30, and K-2 grows to 45 + 180 = 225.
    // Tape 9 is unchanged.
    QCOMPARE(column(*window, CassetteColumn::Used), (QStringList{u"100 min"_s, u"30 min"_s, u"225 min"_s}));
    // The chosen tape is still chosen, and shows what is left on it.
    QCOMPARE(filmTitles(*window), QStringList{u"Aamu"_s});
    // Row 1 is tape 10. The choice has to survive the search that the stored change sets off.
    QCOMPARE(window->view().currentIndex().row(), 1);
    closeCassettes(h);
}

void tst_CassetteWindow::editsInPlace()
{
    Form1Harness h(someFilms());
    CassetteWindow *window = openCassettes(h);
    QVERIFY(window);
    // The label: F2, a text, Enter.
    window->view().setFocus();
    // Row 0 is tape 9 in the default number order, and the three edits below all go to it.
    window->view().setCurrentIndex(window->model().index(0, int(CassetteColumn::Label)));
    QTest::keyClick(&window->view(), Qt::Key_F2);
    // The in-place editor is a child widget made by the view when editing starts, so it is reached
    // through the focus.
    QWidget *editor = QApplication::focusWidget();
    QVERIFY(editor && editor != &window->view());
    auto *line = qobject_cast<QLineEdit *>(editor);
    QVERIFY(line);
    // The %1 has to come back exactly as typed; a label used as a pattern for QString::arg would
    // lose it.
    line->insert(u"Kesä %1"_s);
    QTest::keyClick(editor, Qt::Key_Return);
    QCOMPARE(window->model().index(0, int(CassetteColumn::Label)).data().toString(), u"Kesä %1"_s);
    // The length, as minutes.
    QVERIFY(window->model().setData(window->model().index(0, int(CassetteColumn::Length)), 240));
    // The tape's own length replaces the default of 180: 240 − 100 = 140.
    QCOMPARE(window->model().index(0, int(CassetteColumn::FreeNormal)).data().toString(), u"140 min"_s);
    // The mark: Space on its check box.
    window->view().setCurrentIndex(window->model().index(0, int(CassetteColumn::Mark)));
    QTest::keyClick(&window->view(), Qt::Key_Space);
    QCOMPARE(window->model().index(0, int(CassetteColumn::Mark)).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
    closeCassettes(h);

    // Each was stored at once: a fresh reading of the file has them.
    auto source = catalogue::CassetteSource::open(h.catalogue());
    QVERIFY(source);
    // Started with empty arguments, so no filter carries over from the window, and tape 9 comes
    // first again.
    QVERIFY(source.value()->start({}, {}));
    std::vector<qint64> ids;
    QVERIFY(source.value()->findMore(ids, 1000));
    const catalogue::Cassette nine = *source.value()->cassette(ids.front()).value();
    QCOMPARE(nine.number, u"9"_s);
    QCOMPARE(nine.label, u"Kesä %1"_s);
    // The length is optional in the stored record; a value here means that the tape has a length
    // of its own and does not follow the default.
    QCOMPARE(nine.length, std::optional<int>(240));
    QVERIFY(nine.noOverwrite);
    QCOMPARE(h.desktop.callsOf(testing::DesktopCall::Message), {});
}

void tst_CassetteWindow::findsRoom()
{
    Form1Harness h(someFilms());
    CassetteWindow *window = openCassettes(h);
    QVERIFY(window);
    // The answer is queued before the click, because the button asks for the minutes during the
    // click itself.
    h.desktop.inputAnswers = QStringList{u"80"_s};
    auto *button = window->findChild<QPushButton *>(u"etsitilaa"_s);
    QVERIFY(button);
    button->click();
    window->model().finishSearch();
    // Free at normal speed: 9 has 80, K-2 135, 10 none; the fullest first.
    QCOMPARE(column(*window, CassetteColumn::Number), (QStringList{u"9"_s, u"K-2"_s}));
    QCOMPARE(window->statusLine(), u"Tilaa vähintään 80 min normaalinopeudella, täysimmät ensin."_s);
    QVERIFY(h.desktop.everyBoxAfterBeep());
    // At half speed the same minutes fit on more, and a marked tape is left out.
    QVERIFY(window->model().setData(window->model().index(0, int(CassetteColumn::Mark)), Qt::Checked,
                                    Qt::CheckStateRole));
    // Entry 1 is half speed, which doubles the free time that the search compares with the need.
    window->findChild<QComboBox *>(u"nopeus"_s)->setCurrentIndex(1);
    h.desktop.inputAnswers = QStringList{u"200"_s};
    button->click();
    window->model().finishSearch();
    // With 200 minutes wanted, K-2 has 270 free at half speed, while tape 10 is overfull and tape
    // 9 has 160 and is marked.
    QCOMPARE(column(*window, CassetteColumn::Number), QStringList{u"K-2"_s});
    // Kaikki kasetit shows every tape again.
    window->findChild<QPushButton *>(u"kaikki"_s)->click();
    window->model().finishSearch();
    QCOMPARE(column(*window, CassetteColumn::Number), (QStringList{u"9"_s, u"10"_s, u"K-2"_s}));
    // The status line described the search for room, so it has to go when the search does.
    QCOMPARE(window->statusLine(), QString());
    closeCassettes(h);
}

void tst_CassetteWindow::wrongRoomIsSaid()
{
    Form1Harness h(someFilms());
    CassetteWindow *window = openCassettes(h);
    QVERIFY(window);
    h.desktop.inputAnswers = QStringList{u"paljon"_s};
    window->findChild<QPushButton *>(u"etsitilaa"_s)->click();
    const auto messages = h.desktop.callsOf(testing::DesktopCall::Message);
    QCOMPARE(messages.size(), 1);
    QCOMPARE(messages.first().text, u"Anna vapaan tilan tarve minuutteina, esimerkiksi 120."_s);
    QCOMPARE(messages.first().title, u"Kasetit"_s);
    QVERIFY(h.desktop.everyBoxAfterBeep());
    window->model().finishSearch();
    // An answer that is not a number starts no search, so the list still has all three tapes.
    QCOMPARE(window->model().rowCount(), 3);
    closeCassettes(h);
}

void tst_CassetteWindow::printsLabelsOfTheChosenTapes()
{
    // The printed file is checked with outside programs; without them the test is skipped and not
    // failed.
    if (!testing::havePdfTools())
        QSKIP("pdftotext and pdfinfo are needed");
    QTemporaryDir dir;
    Form1Harness h(someFilms());
    CassetteWindow *window = openCassettes(h);
    QVERIFY(window);
    // Tapes 9 and K-2 chosen, by Ctrl and a click.
    QItemSelectionModel *selection = window->view().selectionModel();
    // Select adds to the selection without clearing it, and Rows extends it over the whole row.
    // Rows 0 and 2 are tapes 9 and K-2.
    selection->select(window->model().index(0, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    selection->select(window->model().index(2, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    window->findChild<QPushButton *>(u"tulostatarrat"_s)->click();
    auto *dialog = window->findChild<cassettes::LabelDialog *>();
    QVERIFY(dialog);
    QVERIFY(dialog->isVisible());
    QCOMPARE(dialog->run().count, qint64(2));
    auto *sheet = dialog->findChild<QComboBox *>(u"arkki"_s);
    // The sheet is found by the data of its entry, so its visible name and its place in the list
    // can change freely.
    sheet->setCurrentIndex(sheet->findData(u"vhs-etiketti"_s));
    dialog->findChild<QSpinBox *>(u"alkaen"_s)->setValue(12);
    // Starting at place 12, the first label takes the last place on its sheet and the second needs
    // a new one, so two labels make two sheets.
    QCOMPARE(dialog->findChild<QLabel *>(u"sivut"_s)->text(), u"2 tarraa, 2 arkkia"_s);
    // Has to be set before the print button is clicked; it tells the test desktop which file to
    // print into.
    h.desktop.printDocumentTo = dir.filePath(u"tarrat.pdf"_s);
    dialog->findChild<QPushButton *>(u"tulosta"_s)->click();
    QCOMPARE(testing::pdfPageCount(h.desktop.printDocumentTo), 2);
    const QString text = testing::pdfText(h.desktop.printDocumentTo);
    QVERIFY2(text.contains(u"Zorro"_s) && text.contains(u"Muumit"_s), qPrintable(text));
    QVERIFY(!text.contains(u"Aamu"_s)); // tape 10 was not chosen
    // All tapes shown, when the choice is taken off.
    dialog->findChild<QCheckBox *>(u"valitut"_s)->setChecked(false);
    // The dialog counts again as soon as the box changes, now over the three tapes in the list.
    QCOMPARE(dialog->run().count, qint64(3));
    dialog->close();
    QCOMPARE(h.desktop.callsOf(testing::DesktopCall::Message), {});
    closeCassettes(h);
}

void tst_CassetteWindow::printsTheIndex()
{
    if (!testing::havePdfTools())
        QSKIP("pdftotext and pdfinfo are needed");
    QTemporaryDir dir;
    Form1Harness h(someFilms());
    CassetteWindow *window = openCassettes(h);
    QVERIFY(window);
    h.desktop.printDocumentTo = dir.filePath(u"hakemisto.pdf"_s);
    window->findChild<QPushButton *>(u"tulostahakemisto"_s)->click();
    const QString text = testing::pdfText(h.desktop.printDocumentTo);
    QVERIFY2(text.contains(u"Kasettihakemisto"_s) && text.contains(u"Sivu 1 / 1"_s), qPrintable(text));
    // In number order, the films in counter order.
    QVERIFY(text.indexOf(u"Zorro"_s) < text.indexOf(u"Ääni ja vimma"_s));
    QVERIFY(text.indexOf(u"Ääni ja vimma"_s) < text.indexOf(u"Tuntematon sotilas"_s));
    QVERIFY(text.indexOf(u"Tuntematon sotilas"_s) < text.indexOf(u"Aamu"_s));
    QVERIFY(text.indexOf(u"Aamu"_s) < text.indexOf(u"Muumit"_s));
    closeCassettes(h);
}

void tst_CassetteWindow::keyboardAndNames()
{
    Form1Harness h(someFilms());
    CassetteWindow *window = openCassettes(h);
    QVERIFY(window);
    // Every control that takes the focus has a name a screen reader says.
    for (QWidget *control : window->findChildren<QWidget *>()) {
        // isVisibleTo leaves out controls that would stay hidden even with the window shown.
        // Children of a scroll area, such as its viewport, are passed over because the area itself
        // carries the name.
        if (control->focusPolicy() == Qt::NoFocus || !control->isVisibleTo(window)
            || qobject_cast<QAbstractScrollArea *>(control->parentWidget()))
            continue;
        const auto *button = qobject_cast<QAbstractButton *>(control);
        // A button may be named by its text. Headers, splitter handles and line edits are let
        // through, the last because a spin box has one inside; the filter box is therefore checked
        // separately below.
        QVERIFY2(!control->accessibleName().isEmpty() || (button && !button->text().isEmpty())
                     || control->inherits("QHeaderView") || control->inherits("QSplitterHandle")
                     || control->inherits("QLineEdit"),
                 qPrintable(control->objectName() + u' ' + QString::fromLatin1(control->metaObject()->className())));
    }
    QCOMPARE(window->filterBox().accessibleName(), u"Suodatin"_s);
    const QList<QToolButton *> clear = window->filterBox().findChildren<QToolButton *>();
    QVERIFY(!clear.isEmpty());
    // The clear button inside the filter box shows only an icon, so its name has to be set for it.
    // The check asks the accessibility interface, which is what a screen reader reads.
    for (QToolButton *button : clear) {
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(button);
        QVERIFY(accessible);
        QCOMPARE(accessible->text(QAccessible::Name), u"Tyhjennä suodatin"_s);
    }
    // Tab goes from the filter through the controls to the tables.
    window->filterBox().setFocus();
    QStringList order;
    for (int step = 0; step < 7; ++step) {
        // The name is noted before Tab is pressed, so the first entry is the filter itself. The
        // two tables have to let Tab leave them and not step through their cells.
        order << QApplication::focusWidget()->objectName();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    QCOMPARE(order, (QStringList{u"suodatin"_s, u"oletuspituus"_s, u"nopeus"_s, u"etsitilaa"_s, u"kasettiluettelo"_s,
                                 u"elokuvat"_s, u"tulostatarrat"_s}));
    closeCassettes(h);
}

void tst_CassetteWindow::remembersBetweenRuns()
{
    {
        Form1Harness h(someFilms());
        CassetteWindow *window = openCassettes(h);
        QVERIFY(window);
        window->view().horizontalHeader()->resizeSection(int(CassetteColumn::Label), 333);
        window->filmsView().horizontalHeader()->resizeSection(1, 222);
        clickHeading(*window, CassetteColumn::Used);
        // The second click makes the order descending by used time, which differs from the default
        // order and so proves that it was remembered.
        clickHeading(*window, CassetteColumn::Used);
        window->resize(700, 500);
        // The block ends after this, destroying the main window too, so the second half starts
        // from the settings alone.
        closeCassettes(h);
    }
    Form1Harness h(someFilms());
    CassetteWindow *window = openCassettes(h);
    QVERIFY(window);
    QCOMPARE(window->view().horizontalHeader()->sectionSize(int(CassetteColumn::Label)), 333);
    QCOMPARE(window->filmsView().horizontalHeader()->sectionSize(1), 222);
    QCOMPARE(window->size(), QSize(700, 500));
    // Used times 210, 100 and 45, largest first. The default order would be 9, 10, K-2.
    QCOMPARE(column(*window, CassetteColumn::Number), (QStringList{u"10"_s, u"9"_s, u"K-2"_s}));
    closeCassettes(h);
}

// The help's picture of the window (help/kasetit.png is a copy of it).
void tst_CassetteWindow::pictureForTheHelp()
{
    Form1Harness h(someFilms());
    CassetteWindow *window = openCassettes(h);
    QVERIFY(window);
    window->resize(1100, 520);
    QVERIFY(choose(*window, u"10"_s));
    // Without the environment variable the picture goes to the system's temporary folder.
    const QString folder = qEnvironmentVariable("FILMIKORTISTO_ARTEFACTS", QDir::tempPath());
    QDir().mkpath(folder);
    // grab paints the window's own contents, so the picture has no title bar or frame, and save
    // returns false when the file cannot be written.
    QVERIFY(window->grab().save(QDir(folder).filePath(u"kasetit.png"_s)));
    closeCassettes(h);
}

// Makes the main function with its QApplication. The moc file is included after it because the
// Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(tst_CassetteWindow)
#include "tst_cassette_window.moc"
