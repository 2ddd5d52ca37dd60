#pragma once
// What the tests ask of the X server directly, where xdotool has no command
// for it: a window manager's close request, and keys for the Finnish letters.

#include <QList>
#include <QtGlobal>

namespace e2e {

// Asks a window to close the way a window manager does when the user clicks
// its close box: a WM_DELETE_WINDOW message. The test X server runs without a
// window manager, so the tests send it themselves. False when the display
// (DISPLAY) cannot be opened or the message cannot be sent.
bool requestWindowClose(quint64 window);

// Puts ä, ö and å (with Ä, Ö and Å on Shift) on spare keys of the keyboard.
// Without them xdotool binds each such letter to a spare key just for the
// keystroke and takes it off again at once, and the program, which re-reads
// the keyboard map when it changes, can miss the letter or the keys around
// it. Returns the key codes used, for restoreSpareKeys.
QList<int> addFinnishLetterKeys();
void restoreSpareKeys(const QList<int> &keycodes);

} // namespace e2e
