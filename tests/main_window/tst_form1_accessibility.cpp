// What a screen reader hears from the main window: every text box by what it
// holds (the four actors and the two loan boxes each by their own name), the
// navigator's buttons by words rather than arrows, and the film count with
// what it counts, kept up to date as films are added and deleted; where in
// the catalogue the card is, as the navigator's description; and nothing of
// the hidden labels that hold the last search. Read through QAccessible, the
// interface the desktop's accessibility bridge reads.

#include "written_catalogues.h"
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
    void positionFollowsEveryMove();
    void positionOfAnEmptyCatalogue();
    void hiddenLabelsAreNotExposed();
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

namespace {

QString description(QWidget *control)
{
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(control);
    return accessible ? accessible->text(QAccessible::Description) : QStringLiteral("(no interface)");
}

// The tooltip says the same for the mouse.
void comparePosition(Form1Harness &h, const QString &expected, int line)
{
    if (!QTest::qCompare(description(h.data1()), expected, "description", "expected", __FILE__, line))
        return;
    QTest::qCompare(h.data1()->toolTip(), expected, "tooltip", "expected", __FILE__, line);
}

void collectObjects(QAccessibleInterface *accessible, QList<QObject *> &objects, int depth = 0)
{
    if (!accessible || depth > 30)
        return;
    objects.append(accessible->object());
    for (int i = 0; i < accessible->childCount(); ++i)
        collectObjects(accessible->child(i), objects, depth + 1);
}

} // namespace

void Form1Accessibility::positionFollowsEveryMove()
{
    QList<catalogue::FilmRecord> films;
    for (int i = 1; i <= 5; ++i)
        films.append(testing::film(QStringLiteral("Elokuva %1").arg(i)));
    Form1Harness h(films);
    comparePosition(h, QStringLiteral("Elokuva 1 / 5"), __LINE__);
    h.click(h.navigatorButton("seuraava"));
    comparePosition(h, QStringLiteral("Elokuva 2 / 5"), __LINE__);
    h.click(h.navigatorButton("viimeinen"));
    comparePosition(h, QStringLiteral("Elokuva 5 / 5"), __LINE__);
    h.click(h.navigatorButton("seuraava")); // nowhere to go
    comparePosition(h, QStringLiteral("Elokuva 5 / 5"), __LINE__);
    h.click(h.navigatorButton("edellinen"));
    comparePosition(h, QStringLiteral("Elokuva 4 / 5"), __LINE__);
    QTest::keyClick(h.text(1), Qt::Key_Home, Qt::AltModifier);
    comparePosition(h, QStringLiteral("Elokuva 1 / 5"), __LINE__);

    // New: a film not yet in the catalogue; Add: the new film is the last.
    h.click(h.command(1));
    comparePosition(h, QStringLiteral("Uusi elokuva"), __LINE__);
    h.type(1, QStringLiteral("Casablanca"));
    h.click(h.command(4));
    comparePosition(h, QStringLiteral("Elokuva 6 / 6"), __LINE__);
    // Cancel of a new film shows the first film again.
    h.click(h.command(1));
    h.click(h.command(6));
    comparePosition(h, QStringLiteral("Elokuva 1 / 6"), __LINE__);

    // Delete: the first film is shown, one film fewer.
    h.click(h.navigatorButton("seuraava"));
    h.click(h.navigatorButton("seuraava"));
    comparePosition(h, QStringLiteral("Elokuva 3 / 6"), __LINE__);
    h.desktop.messageAnswers.append(platform::AnswerOk);
    h.click(h.command(2));
    comparePosition(h, QStringLiteral("Elokuva 1 / 5"), __LINE__);
    // A film after a deleted one counts from its new place.
    h.click(h.navigatorButton("viimeinen"));
    comparePosition(h, QStringLiteral("Elokuva 5 / 5"), __LINE__);

    // A search moves the card too.
    h.click(h.navigatorButton("ensimmainen"));
    h.desktop.inputAnswers.append(QStringLiteral("Elokuva 4"));
    h.click(h.command(3));
    QCOMPARE(h.textOf(1), QStringLiteral("Elokuva 4"));
    comparePosition(h, QStringLiteral("Elokuva 3 / 5"), __LINE__);
}

void Form1Accessibility::positionOfAnEmptyCatalogue()
{
    Form1Harness h;
    comparePosition(h, QStringLiteral("Ei elokuvia"), __LINE__);
    h.click(h.command(1));
    comparePosition(h, QStringLiteral("Uusi elokuva"), __LINE__);
    h.type(1, QStringLiteral("Alien"));
    h.click(h.command(4));
    comparePosition(h, QStringLiteral("Elokuva 1 / 1"), __LINE__);
    h.desktop.messageAnswers.append(platform::AnswerOk);
    h.click(h.command(2));
    comparePosition(h, QStringLiteral("Ei elokuvia"), __LINE__);
}

void Form1Accessibility::hiddenLabelsAreNotExposed()
{
    Form1Harness h({testing::film(QStringLiteral("Alien"))});
    // After a search too, when they hold its text and field.
    h.desktop.inputAnswers.append(QStringLiteral("Alien"));
    h.click(h.command(3));
    QList<QObject *> exposed;
    collectObjects(QAccessible::queryAccessibleInterface(&h.window()), exposed);
    QVERIFY(exposed.contains(h.text(1)));
    QVERIFY(exposed.contains(h.label(1)));
    QVERIFY(exposed.contains(h.data1()));
    QVERIFY(!exposed.contains(h.label(3)));
    QVERIFY(!exposed.contains(h.label(4)));
    // Every box keeps the name its frame gives it.
    QCOMPARE(spokenName(h.text(1)), QStringLiteral("Elokuva"));
    QCOMPARE(spokenName(h.text(14)), QStringLiteral("Muuta tietoa"));
}

QTEST_MAIN(Form1Accessibility)
#include "tst_form1_accessibility.moc"
