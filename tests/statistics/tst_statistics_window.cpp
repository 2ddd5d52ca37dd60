// The statistics window over a real main window: its menu item and key, one
// instance, the figures and each statistic's table and chart, a click on a
// bar or a row (and Enter on either) opening the film list on that group's
// films, following the card's writes, printing, the CSV and PNG export, the
// keyboard and the names a screen reader hears, and what it remembers.

#include "form1_harness.h"

#include "written_catalogues.h"

#include "bar_chart_view.h"
#include "film_list_model.h"
#include "film_list_window.h"
#include "pdf_tools.h"
#include "statistics_window.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QMenu>
#include <QPushButton>
#include <QSettings>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

using catalogue::Field;
using catalogue::Statistic;
using statistics::StatisticsWindow;
using testing::Form1Harness;
using namespace Qt::StringLiterals;

namespace {

// The cassette number is the first letter of the title, so titles with different initials count as
// different cassettes. Every film gets the same actor, and a film without a borrower is not on
// loan.
catalogue::FilmRecord film(const QString &title, const QString &category, const QString &year, const QString &director,
                           const QString &kesto, const QString &borrower = {})
{
    return testing::film(title, {{Field::Kategoria, category},
                                 {Field::ValmVuosi, year},
                                 {Field::Ohjaaja, director},
                                 {Field::Nayttelijat1, u"Kati Outinen"_s},
                                 {Field::Kesto, kesto},
                                 {Field::Numero, title.left(1)},
                                 {Field::Lainassa, borrower}},
                         0);
}

// Draama 3 (one spelt in small letters), Komedia 1, no category 1.
QList<catalogue::FilmRecord> someFilms()
{
    // The durations are spelt in different ways on purpose of the totals: 73 + 86 + 96 + 180 (3 h)
    // = 435 minutes, or 7 h 15 min, while the "?" counts as unknown. The initials A, H, K, T and M
    // make five cassettes. Changing a film here changes the figures expected in most tests below.
    return {
        film(u"Ariel"_s, u"Draama"_s, u"1988"_s, u"Aki Kaurismäki"_s, u"73 min"_s),
        film(u"Hamlet liikemaailmassa"_s, u"Komedia"_s, u"1987"_s, u"Aki Kaurismäki"_s, u"86"_s, u"Liisa"_s),
        film(u"Kauas pilvet karkaavat"_s, u"draama"_s, u"1996"_s, u"Aki Kaurismäki"_s, u"96"_s),
        film(u"Tuntematon sotilas"_s, u"Draama"_s, u"1955"_s, u"Edvin Laine"_s, u"3 h"_s),
        film(u"Muumit"_s, {}, {}, {}, u"?"_s),
    };
}

// Opens the window through its menu item, as a user would, and makes it active so that focus and
// key presses reach it. The result can be null, so callers check it before use.
StatisticsWindow *openStatistics(Form1Harness &h)
{
    h.item(u"tilastot"_s)->trigger();
    StatisticsWindow *window = h.window().statisticsWindow();
    if (window)
        QApplication::setActiveWindow(window);
    return window;
}

// Reads one column of a statistic's table as displayed text, top to bottom. Column 0 is the
// group's name, 1 its number of films, 2 its share and 3 its total duration.
QStringList rows(StatisticsWindow &window, Statistic statistic, int column = 0)
{
    QStringList texts;
    QAbstractItemModel *model = window.table(statistic).model();
    for (int row = 0; row < model->rowCount(); ++row)
        texts << model->index(row, column).data().toString();
    return texts;
}

// The titles the film list shows, every film found.
QStringList listed(Form1Harness &h)
{
    film_list::FilmListWindow *list = h.window().filmList();
    // Without a list the result is a marker that equals no title, so a comparison fails with a
    // readable message instead of following a null pointer.
    if (!list)
        return {u"<no list>"_s};
    // The search has to be complete before the rows are counted, or films not yet found would be
    // left out.
    list->model().finishSearch();
    QStringList titles;
    for (int row = 0; row < list->model().rowCount(); ++row)
        titles << list->model().film(row).shown(Field::Elokuva);
    return titles;
}

// A page's index is the statistic's place in statisticTables, so the tabs must keep the order of
// that table. Country, for example, is third there and gives index 2. The statistic must be in the
// table.
void showPage(StatisticsWindow &window, Statistic statistic)
{
    const auto found = std::find(catalogue::statisticTables.begin(), catalogue::statisticTables.end(), statistic);
    window.pages().setCurrentIndex(int(found - catalogue::statisticTables.begin()));
}

// Tests call this last because cleanup() fails when a window is left open. Either window may never
// have been opened, hence the null checks.
void closeAll(Form1Harness &h)
{
    if (StatisticsWindow *window = h.window().statisticsWindow())
        window->close();
    if (film_list::FilmListWindow *list = h.window().filmList())
        list->close();
}

} // namespace

// Each test builds its own main window over someFilms() and starts with empty settings. The usual
// course is openStatistics(), an action on a chart, table or button, a look at the film list or
// the output, and closeAll().
class tst_StatisticsWindow : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void menuItemAndKey();
    void opensOnceAndRaises();
    void showsTheFigures();
    void aBarClickedListsItsFilms();
    void aRowClickedListsItsFilms();
    void theKeyboardChoosesAndOpens();
    void onLoanListsThem();
    void followsTheCard();
    void exportsCsvAndPng();
    void printsEveryStatistic();
    void namesForAScreenReader();
    void remembersPlaceAndPage();
    void pictureForTheHelp();

private:
    // Holds the settings of the whole run. As a member it outlives every test, and the folder is
    // removed with the test object.
    QTemporaryDir settingsDir_;
};

void tst_StatisticsWindow::initTestCase()
{
    // Must come before the first QSettings object, since the path of an existing one does not
    // change. Where native settings are files, the run then leaves the user's own settings alone.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsDir_.path());
}

void tst_StatisticsWindow::init()
{
    // Clears what the previous test's windows remembered, so that no test depends on the page or
    // size another one left behind.
    QSettings(u"Filmikortisto"_s, u"Filmikortisto"_s).clear();
}

void tst_StatisticsWindow::cleanup()
{
    // Runs after failed tests too, and comparing with an empty list makes the failure message show
    // what was left open.
    QCOMPARE(testing::windowsLeftOpen(), QStringList());
}

void tst_StatisticsWindow::menuItemAndKey()
{
    Form1Harness h(someFilms());
    QAction *item = h.item(u"tilastot"_s);
    QVERIFY(item);
    QCOMPARE(item->text(), u"Tilastot…"_s);
    QCOMPARE(item->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_I));
    auto *tiedosto = h.window().findChild<QMenu *>(u"tiedosto"_s);
    QVERIFY(tiedosto && tiedosto->actions().contains(item));
    // Qt treats a shortcut shared by two enabled actions as ambiguous and triggers neither, so no
    // other action of the window may use Ctrl+I.
    for (QAction *other : h.window().findChildren<QAction *>()) {
        if (other != item)
            QVERIFY2(other->shortcut() != QKeySequence(Qt::CTRL | Qt::Key_I), qPrintable(other->objectName()));
    }
}

void tst_StatisticsWindow::opensOnceAndRaises()
{
    Form1Harness h(someFilms());
    QVERIFY(!h.window().statisticsWindow());
    QTest::keyClick(&h.window(), Qt::Key_I, Qt::ControlModifier);
    StatisticsWindow *window = h.window().statisticsWindow();
    QVERIFY(window);
    QVERIFY(window->isVisible());
    QVERIFY(window->isWindow());
    QVERIFY(!window->isModal());
    QCOMPARE(window->windowTitle(), u"Tilastot"_s);
    // The card is still there to type into.
    QVERIFY(h.window().isVisible());
    window->close();
    h.item(u"tilastot"_s)->trigger();
    // Closing only hides the window: the same object comes back, so pointers to it stay valid
    // across a close.
    QCOMPARE(h.window().statisticsWindow(), window);
    QVERIFY(window->isVisible());
    closeAll(h);
}

void tst_StatisticsWindow::showsTheFigures()
{
    Form1Harness h(someFilms());
    StatisticsWindow *window = openStatistics(h);
    QVERIFY(window);
    // One of the five films has no readable duration, so the 435 minutes are the sum of the other
    // four. Hamlet liikemaailmassa is the one on loan.
    QCOMPARE(window->summaryText(), u"Elokuvia: 5\nKasetteja: 5\nKesto yhteensä: 7 h 15 min (1 elokuvan kesto ei "
                                    u"tiedossa)\nLainassa: 1"_s);
    QCOMPARE(window->pages().count(), 7);
    QStringList tabs;
    for (int page = 0; page < window->pages().count(); ++page)
        tabs << window->pages().tabText(page).remove(u'&');
    QCOMPARE(tabs, (QStringList{u"Kategoriat"_s, u"Vuosikymmenet"_s, u"Valmistusmaat"_s, u"Kuvan laatu"_s,
                                u"Nopeus"_s, u"Ohjaajat"_s, u"Näyttelijät"_s}));
    // "Draama" and "draama" form one group, shown in the capitalised spelling. The film without a
    // category gets a row of its own at the end.
    QCOMPARE(rows(*window, Statistic::Category), (QStringList{u"Draama"_s, u"Komedia"_s, u"(ei tietoa)"_s}));
    QCOMPARE(rows(*window, Statistic::Category, 1), (QStringList{u"3"_s, u"1"_s, u"1"_s}));
    // The shares are of all five films, the one without a category included: 3 / 5 = 60,0 % and 1
    // / 5 = 20,0 %.
    QCOMPARE(rows(*window, Statistic::Category, 2), (QStringList{u"60,0 %"_s, u"20,0 %"_s, u"20,0 %"_s}));
    // Draama is 73 + 96 + 180 = 349 minutes, or 5 h 49 min. The last group's only film has an
    // unknown duration, which adds nothing and shows as 0 min.
    QCOMPARE(rows(*window, Statistic::Category, 3), (QStringList{u"5 h 49 min"_s, u"1 h 26 min"_s, u"0 min"_s}));
    // Decades stand in order of time, not of size: the 1980s have two films but come after the
    // 1950s with one.
    QCOMPARE(rows(*window, Statistic::Decade),
             (QStringList{u"1950-luku"_s, u"1980-luku"_s, u"1990-luku"_s, u"(ei tietoa)"_s}));
    QCOMPARE(rows(*window, Statistic::Speed), (QStringList{u"Normaalinopeus (SP)"_s}));
    // Muumit has no director, and unlike the category and decade tables this one has no row for
    // it.
    QCOMPARE(rows(*window, Statistic::Director), (QStringList{u"Aki Kaurismäki"_s, u"Edvin Laine"_s}));
    QCOMPARE(rows(*window, Statistic::Actor), (QStringList{u"Kati Outinen"_s}));
    QCOMPARE(rows(*window, Statistic::Actor, 1), (QStringList{u"5"_s}));
    // The chart shows the same groups.
    QCOMPARE(window->chart(Statistic::Category).groups().size(), 3);
    QCOMPARE(window->chart(Statistic::Category).groups().first().films, qint64(3));
    closeAll(h);
}

void tst_StatisticsWindow::aBarClickedListsItsFilms()
{
    Form1Harness h(someFilms());
    StatisticsWindow *window = openStatistics(h);
    QVERIFY(window);
    statistics::BarChartView &chart = window->chart(Statistic::Category);
    // The click needs the chart's final layout, which is settled only once the window is on the
    // screen.
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QTest::mouseClick(&chart, Qt::LeftButton, {}, chart.bandCentre(0));
    film_list::FilmListWindow *list = h.window().filmList();
    QVERIFY(list);
    QVERIFY(list->isVisible());
    QCOMPARE(list->groupLine(), u"Vain Kategoria: Draama"_s);
    // The group takes in the film spelt "draama" as well, so the list agrees with the 3 on the
    // bar.
    QCOMPARE(listed(h), (QStringList{u"Ariel"_s, u"Kauas pilvet karkaavat"_s, u"Tuntematon sotilas"_s}));
    // Films shown, then films in the whole catalogue.
    QCOMPARE(list->countLine(), u"3 / 5 elokuvaa"_s);

    // Another bar: the same list, another group.
    QTest::mouseClick(&chart, Qt::LeftButton, {}, chart.bandCentre(2));
    // Choosing another group changes the filter of the open list; no second list window is made.
    QCOMPARE(h.window().filmList(), list);
    QCOMPARE(list->groupLine(), u"Vain Kategoria: (ei tietoa)"_s);
    QCOMPARE(listed(h), (QStringList{u"Muumit"_s}));

    // Näytä kaikki: every film again.
    auto *kaikki = list->findChild<QPushButton *>(u"kaikki"_s);
    QVERIFY(kaikki && kaikki->isVisible());
    QTest::mouseClick(kaikki, Qt::LeftButton);
    QCOMPARE(list->groupLine(), QString());
    QCOMPARE(listed(h).size(), 5);
    // The button is there only while a group narrows the list.
    QVERIFY(!kaikki->isVisible());
    closeAll(h);
}

void tst_StatisticsWindow::aRowClickedListsItsFilms()
{
    Form1Harness h(someFilms());
    StatisticsWindow *window = openStatistics(h);
    QVERIFY(window);
    // The window opens on the first page, and a table on a hidden page could not take the click.
    showPage(*window, Statistic::Decade);
    QTableView &table = window->table(Statistic::Decade);
    QVERIFY(QTest::qWaitForWindowExposed(window));
    // Row 1 is the 1980s, after the 1950s in row 0. visualRect() answers in the viewport's
    // coordinates, so the click goes to the viewport and not to the table itself.
    const QRect row = table.visualRect(table.model()->index(1, 0));
    QTest::mouseClick(table.viewport(), Qt::LeftButton, {}, row.center());
    QVERIFY(h.window().filmList());
    QCOMPARE(h.window().filmList()->groupLine(), u"Vain Vuosikymmen: 1980-luku"_s);
    QCOMPARE(listed(h), (QStringList{u"Ariel"_s, u"Hamlet liikemaailmassa"_s}));
    // The chart follows the chosen row.
    QCOMPARE(window->chart(Statistic::Decade).chosen(), 1);
    closeAll(h);
}

void tst_StatisticsWindow::theKeyboardChoosesAndOpens()
{
    Form1Harness h(someFilms());
    StatisticsWindow *window = openStatistics(h);
    QVERIFY(window);
    showPage(*window, Statistic::Director);
    statistics::BarChartView &chart = window->chart(Statistic::Director);
    chart.setFocus();
    // The first bar is already chosen before any key is pressed, so one Down leads to the second.
    QCOMPARE(chart.chosen(), 0);
    QTest::keyClick(&chart, Qt::Key_Down);
    QCOMPARE(chart.chosen(), 1);
    // The description follows the choice: the group, its films, then its place among the bars,
    // here the second of two.
    QCOMPARE(chart.accessibleDescription(), u"Edvin Laine: 1 elokuva, 2 / 2"_s);
    // The choice is shared both ways: the table follows the chart here, and the chart follows the
    // table in aRowClickedListsItsFilms().
    QCOMPARE(window->table(Statistic::Director).currentIndex().row(), 1);
    QTest::keyClick(&chart, Qt::Key_Return);
    QVERIFY(h.window().filmList());
    QCOMPARE(h.window().filmList()->groupLine(), u"Vain Ohjaaja: Edvin Laine"_s);
    QCOMPARE(listed(h), (QStringList{u"Tuntematon sotilas"_s}));

    // Enter on a row of the table.
    QTableView &table = window->table(Statistic::Director);
    table.setFocus();
    // Moving the current row does not open anything by itself in this test's steps; the list is
    // checked after Return, which must replace the Edvin Laine group.
    table.setCurrentIndex(table.model()->index(0, 0));
    QTest::keyClick(&table, Qt::Key_Return);
    QCOMPARE(h.window().filmList()->groupLine(), u"Vain Ohjaaja: Aki Kaurismäki"_s);
    QCOMPARE(listed(h).size(), 3);
    closeAll(h);
}

void tst_StatisticsWindow::onLoanListsThem()
{
    Form1Harness h(someFilms());
    StatisticsWindow *window = openStatistics(h);
    QVERIFY(window);
    auto *lainassa = window->findChild<QPushButton *>(u"lainassa"_s);
    // The button is usable here because one of the films has a borrower.
    QVERIFY(lainassa && lainassa->isEnabled());
    QTest::mouseClick(lainassa, Qt::LeftButton);
    QVERIFY(h.window().filmList());
    QCOMPARE(h.window().filmList()->groupLine(), u"Vain lainassa olevat"_s);
    QCOMPARE(listed(h), (QStringList{u"Hamlet liikemaailmassa"_s}));
    closeAll(h);
}

void tst_StatisticsWindow::followsTheCard()
{
    Form1Harness h(someFilms());
    StatisticsWindow *window = openStatistics(h);
    QVERIFY(window);
    // The first film, Ariel, becomes a Komedia in the card and is stored
    // as the navigator moves on.
    h.window().activateWindow();
    // openStatistics() made the statistics window active, so the main window has to become active
    // again before its boxes are typed into.
    QApplication::setActiveWindow(&h.window());
    h.clearBox(5);
    h.type(5, u"Komedia"_s);
    h.click(h.navigatorButton("seuraava"));
    QCOMPARE(rows(*window, Statistic::Category), (QStringList{u"Draama"_s, u"Komedia"_s, u"(ei tietoa)"_s}));
    // One film moves between groups: Draama goes from 3 to 2 and Komedia from 1 to 2. The
    // statistics window stays open throughout and is not reopened to get the new figures.
    QCOMPARE(rows(*window, Statistic::Category, 1), (QStringList{u"2"_s, u"2"_s, u"1"_s}));
    closeAll(h);
}

void tst_StatisticsWindow::exportsCsvAndPng()
{
    Form1Harness h(someFilms());
    StatisticsWindow *window = openStatistics(h);
    QVERIFY(window);
    QTemporaryDir out;
    auto *vie = window->findChild<QPushButton *>(u"vie"_s);
    QVERIFY(vie);

    // The answer to the save dialog has no suffix; with the CSV filter chosen, the file is
    // expected as luvut.csv.
    h.desktop.saveAnswers = {{out.filePath(u"luvut"_s), u"CSV-tiedosto (*.csv)"_s}};
    QTest::mouseClick(vie, Qt::LeftButton);
    QFile csv(out.filePath(u"luvut.csv"_s));
    QVERIFY(csv.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(csv.readAll());
    // The first data row covers the whole catalogue: 5 films, 4 with a known duration, 435
    // minutes. Text is quoted, numbers are not, and lines end in CR LF.
    QVERIFY2(text.startsWith(u"Tilasto,Ryhmä,Elokuvia,Kesto tiedossa,Minuutteja\r\n\"Kortisto\",\"Elokuvia\",5,4,435\r\n"_s),
             qPrintable(text));
    QVERIFY(text.contains(u"\"Kategoria\",\"Draama\",3,3,349\r\n"_s));

    // The page's chart as a picture.
    showPage(*window, Statistic::Director);
    // The name ends in .png while the filter still says CSV: the suffix of the name decides the
    // format.
    h.desktop.saveAnswers = {{out.filePath(u"ohjaajat.png"_s), u"CSV-tiedosto (*.csv)"_s}};
    QTest::mouseClick(vie, Qt::LeftButton);
    QImage picture(out.filePath(u"ohjaajat.png"_s));
    QVERIFY(!picture.isNull());
    QCOMPARE(picture.width(), 900);
    QVERIFY(picture.height() > 60);

    // A file there already is replaced only when the user says so.
    h.desktop.saveAnswers = {{out.filePath(u"luvut.csv"_s), u"CSV-tiedosto (*.csv)"_s}};
    // With no answer prepared, nobody agrees to replace the file, and the export must leave it as
    // it was.
    h.desktop.existingFileAnswers = {};
    // The file is still open from the reading above and has to be closed before it can be opened
    // for writing.
    csv.close();
    QVERIFY(csv.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // A content no export would write, so an overwritten file cannot pass for the old one.
    csv.write("vanha");
    csv.close();
    QTest::mouseClick(vie, Qt::LeftButton);
    QVERIFY(csv.open(QIODevice::ReadOnly));
    QCOMPARE(csv.readAll(), QByteArray("vanha"));
    closeAll(h);
}

void tst_StatisticsWindow::printsEveryStatistic()
{
    // The printed text can only be checked by reading it back from the PDF, so without the tool
    // the test is skipped and not failed.
    if (!testing::havePdfTools())
        QSKIP("pdftotext is not installed");
    Form1Harness h(someFilms());
    StatisticsWindow *window = openStatistics(h);
    QVERIFY(window);
    QTemporaryDir out;
    h.desktop.printDocumentTo = out.filePath(u"tilastot.pdf"_s);
    auto *tulosta = window->findChild<QPushButton *>(u"tulosta"_s);
    QVERIFY(tulosta);
    QTest::mouseClick(tulosta, Qt::LeftButton);
    QVERIFY(QFile::exists(h.desktop.printDocumentTo));
    // simplified() turns line breaks and runs of spaces into single spaces, so a table row can be
    // matched as one string whatever the gaps between its columns.
    const QString text = testing::pdfText(h.desktop.printDocumentTo).simplified();
    for (const QString &expected : {u"Filmikortisto – tilastot"_s, u"Elokuvia 5"_s, u"Lainassa 1"_s, u"Kategoriat"_s,
                                    u"Draama 3 60,0 % 5 h 49 min"_s, u"Vuosikymmenet"_s, u"1950-luku"_s,
                                    u"Näyttelijät (20 yleisintä)"_s, u"Kati Outinen 5 100,0 %"_s, u"Sivu 1 / 1"_s}) {
        QVERIFY2(text.contains(expected), qPrintable(u"%1 not in %2"_s.arg(expected, text)));
    }
    QVERIFY(h.desktop.callsOf(testing::DesktopCall::Message).isEmpty());
    closeAll(h);
}

void tst_StatisticsWindow::namesForAScreenReader()
{
    Form1Harness h(someFilms());
    StatisticsWindow *window = openStatistics(h);
    QVERIFY(window);
    // Every control that takes the focus has a name a screen reader says.
    for (QWidget *control : window->findChildren<QWidget *>()) {
        // Controls on pages other than the current one are hidden and passed over here; the
        // Country table is therefore checked by name after the loop.
        if (control->focusPolicy() == Qt::NoFocus || !control->isVisibleTo(window))
            continue;
        QString name = control->accessibleName();
        // A button or label without an accessible name of its own is read by its text, so that
        // text counts as its name.
        if (auto *button = qobject_cast<QAbstractButton *>(control); button && name.isEmpty())
            name = button->text();
        if (auto *label = qobject_cast<QLabel *>(control); label && name.isEmpty())
            name = label->text();
        // A name of nothing but a mnemonic mark or spaces counts as missing.
        QVERIFY2(!name.remove(u'&').trimmed().isEmpty(),
                 qPrintable(u"%1 (%2)"_s.arg(control->objectName(), QString::fromLatin1(control->metaObject()->className()))));
    }
    QCOMPARE(window->chart(Statistic::Category).accessibleName(), u"Kategoriat kaaviona"_s);
    QCOMPARE(window->table(Statistic::Country).accessibleName(), u"Valmistusmaat"_s);

    // Tab reaches the figures, the page's table and chart and the buttons.
    QStringList reached;
    window->findChild<QPushButton *>(u"lainassa"_s)->setFocus();
    // The focus is noted before each Tab, so the first entry is the button focused above and six
    // rounds cover five moves. A lost focus shows as "-" in the comparison.
    for (int i = 0; i < 6; ++i) {
        QWidget *now = QApplication::focusWidget();
        reached << (now ? now->objectName() : u"-"_s);
        QTest::keyClick(now ? now : window, Qt::Key_Tab);
    }
    // The names ending in _1 are the table and chart of the page shown; the other pages' tables
    // and charts are not in the Tab order.
    QCOMPARE(reached, (QStringList{u"lainassa"_s, u"qt_tabwidget_tabbar"_s, u"taulukko_1"_s, u"kaavio_1"_s, u"tulosta"_s, u"vie"_s}));
    closeAll(h);
}

void tst_StatisticsWindow::remembersPlaceAndPage()
{
    Form1Harness h(someFilms());
    StatisticsWindow *window = openStatistics(h);
    QVERIFY(window);
    showPage(*window, Statistic::Country);
    window->setGeometry(120, 90, 700, 480);
    const QRect place = window->geometry();
    window->close();
    // The remembered values must survive a restart, so the old window pointer is not used again
    // and the window is opened anew.
    h.restart();
    window = openStatistics(h);
    QVERIFY(window);
    // init() emptied the settings, so index 2, the Country page, can only come from what this test
    // stored.
    QCOMPARE(window->pages().currentIndex(), 2);
    QCOMPARE(window->geometry().size(), place.size());
    closeAll(h);
}

// The help's picture of the window (help/tilastot.png is a copy of it).
void tst_StatisticsWindow::pictureForTheHelp()
{
    Form1Harness h(someFilms());
    StatisticsWindow *window = openStatistics(h);
    QVERIFY(window);
    window->resize(900, 420);
    const QString folder = qEnvironmentVariable("FILMIKORTISTO_ARTEFACTS", QDir::tempPath());
    // Saving a picture does not create folders, so a folder named by the environment variable is
    // made first if need be.
    QDir().mkpath(folder);
    QVERIFY(window->grab().save(QDir(folder).filePath(u"tilastot.png"_s)));
    closeAll(h);
}

// Widgets, focus and clicks need a full QApplication, which this macro creates.
QTEST_MAIN(tst_StatisticsWindow)
#include "tst_statistics_window.moc"
