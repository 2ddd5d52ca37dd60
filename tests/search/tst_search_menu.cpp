// The nine field items of the Etsi menu and the Etsi pop-up menu. A field
// item checks itself and unchecks the others, and does nothing else; a
// right-button press on the window's bare surface opens the Etsi menu at the
// pointer, a press over any of the window's controls does not.

#include "written_catalogues.h"
#include "search_steps.h"

#include <QApplication>
#include <QGroupBox>
#include <QMenu>
#include <QStyleOptionGroupBox>
#include <QScreen>
#include <QTest>

using testing::film;
using testing::closePopups;
using testing::Form1Harness;
using testing::openPopup;

namespace {

const QStringList fieldItemNames{"alkuperäinen", "elokuva",  "kategoria",        "kasetinnumero", "lainattu",
                             "näyttelijä",   "ohjaaja",  "valmistumisvuosi", "valmistusmaa"};

QStringList checkedItems(Form1Harness &h)
{
    QStringList checked;
    for (const QString &name : fieldItemNames)
        if (h.item(name)->isChecked())
            checked << name;
    return checked;
}

QWidget *clientArea(Form1Harness &h)
{
    return h.window().findChild<QWidget *>(QStringLiteral("Form1ClientArea"));
}

// A point of the window's own surface with no control under it, in the
// client area's coordinates.
QPoint bareSurfacePoint(Form1Harness &h)
{
    QWidget *client = clientArea(h);
    for (int y = 4; y < client->height(); y += 8)
        for (int x = 4; x < client->width(); x += 8)
            if (!client->childAt(QPoint(x, y)))
                return QPoint(x, y);
    return {};
}

QPoint frameCaptionPoint(QGroupBox *frame)
{
    QStyleOptionGroupBox option;
    option.initFrom(frame);
    option.text = frame->title();
    option.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
    const QRect caption = frame->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, frame);
    return caption.center();
}

// A point in a frame below its caption and beside the boxes it holds.
QPoint frameBarePoint(QGroupBox *frame)
{
    for (int y = frame->height() - 4; y > frame->height() / 2; --y)
        for (int x = frame->width() - 4; x > 4; --x)
            if (!frame->childAt(QPoint(x, y)))
                return QPoint(x, y);
    return {};
}

void pressAt(Form1Harness &h, QWidget *over, QPoint where, Qt::MouseButton button = Qt::RightButton)
{
    const QPoint inWindow = over->mapTo(&h.window(), where);
    QTest::mouseClick(h.window().windowHandle(), button, {}, inWindow);
}

} // namespace

class SearchMenu : public QObject {
    Q_OBJECT
private slots:
    void cleanup();
    void fieldItems_data();
    void fieldItems();
    void clickingTheCheckedItemKeepsIt();
    void rightPress_data();
    void rightPress();
    void popupItemsRunTheirHandlers();
};

void SearchMenu::cleanup()
{
    closePopups();
    for (QWidget *top : QApplication::topLevelWidgets())
        QVERIFY2(!top->isVisible(), qPrintable(top->objectName() + QStringLiteral(" left open")));
}

void SearchMenu::fieldItems_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("checked");

    QTest::newRow("at start") << QStringList{} << "elokuva";
    for (const QString &item : fieldItemNames)
        QTest::newRow(qPrintable(QStringLiteral("shortcut of ") + item))
            << QStringList{"field " + item} << item;
    QTest::newRow("Ctrl+U is the cassette number, Ctrl+K the category")
        << QStringList{"field kasetinnumero", "field kategoria"} << "kategoria";
    QTest::newRow("the checked item's shortcut keeps it")
        << QStringList{"field ohjaaja", "field ohjaaja"} << "ohjaaja";
    QTest::newRow("after a search") << QStringList{"F3 Brazil", "field lainattu"} << "lainattu";
}

void SearchMenu::fieldItems()
{
    QFETCH(QStringList, steps);
    QFETCH(QString, checked);

    Form1Harness h({film("Alien"), film("Brazil")});
    for (const QString &step : steps)
        search_tests::runStep(h, step);
    QCOMPARE(checkedItems(h), QStringList{checked});

    // The shortcut chose the field and nothing else: no search, no box, the
    // labels and the film as they were, no menu open, the focus where it was,
    // and the key typed nothing into the box.
    const QStringList callsBefore = search_tests::callLog(h.desktop);
    const QString key = h.label(4)->text(), text = h.label(3)->text(), title = h.textOf(1);
    search_tests::runStep(h, QStringLiteral("field valmistusmaa"));
    QCOMPARE(checkedItems(h), QStringList{"valmistusmaa"});
    QCOMPARE(search_tests::callLog(h.desktop), callsBefore);
    QCOMPARE(h.label(4)->text(), key);
    QCOMPARE(h.label(3)->text(), text);
    QCOMPARE(h.textOf(1), title);
    QVERIFY(!QApplication::activePopupWidget());
    QCOMPARE(QApplication::focusWidget(), h.text(1));
}

void SearchMenu::clickingTheCheckedItemKeepsIt()
{
    Form1Harness h({film("Alien")});
    auto *etsi = h.window().findChild<QMenu *>(QStringLiteral("etsi"));
    pressAt(h, clientArea(h), bareSurfacePoint(h));
    QCOMPARE(openPopup(), etsi);
    QAction *elokuva = h.item(QStringLiteral("elokuva"));
    QTest::mouseClick(etsi, Qt::LeftButton, {}, etsi->actionGeometry(elokuva).center());
    QVERIFY(!QApplication::activePopupWidget());
    QCOMPARE(checkedItems(h), QStringList{"elokuva"});
    QVERIFY(h.desktop.calls.isEmpty());
}

void SearchMenu::rightPress_data()
{
    QTest::addColumn<bool>("withFilms");
    QTest::addColumn<QString>("place");
    QTest::addColumn<bool>("opens");

    // Over a control the Etsi menu does not open, whichever widget the press
    // reaches in the end (a text box opens its own editing menu).
    QTest::newRow("title box") << true << "Text1" << false;
    QTest::newRow("notes box") << true << "Text14" << false;
    QTest::newRow("button") << true << "Command3" << false;
    QTest::newRow("frame's caption") << true << "Frame1 caption" << false;
    QTest::newRow("frame beside its boxes") << true << "Frame3 bare" << false;
    QTest::newRow("count label") << true << "Label1" << false;
    QTest::newRow("half-speed box") << true << "Check2" << false;
    QTest::newRow("navigator") << true << "Data1" << false;
    QTest::newRow("disabled box of an empty catalogue") << false << "Text1" << false;
    // A disabled control on the window itself takes no mouse: the press is
    // the window's, as on the bare surface.
    QTest::newRow("disabled button") << true << "Command4" << true;
    QTest::newRow("disabled half-speed box") << false << "Check2" << true;
    QTest::newRow("disabled navigator") << false << "Data1" << true;
    // The bare surface opens the menu, with films and without.
    QTest::newRow("bare surface") << true << "bare" << true;
    QTest::newRow("bare surface, empty catalogue") << false << "bare" << true;
    QTest::newRow("bare surface, left button") << true << "bare left" << false;
}

void SearchMenu::rightPress()
{
    QFETCH(bool, withFilms);
    QFETCH(QString, place);
    QFETCH(bool, opens);

    Form1Harness h(withFilms ? QList<catalogue::FilmRecord>{film("Alien"), film("Brazil")}
                             : QList<catalogue::FilmRecord>{});
    const QString name = place.section(u' ', 0, 0);
    const QString part = place.section(u' ', 1);
    QWidget *over = nullptr;
    QPoint where;
    if (name == u"bare") {
        over = clientArea(h);
        where = bareSurfacePoint(h);
        QVERIFY(!where.isNull());
    } else {
        over = h.window().findChild<QWidget *>(name);
        QVERIFY(over);
        if (part == u"caption")
            where = frameCaptionPoint(qobject_cast<QGroupBox *>(over));
        else if (part == u"bare")
            where = frameBarePoint(qobject_cast<QGroupBox *>(over));
        else
            where = over->rect().center();
        if (!part.isEmpty())
            QVERIFY2(!over->childAt(where), "the point is on a box of the frame");
    }
    pressAt(h, over, where, part == u"left" ? Qt::LeftButton : Qt::RightButton);

    auto *etsi = h.window().findChild<QMenu *>(QStringLiteral("etsi"));
    QMenu *popup = openPopup();
    if (!opens) {
        QVERIFY2(!popup || popup != etsi, "the Etsi menu opened over a control");
        closePopups();
        QVERIFY(h.desktop.calls.isEmpty());
        return;
    }
    QCOMPARE(popup, etsi);
    // At the pointer, with the menu's whole state; Qt moves a menu that would
    // cross the screen's right edge to the left.
    const QPoint pointer = over->mapToGlobal(where);
    if (pointer.x() + popup->width() <= popup->screen()->geometry().right() + 1)
        QCOMPARE(popup->pos(), pointer);
    else
        QCOMPARE(popup->y(), pointer.y());
    QCOMPARE(checkedItems(h), QStringList{"elokuva"});
    QCOMPARE(h.item(QStringLiteral("etsi2"))->isEnabled(), withFilms);
    QVERIFY(!h.item(QStringLiteral("seuraava"))->isEnabled());
    QVERIFY(h.desktop.calls.isEmpty());
    closePopups();
}

void SearchMenu::popupItemsRunTheirHandlers()
{
    Form1Harness h({film("Alien"), film("Brazil", {{catalogue::Field::Numero, "2"}})});
    auto *etsi = h.window().findChild<QMenu *>(QStringLiteral("etsi"));
    auto choose = [&](const QString &item) {
        pressAt(h, clientArea(h), bareSurfacePoint(h));
        QCOMPARE(openPopup(), etsi);
        QTest::mouseClick(etsi, Qt::LeftButton, {}, etsi->actionGeometry(h.item(item)).center());
        QVERIFY(!QApplication::activePopupWidget());
    };

    choose(QStringLiteral("kasetinnumero"));
    QCOMPARE(checkedItems(h), QStringList{"kasetinnumero"});
    QVERIFY(h.desktop.calls.isEmpty());

    h.desktop.inputAnswers << QStringLiteral("2");
    choose(QStringLiteral("etsi2"));
    QCOMPARE(search_tests::callLog(h.desktop), (QStringList{"beep", "input Etsi Numero|Mitä numeroa etsitään?"}));
    QCOMPARE(h.textOf(1), QStringLiteral("Brazil"));

    h.desktop.clear();
    choose(QStringLiteral("seuraava"));
    QCOMPARE(search_tests::callLog(h.desktop),
             (QStringList{"beep", "message 64 Etsi Numero|Numeroa 2 ei löytynyt!"}));
}

QTEST_MAIN(SearchMenu)
#include "tst_search_menu.moc"
