// The window's keys beside its menus: browsing by keys, each pressing its
// navigator button so that it does exactly what the button does (the film
// left is stored, the count is read, nothing happens while the navigator is
// disabled), and the bare window's two pop-ups from the keyboard.

#include "form1.h"

#include "bound_text_box.h"
#include "client_area.h"
#include "data_control.h"
#include "window_keys.h"
#include "window_shortcuts.h"

#include <QApplication>
#include <QMenu>
#include <QShortcut>

namespace main_window {

void Form1::buildKeys()
{
    QList<QKeyCombination> keys{etsiPopupKey, tyyliPopupKey};
    for (const BrowsingKey &row : browsingKeys) {
        auto *shortcut = new QShortcut(QKeySequence(row.key), this);
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, this, [this, button = row.button] { data1_->press(button); });
        keys.append(row.key);
    }
    auto *etsiKey = new QShortcut(QKeySequence(etsiPopupKey), this);
    etsiKey->setContext(Qt::WindowShortcut);
    connect(etsiKey, &QShortcut::activated, this, [this] { popupKey_Activated(etsi_); });
    auto *tyyliKey = new QShortcut(QKeySequence(tyyliPopupKey), this);
    tyyliKey->setContext(Qt::WindowShortcut);
    connect(tyyliKey, &QShortcut::activated, this, [this] { popupKey_Activated(tyyli_); });
    // No box uses these keys, but the notes box would take Ctrl+Page Down
    // for its own page moves were it asked first.
    for (int number = 1; number <= 17; ++number)
        yieldKeysToWindow(text(number), keys);
}

void Form1::popupKey_Activated(QMenu *menu)
{
    // At the bottom left corner of the control with the focus, as a menu
    // opened from a box's edge; at the card's corner when nothing has it.
    QWidget *focused = QApplication::focusWidget();
    const QPoint corner = focused && client_->isAncestorOf(focused)
                              ? focused->mapToGlobal(QPoint(0, focused->height()))
                              : client_->mapToGlobal(QPoint(0, 0));
    menu->popup(corner);
    // The keyboard goes on in the menu: its first item is ready for Enter.
    if (!menu->actions().isEmpty())
        menu->setActiveAction(menu->actions().constFirst());
}

} // namespace main_window
