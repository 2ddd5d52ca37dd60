// The card from the keyboard alone: browsing keys that press the navigator's
// buttons from any box or the bare window (storing what was typed, as the
// buttons do, and nothing while the navigator is disabled), and the bare
// window's two pop-up menus opened by keys at the corner of the focused box.

#include "written_catalogues.h"
#include "form1_harness.h"

#include <QApplication>
#include <QMenu>
#include <QTest>

using catalogue::Field;
using testing::film;
using testing::closePopups;
using testing::Form1Harness;
using testing::openPopup;

namespace {

QList<catalogue::FilmRecord> threeFilms()
{
    return {film("Alien", {{Field::Numero, "1"}}), film("Brazil", {{Field::Numero, "2"}}),
            film("Casablanca", {{Field::Numero, "3"}})};
}

} // namespace

class Form1Keyboard : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { QCOMPARE(testing::windowsLeftOpen(), QStringList()); }
    void browsingKeys_data();
    void browsingKeys();
    void browsingKeysWhileTheNavigatorIsDisabled_data();
    void browsingKeysWhileTheNavigatorIsDisabled();
    void popupKeys_data();
    void popupKeys();
    void boxKeepsItsOwnContextMenuKeys();
};

void Form1Keyboard::browsingKeys_data()
{
    QTest::addColumn<QString>("focus");  // "TextN", or "CommandN" for the bare window
    QTest::addColumn<QString>("typed");  // typed into the focused box first
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QString>("shown");  // the title the card shows afterwards
    QTest::addColumn<QStringList>("stored");

    const QStringList untouched{"Alien", "Brazil", "Casablanca"};
    QTest::newRow("Ctrl+PageDown, next") << "Text1" << "" << QStringList{"Ctrl+PgDown"} << "Brazil" << untouched;
    QTest::newRow("Ctrl+PageDown twice") << "Text1" << "" << QStringList{"Ctrl+PgDown", "Ctrl+PgDown"}
                                         << "Casablanca" << untouched;
    QTest::newRow("Ctrl+PageDown at the last film stays")
        << "Text1" << "" << QStringList{"Alt+End", "Ctrl+PgDown"} << "Casablanca" << untouched;
    QTest::newRow("Ctrl+PageUp at the first film stays") << "Text1" << "" << QStringList{"Ctrl+PgUp"} << "Alien"
                                                         << untouched;
    QTest::newRow("Ctrl+PageUp, previous") << "Text1" << "" << QStringList{"Alt+End", "Ctrl+PgUp"} << "Brazil"
                                           << untouched;
    QTest::newRow("Alt+End, last") << "Text1" << "" << QStringList{"Alt+End"} << "Casablanca" << untouched;
    QTest::newRow("Alt+Home, first") << "Text1" << "" << QStringList{"Alt+End", "Alt+Home"} << "Alien"
                                     << untouched;
    // Leaving a film stores what was typed into it, as the buttons do.
    QTest::newRow("typed title stored on Ctrl+PageDown")
        << "Text1" << "X" << QStringList{"Ctrl+PgDown"} << "Brazil" << QStringList{"XAlien", "Brazil", "Casablanca"};
    QTest::newRow("typed title stored on Alt+End")
        << "Text1" << "X" << QStringList{"Alt+End"} << "Casablanca" << QStringList{"XAlien", "Brazil", "Casablanca"};
    QTest::newRow("a move that has nowhere to go keeps the typing unstored")
        << "Text1" << "X" << QStringList{"Ctrl+PgUp"} << "XAlien" << untouched;
    // From every kind of box, and from the bare window.
    QTest::newRow("from the notes box") << "Text14" << "" << QStringList{"Ctrl+PgDown"} << "Brazil" << untouched;
    QTest::newRow("from the notes box, Alt+End") << "Text14" << "" << QStringList{"Alt+End"} << "Casablanca"
                                                 << untouched;
    QTest::newRow("from the cassette number box") << "Text3" << "" << QStringList{"Alt+End", "Alt+Home"}
                                                  << "Alien" << untouched;
    QTest::newRow("from a button") << "Command7" << "" << QStringList{"Ctrl+PgDown"} << "Brazil" << untouched;
}

void Form1Keyboard::browsingKeys()
{
    QFETCH(QString, focus);
    QFETCH(QString, typed);
    QFETCH(QStringList, keys);
    QFETCH(QString, shown);
    QFETCH(QStringList, stored);

    Form1Harness h(threeFilms());
    auto *focused = h.window().findChild<QWidget *>(focus);
    QVERIFY(focused);
    focused->setFocus();
    QCOMPARE(QApplication::focusWidget(), focused);
    if (!typed.isEmpty()) {
        QTest::keyClick(focused, Qt::Key_Home);
        h.type(focus.mid(4).toInt(), typed);
    }
    for (const QString &key : keys) {
        const QKeyCombination combination = QKeySequence(key)[0];
        QTest::keyClick(QApplication::focusWidget(), combination.key(), combination.keyboardModifiers());
    }
    QCOMPARE(h.textOf(1), shown);
    // The focus stays where the user had it.
    QCOMPARE(QApplication::focusWidget(), focused);
    QCOMPARE(testing::readTitles(h.catalogue()), stored);
    QVERIFY(h.desktop.calls.isEmpty());
}

void Form1Keyboard::browsingKeysWhileTheNavigatorIsDisabled_data()
{
    QTest::addColumn<QString>("key");
    for (const char *key : {"Ctrl+PgDown", "Ctrl+PgUp", "Alt+Home", "Alt+End"})
        QTest::newRow(key) << key;
}

void Form1Keyboard::browsingKeysWhileTheNavigatorIsDisabled()
{
    QFETCH(QString, key);
    const QKeyCombination combination = QKeySequence(key)[0];

    // A new film being entered: the navigator is disabled, the keys do nothing.
    Form1Harness h(threeFilms());
    h.click(h.command(1));
    h.type(1, "Yökylä");
    QVERIFY(!h.data1()->isEnabled());
    QTest::keyClick(h.text(1), combination.key(), combination.keyboardModifiers());
    QCOMPARE(h.textOf(1), QStringLiteral("Yökylä"));
    QVERIFY(h.command(4)->isEnabled());
    QCOMPARE(testing::readTitles(h.catalogue()), (QStringList{"Alien", "Brazil", "Casablanca"}));

    // An empty catalogue: no box is enabled, the focus is on Uusi.
    Form1Harness empty;
    QVERIFY(!empty.data1()->isEnabled());
    QTest::keyClick(QApplication::focusWidget(), combination.key(), combination.keyboardModifiers());
    QCOMPARE(empty.textOf(1), QString());
    QVERIFY(empty.desktop.calls.isEmpty());
}

void Form1Keyboard::popupKeys_data()
{
    QTest::addColumn<QString>("focus");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("menu");
    QTest::newRow("Alt+F10 in the title box") << "Text1" << "Alt+F10" << "etsi";
    QTest::newRow("Alt+F10 in the notes box") << "Text14" << "Alt+F10" << "etsi";
    QTest::newRow("Alt+F10 on a button") << "Command3" << "Alt+F10" << "etsi";
    QTest::newRow("Alt+Shift+F10 in the title box") << "Text1" << "Alt+Shift+F10" << "tyyli";
    QTest::newRow("Alt+Shift+F10 in the year box") << "Text11" << "Alt+Shift+F10" << "tyyli";
}

void Form1Keyboard::popupKeys()
{
    QFETCH(QString, focus);
    QFETCH(QString, key);
    QFETCH(QString, menu);
    const QKeyCombination combination = QKeySequence(key)[0];

    Form1Harness h(threeFilms());
    auto *focused = h.window().findChild<QWidget *>(focus);
    QVERIFY(focused);
    focused->setFocus();
    const QString before = h.textOf(1);
    QTest::keyClick(focused, combination.key(), combination.keyboardModifiers());
    QMenu *popup = openPopup();
    QVERIFY2(popup, "no pop-up opened");
    QCOMPARE(popup, h.window().findChild<QMenu *>(menu));
    // At the focused box's lower left corner (Qt moves a menu that would
    // leave the screen, so only when it fits).
    const QPoint corner = focused->mapToGlobal(QPoint(0, focused->height()));
    if (corner.x() + popup->width() <= popup->screen()->geometry().right() + 1
        && corner.y() + popup->height() <= popup->screen()->geometry().bottom() + 1)
        QCOMPARE(popup->pos(), corner);
    // The keys go on in the menu: Esc closes it and nothing else happens.
    QVERIFY(popup->activeAction());
    QTest::keyClick(popup, Qt::Key_Escape);
    QVERIFY(!openPopup());
    closePopups();
    QCOMPARE(h.textOf(1), before);
    QVERIFY(h.command(1)->isEnabled());
    QVERIFY(h.desktop.calls.isEmpty());
}

// Shift+F10 and the Menu key are the box's own: its editing menu, not the window's.
void Form1Keyboard::boxKeepsItsOwnContextMenuKeys()
{
    Form1Harness h(threeFilms());
    for (const QKeyCombination combination : {Qt::SHIFT | Qt::Key_F10, QKeyCombination(Qt::Key_Menu)}) {
        QWidget *box = h.text(1);
        box->setFocus();
        QTest::keyClick(box, combination.key(), combination.keyboardModifiers());
        // Whatever the platform makes of the key (a context menu event for the
        // box), neither of the window's pop-ups opens.
        QMenu *popup = openPopup();
        QVERIFY(popup != h.window().findChild<QMenu *>(QStringLiteral("etsi")));
        QVERIFY(popup != h.window().findChild<QMenu *>(QStringLiteral("tyyli")));
        closePopups();
    }
}

QTEST_MAIN(Form1Keyboard)
#include "tst_form1_keyboard.moc"
