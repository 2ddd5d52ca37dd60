// The main window against its design: every control's place, size, caption or
// design text, font and colours, the menus, and that nothing a frame has
// reaches the controls inside it. A screenshot of the window goes to the test
// artefacts.

#include "control_look.h"
#include "form1_design.h"
#include "written_catalogues.h"
#include "form1_harness.h"

#include <column_labels.h>

#include <QDir>

#include <algorithm>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTest>

using namespace main_window;
using testing::Form1Harness;

// Holds the built window against expected values written out in the tests. The slots with a _data
// partner run once per row of the table that partner fills, fetching the columns by name, while
// the others check facts that fit no table. Tests that need a window build it on their own stack,
// mostly over a catalogue of one film, so no state passes between rows and no order of calls is
// needed. The import label test builds none and compares two sets of design data instead. After
// each run cleanup checks that no window stayed open.
class Form1Layout : public QObject {
    Q_OBJECT
private slots:
    void cleanup();
    void controls_data();
    void controls();
    void textBoxes_data();
    void textBoxes();
    void framesKeepTheirLookToThemselves();
    void importLabelsAreTheWindowsCaptions();
    void otherControls();
    void menuItems_data();
    void menuItems();
    void menuBarHoldsThreeMenus();
    void windowItself();
    void screenshot();
};

// Qt Test calls this after every test function and after every data row. By then the harness of
// that run has gone out of scope, so a window still open here is a real leftover, and the failure
// is counted against the row that caused it.
void Form1Layout::cleanup()
{
    QCOMPARE(testing::windowsLeftOpen(), QStringList());
}

// Frames and buttons share one table because the same properties are checked for both. The values
// streamed into a row must follow the order and types of the addColumn calls, and the column names
// must match the QFETCH lines in controls().
void Form1Layout::controls_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("fontName");
    QTest::addColumn<double>("fontSize");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<bool>("italic");
    QTest::addColumn<bool>("enabled");
    // The frames: place and size in twips, caption.
    struct FrameRow {
        // Object names are plain ASCII and go through fromLatin1. Captions are UTF-16 literals
        // because of letters such as ä, which a Latin-1 or local reading of the source bytes could
        // spoil.
        const char *name;
        int left, top, width, height;
        const char16_t *caption;
    };
    const FrameRow frameRows[] = {
        {"Frame1", 240, 240, 4215, 855, u"Elokuva"},
        {"Frame12", 240, 1440, 4215, 855, u"Alkuperäinen nimi"},
        {"Frame2", 600, 2640, 3375, 855, u"Ohjaaja"},
        {"Frame3", 600, 3840, 3375, 2295, u"Näyttelijät"},
        {"Frame11", 240, 6720, 4815, 855, u"Lainattu"},
        {"Frame13", 5040, 240, 2415, 855, u"Valmistusmaa"},
        {"Frame5", 5040, 1440, 2415, 855, u"Kategoria"},
        {"Frame9", 5040, 2640, 2415, 855, u"Laskuri"},
        {"Frame7", 5040, 3840, 2415, 855, u"Kuvan laatu"},
        {"Frame10", 8040, 240, 2055, 855, u"Valmistumisvuosi"},
        {"Frame6", 8040, 1440, 2055, 855, u"Kesto"},
        {"Frame8", 8040, 2640, 2055, 855, u"Kasetin numero"},
        {"Frame14", 8040, 3840, 2055, 855, u"Elokuvia yhteensä"},
        {"Frame4", 6240, 5160, 4935, 1455, u"Muuta tietoa"},
    };
    // What the frames have in common is written once here: Arial 9.75, bold, italic, enabled.
    // Left, top, width and height are converted one by one, so Frame1 expects QRect(px(240),
    // px(240), px(4215), px(855)).
    for (const FrameRow &row : frameRows)
        QTest::newRow(row.name) << QString::fromLatin1(row.name)
                                << QRect(px(row.left), px(row.top), px(row.width), px(row.height))
                                << QString::fromUtf16(row.caption) << QStringLiteral("Arial") << 9.75 << true << true
                                << true;
    // The buttons, one column at left 10440, 1335 wide and 375 high.
    struct ButtonRow {
        const char *name;
        int top;
        const char16_t *caption;
        bool enabled;
    };
    // Captions keep the ampersand, since QPushButton::text() returns it: "P&oista" puts the
    // mnemonic on o. The enabled column is the state with one film and nothing being entered or
    // searched, which leaves Command4, Command5 and Command6 disabled.
    const ButtonRow buttonRows[] = {
        {"Command1", 360, u"&Uusi", true},     {"Command4", 840, u"&Lisää", false},
        {"Command6", 1320, u"&Peruuta", false}, {"Command2", 1800, u"P&oista", true},
        {"Command3", 2520, u"&Etsi", true},     {"Command5", 3000, u"&Seuraava", false},
        {"Command7", 3720, u"&Tulosta", true},
    };
    // QFont::family() gives the family that was asked for, not the one the system substitutes, so
    // comparing with "MS Serif" also works on a machine that lacks that font.
    for (const ButtonRow &row : buttonRows)
        QTest::newRow(row.name) << QString::fromLatin1(row.name) << QRect(px(10440), px(row.top), px(1335), px(375))
                                << QString::fromUtf16(row.caption) << QStringLiteral("MS Serif") << 9.75 << false
                                << false << row.enabled;
}

void Form1Layout::controls()
{
    QFETCH(QString, name);
    QFETCH(QRect, geometry);
    QFETCH(QString, caption);
    QFETCH(QString, fontName);
    QFETCH(double, fontSize);
    QFETCH(bool, bold);
    QFETCH(bool, italic);
    QFETCH(bool, enabled);
    // A catalogue with one film, so that the count rule leaves the start states.
    Form1Harness h({testing::film(QStringLiteral("Alien"))});
    // The search by object name goes through all levels of children, so it does not matter here
    // how deep the control sits. The geometry compared below is relative to the control's direct
    // parent.
    auto *control = h.window().findChild<QWidget *>(name);
    QVERIFY(control);
    QCOMPARE(control->geometry(), geometry);
    // A group box keeps its caption in title(), a button in text(). The else branch takes whatever
    // is not a group box for a push button, so a row for another kind of control needs a branch of
    // its own.
    if (auto *frame = qobject_cast<QGroupBox *>(control))
        QCOMPARE(frame->title(), caption);
    else
        QCOMPARE(qobject_cast<QPushButton *>(control)->text(), caption);
    QCOMPARE(control->font().family(), fontName);
    QCOMPARE(control->font().pointSizeF(), fontSize);
    QCOMPARE(control->font().bold(), bold);
    QCOMPARE(control->font().italic(), italic);
    // isEnabled() is also false when a parent is disabled, so an expected true covers the widgets
    // above the control as well.
    QCOMPARE(control->isEnabled(), enabled);
}

// The numbers become object names: {16, 12, ...} stands for Text16 inside Frame12. Positions count
// from the frame's corner, not the window's.
void Form1Layout::textBoxes_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("frame");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("designText");
    QTest::addColumn<int>("maxLength");
    QTest::addColumn<bool>("centred");
    // Place and size in twips within the frame, design text, and how many
    // characters the user can type (the column's maximum length).
    struct BoxRow {
        int number, frame, left, top, width, height;
        const char16_t *designText;
        int maxLength;
        bool centred;
    };
    // Frame11 is the one frame with two boxes side by side: Text13 ends at 240 + 2895 = 3135,
    // before Text15 starts at 3480, and that one ends at 4575, inside the frame's width of 4815.
    // Frame3 stacks its four boxes 480 apart.
    const BoxRow boxRows[] = {
        {1, 1, 240, 360, 3735, 285, u"Nimi", 40, true},
        {16, 12, 240, 360, 3735, 285, u"Nimi", 40, true},
        {12, 2, 240, 360, 2895, 285, u"Ohjaaja", 30, false},
        {7, 3, 240, 360, 2895, 285, u"Näyttelijät1", 30, false},
        {8, 3, 240, 840, 2895, 285, u"Näyttelijät2", 30, false},
        {9, 3, 240, 1320, 2895, 285, u"Näyttelijät3", 30, false},
        {10, 3, 240, 1800, 2895, 285, u"Näyttelijät4", 30, false},
        {13, 11, 240, 360, 2895, 285, u"Lainassa?", 30, false},
        {15, 11, 3480, 360, 1095, 285, u"Päivämäärä", 10, false},
        {17, 13, 240, 360, 1935, 285, u"Valmistusmaa", 20, false},
        {5, 5, 240, 360, 1935, 285, u"Tyyppi", 20, false},
        {6, 9, 240, 360, 1935, 285, u"Laskuri", 10, false},
        {4, 7, 240, 360, 1935, 285, u"Kuvan laatu", 20, false},
        {11, 10, 240, 360, 1575, 285, u"Vuosi", 4, false},
        {2, 6, 240, 360, 1575, 285, u"Kesto", 10, false},
        {3, 8, 240, 360, 1575, 285, u"Numero", 10, false},
        {14, 4, 240, 360, 4455, 855, u"Muuta\r\n", 155, false},
    };
    for (const BoxRow &row : boxRows)
        QTest::newRow(qPrintable(QStringLiteral("Text%1").arg(row.number)))
            << row.number << QStringLiteral("Frame%1").arg(row.frame)
            << QRect(px(row.left), px(row.top), px(row.width), px(row.height)) << QString::fromUtf16(row.designText)
            << row.maxLength << row.centred;
}

// Uses two windows per row. The first is a Form1 constructed directly and not started, which still
// shows the design texts; the second is a harness with a film, used to type into the box.
void Form1Layout::textBoxes()
{
    QFETCH(int, number);
    QFETCH(QString, frame);
    QFETCH(QRect, geometry);
    QFETCH(QString, designText);
    QFETCH(int, maxLength);
    QFETCH(bool, centred);
    Form1Harness h({}, false);
    // Before start-up fills them, the boxes show their design texts.
    auto opened = catalogue::CatalogueStore::open(h.catalogue());
    // The store may be taken out of the result only after this check, because value() has nothing
    // to give when opening failed.
    QVERIFY(opened.ok());
    testing::FakeDesktop desktop;
    // The catalogue's harness and the desktop are declared before the window, so they are
    // destroyed after it and stay available for its whole life.
    Form1 fresh(std::move(opened.value()), desktop);
    auto *box = fresh.findChild<QWidget *>(QStringLiteral("Text%1").arg(number));
    QVERIFY(box);
    // The box must be a direct child of its frame, not merely drawn over it. Only then is the
    // geometry on the next line measured from the frame.
    QCOMPARE(box->parentWidget()->objectName(), frame);
    QCOMPARE(box->geometry(), geometry);
    if (auto *line = qobject_cast<QLineEdit *>(box)) {
        QCOMPARE(line->text(), designText);
        QCOMPARE(bool(line->alignment() & Qt::AlignHCenter), centred);
    } else {
        // The one multi-line box, Text14, lands here. QPlainTextEdit returns line ends as a single
        // \n, so the design's "Muuta\r\n" is expected as "Muuta\n". The \r added to both sides
        // does not change the outcome.
        QCOMPARE(qobject_cast<QPlainTextEdit *>(box)->toPlainText() + QLatin1Char('\r'),
                 QString(designText).replace(QLatin1String("\r\n"), QLatin1String("\n")) + QLatin1Char('\r'));
    }
    QCOMPARE(box->palette().color(QPalette::Base), QColor(255, 255, 255));
    QCOMPARE(box->palette().color(QPalette::Text), QColor(0, 0, 0));
    // Qt passes a parent's font on to children that set none, and the frames are bold italic
    // Arial. These three lines fail if that inheritance reaches the box.
    QCOMPARE(box->font().family(), QApplication::font().family());
    QVERIFY(!box->font().bold());
    QVERIFY(!box->font().italic());
    QVERIFY(box->isEnabled());

    // The user can type exactly the maximum length, one character more is refused.
    Form1Harness typed({testing::film(QStringLiteral("x"))});
    // Emptied first so that only typed characters are counted; otherwise the film's title "x"
    // would take up one of Text1's 40 places.
    typed.clearBox(number);
    // For Text11 five k's are typed and four must remain, for Text14 156 and 155. The same letter
    // goes into every box, so the test also requires the year and number boxes to accept letters.
    typed.type(number, QString(maxLength + 1, QLatin1Char('k')));
    QCOMPARE(typed.textOf(number).size(), maxLength);
}

// Checks the separation twice: first as the window starts, on the count label, then after a
// frame's look is changed while the window is running.
void Form1Layout::framesKeepTheirLookToThemselves()
{
    Form1Harness h({testing::film(QStringLiteral("Alien"))});
    auto *frame = h.window().findChild<QGroupBox *>(QStringLiteral("Frame14"));
    QCOMPARE(frame->palette().color(QPalette::WindowText), QColor(0, 0, 0));
    QCOMPARE(frame->palette().color(QPalette::Window), QColor(192, 192, 192));
    // The count label keeps its own font inside the bold italic frame.
    QLabel *label1 = h.label(1);
    QCOMPARE(label1->font().family(), QStringLiteral("MS Sans Serif"));
    QCOMPARE(label1->font().pointSizeF(), 8.25);
    QVERIFY(label1->font().bold());
    QVERIFY(!label1->font().italic());
    // Without a background fill of its own the label lets the frame's grey show through.
    QVERIFY(!label1->autoFillBackground());
    // Masked with AlignHCenter because alignment() also carries the vertical flags, which are not
    // under test here.
    QCOMPARE(label1->alignment() & Qt::AlignHCenter, Qt::AlignHCenter);
    QCOMPARE(label1->geometry(), QRect(px(120), px(360), px(1815), px(255)));
    // A later change of a frame's look does not reach the box inside.
    auto *frame1 = h.window().findChild<QGroupBox *>(QStringLiteral("Frame1"));
    // The new colours are the opposite of what the box must keep: green against black text, black
    // against a white base. A leak of either one therefore shows up below.
    look::setFontName(frame1, QStringLiteral("courier new"));
    look::setForeColour(frame1, QColor(0, 255, 0));
    look::setBackColour(frame1, QColor(0, 0, 0));
    QCOMPARE(h.text(1)->font().family(), QApplication::font().family());
    QCOMPARE(h.text(1)->palette().color(QPalette::Text), QColor(0, 0, 0));
    QCOMPARE(h.text(1)->palette().color(QPalette::Base), QColor(255, 255, 255));
}

void Form1Layout::otherControls()
{
    Form1Harness h({testing::film(QStringLiteral("Alien"))});
    QCOMPARE(h.check2()->text(), QStringLiteral("Puolinopeus"));
    QCOMPARE(h.check2()->geometry(), QRect(px(10440), px(4320), px(1215), px(375)));
    QCOMPARE(h.data1()->geometry(), QRect(px(6240), px(7200), px(4935), px(375)));
    // The navigator's caption between its buttons is one blank.
    const QList<QLabel *> data1Captions = h.data1()->findChildren<QLabel *>();
    // Checked before first(), which must not be called on an empty list; a failed QCOMPARE leaves
    // the function at once. The search covers all levels, so a second label anywhere in the
    // navigator fails too.
    QCOMPARE(data1Captions.size(), 1);
    QCOMPARE(data1Captions.first()->text(), QStringLiteral(" "));
    QCOMPARE(look::backColour(h.data1()), QColor(192, 192, 192));
    QCOMPARE(look::backColour(h.command(1)), QColor(192, 192, 192));
    // An invalid QColor is the answer expected for a button without a back colour. Command1 is
    // grey and Command2 is not, so painting all buttons alike would break one of these two lines.
    QVERIFY(!look::backColour(h.command(2)).isValid());
    QCOMPARE(h.label(3)->text(), QStringLiteral("mitä etsitään"));
    QCOMPARE(h.label(4)->text(), QStringLiteral("mistä etsitään"));
    QVERIFY(!h.label(3)->isVisible());
    QVERIFY(!h.label(4)->isVisible());
    // Through these two flags a push button in a dialog can be pressed by Enter while the focus is
    // elsewhere. Both must be off for all seven buttons.
    for (int number = 1; number <= 7; ++number)
        QVERIFY(!h.command(number)->isDefault() && !h.command(number)->autoDefault());
}

// An empty caption marks a separator, and {} an item without a shortcut. With one film and no
// search made, only "elokuva" is checked and only "seuraava" is disabled, the latter in step with
// Command5 of the same caption.
void Form1Layout::menuItems_data()
{
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QKeySequence>("shortcut");
    QTest::addColumn<bool>("checked");
    QTest::addColumn<bool>("enabled");
    struct Row {
        const char *menu, *name, *caption;
        QKeySequence shortcut;
        bool checked, enabled;
    };
    const std::vector<Row> rows = {
        {"tiedosto", "kirjoittimenasetukset", "Kirjoittimen Asetukset", {}, false, true},
        {"tiedosto", "elokuvaluettelo", "Elokuvaluettelo…", QKeySequence(Qt::CTRL | Qt::Key_F), false, true},
        {"tiedosto", "kasetit", "Kasetit…", QKeySequence(Qt::CTRL | Qt::Key_T), false, true},
        {"tiedosto", "lainat", "Lainat…", QKeySequence(Qt::CTRL | Qt::Key_B), false, true},
        {"tiedosto", "tilastot", "Tilastot…", QKeySequence(Qt::CTRL | Qt::Key_I), false, true},
        {"tiedosto", "palauta", "Palauta poistettu tai muutettu…", QKeySequence(Qt::CTRL | Qt::Key_R), false, true},
        {"tiedosto", "null1", "", {}, false, true},
        {"tiedosto", "lopeta", "Lopeta", QKeySequence(Qt::CTRL | Qt::Key_Q), false, true},
        {"etsi", "alkuperäinen", "Alkuperäinen nimi", QKeySequence(Qt::CTRL | Qt::Key_A), false, true},
        {"etsi", "elokuva", "Elokuva", QKeySequence(Qt::CTRL | Qt::Key_E), true, true},
        {"etsi", "kategoria", "Kategoria", QKeySequence(Qt::CTRL | Qt::Key_K), false, true},
        {"etsi", "kasetinnumero", "Kasetin numero", QKeySequence(Qt::CTRL | Qt::Key_U), false, true},
        {"etsi", "lainattu", "Lainattu", QKeySequence(Qt::CTRL | Qt::Key_L), false, true},
        {"etsi", "näyttelijä", "Näyttelijä", QKeySequence(Qt::CTRL | Qt::Key_N), false, true},
        {"etsi", "ohjaaja", "Ohjaaja", QKeySequence(Qt::CTRL | Qt::Key_O), false, true},
        {"etsi", "valmistumisvuosi", "Valmistumisvuosi", QKeySequence(Qt::CTRL | Qt::Key_V), false, true},
        {"etsi", "valmistusmaa", "Valmistusmaa", QKeySequence(Qt::CTRL | Qt::Key_M), false, true},
        {"etsi", "null2", "", {}, false, true},
        {"etsi", "etsi2", "Etsi", QKeySequence(Qt::Key_F3), false, true},
        {"etsi", "seuraava", "Seuraava", QKeySequence(Qt::Key_F4), false, false},
        {"ohje", "ohjetiedosto", "Ohjetiedosto", QKeySequence(Qt::CTRL | Qt::Key_H), false, true},
        {"ohje", "null5", "", {}, false, true},
        {"ohje", "tietojaohjelmasta", "Tietoja ohjelmasta", {}, false, true},
        {"tyyli", "tyyli1", "Tyyli 1", {}, false, true},
        {"tyyli", "tyyli2", "Tyyli 2", {}, false, true},
        {"tyyli", "tyyli3", "Tyyli 3", {}, false, true},
        {"tyyli", "tyyli4", "Tyyli 4", {}, false, true},
        {"tyyli", "tyyli5", "Tyyli 5", {}, false, true},
        {"tyyli", "null4", "", {}, false, true},
        {"tyyli", "oletus", "Oletus", {}, false, true},
    };
    // The texts are narrow literals holding ä and …, so they are decoded as UTF-8; fromLatin1
    // would split each such character into several and the name lookup would fail.
    for (const Row &row : rows)
        QTest::newRow(row.name) << QString::fromUtf8(row.menu) << QString::fromUtf8(row.name)
                                << QString::fromUtf8(row.caption) << row.shortcut << row.checked << row.enabled;
}

void Form1Layout::menuItems()
{
    QFETCH(QString, menu);
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QFETCH(QKeySequence, shortcut);
    QFETCH(bool, checked);
    QFETCH(bool, enabled);
    Form1Harness h({testing::film(QStringLiteral("Alien"))});
    QAction *item = h.item(name);
    QVERIFY2(item, qPrintable(name));
    auto *owner = h.window().findChild<QMenu *>(menu);
    QVERIFY(owner);
    // actions() lists a menu's direct entries only, so an item moved into a submenu or another
    // menu fails here even though it can still be found by name.
    QVERIFY(owner->actions().contains(item));
    // For a separator only its kind is compared, not its text. Shortcut, check mark and enabled
    // state below are compared for separators too.
    if (caption.isEmpty())
        QVERIFY(item->isSeparator());
    else
        QCOMPARE(item->text(), caption);
    QCOMPARE(item->shortcut(), shortcut);
    QCOMPARE(item->isChecked(), checked);
    QCOMPARE(item->isEnabled(), enabled);
}

void Form1Layout::menuBarHoldsThreeMenus()
{
    Form1Harness h({testing::film(QStringLiteral("Alien"))});
    // Comparing the whole list settles number, order and captions together. The "tyyli" menu,
    // whose items menuItems() checks, must not appear on the bar.
    QStringList onBar;
    for (QAction *entry : h.window().menuBar()->actions())
        onBar.append(entry->text());
    QCOMPARE(onBar, (QStringList{QStringLiteral("Tiedosto"), QStringLiteral("Etsi"), QStringLiteral("Ohje")}));
    // The order of the items in each menu is the design's.
    QStringList etsi;
    // menuItems() proves only that an item belongs to its menu. The joined object names also fix
    // the sequence, with the separator null2 in its place, and an additional entry makes the
    // strings differ.
    for (QAction *entry : h.window().findChild<QMenu *>(QStringLiteral("etsi"))->actions())
        etsi.append(entry->objectName());
    QCOMPARE(etsi.join(u','), QStringLiteral("alkuperäinen,elokuva,kategoria,kasetinnumero,lainattu,"
                                             "näyttelijä,ohjaaja,valmistumisvuosi,valmistusmaa,null2,etsi2,seuraava"));
}

void Form1Layout::windowItself()
{
    Form1Harness h({testing::film(QStringLiteral("Alien"))});
    QCOMPARE(h.window().windowTitle(), QStringLiteral("Filmikortisto Versio 1.1"));
    QVERIFY(h.window().isMaximized());
    // The window is maximized, so geometry() would give the size it fills on the screen.
    // normalGeometry() holds the place and size it returns to when restored, and those are the
    // design's.
    QCOMPARE(h.window().normalGeometry().topLeft(), QPoint(px(75), px(660)));
    QCOMPARE(h.window().normalGeometry().size(), QSize(px(9660), px(6690)));
    QCOMPARE(look::backColour(h.window().findChild<QWidget *>(QStringLiteral("Form1ClientArea"))), QColor(192, 192, 192));
    // Both sizes must be present in the icon itself; further sizes are allowed.
    const QList<QSize> sizes = h.window().windowIcon().availableSizes();
    QVERIFY(sizes.contains(QSize(32, 32)));
    QVERIFY(sizes.contains(QSize(16, 16)));
}

void Form1Layout::screenshot()
{
    // Fills several boxes, among them the notes with a two-line text, so that the picture shows a
    // card in use.
    Form1Harness h({testing::film(QStringLiteral("Alien"),
                                  {{catalogue::Field::Alkuperainen, QStringLiteral("Alien")},
                                   {catalogue::Field::Ohjaaja, QStringLiteral("Ridley Scott")},
                                   {catalogue::Field::Nayttelijat1, QStringLiteral("Sigourney Weaver")},
                                   {catalogue::Field::Kategoria, QStringLiteral("Kauhu")},
                                   {catalogue::Field::Muuta, QStringLiteral("Nauhoitettu TV:stä.\r\nHyvä kuva.")}},
                                  1)});
    // The variable names the target folder. Unset or empty, the test is reported as skipped rather
    // than passed, though the window has been built by then.
    const QString folder = qEnvironmentVariable("FILMIKORTISTO_ARTEFACTS");
    if (folder.isEmpty())
        QSKIP("FILMIKORTISTO_ARTEFACTS is not set");
    // Creates missing parent folders too and accepts a folder that already exists. If it cannot be
    // created, the save below returns false and fails the test.
    QDir().mkpath(folder);
    QVERIFY(h.window().grab().save(QDir(folder).filePath(QStringLiteral("form1.png"))));
}

// An imported file may name its columns as the window labels them: each
// labelled frame (the count's aside) and the half-speed box is a label of
// the import, for the columns of its boxes in the window's order, top to
// bottom, left to right, and there is no other.
void Form1Layout::importLabelsAreTheWindowsCaptions()
{
    QStringList captions;
    for (const main_window::FrameDesign &frame : main_window::frames) {
        if (frame.number == 14) // "Elokuvia yhteensä", the film count
            continue;
        const QString caption = QString::fromUtf16(frame.caption);
        captions << caption;
        // Holds pointers into the textBoxes table, which is why the loop below takes each box by
        // reference: a copy would be gone after its round.
        std::vector<const main_window::TextBoxDesign *> boxes;
        for (const auto &box : main_window::textBoxes) {
            if (box.frame == frame.number)
                boxes.push_back(&box);
        }
        // Pairs compare by top first and by left only when the tops are equal. With the figures of
        // textBoxes_data, Frame3 gives Text7, 8, 9, 10 by their tops 360 to 1800, while Text13 and
        // Text15 of Frame11 share top 360 and are ordered by left, 240 before 3480.
        std::sort(boxes.begin(), boxes.end(), [](auto *a, auto *b) {
            return std::pair(a->top, a->left) < std::pair(b->top, b->left);
        });
        const catalogue::ColumnLabel *label = catalogue::labelByName(caption);
        QVERIFY2(label, qPrintable(caption));
        // Must come before the loop: equal counts keep the index within the label's valid fields.
        // The cast gives both sides the same type, as QCOMPARE requires.
        QCOMPARE(size_t(label->fieldCount), boxes.size());
        for (size_t i = 0; i < boxes.size(); ++i)
            QCOMPARE(label->fields[i], boxes[i]->field);
    }
    // The half-speed check box belongs to no frame and has no text box, so the loop above does not
    // reach it and it is looked up separately.
    const catalogue::ColumnLabel *speed = catalogue::labelByName(QString::fromUtf16(main_window::check2Caption));
    QVERIFY(speed);
    QCOMPARE(speed->fields[0], catalogue::Field::Sp);
    captions << QString::fromUtf16(main_window::check2Caption);
    // Every caption was found above, so equal totals leave no room for a label the window does not
    // show. With the frames of controls_data that is 13 frames without Frame14 plus the check box,
    // 14 in all.
    QCOMPARE(qsizetype(catalogue::columnLabels.size()), captions.size());
}

// Supplies main(), which creates the QApplication the widgets need and then runs the slots. The
// .moc include has to follow because the Q_OBJECT class is defined in a source file rather than a
// header.
QTEST_MAIN(Form1Layout)
#include "tst_form1_layout.moc"
