/*
 * An unambiguous shortcut becomes an immediate click here, and a disabled button leaves its mouse
 * events to its parent.
 */
#include "command_button.h"

#include "client_area.h"

#include <QShortcutEvent>

namespace main_window {

CommandButton::CommandButton(const QString &caption, QWidget *parent) : QPushButton(caption, parent)
{
    setAutoDefault(false);
    setDefault(false);
}

bool CommandButton::event(QEvent *event)
{
    if (event->type() == QEvent::Shortcut && !static_cast<QShortcutEvent *>(event)->isAmbiguous()) {
        // A disabled button still consumes its access key, but without a click.
        if (isEnabled())
            click();
        return true;
    }
    if (passMouseOnWhileDisabled(*this, event))
        return false;
    return QPushButton::event(event);
}

} // namespace main_window
