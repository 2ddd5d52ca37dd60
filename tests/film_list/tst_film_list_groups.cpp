// The film list grouped (Ryhmittele) on a small catalogue: the heading rows
// with their counts and total running times written out, the films under
// them in the list's order, sorting within the groups, the filter narrowing
// them, opening and closing by the keys and a double click, what a screen
// reader is told, the grouping remembered and kept by a saved search (and
// used by the tool), and printing and exporting with a heading per group.

#include "form1_harness.h"

#include "written_catalogues.h"

#include "film_list_model.h"
#include "film_list_window.h"
#include "pdf_tools.h"
#include "program_runs.h"

#include <QAccessible>
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTableView>
#include <QtTest>

using catalogue::Field;
using film_list::FilmListWindow;
using testing::DesktopCall;
using testing::Form1Harness;

namespace {

QList<catalogue::FilmRecord> someFilms()
{
    auto film = [](const char *title, const char *category, const char *director, const char *year,
                   const char *kesto) {
        return testing::film(QString::fromUtf8(title), {{Field::Kategoria, QString::fromUtf8(category)},
                                                        {Field::Ohjaaja, QString::fromUtf8(director)},
                                                        {Field::ValmVuosi, QString::fromUtf8(year)},
                                                        {Field::Kesto, QString::fromUtf8(kesto)}});
    };
    return {
        film("Tuntematon sotilas", "Sota", "Edvin Laine", "1955", "175 min"),
        film("Täällä Pohjantähden alla", "Draama", "Edvin Laine", "1968", "2 h 5 min"),
        film("Ääni ja vimma", "draama ", "Martin Ritt", "1959", "115 min"),
        film("Aamu", "", "", "n. 1962", "?"),
        film("Mies vailla menneisyyttä", "Draama", "Aki Kaurismäki", "2002", "97"),
        film("Kauas pilvet karkaavat", "DRAAMA", "Aki Kaurismäki", "1996", "1:36"),
    };
}

FilmListWindow *openList(Form1Harness &h)
{
    h.item(QStringLiteral("elokuvaluettelo"))->trigger();
    FilmListWindow *list = h.window().filmList();
    if (list) {
        QApplication::setActiveWindow(list);
        list->model().finishSearch();
    }
    return list;
}

void groupBy(FilmListWindow &list, const char *name)
{
    list.findChild<QAction *>(QStringLiteral("ryhmittely_%1").arg(QString::fromUtf8(name)))->trigger();
    list.model().finishSearch();
}

// The first column of every row, top to bottom.
QStringList rows(FilmListWindow &list)
{
    list.model().finishSearch();
    QStringList texts;
    for (int row = 0; row < list.model().rowCount(); ++row)
        texts << list.model().index(row, 0).data().toString();
    return texts;
}

int rowOf(FilmListWindow &list, const QString &text)
{
    return int(rows(list).indexOf(text));
}

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

const QString draama = QStringLiteral("▾ Draama — 4 elokuvaa, 7 h 13 min");
const QString sota = QStringLiteral("▾ Sota — 1 elokuva, 2 h 55 min");
const QString blank = QStringLiteral("▾ ilman kategoriaa — 1 elokuva, kesto tuntematon");

} // namespace

class tst_FilmListGroups : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void groupsWithTotals();
    void otherGroupings_data();
    void otherGroupings();
    void sortedWithinGroups();
    void filterNarrowsGroups();
    void fewHitsOfMany();
    void openAndCloseByKeys();
    void rememberedAndSaved();
    void printedWithHeadings();
    void exportedWithHeadings();

private:
    QTemporaryDir settingsDir_;
};

void tst_FilmListGroups::initTestCase()
{
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsDir_.path());
}

void tst_FilmListGroups::init()
{
    QSettings(QStringLiteral("Filmikortisto"), QStringLiteral("Filmikortisto")).clear();
}

void tst_FilmListGroups::cleanup()
{
    QCOMPARE(testing::windowsLeftOpen(), QStringList());
}

// Draama as most of its films spell it, "draama " and "DRAAMA" in it: 125 +
// 115 + 97 + 96 minutes; Aamu's running time is no running time.
void tst_FilmListGroups::groupsWithTotals()
{
    Form1Harness h(someFilms());
    FilmListWindow *list = openList(h);
    QVERIFY(list);
    groupBy(*list, "kategoria");
    QVERIFY(list->findChild<QAction *>(QStringLiteral("ryhmittely_kategoria"))->isChecked());
    QCOMPARE(rows(*list), (QStringList{draama, QStringLiteral("Täällä Pohjantähden alla"), QStringLiteral("Ääni ja vimma"),
                                       QStringLiteral("Mies vailla menneisyyttä"), QStringLiteral("Kauas pilvet karkaavat"),
                                       sota, QStringLiteral("Tuntematon sotilas"), blank, QStringLiteral("Aamu")}));
    // A heading row spans the row; its films' rows do not.
    QCOMPARE(list->view().columnSpan(0, 0), list->model().columnCount());
    QCOMPARE(list->view().columnSpan(1, 0), 1);
    QCOMPARE(list->view().columnSpan(5, 0), list->model().columnCount());
    // The count line counts films, not headings.
    QCOMPARE(list->countLine(), QStringLiteral("6 / 6 elokuvaa"));
    // Back to no grouping: the record order.
    groupBy(*list, "ei");
    QCOMPARE(rows(*list).first(), QStringLiteral("Tuntematon sotilas"));
    QCOMPARE(rows(*list).size(), 6);
    QCOMPARE(list->view().columnSpan(0, 0), 1);
    list->close();
}

void tst_FilmListGroups::otherGroupings_data()
{
    QTest::addColumn<QString>("grouping");
    QTest::addColumn<QStringList>("headings");
    // People by surname: Kaurismäki before Laine before Ritt.
    QTest::newRow("director") << "ohjaaja"
                              << QStringList{"▾ Aki Kaurismäki — 2 elokuvaa, 3 h 13 min",
                                             "▾ Edvin Laine — 2 elokuvaa, 5 h",
                                             "▾ Martin Ritt — 1 elokuva, 1 h 55 min",
                                             "▾ ilman ohjaajaa — 1 elokuva, kesto tuntematon"};
    QTest::newRow("decade") << "vuosikymmen"
                            << QStringList{"▾ 1950-luku — 2 elokuvaa, 4 h 50 min",
                                           "▾ 1960-luku — 2 elokuvaa, 2 h 5 min (1 ilman kestoa)",
                                           "▾ 1990-luku — 1 elokuva, 1 h 36 min",
                                           "▾ 2000-luku — 1 elokuva, 1 h 37 min"};
}

void tst_FilmListGroups::otherGroupings()
{
    QFETCH(QString, grouping);
    QFETCH(QStringList, headings);
    Form1Harness h(someFilms());
    FilmListWindow *list = openList(h);
    QVERIFY(list);
    groupBy(*list, grouping.toUtf8().constData());
    QStringList shown;
    for (const QString &row : rows(*list)) {
        if (row.startsWith(u'▾'))
            shown << row;
    }
    QCOMPARE(shown, headings);
    list->close();
}

void tst_FilmListGroups::sortedWithinGroups()
{
    Form1Harness h(someFilms());
    FilmListWindow *list = openList(h);
    QVERIFY(list);
    groupBy(*list, "kategoria");
    list->view().sortByColumn(0, Qt::AscendingOrder);
    QCOMPARE(rows(*list), (QStringList{draama, QStringLiteral("Kauas pilvet karkaavat"), QStringLiteral("Mies vailla menneisyyttä"),
                                       QStringLiteral("Täällä Pohjantähden alla"), QStringLiteral("Ääni ja vimma"),
                                       sota, QStringLiteral("Tuntematon sotilas"), blank, QStringLiteral("Aamu")}));
    // Backwards: the films of each group turn, the groups stay.
    list->view().sortByColumn(0, Qt::DescendingOrder);
    QCOMPARE(rows(*list).mid(0, 5), (QStringList{draama, QStringLiteral("Ääni ja vimma"), QStringLiteral("Täällä Pohjantähden alla"),
                                                 QStringLiteral("Mies vailla menneisyyttä"),
                                                 QStringLiteral("Kauas pilvet karkaavat")}));
    // The record order backwards: each group's films from the last one stored.
    list->view().sortByColumn(-1, Qt::DescendingOrder);
    QCOMPARE(rows(*list), (QStringList{draama, QStringLiteral("Kauas pilvet karkaavat"), QStringLiteral("Mies vailla menneisyyttä"),
                                       QStringLiteral("Ääni ja vimma"), QStringLiteral("Täällä Pohjantähden alla"), sota,
                                       QStringLiteral("Tuntematon sotilas"), blank, QStringLiteral("Aamu")}));
    list->close();
}

void tst_FilmListGroups::filterNarrowsGroups()
{
    Form1Harness h(someFilms());
    FilmListWindow *list = openList(h);
    QVERIFY(list);
    groupBy(*list, "kategoria");
    QTest::keyClicks(&list->filterBox(), QStringLiteral("laine"));
    QCOMPARE(rows(*list), (QStringList{QStringLiteral("▾ Draama — 1 elokuva, 2 h 5 min"),
                                       QStringLiteral("Täällä Pohjantähden alla"), sota,
                                       QStringLiteral("Tuntematon sotilas")}));
    QCOMPARE(list->countLine(), QStringLiteral("2 / 6 elokuvaa"));
    list->filterBox().setText(QStringLiteral("eiloydy"));
    QCOMPARE(rows(*list), QStringList());
    list->close();
}

// A filter that leaves few of many films: their groups are read film by
// film (the walk of every film is for when most are shown); the same groups.
void tst_FilmListGroups::fewHitsOfMany()
{
    QList<catalogue::FilmRecord> films;
    for (int n = 1; n <= 30; ++n)
        films << testing::film(QStringLiteral("Sotaelokuva %1").arg(n), {{Field::Kategoria, QStringLiteral("Sota")},
                                                                         {Field::Kesto, QStringLiteral("90")}});
    films << testing::film(QStringLiteral("Harvinainen"), {{Field::Kategoria, QStringLiteral("draama")},
                                                          {Field::Kesto, QStringLiteral("100 min")}});
    films << testing::film(QStringLiteral("Harvinainen II"), {{Field::Kesto, QStringLiteral("1:40")}});
    Form1Harness h(films);
    FilmListWindow *list = openList(h);
    QVERIFY(list);
    groupBy(*list, "kategoria");
    QCOMPARE(rows(*list).mid(0, 3), (QStringList{QStringLiteral("▾ draama — 1 elokuva, 1 h 40 min"), QStringLiteral("Harvinainen"),
                                           QStringLiteral("▾ Sota — 30 elokuvaa, 45 h")}));
    list->filterBox().setText(QStringLiteral("harvinainen"));
    QCOMPARE(rows(*list), (QStringList{QStringLiteral("▾ draama — 1 elokuva, 1 h 40 min"), QStringLiteral("Harvinainen"),
                                       QStringLiteral("▾ ilman kategoriaa — 1 elokuva, 1 h 40 min"),
                                       QStringLiteral("Harvinainen II")}));
    list->close();
}

// Left goes from a film to its group's heading and closes the group there,
// Right opens it and then goes to its first film, Enter and Space open and
// close it. A closed group stays closed through a new search.
void tst_FilmListGroups::openAndCloseByKeys()
{
    Form1Harness h(someFilms());
    FilmListWindow *list = openList(h);
    QVERIFY(list);
    groupBy(*list, "kategoria");
    QTableView &view = list->view();
    view.setFocus();
    view.setCurrentIndex(list->model().index(rowOf(*list, QStringLiteral("Ääni ja vimma")), 0));
    QTest::keyClick(&view, Qt::Key_Left);
    QCOMPARE(view.currentIndex().row(), 0);
    QCOMPARE(rows(*list).size(), 9);
    QTest::keyClick(&view, Qt::Key_Left);
    QCOMPARE(rows(*list), (QStringList{QStringLiteral("▸ Draama — 4 elokuvaa, 7 h 13 min"), sota,
                                       QStringLiteral("Tuntematon sotilas"), blank, QStringLiteral("Aamu")}));
    QCOMPARE(rows(*list).first(), QStringLiteral("▸ Draama — 4 elokuvaa, 7 h 13 min"));
    QCOMPARE(rows(*list).size(), 5);
    // What a screen reader is told of the heading.
    QAccessibleInterface *table = QAccessible::queryAccessibleInterface(&view);
    QVERIFY(table && table->tableInterface());
    QAccessibleInterface *cell = table->tableInterface()->cellAt(0, 0);
    QVERIFY(cell);
    QCOMPARE(cell->text(QAccessible::Name), QStringLiteral("Ryhmä Draama — 4 elokuvaa, 7 h 13 min, kiinni"));

    // A new search keeps it closed.
    list->filterBox().setText(QStringLiteral("a"));
    QCOMPARE(rows(*list).first(), QStringLiteral("▸ Draama — 4 elokuvaa, 7 h 13 min"));
    list->filterBox().clear();
    list->model().finishSearch();
    view.setFocus();
    view.setCurrentIndex(list->model().index(0, 0));
    QTest::keyClick(&view, Qt::Key_Right);
    QCOMPARE(rows(*list).size(), 9);
    QCOMPARE(view.currentIndex().row(), 0);
    QTest::keyClick(&view, Qt::Key_Right);
    QCOMPARE(view.currentIndex().row(), 1);
    // Enter on a heading closes it, and does not move the card.
    const QString onCard = h.textOf(1);
    view.setCurrentIndex(list->model().index(rowOf(*list, sota), 0));
    QTest::keyClick(&view, Qt::Key_Return);
    QVERIFY(!rows(*list).contains(QStringLiteral("Tuntematon sotilas")));
    QCOMPARE(h.textOf(1), onCard);
    QTest::keyClick(&view, Qt::Key_Space);
    QVERIFY(rows(*list).contains(QStringLiteral("Tuntematon sotilas")));
    // Enter on a film still goes to it in the card.
    view.setCurrentIndex(list->model().index(rowOf(*list, QStringLiteral("Aamu")), 0));
    QTest::keyClick(&view, Qt::Key_Return);
    QCOMPARE(h.textOf(1), QStringLiteral("Aamu"));
    // Every group closed and opened from the menu.
    list->findChild<QAction *>(QStringLiteral("sulje_ryhmat"))->trigger();
    QCOMPARE(rows(*list).size(), 3);
    QCOMPARE(list->view().columnSpan(2, 0), list->model().columnCount());
    list->findChild<QAction *>(QStringLiteral("avaa_ryhmat"))->trigger();
    QCOMPARE(rows(*list).size(), 9);
    list->close();
}

void tst_FilmListGroups::rememberedAndSaved()
{
    Form1Harness h(someFilms());
    FilmListWindow *list = openList(h);
    QVERIFY(list);
    groupBy(*list, "ohjaaja");
    h.desktop.inputAnswers << QStringLiteral("Ohjaajittain");
    list->findChild<QAction *>(QStringLiteral("tallenna_haku"))->trigger();
    list->close();
    h.restart();
    list = openList(h);
    QVERIFY(list);
    // Remembered between runs.
    QCOMPARE(list->model().grouping(), catalogue::Grouping::Director);
    QVERIFY(list->findChild<QAction *>(QStringLiteral("ryhmittely_ohjaaja"))->isChecked());
    groupBy(*list, "ei");
    // Kept by the saved search.
    list->findChild<QAction *>(QStringLiteral("haku_0"))->trigger();
    list->model().finishSearch();
    QCOMPARE(list->model().grouping(), catalogue::Grouping::Director);
    QCOMPARE(rows(*list).first(), QStringLiteral("▾ Aki Kaurismäki — 2 elokuvaa, 3 h 13 min"));
    list->close();

    // The tool lists by the saved search with a heading per group.
    const testing::Run tool =
        testing::runTool({"-l", h.catalogue(), "luettelo", "--haku", "ohjaajittain", "--muoto", "html"});
    QVERIFY2(tool.exitCode == 0, qPrintable(testing::describe(tool)));
    const QByteArray page = tool.outBytes;
    QVERIFY2(page.contains("<p>Ryhmittely: Ohjaaja</p>"), page.constData());
    const QList<QByteArray> headings{"Aki Kaurismäki — 2 elokuvaa, 3 h 13 min", "Edvin Laine — 2 elokuvaa, 5 h",
                                     "Martin Ritt — 1 elokuva, 1 h 55 min",
                                     "ilman ohjaajaa — 1 elokuva, kesto tuntematon"};
    qsizetype at = 0;
    for (const QByteArray &heading : headings) {
        const qsizetype found = page.indexOf("<tr><th colspan=\"8\" scope=\"rowgroup\">" + heading + "</th></tr>", at);
        QVERIFY2(found > at, heading.constData());
        at = found;
    }
    QVERIFY(page.indexOf("Mies vailla") < page.indexOf("Edvin Laine — "));
    QVERIFY(page.indexOf("Aamu") > page.indexOf("ilman ohjaajaa"));
}

void tst_FilmListGroups::printedWithHeadings()
{
    if (!testing::havePdfTools())
        QSKIP("pdftotext is not installed (poppler-utils)");
    Form1Harness h(someFilms());
    FilmListWindow *list = openList(h);
    QVERIFY(list);
    groupBy(*list, "kategoria");
    // A closed group is printed too: the printout holds every film shown by the filter.
    list->model().setGroupOpen(1, false);
    QTemporaryDir out;
    h.desktop.printDocumentTo = out.filePath(QStringLiteral("luettelo.pdf"));
    list->findChild<QPushButton *>(QStringLiteral("tulosta"))->click();
    QCOMPARE(h.desktop.callsOf(DesktopCall::Message), {});
    const QString text = testing::pdfText(h.desktop.printDocumentTo);
    const QStringList inOrder{QStringLiteral("Ryhmittely: Kategoria"), QStringLiteral("6 elokuvaa"),
                              QStringLiteral("Draama — 4 elokuvaa, 7 h 13 min"), QStringLiteral("Täällä"),
                              QStringLiteral("Kauas pilvet"), QStringLiteral("Sota — 1 elokuva, 2 h 55 min"),
                              QStringLiteral("Tuntematon sotilas"),
                              QStringLiteral("ilman kategoriaa — 1 elokuva, kesto tuntematon"), QStringLiteral("Aamu")};
    qsizetype at = 0;
    for (const QString &expected : inOrder) {
        const qsizetype found = text.indexOf(expected, at);
        QVERIFY2(found >= at, qPrintable(expected + QStringLiteral(" in:\n") + text));
        at = found;
    }
    list->close();
}

void tst_FilmListGroups::exportedWithHeadings()
{
    Form1Harness h(someFilms());
    FilmListWindow *list = openList(h);
    QVERIFY(list);
    groupBy(*list, "kategoria");
    QTemporaryDir out;
    // CSV stays the tool's import form: the films in the groups' order, no heading lines.
    h.desktop.saveAnswers.append({out.filePath(QStringLiteral("ryhmat.csv")), QStringLiteral("CSV-tiedosto (*.csv)")});
    list->findChild<QPushButton *>(QStringLiteral("vie"))->click();
    const QList<QByteArray> lines = fileBytes(out.filePath(QStringLiteral("ryhmat.csv"))).split('\n');
    QCOMPARE(lines.size(), 8); // the header, six films and the end
    QStringList titles;
    for (const QByteArray &line : lines.mid(1, 6))
        titles << QString::fromUtf8(line.mid(1, line.indexOf("\",") - 1));
    QCOMPARE(titles, (QStringList{QStringLiteral("Täällä Pohjantähden alla"), QStringLiteral("Ääni ja vimma"),
                                  QStringLiteral("Mies vailla menneisyyttä"), QStringLiteral("Kauas pilvet karkaavat"),
                                  QStringLiteral("Tuntematon sotilas"), QStringLiteral("Aamu")}));
    // HTML: a heading row across the table before each group's films.
    h.desktop.saveAnswers.append({out.filePath(QStringLiteral("ryhmat.html")), QStringLiteral("HTML-sivu (*.html)")});
    list->findChild<QPushButton *>(QStringLiteral("vie"))->click();
    const QByteArray page = fileBytes(out.filePath(QStringLiteral("ryhmat.html")));
    const qsizetype sotaAt =
        page.indexOf("<tr><th colspan=\"8\" scope=\"rowgroup\">Sota — 1 elokuva, 2 h 55 min</th></tr>");
    QVERIFY2(sotaAt > page.indexOf("<td>Kauas pilvet karkaavat</td>"), page.constData());
    QVERIFY(sotaAt < page.indexOf("<td>Tuntematon sotilas</td>"));
    QVERIFY(page.indexOf("Draama — 4 elokuvaa, 7 h 13 min</th>") < page.indexOf("<td>Täällä Pohjantähden alla</td>"));
    list->close();
}

QTEST_MAIN(tst_FilmListGroups)
#include "tst_film_list_groups.moc"
