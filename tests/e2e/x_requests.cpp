// Kept apart from the rest of the tests because Xlib's macros (Status, Bool,
// None) collide with Qt's names.

#include "x_requests.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <array>

namespace e2e {

namespace {

// A window's property of 32-bit items (Xlib hands them over as longs); empty
// when it has none.
QList<unsigned long> cardinals(::Display *x, quint64 window, const char *name, Atom wanted)
{
    QList<unsigned long> items;
    // A connection that failed to open arrives here as a null display, because iconSizes passes it
    // on unchecked.
    if (!x)
        return items;
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long left = 0;
    unsigned char *data = nullptr;
    // One call reads up to 1L << 22 items of 32 bits, which is 16 MiB. A window without the
    // property still answers Success but leaves data null, so the pointer is tested as well.
    if (XGetWindowProperty(x, static_cast<::Window>(window), XInternAtom(x, name, False), 0, 1L << 22, False, wanted,
                           &type, &format, &count, &left, &data) != Success || !data)
        return items;
    const auto *values = reinterpret_cast<const unsigned long *>(data);
    // The items are copied first, as the buffer is Xlib's and is freed right after.
    items = QList<unsigned long>(values, values + count);
    XFree(data);
    return items;
}

} // namespace

// Keeps Xlib's types out of the header. A null x means the display did not open, and the methods
// then answer false, 0 or an empty list.
struct XServerConnection::State {
    ::Display *x = nullptr;
    QList<int> letterKeys; // taken off again at the end
};

XServerConnection::XServerConnection() : display_(std::make_unique<State>())
{
    display_->x = XOpenDisplay(nullptr);
}

XServerConnection::~XServerConnection()
{
    if (!display_->x)
        return;
    // The keyboard map belongs to the server, so it would outlast this connection. The keys must
    // be blanked while the display is still open.
    for (const int code : display_->letterKeys) {
        KeySym nothing[2] = {NoSymbol, NoSymbol};
        XChangeKeyboardMapping(display_->x, code, 2, nothing, 1);
    }
    XCloseDisplay(display_->x);
}

bool XServerConnection::isOpen() const
{
    return display_->x != nullptr;
}

bool XServerConnection::requestWindowClose(quint64 window)
{
    if (!display_->x)
        return false;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = static_cast<Window>(window);
    event.xclient.message_type = XInternAtom(display_->x, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    // The protocol's atom goes in the first item and a timestamp in the second, as ICCCM lays the
    // message out.
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display_->x, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the server hands the event to the client that created the window.
    // True means it was sent, not that the window has closed, so a caller still has to wait for
    // that.
    const bool sent = XSendEvent(display_->x, static_cast<Window>(window), False, NoEventMask, &event) != 0;
    XSync(display_->x, False);
    return sent;
}

QList<QSize> XServerConnection::iconSizes(quint64 window)
{
    QList<QSize> sizes;
    // Width, height, then width × height pixels, for each size.
    const QList<unsigned long> items = cardinals(display_->x, window, "_NET_WM_ICON", XA_CARDINAL);
    // An icon of 16 × 16 takes 2 + 256 = 258 items, so the next size is read at index 258, and a
    // 32 × 32 one there moves on to 1284. A lone item left at the end is not read as a size.
    for (qsizetype at = 0; at + 2 <= items.size();) {
        const unsigned long width = items[at];
        const unsigned long height = items[at + 1];
        sizes.append(QSize(int(width), int(height)));
        at += 2 + qsizetype(width * height);
    }
    return sizes;
}

bool XServerConnection::hasWindowManager()
{
    return display_->x && XGetSelectionOwner(display_->x, XInternAtom(display_->x, "WM_S0", False)) != 0;
}

QList<quint64> XServerConnection::stackingOrder()
{
    QList<quint64> windows;
    if (!display_->x)
        return windows;
    // The list hangs on the root window and has the type WINDOW. Asking for CARDINAL, as for
    // icons, would give no items.
    for (const unsigned long window :
         cardinals(display_->x, DefaultRootWindow(display_->x), "_NET_CLIENT_LIST_STACKING", XA_WINDOW))
        windows.append(window);
    return windows;
}

quint64 XServerConnection::transientFor(quint64 window)
{
    ::Window owner = 0;
    if (!display_->x || !XGetTransientForHint(display_->x, static_cast<::Window>(window), &owner))
        return 0;
    return owner;
}

bool XServerConnection::addFinnishLetterKeys()
{
    constexpr std::array<std::array<KeySym, 2>, 3> letters{{
        {XK_adiaeresis, XK_Adiaeresis},
        {XK_odiaeresis, XK_Odiaeresis},
        {XK_aring, XK_Aring},
    }};
    ::Display *x = display_->x;
    if (!x)
        return false;
    QList<std::array<KeySym, 2>> missing;
    // A letter the layout already has keeps its key. Only the small letter is looked up.
    for (const auto &letter : letters)
        if (XKeysymToKeycode(x, letter[0]) == 0)
            missing.append(letter);
    int first = 0, last = 0, perKey = 0;
    XDisplayKeycodes(x, &first, &last);
    KeySym *map = XGetKeyboardMapping(x, first, last - first + 1, &perKey);
    if (!map)
        return missing.isEmpty();
    // Spare keys are those without any symbol; the highest codes are the
    // ones no real keyboard has.
    qsizetype added = 0;
    for (int code = last; code >= first && added < missing.size(); --code) {
        // The map is one flat array with perKey symbols for each code: with first 8 and perKey 7,
        // code 10 starts at index 14.
        const KeySym *syms = map + (code - first) * perKey;
        bool spare = true;
        for (int level = 0; level < perKey; ++level)
            spare = spare && syms[level] == NoSymbol;
        if (!spare)
            continue;
        KeySym pair[2] = {missing[added][0], missing[added][1]};
        XChangeKeyboardMapping(x, code, 2, pair, 1);
        // Remembered so that the destructor blanks just the keys changed here.
        display_->letterKeys.append(code);
        ++added;
    }
    XFree(map);
    // Waits until the server has taken the new map, so that another client typing next finds the
    // letters.
    XSync(x, False);
    // When no letter was missing this is 0 == 0, so a Finnish layout succeeds without any change.
    return added == missing.size();
}

} // namespace e2e
