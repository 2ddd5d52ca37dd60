// The real message box of the desktop services, looked at while it is open:
// its text as given, its buttons, and a width that leaves its title whole;
// and the real question, answered by each of its buttons, Enter and Esc.

#include "qt_desktop.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFontMetrics>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

// Each test arms a zero timer and then makes the call that opens a modal box. The call does not
// return until the box closes, but its event loop runs the timer's lambda, which copies what it
// needs into locals and then closes the box; the comparisons after the call read those locals.
// Arming the timer after the call would leave the box waiting for a click.
class QtDesktopBoxes : public QObject {
    Q_OBJECT
private slots:
    void messageBoxLeavesRoomForItsTitle_data();
    void messageBoxLeavesRoomForItsTitle();
    void existingFileQuestion_data();
    void existingFileQuestion();
    void questionGivesTheAnswerChosen_data();
    void questionGivesTheAnswerChosen();
};

void QtDesktopBoxes::messageBoxLeavesRoomForItsTitle_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("code");
    // Both boxes need an Ok button for the lambda to click; code 64 is expected to show one button
    // and code 273 two. The leading and repeated spaces in the text must survive.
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
    // A title 150 pixels wide in bold asks for 150 + 4 * 24 = 246. The width depends on the font
    // of the machine, so the bound is computed here rather than written as a number.
    const int needed = QFontMetrics(bold).horizontalAdvance(title) + 4 * 24;
    QVERIFY2(shownWidth >= needed, qPrintable(QStringLiteral("%1 < %2").arg(shownWidth).arg(needed)));
}

void QtDesktopBoxes::existingFileQuestion_data()
{
    QTest::addColumn<QString>("button"); // clicked; empty: Esc
    QTest::addColumn<platform::ExistingFileAnswer>("answer");
    // The ampersand marks the shortcut letter and is part of what text() returns, so the labels
    // here must carry it to match.
    QTest::newRow("replace") << "&Korvaa" << platform::ExistingFileAnswer::Replace;
    QTest::newRow("new name") << "&Tallenna nimellä westernit-2.pdf" << platform::ExistingFileAnswer::NewName;
    QTest::newRow("cancel") << "&Peruuta" << platform::ExistingFileAnswer::Cancel;
    QTest::newRow("Esc") << "" << platform::ExistingFileAnswer::Cancel;
}

// The question names the file and the new name; Enter takes the new name,
// so that a hasty key press loses no file.
void QtDesktopBoxes::existingFileQuestion()
{
    QFETCH(QString, button);
    QFETCH(platform::ExistingFileAnswer, answer);
    platform::QtDesktop desktop;
    QString shownText;
    QStringList buttons;
    QString defaultButton;
    QTimer::singleShot(0, this, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        QVERIFY(box);
        shownText = box->text();
        for (QAbstractButton *each : box->buttons())
            buttons << each->text();
        // Without a default button the name stays empty, and the comparison at the end fails
        // instead of a null pointer being read.
        defaultButton = box->defaultButton() ? box->defaultButton()->text() : QString();
        if (button.isEmpty()) {
            QTest::keyClick(box, Qt::Key_Escape);
            return;
        }
        for (QAbstractButton *each : box->buttons()) {
            if (each->text() == button)
                each->click();
        }
    });
    QCOMPARE(desktop.askAboutExistingFile(QStringLiteral("/koti/elokuvat/westernit.pdf"),
                                          QStringLiteral("/koti/elokuvat/westernit-2.pdf")),
             answer);
    // The file in the way is named with its full path, the new name without its folder:
    // /koti/elokuvat/westernit-2.pdf shows as westernit-2.pdf.
    QCOMPARE(shownText, QStringLiteral("Tiedosto /koti/elokuvat/westernit.pdf on jo olemassa.\n"
                                       "Korvataanko se, vai tallennetaanko nimellä westernit-2.pdf?"));
    // The order of buttons in a box follows the platform's style, so the texts are compared
    // sorted.
    buttons.sort();
    QCOMPARE(buttons, (QStringList{"&Korvaa", "&Peruuta", "&Tallenna nimellä westernit-2.pdf"}));
    QCOMPARE(defaultButton, QStringLiteral("&Tallenna nimellä westernit-2.pdf"));
}

void QtDesktopBoxes::questionGivesTheAnswerChosen_data()
{
    QTest::addColumn<QString>("press"); // a button's text, or a key
    QTest::addColumn<int>("answer");

    // The answer is the index of the button's text in the list given to question(): "Ota
    // tallennetut" is second, hence 1.
    QTest::newRow("first button") << "Pidä omat" << 0;
    QTest::newRow("second button") << "Ota tallennetut" << 1;
    QTest::newRow("third button") << "Peruuta" << 2;
    // question() gets 2 as both its last arguments, so Enter and Esc are expected to give the same
    // answer as "Peruuta".
    QTest::newRow("Enter: the default") << "Enter" << 2;
    QTest::newRow("Esc: the escape answer") << "Esc" << 2;
}

void QtDesktopBoxes::questionGivesTheAnswerChosen()
{
    QFETCH(QString, press);
    QFETCH(int, answer);
    platform::QtDesktop desktop;
    QString shownText;
    QStringList shownButtons;
    QTimer::singleShot(0, this, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        QVERIFY(box);
        shownText = box->text();
        // Looks for push buttons anywhere inside the box, so one beyond the three answers would
        // also make the sorted lists differ.
        for (QAbstractButton *button : box->findChildren<QPushButton *>())
            shownButtons << button->text();
        if (press == u"Enter")
            QTest::keyClick(box, Qt::Key_Return);
        else if (press == u"Esc")
            QTest::keyClick(box, Qt::Key_Escape);
        else
            for (QAbstractButton *button : box->buttons())
                if (button->text() == press)
                    button->click();
    });
    const QStringList answers{QStringLiteral("Pidä omat"), QStringLiteral("Ota tallennetut"), QStringLiteral("Peruuta")};
    QCOMPARE(desktop.question(QStringLiteral("Rivi 1\rRivi 2"), QStringLiteral("Elokuvaa on muutettu"), answers, 2, 2),
             answer);
    // A carriage return in the text given is shown as a line feed.
    QCOMPARE(shownText, QStringLiteral("Rivi 1\nRivi 2"));
    shownButtons.sort();
    QStringList sorted = answers;
    sorted.sort();
    QCOMPARE(shownButtons, sorted);
}

QTEST_MAIN(QtDesktopBoxes)
#include "tst_qt_desktop.moc"
