// The user's actions and the readings shared by the search tests.

#include "search_steps.h"

#include <QApplication>
#include <QTest>

namespace search_tests {

namespace {

// Pairs a field item's name, as a "field" step spells it, with the key that chooses it when
// pressed together with Ctrl.
struct FieldKey {
    const char16_t *item;
    Qt::Key key;
};

// The shortcut keys as the user knows them, written out here rather than
// taken from the program's table, so that a wrong key in the table shows.
constexpr FieldKey fieldKeys[] = {
    {u"alkuperäinen", Qt::Key_A}, {u"elokuva", Qt::Key_E},      {u"kategoria", Qt::Key_K},
    {u"kasetinnumero", Qt::Key_U}, {u"lainattu", Qt::Key_L},    {u"näyttelijä", Qt::Key_N},
    {u"ohjaaja", Qt::Key_O},      {u"valmistumisvuosi", Qt::Key_V}, {u"valmistusmaa", Qt::Key_M},
};

QWidget *focusOrWindow(testing::Form1Harness &h)
{
    // focusWidget() is null while no widget of the program has the keyboard focus; the key then
    // goes to the main window.
    QWidget *focus = QApplication::focusWidget();
    return focus ? focus : &h.window();
}

} // namespace

void pressFieldShortcut(testing::Form1Harness &h, Qt::Key key)
{
    QTest::keyClick(focusOrWindow(h), key, Qt::ControlModifier);
}

void runStep(testing::Form1Harness &h, const QString &step)
{
    const QString verb = step.section(u' ', 0, 0);
    const bool hasEntry = step.contains(u' ');
    // The entry keeps its own spaces: "F3" followed by four spaces gives an entry of three. A bare
    // "F3" gives an empty entry, and hasEntry tells it apart.
    const QString entry = step.mid(verb.size() + 1);
    if (verb == u"field") {
        for (const FieldKey &row : fieldKeys)
            if (entry == QStringView(row.item))
                return pressFieldShortcut(h, row.key);
        // QFAIL marks the test as failed and returns from runStep only, so a caller that must stop
        // checks QTest::currentTestFailed() after the step.
        QFAIL(qPrintable(QStringLiteral("unknown field ") + entry));
    } else if (verb == u"F3" || verb == u"Command3") {
        // The answer has to be queued before the key or click, because the input box is shown and
        // answered while that is handled. The null string stands for a cancel.
        h.desktop.inputAnswers.append(hasEntry ? entry : QString());
        if (verb == u"F3")
            QTest::keyClick(focusOrWindow(h), Qt::Key_F3);
        else
            h.click(h.command(3));
        // Checked at once, so that a leftover answer cannot reach the input box of a later step.
        QVERIFY2(h.desktop.inputAnswers.isEmpty(), "no input box was shown");
    } else if (verb == u"F4") {
        QTest::keyClick(focusOrWindow(h), Qt::Key_F4);
    } else if (verb == u"Command5") {
        h.click(h.command(5));
    } else if (verb == u"next") {
        h.click(h.navigatorButton("seuraava"));
    } else if (verb == u"first") {
        h.click(h.navigatorButton("ensimmainen"));
    } else if (verb == u"new") {
        h.click(h.command(1));
    } else if (verb == u"cancel") {
        h.click(h.command(6));
    } else if (verb == u"type") {
        // Only the entry's first space separates: "type 1 Uusi elokuva" types "Uusi elokuva" into
        // Text1.
        h.type(entry.section(u' ', 0, 0).toInt(), entry.section(u' ', 1));
    } else {
        QFAIL(qPrintable(QStringLiteral("unknown step ") + step));
    }
}

QStringList callLog(const testing::FakeDesktop &desktop)
{
    QStringList log;
    for (const testing::DesktopCall &call : desktop.calls) {
        switch (call.kind) {
        case testing::DesktopCall::Beep:
            log << QStringLiteral("beep");
            break;
        case testing::DesktopCall::Input:
            log << QStringLiteral("input %1|%2").arg(call.title, call.text);
            break;
        case testing::DesktopCall::Message:
            // The code is filled in first, then title and text in a single pass, so a percent sign
            // in a film's name is not taken for a place marker.
            log << QStringLiteral("message %1 %2|%3").arg(call.code).arg(call.title, call.text);
            break;
        default:
            log << QStringLiteral("other %1").arg(call.text);
        }
    }
    return log;
}

QString findNextStates(testing::Form1Harness &h)
{
    // The first digit is made a QString so that + joins the two; two char16_t values would be
    // added as numbers.
    return QString(h.command(5)->isEnabled() ? u'1' : u'0')
           + (h.item(QStringLiteral("seuraava"))->isEnabled() ? u'1' : u'0');
}

} // namespace search_tests
