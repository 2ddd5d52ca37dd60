// The main window under the user's keys and mouse: the menu's shortcuts while
// a text box has the focus, the Tab order, access keys and Esc, the record
// navigator with its write-on-leave rule, the half-speed box, and typing
// limits that never cut a longer value already in the file.

#include "written_catalogues.h"
#include "form1_harness.h"
#include "record_card.h"

#include <QClipboard>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

using catalogue::Field;
using testing::DesktopCall;
using testing::film;
using testing::Form1Harness;

class Form1Input : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { QCOMPARE(testing::windowsLeftOpen(), QStringList()); }
    void shortcutsWinInTextBoxes_data();
    void shortcutsWinInTextBoxes();
    void tabOrder_data();
    void tabOrder();
    void accessKeysAndEnter();
    void navigator_data();
    void navigator();
    void typedChangeStoredOnLeaveAndAfterRestart();
    void halfSpeedBox();
    void otherHalfSpeedValuesStayUnlessClicked_data();
    void otherHalfSpeedValuesStayUnlessClicked();
    void longValuesAreNeverCut();
    void longValueShownFromItsBeginning_data();
    void longValueShownFromItsBeginning();
};

void Form1Input::shortcutsWinInTextBoxes_data()
{
    QTest::addColumn<QKeyCombination>("key");
    QTest::addColumn<QString>("checkedItem"); // empty: the checks stay on elokuva
    QTest::addColumn<int>("callKind");        // a desktop call the key causes, -1 none
    QTest::newRow("Ctrl+A original title") << (Qt::CTRL | Qt::Key_A) << "alkuperäinen" << -1;
    QTest::newRow("Ctrl+E title") << (Qt::CTRL | Qt::Key_E) << "elokuva" << -1;
    QTest::newRow("Ctrl+K category") << (Qt::CTRL | Qt::Key_K) << "kategoria" << -1;
    QTest::newRow("Ctrl+U cassette number") << (Qt::CTRL | Qt::Key_U) << "kasetinnumero" << -1;
    QTest::newRow("Ctrl+L lent") << (Qt::CTRL | Qt::Key_L) << "lainattu" << -1;
    QTest::newRow("Ctrl+N actor") << (Qt::CTRL | Qt::Key_N) << "näyttelijä" << -1;
    QTest::newRow("Ctrl+O director") << (Qt::CTRL | Qt::Key_O) << "ohjaaja" << -1;
    QTest::newRow("Ctrl+V year, no paste") << (Qt::CTRL | Qt::Key_V) << "valmistumisvuosi" << -1;
    QTest::newRow("Ctrl+M country") << (Qt::CTRL | Qt::Key_M) << "valmistusmaa" << -1;
    QTest::newRow("F3 searches") << QKeyCombination(Qt::Key_F3) << "elokuva" << int(DesktopCall::Input);
    QTest::newRow("F4 disabled before a search") << QKeyCombination(Qt::Key_F4) << "elokuva" << -1;
    QTest::newRow("Ctrl+H opens help") << (Qt::CTRL | Qt::Key_H) << "elokuva" << int(DesktopCall::Start);
}

void Form1Input::shortcutsWinInTextBoxes()
{
    QFETCH(QKeyCombination, key);
    QFETCH(QString, checkedItem);
    QFETCH(int, callKind);
    Form1Harness h({film("Alien"), film("Brazil")});
    QApplication::clipboard()->setText(QStringLiteral("LIITETTY"));
    for (int number : {1, 14}) {
        QWidget *box = h.text(number);
        box->setFocus();
        QCOMPARE(QApplication::focusWidget(), box);
        const QString before = h.textOf(number);
        QTest::keyClick(box, key.key(), key.keyboardModifiers());
        QCOMPARE(h.textOf(number), before);
    }
    for (const char16_t *name : {u"alkuperäinen", u"elokuva", u"kategoria", u"kasetinnumero", u"lainattu",
                                 u"näyttelijä", u"ohjaaja", u"valmistumisvuosi", u"valmistusmaa"})
        QCOMPARE(h.item(QString::fromUtf16(name))->isChecked(), QStringView(name) == checkedItem);
    if (callKind < 0) {
        QVERIFY(h.desktop.calls.isEmpty());
    } else {
        // Once for each of the two boxes.
        QCOMPARE(h.desktop.callsOf(DesktopCall::Kind(callKind)).size(), 2);
    }
}

void Form1Input::tabOrder_data()
{
    QTest::addColumn<int>("films");
    QTest::addColumn<bool>("newFilm"); // Uusi pressed first
    QTest::addColumn<QStringList>("cycle");
    // The window's focus order, less the controls disabled at the time.
    const QStringList boxes{"Text1", "Text16", "Text12", "Text7",  "Text8", "Text9", "Text10", "Text13", "Text15",
                            "Text17", "Text5", "Text6", "Text4", "Text14", "Text11", "Text2", "Text3"};
    QTest::newRow("catalogue with films")
        << 2 << false << boxes + QStringList{"Command1", "Command2", "Command3", "Command7", "Check2"};
    QTest::newRow("new film pending: Lisää, Peruuta, the half-speed box")
        << 2 << true << boxes + QStringList{"Command4", "Command6", "Check2"};
    QTest::newRow("empty catalogue: Uusi and Tulosta only") << 0 << false << QStringList{"Command1", "Command7"};
}

void Form1Input::tabOrder()
{
    QFETCH(int, films);
    QFETCH(bool, newFilm);
    QFETCH(QStringList, cycle);
    QList<catalogue::FilmRecord> records;
    for (int i = 0; i < films; ++i)
        records.append(film(QStringLiteral("Film %1").arg(i)));
    Form1Harness h(records);
    if (newFilm)
        h.click(h.command(1));
    // The first enabled control of the order has the focus at start (and
    // the title box after Uusi).
    QCOMPARE(QApplication::focusWidget()->objectName(), cycle.first());
    QStringList forward;
    for (qsizetype i = 0; i < cycle.size() + 1; ++i) {
        forward.append(QApplication::focusWidget()->objectName());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    QCOMPARE(forward, cycle + QStringList{cycle.first()});
    QStringList backward;
    QApplication::focusWidget()->window()->findChild<QWidget *>(cycle.first())->setFocus();
    for (qsizetype i = 0; i < cycle.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        backward.prepend(QApplication::focusWidget()->objectName());
    }

    QCOMPARE(backward, cycle);
}

void Form1Input::accessKeysAndEnter()
{
    Form1Harness h({film("Alien")});
    // Enter presses no button: no default button.
    QTest::keyClick(h.text(1), Qt::Key_Return);
    QVERIFY(h.command(1)->isEnabled());
    QCOMPARE(testing::readTitles(h.catalogue()).size(), 1);
    // Enter starts a new line in the notes.
    h.clearBox(14);
    h.type(14, "a\nb");
    QCOMPARE(qobject_cast<QPlainTextEdit *>(h.text(14))->toPlainText(), QStringLiteral("a\nb"));
    // Alt+U presses Uusi; Alt+P Peruuta.
    h.text(1)->setFocus();
    // An access key presses its button at once: what is typed right after
    // Alt+U goes into the new film, not into the one shown before.
    QTest::keyClick(h.text(1), Qt::Key_U, Qt::AltModifier);
    QVERIFY(h.command(4)->isEnabled());
    QVERIFY(!h.command(1)->isEnabled());
    h.type(1, "ZZ");
    QTest::keyClick(h.text(1), Qt::Key_P, Qt::AltModifier);
    QVERIFY(h.command(1)->isEnabled());
    QCOMPARE(h.textOf(1), QStringLiteral("Alien"));
    QCOMPARE(testing::readTitles(h.catalogue()), QStringList{QStringLiteral("Alien")});
}

void Form1Input::navigator_data()
{
    QTest::addColumn<QStringList>("buttons");
    QTest::addColumn<QString>("shown");
    QTest::newRow("next") << QStringList{"seuraava"} << "B";
    QTest::newRow("next twice") << QStringList{"seuraava", "seuraava"} << "C";
    QTest::newRow("next at the last film stays") << QStringList{"viimeinen", "seuraava"} << "C";
    QTest::newRow("previous at the first film stays") << QStringList{"edellinen"} << "A";
    QTest::newRow("last then previous") << QStringList{"viimeinen", "edellinen"} << "B";
    QTest::newRow("last then first") << QStringList{"viimeinen", "ensimmainen"} << "A";
}

void Form1Input::navigator()
{
    QFETCH(QStringList, buttons);
    QFETCH(QString, shown);
    Form1Harness h({film("A"), film("B", {{Field::Ohjaaja, "Bee"}}), film("C")});
    for (const QString &button : buttons)
        h.click(h.navigatorButton(button.toLatin1().constData()));
    QCOMPARE(h.textOf(1), shown);
    QCOMPARE(h.window().recordCard().label(2)->text(), shown);
    QCOMPARE(h.textOf(12), shown == u"B" ? QStringLiteral("Bee") : QString());
    QVERIFY(h.desktop.calls.isEmpty());
}

void Form1Input::typedChangeStoredOnLeaveAndAfterRestart()
{
    Form1Harness h({film("A"), film("B")});
    h.type(12, "Scött");
    QCOMPARE(testing::readCatalogue(h.catalogue()).value(0).text(Field::Ohjaaja), std::nullopt);
    h.click(h.navigatorButton("seuraava"));
    QCOMPARE(testing::readCatalogue(h.catalogue()).value(0).shown(Field::Ohjaaja), QStringLiteral("Scött"));
    // Moving away from an untouched film writes nothing over it.
    h.click(h.navigatorButton("ensimmainen"));
    QCOMPARE(testing::readCatalogue(h.catalogue()).value(1).text(Field::Ohjaaja), std::nullopt);
    h.restart();
    QCOMPARE(h.textOf(12), QStringLiteral("Scött"));
}

void Form1Input::halfSpeedBox()
{
    Form1Harness h({film("A", {}, std::nullopt), film("B", {}, 1)});
    QCOMPARE(h.check2()->checkState(), Qt::PartiallyChecked);
    h.click(h.check2());
    QCOMPARE(h.check2()->checkState(), Qt::Checked);
    h.click(h.check2());
    QCOMPARE(h.check2()->checkState(), Qt::Unchecked);
    h.click(h.check2());
    QCOMPARE(h.check2()->checkState(), Qt::Checked);
    h.click(h.navigatorButton("seuraava"));
    QCOMPARE(h.check2()->checkState(), Qt::Checked);
    QCOMPARE(testing::readCatalogue(h.catalogue()).value(0).sp, std::optional<int>(1));
}

void Form1Input::otherHalfSpeedValuesStayUnlessClicked_data()
{
    QTest::addColumn<int>("sp");       // as another tool wrote it
    QTest::addColumn<int>("clicks");   // on Check2
    QTest::addColumn<bool>("typed");   // a change typed into the director box
    QTest::addColumn<int>("shownAs");  // Qt::CheckState shown after the clicks
    QTest::addColumn<int>("stored");

    // Shown ticked, and left as stored by moving on, also with other changes.
    QTest::newRow("2 untouched") << 2 << 0 << false << int(Qt::Checked) << 2;
    QTest::newRow("-1 untouched") << -1 << 0 << false << int(Qt::Checked) << -1;
    QTest::newRow("7 untouched") << 7 << 0 << false << int(Qt::Checked) << 7;
    QTest::newRow("2 with the director typed") << 2 << 0 << true << int(Qt::Checked) << 2;
    // A click is the user's choice, and is stored.
    QTest::newRow("7 clicked once") << 7 << 1 << false << int(Qt::Unchecked) << 0;
    QTest::newRow("-1 clicked twice") << -1 << 2 << true << int(Qt::Checked) << 1;
}

void Form1Input::otherHalfSpeedValuesStayUnlessClicked()
{
    QFETCH(int, sp);
    QFETCH(int, clicks);
    QFETCH(bool, typed);
    QFETCH(int, shownAs);
    QFETCH(int, stored);
    Form1Harness h({film("A", {}, sp), film("B", {}, sp)});
    for (int i = 0; i < clicks; ++i)
        h.click(h.check2());
    QCOMPARE(int(h.check2()->checkState()), shownAs);
    if (typed)
        h.type(12, "Scott");
    // Leave the first film by the navigator, the second by Quit.
    h.click(h.navigatorButton("seuraava"));
    for (int i = 0; i < clicks; ++i)
        h.click(h.check2());
    h.item("lopeta")->trigger();
    QVERIFY(h.window().hasEnded());
    const auto saved = testing::readCatalogue(h.catalogue());
    QCOMPARE(saved.value(0).sp, std::optional<int>(stored));
    QCOMPARE(saved.value(1).sp, std::optional<int>(stored));
    QCOMPARE(saved.value(0).shown(Field::Ohjaaja), typed ? QStringLiteral("Scott") : QString());
}

void Form1Input::longValuesAreNeverCut()
{
    const QString longTitle(60, QLatin1Char('x'));
    const QString longNotes = QString(3400, QLatin1Char('m')) + QStringLiteral("\rlone\nbreaks\r\n.");
    Form1Harness h({film(longTitle, {{Field::Muuta, longNotes}, {Field::ValmVuosi, "1999-2000"}}), film("B")});
    QCOMPARE(h.textOf(1), longTitle);
    QCOMPARE(h.textOf(11), QStringLiteral("1999-2000"));
    // The box is full: typing adds nothing, but the value may shrink.
    h.type(1, "y");
    QCOMPARE(h.textOf(1), longTitle);
    // A value over the limit is shown from its beginning, the cursor there.
    QTest::keyClick(h.text(11), Qt::Key_End);
    QTest::keyClick(h.text(11), Qt::Key_Backspace);
    QCOMPARE(h.textOf(11), QStringLiteral("1999-200"));
    h.type(11, "7");
    QCOMPARE(h.textOf(11), QStringLiteral("1999-200"));
    h.type(14, "z");
    h.click(h.navigatorButton("seuraava"));
    h.click(h.navigatorButton("ensimmainen"));
    const catalogue::FilmRecord stored = testing::readCatalogue(h.catalogue()).value(0);
    QCOMPARE(stored.shown(Field::Elokuva), longTitle);
    QCOMPARE(stored.shown(Field::ValmVuosi), QStringLiteral("1999-200"));
    // The untouched notes, lone line breaks included, went back byte for byte.
    QCOMPARE(stored.shown(Field::Muuta), longNotes);
    QCOMPARE(h.textOf(1), longTitle);
}

void Form1Input::longValueShownFromItsBeginning_data()
{
    QTest::addColumn<int>("editedBox"); // another box typed into before the move
    QTest::newRow("nothing else edited") << 0;
    QTest::newRow("the running time edited") << 2;
    QTest::newRow("the notes edited") << 14;
    QTest::newRow("the director edited") << 12;
}

// An imported title longer than the box lets the user type, and wider than
// the box: it shows from its first letter, on the first film and on a film
// the navigator moves to, and an edit elsewhere on the card stores it whole.
void Form1Input::longValueShownFromItsBeginning()
{
    QFETCH(int, editedBox);
    const QString longTitle = QStringLiteral("Alku: ") + QString(70, QLatin1Char('x')) + QStringLiteral(" :loppu");
    Form1Harness h({film(longTitle, {{Field::Alkuperainen, longTitle}}), film("B"), film(longTitle)});
    auto *title = qobject_cast<QLineEdit *>(h.text(1));
    QVERIFY(title);
    QVERIFY(title->fontMetrics().horizontalAdvance(longTitle) > title->width());
    QCOMPARE(title->text(), longTitle);
    QCOMPARE(title->cursorPosition(), 0);
    QCOMPARE(qobject_cast<QLineEdit *>(h.text(16))->cursorPosition(), 0);

    if (editedBox)
        h.type(editedBox, "7");
    h.click(h.navigatorButton("seuraava"));
    QCOMPARE(h.textOf(1), QStringLiteral("B"));
    h.click(h.navigatorButton("viimeinen"));
    QCOMPARE(title->text(), longTitle);
    QCOMPARE(title->cursorPosition(), 0);

    const catalogue::FilmRecord stored = testing::readCatalogue(h.catalogue()).value(0);
    QCOMPARE(stored.shown(Field::Elokuva), longTitle);
    QCOMPARE(stored.shown(Field::Alkuperainen), longTitle);
    if (editedBox)
        QVERIFY(stored.shown(catalogue::Field(editedBox == 2 ? Field::Kesto : editedBox == 12 ? Field::Ohjaaja : Field::Muuta)).contains(u'7'));
}

QTEST_MAIN(Form1Input)
#include "tst_form1_input.moc"
