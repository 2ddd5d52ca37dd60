// A window of the card window's own placed on its screen; see window_placement.h.

#include "window_placement.h"
#include "list_placement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace film_list {

void placeBesideCardWindow(QWidget &window, bool &placed)
{
    // The parent may be a widget inside the card, so its top-level window is taken. Without a
    // parent there is no card: the frame then counts as zero and the first-time placing below is
    // skipped.
    QWidget *cardWindow = window.parentWidget() ? window.parentWidget()->window() : nullptr;
    // The window manager's frame around the card is the frame this window gets.
    const QMargins frame = cardWindow && cardWindow->isVisible()
                               ? QMargins(cardWindow->geometry().left() - cardWindow->frameGeometry().left(),
                                          cardWindow->geometry().top() - cardWindow->frameGeometry().top(),
                                          cardWindow->frameGeometry().right() - cardWindow->geometry().right(),
                                          cardWindow->frameGeometry().bottom() - cardWindow->geometry().bottom())
                               : QMargins();
    // Only the first showing with a card goes beside it, using the window's current size. A window
    // without a card goes on to the check below even the first time.
    if (!placed && cardWindow) {
        placed = true;
        const QRect room = cardWindow->screen()->availableGeometry();
        window.setGeometry(placeBesideCard(cardWindow->geometry(), window.size(), room, frame));
        return;
    }
    placed = true;
    // The screen is chosen by the window's centre. A remembered place may lie on no present
    // screen, for instance after a monitor was unplugged; the card's screen then serves, or the
    // window's own.
    QScreen *screen = QGuiApplication::screenAt(window.geometry().center());
    if (!screen)
        screen = cardWindow ? cardWindow->screen() : window.screen();
    const QRect kept = keptOnScreen(window.geometry(), screen->availableGeometry(), frame);
    // The geometry is set only when it has to change, so a window that already fits is left
    // untouched.
    if (kept != window.geometry())
        window.setGeometry(kept);
}

} // namespace film_list
