// What a screen reader hears from the main window: every text box by what it
// holds (the four actors and the two loan boxes each by their own name), the
// navigator's buttons by words rather than arrows, and the film count with
// what it counts, kept up to date as films are added and deleted. Read
// through QAccessible, the interface the desktop's accessibility bridge
// reads.

#include "catalogue_fixture.h"
#include "form1_harness.h"

#include <QAccessible>
#include <QTest>

using testing::Form1Harness;

namespace {

QString spokenName(QObject *control)
{
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(control);
    return accessible ? accessible->text(QAccessible::Name) : QStringLiteral("(no interface)");
}

} // namespace

class Form1Accessibility : public QObject {
    Q_OBJECT
private slots:
    void cleanup();
    void textBoxes_data();
    void textBoxes();
    void navigatorButtons_data();
    void navigatorButtons();
    void filmCountFollowsTheCatalogue();
};

void Form1Accessibility::cleanup()
{
    QCOMPARE(testing::windowsLeftOpen(), QStringList());
}

void Form1Accessibility::textBoxes_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("name");

    // The boxes that share a frame, each by its own name.
    QTest::newRow("Text7") << 7 << "Näyttelijä 1";
    QTest::newRow("Text8") << 8 << "Näyttelijä 2";
    QTest::newRow("Text9") << 9 << "Näyttelijä 3";
    QTest::newRow("Text10") << 10 << "Näyttelijä 4";
    QTest::newRow("Text13") << 13 << "Lainattu: kenelle";
    QTest::newRow("Text15") << 15 << "Lainattu: milloin";
    // The others by their frame's caption.
    QTest::newRow("Text1") << 1 << "Elokuva";
    QTest::newRow("Text16") << 16 << "Alkuperäinen nimi";
    QTest::newRow("Text12") << 12 << "Ohjaaja";
    QTest::newRow("Text17") << 17 << "Valmistusmaa";
    QTest::newRow("Text5") << 5 << "Kategoria";
    QTest::newRow("Text6") << 6 << "Laskuri";
    QTest::newRow("Text4") << 4 << "Kuvan laatu";
    QTest::newRow("Text11") << 11 << "Valmistumisvuosi";
    QTest::newRow("Text2") << 2 << "Kesto";
    QTest::newRow("Text3") << 3 << "Kasetin numero";
    QTest::newRow("Text14") << 14 << "Muuta tietoa";
}

void Form1Accessibility::textBoxes()
{
    QFETCH(int, number);
    QFETCH(QString, name);
    Form1Harness h({testing::film(QStringLiteral("Alien"))});
    QCOMPARE(spokenName(h.text(number)), name);
}

void Form1Accessibility::navigatorButtons_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("name");
    QTest::newRow("first") << "ensimmainen" << "Ensimmäinen elokuva";
    QTest::newRow("previous") << "edellinen" << "Edellinen elokuva";
    QTest::newRow("next") << "seuraava" << "Seuraava elokuva";
    QTest::newRow("last") << "viimeinen" << "Viimeinen elokuva";
}

void Form1Accessibility::navigatorButtons()
{
    QFETCH(QString, button);
    QFETCH(QString, name);
    Form1Harness h({testing::film(QStringLiteral("Alien"))});
    QCOMPARE(spokenName(h.navigatorButton(button.toLatin1().constData())), name);
}

void Form1Accessibility::filmCountFollowsTheCatalogue()
{
    Form1Harness h({testing::film(QStringLiteral("Alien")), testing::film(QStringLiteral("Brazil"))});
    QCOMPARE(spokenName(h.label(1)), QStringLiteral("Elokuvia yhteensä: 2"));
    // New, a title, Add.
    h.click(h.command(1));
    h.type(1, QStringLiteral("Casablanca"));
    h.click(h.command(4));
    QCOMPARE(h.label(1)->text(), QStringLiteral("3"));
    QCOMPARE(spokenName(h.label(1)), QStringLiteral("Elokuvia yhteensä: 3"));
    // Delete, answered OK.
    h.desktop.messageAnswers.append(platform::AnswerOk);
    h.click(h.command(2));
    QCOMPARE(spokenName(h.label(1)), QStringLiteral("Elokuvia yhteensä: 2"));
}

QTEST_MAIN(Form1Accessibility)
#include "tst_form1_accessibility.moc"
