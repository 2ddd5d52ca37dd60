// Saved searches as the user makes and uses them: Haut → Tallenna haku… in
// the list window, the search still there after the program is started
// again (in the menu and in the drop-down beside the filter, chosen by the
// keyboard), the same name asked about before it is replaced, a search
// removed, the drop-down following the user's changes, and the real tool's
// luettelo --haku using the search the window saved.

#include "form1_harness.h"

#include "program_runs.h"
#include "written_catalogues.h"

#include "film_list_model.h"
#include "film_list_window.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSettings>
#include <QTableView>
#include <QtTest>

using catalogue::Field;
using film_list::FilmListWindow;
using testing::Form1Harness;
using testing::Run;
using testing::runTool;

namespace {

// The values are picked to tell right results from near misses. The numbers 10, 9 and 2 sort
// differently as text (9, 2, 10 from the largest) than as numbers, and Aamu has no director, so a
// filter on Laine must drop it.
QList<catalogue::FilmRecord> someFilms()
{
    return {
        testing::film(QStringLiteral("Tuntematon sotilas"),
                      {{Field::Ohjaaja, QStringLiteral("Edvin Laine")}, {Field::Kategoria, QStringLiteral("Sota")},
                       {Field::ValmVuosi, QStringLiteral("1955")}, {Field::Numero, QStringLiteral("10")}}),
        testing::film(QStringLiteral("Täällä Pohjantähden alla"),
                      {{Field::Ohjaaja, QStringLiteral("Edvin Laine")}, {Field::Kategoria, QStringLiteral("Draama")},
                       {Field::ValmVuosi, QStringLiteral("1968")}, {Field::Numero, QStringLiteral("9")}}),
        testing::film(QStringLiteral("Aamu"), {{Field::Numero, QStringLiteral("100")}}),
        testing::film(QStringLiteral("Pikku Pietarin piha"),
                      {{Field::Ohjaaja, QStringLiteral("Edvin Laine")}, {Field::Numero, QStringLiteral("2")}}),
    };
}

// Opens the list through the main window's menu item, as the user does. Gives null when no window
// came up, so a caller checks the result before using it.
FilmListWindow *openList(Form1Harness &h)
{
    h.item(QStringLiteral("elokuvaluettelo"))->trigger();
    FilmListWindow *list = h.window().filmList();
    if (list) {
        // Qt ties keyboard focus and window shortcuts to the active window, and the tests send
        // keys such as Ctrl+S to this one.
        QApplication::setActiveWindow(list);
        list->model().finishSearch();
    }
    return list;
}

// Finds a menu item by its object name, which does not change with the shown text; null if there
// is none.
QAction *listItem(FilmListWindow &list, const QString &name)
{
    return list.findChild<QAction *>(name);
}

// Reads the first column in the model's row order, so a comparison checks filter and sorting
// together. The search is finished first; otherwise the rows could still be those of the previous
// filter.
QStringList titles(FilmListWindow &list)
{
    list.model().finishSearch();
    QStringList texts;
    for (int row = 0; row < list.model().rowCount(); ++row)
        texts << list.model().index(row, 0).data().toString();
    return texts;
}

QStringList comboTexts(const QComboBox &box)
{
    QStringList texts;
    for (int i = 0; i < box.count(); ++i)
        texts << box.itemText(i);
    return texts;
}

// The saved searches' items of the menu Haut, after its own items.
QStringList menuSearches(FilmListWindow &list)
{
    // A missing menu gives an empty list, which shows up as a failed comparison in the test
    // instead of a crash.
    auto *menu = list.findChild<QMenu *>(QStringLiteral("haut_valikko"));
    QStringList texts;
    if (!menu)
        return texts;
    for (QAction *item : menu->actions()) {
        // The prefix leaves out tallenna_haku and poista_haku, which have the word at the end.
        if (item->objectName().startsWith(QStringLiteral("haku_")))
            texts << item->text();
    }
    return texts;
}

// The drop-down's first entry, current whenever the list shows no saved search.
const QString none = QStringLiteral("(ei tallennettua hakua)");

} // namespace

// Each test builds its own harness with the same four films, queues the answers to the coming
// dialogs in h.desktop, triggers the menu item or key, and then compares the drop-down, the menu
// and the recorded desktop calls. An answer has to be queued before the action that asks for it.
class tst_SavedSearchesInUse : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void savedReopenedAndUsedByTheTool();
    void sameNameAskedBeforeReplacing();
    void removedFromMenuAndDropDown();
    void dropDownFollowsChanges();

private:
    // Holds the settings for the whole run and is deleted with the test object, so the user's own
    // settings are left alone.
    QTemporaryDir settingsDir_;
};

void tst_SavedSearchesInUse::initTestCase()
{
    // Qt applies the path to QSettings objects made afterwards, so this has to come before any
    // window is opened.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsDir_.path());
}

void tst_SavedSearchesInUse::init()
{
    // The tests share one settings folder; without this, what one test left there could change how
    // the next one's list opens.
    QSettings(QStringLiteral("Filmikortisto"), QStringLiteral("Filmikortisto")).clear();
}

void tst_SavedSearchesInUse::cleanup()
{
    // Runs after a failed test as well, so a test has to close its list before it ends.
    QCOMPARE(testing::windowsLeftOpen(), QStringList());
}

void tst_SavedSearchesInUse::savedReopenedAndUsedByTheTool()
{
    Form1Harness h(someFilms());
    FilmListWindow *list = openList(h);
    QVERIFY(list);
    QCOMPARE(comboTexts(list->savedSearchBox()), QStringList{none});
    QVERIFY(!list->savedSearchBox().isEnabled());
    // Edvin Laine's films, by cassette number from the largest.
    QTest::keyClicks(&list->filterBox(), QStringLiteral("laine"));
    // Column 6 is the cassette number. The expected order 10, 9, 2 holds only if the numbers are
    // compared as numbers.
    list->view().sortByColumn(6, Qt::DescendingOrder);
    QCOMPARE(titles(*list), (QStringList{QStringLiteral("Tuntematon sotilas"), QStringLiteral("Täällä Pohjantähden alla"),
                                         QStringLiteral("Pikku Pietarin piha")}));
    // The blanks around the name are there to be trimmed: the status line and the drop-down below
    // show it without them.
    h.desktop.inputAnswers << QStringLiteral("  Lainen elokuvat  ");
    QTest::keyClick(list, Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(h.desktop.callsOf(testing::DesktopCall::Input).size(), 1);
    QCOMPARE(h.desktop.callsOf(testing::DesktopCall::Input)[0].title, QStringLiteral("Tallenna haku"));
    QCOMPARE(list->statusLine(), QStringLiteral("Haku ”Lainen elokuvat” tallennettiin kortistoon."));
    QCOMPARE(list->savedSearchBox().currentText(), QStringLiteral("Lainen elokuvat"));

    // The program started again: the filter is not remembered, the search is.
    list->close();
    // The old list pointer must not be used after this; the list is opened anew from the restarted
    // program.
    h.restart();
    list = openList(h);
    QVERIFY(list);
    // An empty filter and all four films here prove that the filter seen after the choice below
    // comes from the saved search.
    QCOMPARE(list->filterBox().text(), QString());
    QCOMPARE(titles(*list).size(), 4);
    QCOMPARE(comboTexts(list->savedSearchBox()), (QStringList{none, QStringLiteral("Lainen elokuvat")}));
    QCOMPARE(menuSearches(*list), QStringList{QStringLiteral("Lainen elokuvat")});
    // Chosen by the keyboard in the drop-down.
    list->savedSearchBox().setFocus();
    // One step down from the "none" entry lands on the only saved search and applies it at once,
    // without Enter.
    QTest::keyClick(&list->savedSearchBox(), Qt::Key_Down);
    QCOMPARE(list->filterBox().text(), QStringLiteral("laine"));
    QCOMPARE(list->view().horizontalHeader()->sortIndicatorSection(), 6);
    QCOMPARE(list->view().horizontalHeader()->sortIndicatorOrder(), Qt::DescendingOrder);
    QCOMPARE(titles(*list), (QStringList{QStringLiteral("Tuntematon sotilas"), QStringLiteral("Täällä Pohjantähden alla"),
                                         QStringLiteral("Pikku Pietarin piha")}));
    list->close();

    // The real tool, by the name in another letter case, with the program open.
    Run run = runTool({"-l", h.catalogue(), "luettelo", "--haku", "LAINEN elokuvat", "--muoto", "csv"});
    // Compared before the exit code, so that a failing run shows the tool's own message.
    QCOMPARE(run.err, QString());
    QCOMPARE(run.exitCode, 0);
    // Compared as bytes, which fixes the encoding, the CRLF line ends and the quoting: filled
    // fields are quoted, empty ones bare. The rows follow the saved order 10, 9, 2, and Aamu is
    // filtered out.
    QCOMPARE(run.outBytes,
             QByteArray("Elokuva,Alkuperäinen,Ohjaaja,Näyttelijät1,Näyttelijät2,Näyttelijät3,Näyttelijät4,Kategoria,"
                        "Kesto,Kuvanlaatu,Numero,Laskuri,ValmVuosi,Valmistusmaa,Lainassa,Päivämäärä,Muuta,sp\r\n"
                        "\"Tuntematon sotilas\",,\"Edvin Laine\",,,,,\"Sota\",,,\"10\",,\"1955\",,,,,\r\n"
                        "\"Täällä Pohjantähden alla\",,\"Edvin Laine\",,,,,\"Draama\",,,\"9\",,\"1968\",,,,,\r\n"
                        "\"Pikku Pietarin piha\",,\"Edvin Laine\",,,,,,,,\"2\",,,,,,,\r\n"));
    // An option given with it comes first: the search's filter, another
    // order (Ä after Z, so Täällä after Tuntematon).
    run = runTool({"-l", h.catalogue(), "luettelo", "--haku", "Lainen elokuvat", "--jarjestys", "Elokuva"});
    QCOMPARE(run.exitCode, 0);
    // Only the order is overridden: Aamu would come first by title, but the saved filter still
    // keeps it out.
    QCOMPARE(run.outBytes, QByteArray(
                 "Elokuva                   Alkuperäinen nimi  Ohjaaja      Näyttelijät  Kategoria  Valmistumisvuosi  Kasetin numero  Lainattu\n"
                 "Pikku Pietarin piha                          Edvin Laine                                            2\n"
                 "Tuntematon sotilas                           Edvin Laine               Sota       1955              10\n"
                 "Täällä Pohjantähden alla                     Edvin Laine               Draama     1968              9\n"));
    // A name the file does not hold: the saved ones are named.
    run = runTool({"-l", h.catalogue(), "luettelo", "--haku", "Sotaelokuvat"});
    // A refused name gives nothing on the standard output, so a script reading it cannot take the
    // message for films.
    QCOMPARE(run.exitCode, 2);
    QCOMPARE(run.outBytes, QByteArray());
    QVERIFY2(run.err.contains(QStringLiteral(
                 "Kortistossa ei ole tallennettua hakua Sotaelokuvat; tallennetut haut ovat \"Lainen elokuvat\".")),
             qPrintable(run.err));
}

void tst_SavedSearchesInUse::sameNameAskedBeforeReplacing()
{
    Form1Harness h(someFilms());
    FilmListWindow *list = openList(h);
    QVERIFY(list);
    list->filterBox().setText(QStringLiteral("sota"));
    h.desktop.inputAnswers << QStringLiteral("Sota");
    // The name is new, so this save asks nothing; the single question counted below belongs to the
    // second save.
    listItem(*list, QStringLiteral("tallenna_haku"))->trigger();

    // The same name in capitals: asked after a beep, Peruuta keeps the saved one.
    list->filterBox().setText(QStringLiteral("draama"));
    h.desktop.inputAnswers << QStringLiteral("SOTA");
    // The answer is the button's position in the question's arguments: 0 is Korvaa, 1 is Peruuta.
    h.desktop.questionAnswers << 1;
    listItem(*list, QStringLiteral("tallenna_haku"))->trigger();
    const auto questions = h.desktop.callsOf(testing::DesktopCall::Question);
    QCOMPARE(questions.size(), 1);
    QCOMPARE(questions[0].text, QStringLiteral("Haku ”Sota” on jo tallennettu.\rKorvataanko se nyt näkyvällä haulla?"));
    QCOMPARE(questions[0].arguments, (QStringList{QStringLiteral("Korvaa"), QStringLiteral("Peruuta")}));
    QCOMPARE(questions[0].code, 1); // Enter keeps it too
    const qsizetype asked = h.desktop.calls.indexOf(questions[0]);
    // Guards the look at the call just before the question, which would otherwise start from index
    // -1 or lower.
    QVERIFY(asked > 0);
    QCOMPARE(h.desktop.calls[asked - 1].kind, testing::DesktopCall::Beep);
    // The spelling tells the outcome: a replaced search would now be called SOTA.
    QCOMPARE(comboTexts(list->savedSearchBox()), (QStringList{none, QStringLiteral("Sota")}));

    // Korvaa: one search, by the name as typed now, with the filter shown now.
    h.desktop.inputAnswers << QStringLiteral("SOTA");
    h.desktop.questionAnswers << 0;
    listItem(*list, QStringLiteral("tallenna_haku"))->trigger();
    QCOMPARE(comboTexts(list->savedSearchBox()), (QStringList{none, QStringLiteral("SOTA")}));
    // Emptied first, so that "draama" can only come back from the saved search, which held "sota"
    // before it was replaced.
    list->filterBox().clear();
    listItem(*list, QStringLiteral("haku_0"))->trigger();
    QCOMPARE(list->filterBox().text(), QStringLiteral("draama"));
    QCOMPARE(titles(*list), QStringList{QStringLiteral("Täällä Pohjantähden alla")});
    // Cancelled at the name: nothing saved, nothing asked.
    h.desktop.inputAnswers << QString();
    listItem(*list, QStringLiteral("tallenna_haku"))->trigger();
    QCOMPARE(comboTexts(list->savedSearchBox()), (QStringList{none, QStringLiteral("SOTA")}));
    // The two are from the two saves as SOTA; the cancelled one added none.
    QCOMPARE(h.desktop.callsOf(testing::DesktopCall::Question).size(), 2);
    list->close();
}

void tst_SavedSearchesInUse::removedFromMenuAndDropDown()
{
    Form1Harness h(someFilms());
    FilmListWindow *list = openList(h);
    QVERIFY(list);
    for (const char *name : {"Sota", "Draama"}) {
        list->filterBox().setText(QString::fromUtf8(name));
        h.desktop.inputAnswers << QString::fromUtf8(name);
        listItem(*list, QStringLiteral("tallenna_haku"))->trigger();
    }
    // Saved as Sota, then Draama, but listed by name.
    QCOMPARE(menuSearches(*list), (QStringList{QStringLiteral("Draama"), QStringLiteral("Sota")}));
    QAction *poista = listItem(*list, QStringLiteral("poista_haku"));
    QVERIFY(poista->isEnabled()); // Draama, just saved, is the one shown
    h.desktop.questionAnswers << 0;
    poista->trigger();
    QCOMPARE(h.desktop.callsOf(testing::DesktopCall::Question).last().text,
             QStringLiteral("Poistetaanko tallennettu haku ”Draama”?"));
    QCOMPARE(menuSearches(*list), QStringList{QStringLiteral("Sota")});
    QCOMPARE(comboTexts(list->savedSearchBox()), (QStringList{none, QStringLiteral("Sota")}));
    // The filter still reads Draama, but no saved search matches it any more, so there is nothing
    // to remove.
    QVERIFY(!poista->isEnabled());
    list->close();
    // Shows that the removal was stored and not just taken out of the open window's menu.
    h.restart();
    list = openList(h);
    QCOMPARE(menuSearches(*list), QStringList{QStringLiteral("Sota")});
    list->close();
}

// The drop-down names a search only while the list shows what it saved.
void tst_SavedSearchesInUse::dropDownFollowsChanges()
{
    Form1Harness h(someFilms());
    FilmListWindow *list = openList(h);
    QVERIFY(list);
    list->filterBox().setText(QStringLiteral("laine"));
    h.desktop.inputAnswers << QStringLiteral("Laine");
    listItem(*list, QStringLiteral("tallenna_haku"))->trigger();
    QCOMPARE(list->savedSearchBox().currentText(), QStringLiteral("Laine"));
    // The filter is still "laine"; a changed order alone is enough to leave the saved search.
    list->view().sortByColumn(0, Qt::AscendingOrder);
    QCOMPARE(list->savedSearchBox().currentText(), none);
    listItem(*list, QStringLiteral("haku_0"))->trigger();
    QCOMPARE(list->savedSearchBox().currentText(), QStringLiteral("Laine"));
    // The search was saved from an unsorted list, so choosing it also takes away the sorting by
    // title; -1 is Qt's value for no sorted column.
    QCOMPARE(list->view().horizontalHeader()->sortIndicatorSection(), -1);
    // Typed as a key press, so the change goes the way a user's typing does.
    QTest::keyClick(&list->filterBox(), Qt::Key_X);
    QCOMPARE(list->savedSearchBox().currentText(), none);
    list->close();
}

// The windows are widgets, which need a full QApplication.
QTEST_MAIN(tst_SavedSearchesInUse)
#include "tst_saved_searches_in_use.moc"
