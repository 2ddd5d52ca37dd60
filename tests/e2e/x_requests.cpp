// Kept apart from the rest of the tests because Xlib's macros (Status, Bool,
// None) collide with Qt's names.

#include "x_requests.h"

#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <array>
#include <memory>

namespace e2e {

namespace {

struct DisplayCloser {
    void operator()(Display *display) const { XCloseDisplay(display); }
};
using DisplayHandle = std::unique_ptr<Display, DisplayCloser>;

DisplayHandle openDisplay()
{
    return DisplayHandle(XOpenDisplay(nullptr));
}

} // namespace

bool requestWindowClose(quint64 window)
{
    const DisplayHandle display = openDisplay();
    if (!display)
        return false;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = static_cast<Window>(window);
    event.xclient.message_type = XInternAtom(display.get(), "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display.get(), "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    const bool sent = XSendEvent(display.get(), static_cast<Window>(window), False, NoEventMask, &event) != 0;
    XSync(display.get(), False);
    return sent;
}

QList<int> addFinnishLetterKeys()
{
    constexpr std::array<std::array<KeySym, 2>, 3> letters{{
        {XK_adiaeresis, XK_Adiaeresis},
        {XK_odiaeresis, XK_Odiaeresis},
        {XK_aring, XK_Aring},
    }};
    QList<int> used;
    const DisplayHandle display = openDisplay();
    if (!display)
        return used;
    int first = 0, last = 0, perKey = 0;
    XDisplayKeycodes(display.get(), &first, &last);
    KeySym *map = XGetKeyboardMapping(display.get(), first, last - first + 1, &perKey);
    if (!map)
        return used;
    QList<std::array<KeySym, 2>> missing;
    for (const auto &letter : letters)
        if (XKeysymToKeycode(display.get(), letter[0]) == 0)
            missing.append(letter);
    // Spare keys are those without any symbol; the highest codes are the
    // ones no real keyboard has.
    for (int code = last; code >= first && used.size() < missing.size(); --code) {
        const KeySym *syms = map + (code - first) * perKey;
        bool spare = true;
        for (int level = 0; level < perKey; ++level)
            spare = spare && syms[level] == NoSymbol;
        if (!spare)
            continue;
        KeySym pair[2] = {missing[used.size()][0], missing[used.size()][1]};
        XChangeKeyboardMapping(display.get(), code, 2, pair, 1);
        used.append(code);
    }
    XSync(display.get(), False);
    XFree(map);
    return used;
}

void restoreSpareKeys(const QList<int> &keycodes)
{
    const DisplayHandle display = openDisplay();
    if (!display)
        return;
    for (const int code : keycodes) {
        KeySym nothing[2] = {NoSymbol, NoSymbol};
        XChangeKeyboardMapping(display.get(), code, 2, nothing, 1);
    }
    XSync(display.get(), False);
}

} // namespace e2e
