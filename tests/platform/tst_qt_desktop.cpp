// The real message box of the desktop services, looked at while it is open:
// its text as given, its buttons, and a width that leaves its title whole.

#include "qt_desktop.h"

#include <QApplication>
#include <QFontMetrics>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

class QtDesktopBoxes : public QObject {
    Q_OBJECT
private slots:
    void messageBoxLeavesRoomForItsTitle_data();
    void messageBoxLeavesRoomForItsTitle();
};

void QtDesktopBoxes::messageBoxLeavesRoomForItsTitle_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("code");
    QTest::newRow("About") << "  20.12.2026   10.15.00" << "Filmikortisto Versio 1.1" << 64;
    QTest::newRow("delete question") << "Poistetaanko elokuva A ?" << "Poista" << 273;
}

void QtDesktopBoxes::messageBoxLeavesRoomForItsTitle()
{
    QFETCH(QString, text);
    QFETCH(QString, title);
    QFETCH(int, code);
    platform::QtDesktop desktop;
    QString shownText;
    int shownWidth = 0;
    int buttons = 0;
    QTimer::singleShot(0, this, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        QVERIFY(box);
        shownText = box->text();
        shownWidth = box->width();
        buttons = box->buttons().size();
        box->button(QMessageBox::Ok)->click();
    });
    QCOMPARE(desktop.messageBox(text, code, title), platform::AnswerOk);
    QCOMPARE(shownText, text);
    QCOMPARE(buttons, code == 273 ? 2 : 1);
    // The title in bold, as title bars draw it, with room for the bar's icon
    // and three buttons of 24 points each beside it.
    QFont bold = QApplication::font();
    bold.setBold(true);
    const int needed = QFontMetrics(bold).horizontalAdvance(title) + 4 * 24;
    QVERIFY2(shownWidth >= needed, qPrintable(QStringLiteral("%1 < %2").arg(shownWidth).arg(needed)));
}

QTEST_MAIN(QtDesktopBoxes)
#include "tst_qt_desktop.moc"
