// The loan window over a real main window: its menu item and key, one
// instance and never modal; the films on loan by borrower with their days
// away and lateness against a fixed today (an unreadable date shown as it is
// and counted); the filter and the order; a film returned from the window
// with the card on that film and on another (the two boxes stored empty, one
// history row, the card following and keeping what was typed); a film lent
// from the card with the earlier borrowers offered and today's date in the
// catalogue's own form; the history of a film and of a borrower; the loan
// period of the settings; its place, size, column widths and order kept
// between runs, beside the card and within the screen; and the reminder at
// start, once a day, in a note that opens the window and blocks nothing.

#include "form1_harness.h"

#include "written_catalogues.h"

#include "loan_model.h"
#include "loan_window.h"

#include <catalogue_schema.h>

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QHeaderView>
#include <QMenu>
#include <QScreen>
#include <QSettings>
#include <QSpinBox>
#include <QStatusBar>
#include <QToolButton>
#include <QTreeView>
#include <QTreeWidget>
#include <QtTest>

#include <sqlite3.h>

using catalogue::Field;
using loans::LoanModel;
using loans::LoanWindow;
using testing::Form1Harness;
using namespace Qt::StringLiterals;

namespace {

const QDate today(2026, 12, 20);

catalogue::FilmRecord lent(const QString &title, const QString &borrower, const QString &date)
{
    return testing::film(title, {{Field::Lainassa, borrower}, {Field::Paivamaara, date},
                                 {Field::Numero, QString::number(title.size())}});
}

// Films 1 to 5: Brazil is not on loan, Dumbo's date names no day.
QList<catalogue::FilmRecord> someFilms()
{
    return {lent(u"Alien"_s, u"Liisa"_s, u"1.12.2026"_s), testing::film(u"Brazil"_s),
            lent(u"Casablanca"_s, u"Matti"_s, u"2026-11-02"_s), lent(u"Dumbo"_s, u" liisa"_s, u"jouluna"_s),
            lent(u"Eraserhead"_s, u"Åke"_s, u"05.05.2004"_s)};
}

LoanWindow *openLoans(Form1Harness &h, const QDate &day = today)
{
    h.item(u"lainat"_s)->trigger();
    LoanWindow *window = h.window().loanWindow();
    if (window) {
        QApplication::setActiveWindow(window);
        window->setToday([day] { return day; });
    }
    return window;
}

// Every row as the view shows it: a borrower's row, then its films indented.
QStringList shown(LoanWindow &window)
{
    QStringList rows;
    const LoanModel &model = window.model();
    for (int g = 0; g < model.rowCount(); ++g) {
        const QModelIndex group = model.index(g, 0);
        QStringList cells;
        for (int c = 0; c < LoanModel::ColumnCount; ++c)
            cells << model.index(g, c).data().toString();
        rows << cells.join(u'|');
        for (int f = 0; f < model.rowCount(group); ++f) {
            QStringList film;
            for (int c = 0; c < LoanModel::ColumnCount; ++c)
                film << model.index(f, c, group).data().toString();
            rows << u"  "_s + film.join(u'|');
        }
    }
    return rows;
}

bool chooseFilm(LoanWindow &window, qint64 id)
{
    const QModelIndex index = window.model().indexOfFilm(id);
    window.view().setFocus();
    window.view().setCurrentIndex(index);
    return index.isValid();
}

QStringList rowsOf(const QString &path, const char *query)
{
    QStringList rows;
    sqlite3 *db = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt *statement = nullptr;
    sqlite3_prepare_v2(db, query, -1, &statement, nullptr);
    while (statement && sqlite3_step(statement) == SQLITE_ROW) {
        QStringList values;
        for (int i = 0; i < sqlite3_column_count(statement); ++i) {
            const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(statement, i));
            values << (text ? QString::fromUtf8(text) : u"<null>"_s);
        }
        rows << values.join(u'|');
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return rows;
}

void closeLoans(Form1Harness &h)
{
    if (LoanWindow *window = h.window().loanWindow())
        window->close();
}

} // namespace

class tst_LoanWindow : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void menuItemAndOneWindow();
    void loansByBorrower();
    void filterAndOrder();
    void returnedFromTheWindow_data();
    void returnedFromTheWindow();
    void returnedMeanwhileElsewhere();
    void lentFromTheCard();
    void lendingRefused_data();
    void lendingRefused();
    void historyOfFilmAndBorrower();
    void loanPeriodSetting();
    void keyboardAndNames();
    void remembersBetweenRuns();
    void besideTheCardWithinTheScreen();
    void reminderOnceADay();
    void reminderOpensTheWindow();
    void reminderOfAStartEndedAtOnce();
    void reminderOff_data();
    void reminderOff();

private:
    QTemporaryDir settingsDir_;
};

void tst_LoanWindow::initTestCase()
{
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsDir_.path());
}

void tst_LoanWindow::init()
{
    QSettings(u"Filmikortisto"_s, u"Filmikortisto"_s).clear();
}

void tst_LoanWindow::cleanup()
{
    QCOMPARE(testing::windowsLeftOpen(), QStringList());
}

void tst_LoanWindow::menuItemAndOneWindow()
{
    Form1Harness h(someFilms());
    QAction *item = h.item(u"lainat"_s);
    QVERIFY(item);
    QCOMPARE(item->text(), u"Lainat…"_s);
    QCOMPARE(item->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_B));
    for (QAction *other : h.window().findChildren<QAction *>()) {
        if (other != item)
            QVERIFY2(other->shortcut() != QKeySequence(Qt::CTRL | Qt::Key_B), qPrintable(other->objectName()));
    }
    QVERIFY(!h.window().loanWindow());
    QTest::keyClick(&h.window(), Qt::Key_B, Qt::ControlModifier);
    LoanWindow *window = h.window().loanWindow();
    QVERIFY(window);
    QVERIFY(window->isVisible());
    QVERIFY(window->isWindow());
    QVERIFY(!window->isModal());
    QCOMPARE(window->windowTitle(), u"Lainat"_s);
    QVERIFY(!QApplication::activeModalWidget());
    window->close();
    item->trigger();
    QCOMPARE(h.window().loanWindow(), window);
    QVERIFY(window->isVisible());
    closeLoans(h);
}

void tst_LoanWindow::loansByBorrower()
{
    Form1Harness h(someFilms());
    LoanWindow *window = openLoans(h);
    QVERIFY(window);
    // Borrower, date, days, late, title, cassette; "Liisa" and " liisa" one borrower.
    QCOMPARE(shown(*window), (QStringList{u"Liisa||||2 elokuvaa|"_s,
                                          u"  Liisa|1.12.2026|19||Alien|5"_s,
                                          u"  liisa|jouluna|||Dumbo|5"_s,
                                          u"Matti|||1 myöhässä|1 elokuva|"_s,
                                          u"  Matti|2026-11-02|48|myöhässä|Casablanca|10"_s,
                                          u"Åke|||1 myöhässä|1 elokuva|"_s,
                                          u"  Åke|05.05.2004|8264|myöhässä|Eraserhead|10"_s}));
    QCOMPARE(window->countLine(), u"4 elokuvaa lainassa 3 lainaajalla, myöhässä 2 (laina-aika 30 päivää)"_s);
    // Every film shows under its borrower.
    for (int g = 0; g < window->model().rowCount(); ++g)
        QVERIFY(window->view().isExpanded(window->model().index(g, 0)));
    closeLoans(h);
}

void tst_LoanWindow::filterAndOrder()
{
    Form1Harness h(someFilms());
    LoanWindow *window = openLoans(h);
    QVERIFY(window);
    QTest::keyClicks(&window->filterBox(), u"LIISA"_s);
    QCOMPARE(shown(*window).size(), 3);
    QCOMPARE(window->countLine(),
             u"2 elokuvaa lainassa 1 lainaajalla, myöhässä 0 (laina-aika 30 päivää); kaikkiaan 4 elokuvaa lainassa"_s);
    // Every word must be found, in any of the columns.
    window->filterBox().setText(u"liisa jou"_s);
    QCOMPARE(shown(*window), (QStringList{u"Liisa||||1 elokuva|"_s, u"  liisa|jouluna|||Dumbo|5"_s}));
    // Esc empties the filter.
    QTest::keyClick(&window->view(), Qt::Key_Escape);
    QCOMPARE(window->filterBox().text(), QString());
    QCOMPARE(shown(*window).size(), 7);

    // By the days: the shortest first, the borrowers by their first film;
    // a date that names no day last. Again: the other way round.
    window->view().sortByColumn(LoanModel::Days, Qt::AscendingOrder);
    QStringList titles;
    for (const QString &row : shown(*window))
        titles << row.section(u'|', 4, 4);
    QCOMPARE(titles, (QStringList{u"2 elokuvaa"_s, u"Alien"_s, u"Dumbo"_s, u"1 elokuva"_s, u"Casablanca"_s,
                                  u"1 elokuva"_s, u"Eraserhead"_s}));
    window->view().sortByColumn(LoanModel::Late, Qt::AscendingOrder);
    QCOMPARE(shown(*window).first(), u"Åke|||1 myöhässä|1 elokuva|"_s);
    window->view().sortByColumn(LoanModel::Borrower, Qt::DescendingOrder);
    QCOMPARE(shown(*window).first(), u"Åke|||1 myöhässä|1 elokuva|"_s);
    QCOMPARE(shown(*window).last(), u"  liisa|jouluna|||Dumbo|5"_s);
    closeLoans(h);
}

void tst_LoanWindow::returnedFromTheWindow_data()
{
    QTest::addColumn<int>("cardFilm");
    QTest::newRow("the card on the returned film") << 3;
    QTest::newRow("the card on another film") << 2;
}

void tst_LoanWindow::returnedFromTheWindow()
{
    QFETCH(int, cardFilm);
    Form1Harness h(someFilms());
    for (int move = 1; move < cardFilm; ++move)
        h.click(h.navigatorButton("seuraava"));
    // Typed into the card and not stored yet.
    h.type(14, u"palautettava"_s);
    LoanWindow *window = openLoans(h);
    QVERIFY(window);
    QVERIFY(chooseFilm(*window, 3));
    auto *palautettu = window->findChild<QPushButton *>(u"palautettu"_s);
    QVERIFY(palautettu);
    palautettu->click();

    QCOMPARE(h.desktop.calls, QList<testing::DesktopCall>());
    QCOMPARE(rowsOf(h.catalogue(), "SELECT Lainassa, \"Päivämäärä\" FROM VideoTietokanta WHERE filmikortisto_id = 3"),
             QStringList{u"<null>|<null>"_s});
    QCOMPARE(rowsOf(h.catalogue(), "SELECT film_id, borrower, lent, title FROM filmikortisto_loans"),
             QStringList{u"3|Matti|2026-11-02|Casablanca"_s});
    // The window no longer lists it; the choice stays at its place.
    QVERIFY(!window->model().indexOfFilm(3).isValid());
    QCOMPARE(window->countLine(), u"3 elokuvaa lainassa 2 lainaajalla, myöhässä 1 (laina-aika 30 päivää)"_s);
    // The card: what was typed stays; on the returned film its boxes are empty.
    QCOMPARE(h.textOf(14), u"palautettava"_s);
    QCOMPARE(h.textOf(1), cardFilm == 3 ? u"Casablanca"_s : u"Brazil"_s);
    if (cardFilm == 3) {
        QCOMPARE(h.textOf(13), QString());
        QCOMPARE(h.textOf(15), QString());
    }
    // Storing the card later writes what was typed, and no second loan.
    h.click(h.navigatorButton("ensimmainen"));
    QCOMPARE(rowsOf(h.catalogue(), "SELECT Muuta FROM VideoTietokanta WHERE Muuta IS NOT NULL"),
             QStringList{u"palautettava"_s});
    QCOMPARE(rowsOf(h.catalogue(), "SELECT count(*) FROM filmikortisto_loans"), QStringList{u"1"_s});
    closeLoans(h);
}

void tst_LoanWindow::returnedMeanwhileElsewhere()
{
    Form1Harness h(someFilms());
    LoanWindow *window = openLoans(h);
    QVERIFY(window);
    QVERIFY(chooseFilm(*window, 1));
    // Another program lends Alien to someone else meanwhile.
    {
        sqlite3 *db = nullptr;
        sqlite3_open_v2(h.catalogue().toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
        catalogue::registerFunctions(db);
        QCOMPARE(sqlite3_exec(db, "UPDATE VideoTietokanta SET Lainassa = 'Pekka' WHERE filmikortisto_id = 1", nullptr,
                              nullptr, nullptr),
                 SQLITE_OK);
        sqlite3_close(db);
    }
    window->findChild<QPushButton *>(u"palautettu"_s)->click();
    const auto messages = h.desktop.callsOf(testing::DesktopCall::Message);
    QCOMPARE(messages.size(), 1);
    QCOMPARE(messages[0].text, u"Elokuvaa Alien ei merkitty palautetuksi.\rElokuvan Alien lainaa on muutettu välillä: "
                               u"lainaaja on nyt Pekka."_s);
    QVERIFY(h.desktop.everyBoxAfterBeep());
    // Pekka's loan stays, and the window shows it now.
    QCOMPARE(rowsOf(h.catalogue(), "SELECT Lainassa FROM VideoTietokanta WHERE filmikortisto_id = 1"), QStringList{u"Pekka"_s});
    QVERIFY(window->model().indexOfBorrower(u"Pekka"_s).isValid());
    closeLoans(h);
}

void tst_LoanWindow::lentFromTheCard()
{
    Form1Harness h(someFilms());
    h.click(h.navigatorButton("seuraava")); // Brazil
    LoanWindow *window = openLoans(h, QDate(2026, 12, 5));
    QVERIFY(window);
    auto *lainaa = window->findChild<QPushButton *>(u"lainaa"_s);
    // Cancelled: nothing lent.
    lainaa->click();
    QCOMPARE(rowsOf(h.catalogue(), "SELECT coalesce(Lainassa, '<null>') FROM VideoTietokanta WHERE filmikortisto_id = 2"),
             QStringList{u"<null>"_s});
    h.desktop.clear();
    h.desktop.inputAnswers << u" Pekka Virtanen "_s;
    lainaa->click();

    const auto asked = h.desktop.callsOf(testing::DesktopCall::Input);
    QCOMPARE(asked.size(), 1);
    QCOMPARE(asked[0].text, u"Kenelle elokuva Brazil lainataan?"_s);
    QCOMPARE(asked[0].title, u"Lainaa"_s);
    // The earlier borrowers, each once, in Finnish order.
    QCOMPARE(asked[0].arguments, (QStringList{u"Liisa"_s, u"Matti"_s, u"Åke"_s}));
    QVERIFY(h.desktop.everyBoxAfterBeep());
    // Most of the catalogue's dates show leading zeros.
    QCOMPARE(rowsOf(h.catalogue(), "SELECT Lainassa, \"Päivämäärä\" FROM VideoTietokanta WHERE filmikortisto_id = 2"),
             QStringList{u"Pekka Virtanen|05.12.2026"_s});
    QCOMPARE(h.textOf(13), u"Pekka Virtanen"_s);
    QCOMPARE(h.textOf(15), u"05.12.2026"_s);
    QCOMPARE(window->model().filmId(window->view().currentIndex()), qint64(2));
    QCOMPARE(window->model().borrower(window->view().currentIndex()), u"Pekka Virtanen"_s);

    closeLoans(h);
}

void tst_LoanWindow::lendingRefused_data()
{
    QTest::addColumn<int>("moves"); // from the first film; -1: a new film begun
    QTest::addColumn<QString>("message");

    QTest::newRow("a film on loan") << 0 << u"Elokuva Alien on jo lainassa: lainaaja Liisa. Merkitse se ensin palautetuksi."_s;
    QTest::newRow("a new film") << -1 << u"Lisää tai peruuta ensin uusi elokuva."_s;
}

void tst_LoanWindow::lendingRefused()
{
    QFETCH(int, moves);
    QFETCH(QString, message);
    Form1Harness h(someFilms());
    if (moves < 0)
        h.click(h.command(1));
    LoanWindow *window = openLoans(h);
    QVERIFY(window);
    const QStringList before = rowsOf(h.catalogue(), "SELECT Lainassa, \"Päivämäärä\" FROM VideoTietokanta");
    window->findChild<QPushButton *>(u"lainaa"_s)->click();
    const auto messages = h.desktop.callsOf(testing::DesktopCall::Message);
    QCOMPARE(messages.size(), 1);
    QCOMPARE(messages[0].text, message);
    QCOMPARE(messages[0].title, u"Lainat"_s);
    QVERIFY(h.desktop.callsOf(testing::DesktopCall::Input).isEmpty());
    QCOMPARE(rowsOf(h.catalogue(), "SELECT Lainassa, \"Päivämäärä\" FROM VideoTietokanta"), before);
    closeLoans(h);
}

void tst_LoanWindow::historyOfFilmAndBorrower()
{
    Form1Harness h(someFilms());
    LoanWindow *window = openLoans(h);
    QVERIFY(window);
    auto *palautettu = window->findChild<QPushButton *>(u"palautettu"_s);
    // Alien and Dumbo back from Liisa, Alien lent to Matti.
    QVERIFY(chooseFilm(*window, 1));
    palautettu->click();
    QVERIFY(chooseFilm(*window, 4));
    palautettu->click();
    QVERIFY(h.window().loanWindow());
    h.desktop.inputAnswers << u"Matti"_s;
    window->findChild<QPushButton *>(u"lainaa"_s)->click(); // the card is on Alien

    auto *historia = window->findChild<QPushButton *>(u"historia"_s);
    QVERIFY(!window->historyView().isVisible());
    QVERIFY(chooseFilm(*window, 1));
    historia->click();
    QVERIFY(window->historyView().isVisible());
    QCOMPARE(window->historyCaption(), u"Elokuvan Alien aiemmat lainat: 1"_s);
    const QString returned = QDate::currentDate().toString(u"d.M.yyyy"_s);
    QCOMPARE(window->historyView().topLevelItemCount(), 1);
    QCOMPARE(window->historyView().topLevelItem(0)->text(0), u"Liisa"_s);
    QCOMPARE(window->historyView().topLevelItem(0)->text(1), u"1.12.2026"_s);
    QCOMPARE(window->historyView().topLevelItem(0)->text(2), returned);

    // A borrower's row: that borrower's loans, newest first.
    window->view().setCurrentIndex(window->model().indexOfBorrower(u"Matti"_s));
    QCOMPARE(window->historyCaption(), u"Lainaajan Matti aiemmat lainat: ei yhtään"_s);
    palautettu->click(); // a borrower's row is no film
    QCOMPARE(h.desktop.callsOf(testing::DesktopCall::Message).last().text,
             u"Valitse luettelosta elokuva, joka on palautettu."_s);
    QVERIFY(chooseFilm(*window, 5));
    QCOMPARE(window->historyCaption(), u"Elokuvan Eraserhead aiemmat lainat: ei yhtään"_s);
    historia->click();
    QVERIFY(!window->historyView().isVisible());
    closeLoans(h);
}

void tst_LoanWindow::loanPeriodSetting()
{
    Form1Harness h(someFilms());
    LoanWindow *window = openLoans(h);
    QVERIFY(window);
    auto *period = window->findChild<QSpinBox *>(u"laina_aika"_s);
    QVERIFY(period);
    QCOMPARE(period->value(), 30);
    period->setValue(15);
    QCOMPARE(window->countLine(), u"4 elokuvaa lainassa 3 lainaajalla, myöhässä 3 (laina-aika 15 päivää)"_s);
    QCOMPARE(shown(*window).at(1), u"  Liisa|1.12.2026|19|myöhässä|Alien|5"_s);
    QCOMPARE(QSettings(u"Filmikortisto"_s, u"Filmikortisto"_s).value(u"Lainat/laina-aika"_s).toInt(), 15);
    period->setValue(60);
    QCOMPARE(window->model().lateCount(), 1);
    closeLoans(h);
    // A new window takes the period of the settings.
    Form1Harness again(someFilms());
    LoanWindow *second = openLoans(again);
    QVERIFY(second);
    QCOMPARE(second->findChild<QSpinBox *>(u"laina_aika"_s)->value(), 60);
    closeLoans(again);
}

void tst_LoanWindow::keyboardAndNames()
{
    Form1Harness h(someFilms());
    LoanWindow *window = openLoans(h);
    QVERIFY(window);
    // Every control is named for a screen reader and reached by Tab.
    QStringList unnamed;
    for (QWidget *control : window->findChildren<QWidget *>()) {
        if (control->focusPolicy() & Qt::TabFocus && control->isVisible() && control->accessibleName().isEmpty()
            && !qobject_cast<QAbstractButton *>(control) && !qobject_cast<QAbstractSpinBox *>(control->parentWidget()))
            unnamed << control->objectName();
    }
    QCOMPARE(unnamed, QStringList());
    window->filterBox().setFocus();
    QStringList order;
    for (int stop = 0; stop < 6; ++stop) {
        order << QApplication::focusWidget()->objectName();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    QCOMPARE(order, (QStringList{u"suodatin"_s, u"lainaluettelo"_s, u"palautettu"_s, u"lainaa"_s, u"historia"_s,
                                 u"laina_aika"_s}));
    // Enter on a film takes the card to it.
    QVERIFY(chooseFilm(*window, 5));
    QTest::keyClick(&window->view(), Qt::Key_Return);
    QCOMPARE(h.textOf(1), u"Eraserhead"_s);
    closeLoans(h);
}

void tst_LoanWindow::remembersBetweenRuns()
{
    QRect place;
    {
        Form1Harness h(someFilms());
        LoanWindow *window = openLoans(h);
        QVERIFY(window);
        window->setGeometry(30, 40, 640, 400);
        window->view().header()->resizeSection(LoanModel::Title, 111);
        // Päiviä by a click on its heading, and again: the longest away first.
        const QHeaderView *header = window->view().header();
        const QPoint days(header->sectionViewportPosition(LoanModel::Days) + 5, header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, days);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, days);
        place = window->geometry();
        // The program ends with the window open.
    }
    Form1Harness h(someFilms());
    LoanWindow *window = openLoans(h);
    QVERIFY(window);
    QCOMPARE(window->geometry(), place);
    QCOMPARE(window->view().header()->sectionSize(LoanModel::Title), 111);
    QCOMPARE(window->view().header()->sortIndicatorSection(), int(LoanModel::Days));
    QCOMPARE(window->view().header()->sortIndicatorOrder(), Qt::DescendingOrder);
    // The borrower of the film away longest first.
    QCOMPARE(shown(*window).mid(0, 3), (QStringList{u"Åke|||1 myöhässä|1 elokuva|"_s,
                                                    u"  Åke|05.05.2004|8264|myöhässä|Eraserhead|10"_s,
                                                    u"Matti|||1 myöhässä|1 elokuva|"_s}));
    // The filter is not remembered.
    QCOMPARE(window->filterBox().text(), QString());
    closeLoans(h);
}

// A dialog of the card window to the window manager (so that it stays above
// the card), opened within the screen; a size remembered from a larger screen
// is fitted to this one.
void tst_LoanWindow::besideTheCardWithinTheScreen()
{
    {
        Form1Harness h(someFilms());
        LoanWindow *window = openLoans(h);
        QVERIFY(window);
        QCOMPARE(window->windowType(), Qt::Dialog);
        QVERIFY(window->windowHandle());
        QCOMPARE(window->windowHandle()->transientParent(), h.window().windowHandle());
        const QRect room = window->screen()->availableGeometry();
        QVERIFY(room.contains(window->frameGeometry()));
        window->setGeometry(room.adjusted(-200, -100, 900, 700));
        // Closed on a larger screen than this one.
    }
    Form1Harness h(someFilms());
    LoanWindow *window = openLoans(h);
    QVERIFY(window);
    QVERIFY(window->screen()->availableGeometry().contains(window->frameGeometry()));
    closeLoans(h);
}

void tst_LoanWindow::reminderOnceADay()
{
    Form1Harness h(someFilms());
    h.window().remindOfLateLoans(today);
    QTRY_VERIFY(h.window().lateLoansNote());
    QWidget *note = h.window().lateLoansNote();
    QVERIFY(note->isVisible());
    auto *open = note->findChild<QPushButton *>(u"avaa_lainat"_s);
    QVERIFY(open);
    QCOMPARE(open->text(), u"2 lainaa on myöhässä (yli 30 päivää). Avaa Lainat (Ctrl+B)…"_s);
    // Never modal: no box, typing in the card goes on.
    QVERIFY(h.desktop.calls.isEmpty());
    QVERIFY(!QApplication::activeModalWidget());
    QCOMPARE(open->focusPolicy(), Qt::NoFocus);
    h.type(14, u"kirjoitan"_s);
    QCOMPARE(h.textOf(14), u"kirjoitan"_s);
    // Closed, it is not shown again the same day, also after a restart.
    note->findChild<QToolButton *>(u"sulje_muistutus"_s)->click();
    QVERIFY(!h.window().lateLoansNote());
    QTRY_VERIFY(!h.window().findChild<QStatusBar *>());
    h.restart();
    h.window().remindOfLateLoans(today);
    QTest::qWait(int(main_window::Form1::lateLoansDelay.count()) + 300);
    QVERIFY(!h.window().lateLoansNote());
    // The next day it is.
    h.window().remindOfLateLoans(today.addDays(1));
    QTRY_VERIFY(h.window().lateLoansNote());
}

void tst_LoanWindow::reminderOpensTheWindow()
{
    Form1Harness h(someFilms());
    h.window().remindOfLateLoans(today);
    QTRY_VERIFY(h.window().lateLoansNote());
    QTest::mouseClick(h.window().lateLoansNote()->findChild<QPushButton *>(u"avaa_lainat"_s), Qt::LeftButton);
    QVERIFY(h.window().loanWindow());
    QVERIFY(h.window().loanWindow()->isVisible());
    QVERIFY(!h.window().lateLoansNote());
    closeLoans(h);
}

// The program ended before the late loans were counted: it ends at once,
// and the reminder comes at the next start, as it was never shown.
void tst_LoanWindow::reminderOfAStartEndedAtOnce()
{
    {
        Form1Harness h(someFilms());
        h.window().remindOfLateLoans(today);
        QTest::qWait(int(main_window::Form1::lateLoansDelay.count()) / 2);
    }
    QVERIFY(!QSettings(u"Filmikortisto"_s, u"Filmikortisto"_s).contains(u"Lainat/muistutettu"_s));
    Form1Harness h(someFilms());
    h.window().remindOfLateLoans(today);
    QTRY_VERIFY(h.window().lateLoansNote());
    QCOMPARE(QSettings(u"Filmikortisto"_s, u"Filmikortisto"_s).value(u"Lainat/muistutettu"_s).toString(),
             u"2026-12-20"_s);
}

void tst_LoanWindow::reminderOff_data()
{
    QTest::addColumn<bool>("turnedOff");
    QTest::addColumn<QDate>("day");

    QTest::newRow("turned off in the window") << true << today;
    QTest::newRow("no loan late yet") << false << QDate(2004, 5, 6);
}

void tst_LoanWindow::reminderOff()
{
    QFETCH(bool, turnedOff);
    QFETCH(QDate, day);
    {
        // Only the two of 2004 and 2026 on loan: on 6.5.2004 none is late.
        Form1Harness h(turnedOff ? someFilms() : QList<catalogue::FilmRecord>{lent(u"A"_s, u"Liisa"_s, u"05.05.2004"_s)});
        if (turnedOff) {
            LoanWindow *window = openLoans(h);
            QVERIFY(window);
            auto *box = window->findChild<QCheckBox *>(u"muistutus"_s);
            QVERIFY(box->isChecked());
            box->click();
            closeLoans(h);
        }
        h.window().remindOfLateLoans(day);
        QTest::qWait(int(main_window::Form1::lateLoansDelay.count()) + 300);
        QVERIFY(!h.window().lateLoansNote());
    }
    QCOMPARE(QSettings(u"Filmikortisto"_s, u"Filmikortisto"_s).value(u"Lainat/muistutus"_s, true).toBool(), !turnedOff);
}

QTEST_MAIN(tst_LoanWindow)
#include "tst_loan_window.moc"
