// An event filter that turns down a text box's claim on the window's keys.

#include "window_shortcuts.h"

#include <QEvent>
#include <QKeyEvent>
#include <QObject>
#include <QWidget>

namespace main_window {

namespace {

class KeyYielder final : public QObject {
public:
    KeyYielder(const QList<QKeyCombination> &keys, QObject *parent) : QObject(parent), keys_(keys) {}

    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::ShortcutOverride)
            return false;
        auto *key = static_cast<QKeyEvent *>(event);
        if (!keys_.contains(key->keyCombination()))
            return false;
        // Left unaccepted, the override lets the shortcut fire.
        event->ignore();
        return true;
    }

private:
    QList<QKeyCombination> keys_;
};

} // namespace

void yieldKeysToWindow(QWidget *box, const QList<QKeyCombination> &keys)
{
    box->installEventFilter(new KeyYielder(keys, box));
}

} // namespace main_window
