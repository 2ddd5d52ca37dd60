#pragma once
// What the tests ask of the X server directly, where xdotool has no command
// for it: a window manager's close request, and keys for the Finnish letters.
//
// The connection is held for the whole test run on purpose. An X server
// started without -noreset starts afresh whenever its last client leaves,
// which undoes changes to the keyboard and refuses clients that come in
// meanwhile; between two runs of the program that client can be xdotool.

#include <QList>
#include <QSize>
#include <QtGlobal>

#include <memory>

namespace e2e {

class XServerConnection {
public:
    // Opens the display named by DISPLAY; see isOpen().
    XServerConnection();
    // Takes the letter keys off again.
    ~XServerConnection();
    XServerConnection(const XServerConnection &) = delete;
    XServerConnection &operator=(const XServerConnection &) = delete;

    bool isOpen() const;

    // Asks a window to close the way a window manager does when the user
    // clicks its close box: a WM_DELETE_WINDOW message. The test X server runs
    // without a window manager, so the tests send it themselves.
    bool requestWindowClose(quint64 window);

    // The sizes of the icon a window gives the desktop (_NET_WM_ICON); empty
    // when it gives none.
    QList<QSize> iconSizes(quint64 window);

    // Whether a window manager runs on the display (one holds WM_S0).
    bool hasWindowManager();
    // The windows the window manager manages, bottom first
    // (_NET_CLIENT_LIST_STACKING); empty without one.
    QList<quint64> stackingOrder();
    // The window this one belongs to (WM_TRANSIENT_FOR), or 0.
    quint64 transientFor(quint64 window);

    // Puts ä, ö and å (with Ä, Ö and Å on Shift) on spare keys. Without them
    // xdotool binds each such letter to a spare key just for one keystroke and
    // takes it off at once, and the program, which re-reads the keyboard map
    // on every change, can miss that letter or the keys around it. False when
    // no spare keys were found.
    bool addFinnishLetterKeys();

private:
    struct State;
    std::unique_ptr<State> display_;
};

} // namespace e2e
