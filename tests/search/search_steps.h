#pragma once
// What the search tests do to the main window, as the user does it: a field
// item chosen by its shortcut key while the focus is in a text box, a search
// by F3 or by the Etsi button with a scripted entry, find next by F4 or by
// the Seuraava button; and what they read back: the desktop calls in order
// and the enabled state of the find-next controls.

#include "form1_harness.h"

#include <QString>
#include <QStringList>

namespace search_tests {

// Presses key with Ctrl in the widget that has the focus, as a real key press.
void pressFieldShortcut(testing::Form1Harness &h, Qt::Key key);

// Runs one step of a scenario:
//   "field <item>"       the field item's shortcut (alkuperäinen, elokuva, ...)
//   "F3 <entry>", "Command3 <entry>"   a search; no entry at all is a cancel
//   "F4", "Command5"     find next
//   "next", "first"      the navigator
//   "new", "cancel"      Uusi and Peruuta
//   "type <N> <text>"    typing into TextN
void runStep(testing::Form1Harness &h, const QString &step);

// Every desktop call in order: "beep", "input <title>|<prompt>",
// "message <code> <title>|<text>".
QStringList callLog(const testing::FakeDesktop &desktop);

// Command5 and seuraava as two digits, "10" = Command5 enabled, seuraava not.
QString findNextStates(testing::Form1Harness &h);

} // namespace search_tests
