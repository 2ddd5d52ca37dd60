// The style pop-up's items: names, captions and order, the separator, no
// shortcut or check mark, and the style each item applies.

#include "style_menu.h"

#include <QAction>
#include <QMenu>
#include <QTest>

using styles::Style;

Q_DECLARE_METATYPE(Style)

class TestStyleMenu : public QObject {
    Q_OBJECT

private slots:
    void items_data();
    void items();
};

// Each row becomes one run of items(), which fetches the columns by these names, so a renamed
// column must be renamed in both. The index is the item's position in the menu, and so the rows
// also pin the order.
void TestStyleMenu::items_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("style"); // -1: a separator

    QTest::newRow("tyyli1") << 0 << "tyyli1" << "Tyyli 1" << int(Style::Tyyli1);
    QTest::newRow("tyyli2") << 1 << "tyyli2" << "Tyyli 2" << int(Style::Tyyli2);
    QTest::newRow("tyyli3") << 2 << "tyyli3" << "Tyyli 3" << int(Style::Tyyli3);
    QTest::newRow("tyyli4") << 3 << "tyyli4" << "Tyyli 4" << int(Style::Tyyli4);
    QTest::newRow("tyyli5") << 4 << "tyyli5" << "Tyyli 5" << int(Style::Tyyli5);
    // The caption goes unused for this row, since items() compares it only when style is not
    // negative.
    QTest::newRow("null4, a separator") << 5 << "null4" << "" << -1;
    QTest::newRow("oletus, last") << 6 << "oletus" << "Oletus" << int(Style::Oletus);
}

void TestStyleMenu::items()
{
    QFETCH(int, index);
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QFETCH(int, style);

    QMenu menu;
    QList<Style> chosen;
    styles::addStyleMenuItems(menu, [&chosen](Style s) { chosen << s; });
    // Comes before at(index), which needs an index in range; a failed QCOMPARE leaves the function
    // at once.
    QCOMPARE(menu.actions().size(), 7);

    QAction *item = menu.actions().at(index);
    QCOMPARE(item->objectName(), name);
    QCOMPARE(item->isSeparator(), style < 0);
    QCOMPARE(item->shortcut(), QKeySequence());
    QVERIFY(!item->isCheckable());
    QVERIFY(item->isEnabled());
    if (style >= 0)
        QCOMPARE(item->text(), caption);

    // For tyyli3, triggering index 2 must leave exactly Tyyli3 in chosen; the separator must leave
    // it empty.
    item->trigger();
    QCOMPARE(chosen, style < 0 ? QList<Style>{} : QList<Style>{Style(style)});
}

QTEST_MAIN(TestStyleMenu)
#include "tst_style_menu.moc"
