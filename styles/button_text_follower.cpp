// Frame captions that follow the desktop's button-text colour (Tyyli 1).

#include "button_text_follower.h"

#include "control_look.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGroupBox>
#include <QGuiApplication>
#include <QPalette>
#include <QVariant>

namespace styles {

namespace {

// A true value in this property marks a frame as following the desktop colour. Each window has one
// watcher, which lists the frames handed to it and recolours those still marked when the
// application's palette changes. Giving a frame a fixed colour clears its mark but leaves it
// listed, so a later return to following only sets the mark again.
const char *const followsProperty = "filmikortistoFollowsButtonText";

} // namespace

QColor desktopButtonTextColour()
{
    return QGuiApplication::palette().color(QPalette::Active, QPalette::ButtonText);
}

void followButtonText(QGroupBox *frame, QWidget *window)
{
    // The search stops at direct children, so a watcher under a nested widget is not taken for
    // this window's own.
    auto *follower = window->findChild<ButtonTextFollower *>(QString(), Qt::FindDirectChildrenOnly);
    if (!follower)
        follower = new ButtonTextFollower(window);
    follower->watch(frame);
    frame->setProperty(followsProperty, true);
    look::setForeColour(frame, desktopButtonTextColour());
}

void setFixedCaptionColour(QGroupBox *frame, const QColor &colour)
{
    frame->setProperty(followsProperty, false);
    look::setForeColour(frame, colour);
}

ButtonTextFollower::ButtonTextFollower(QWidget *window)
    : QObject(window)
{
    QCoreApplication::instance()->installEventFilter(this);
}

void ButtonTextFollower::watch(QGroupBox *frame)
{
    // Applying Tyyli 1 twice passes the same frames again; each stays listed once.
    if (!frames_.contains(frame))
        frames_.append(frame);
}

bool ButtonTextFollower::eventFilter(QObject *watched, QEvent *event)
{
    // The application itself receives one ApplicationPaletteChange for every
    // change of the desktop's colours (theme switch or setPalette).
    if (watched == QCoreApplication::instance() && event->type() == QEvent::ApplicationPaletteChange) {
        const QColor colour = desktopButtonTextColour();
        for (const QPointer<QGroupBox> &frame : std::as_const(frames_)) {
            // A destroyed frame leaves a null QPointer in the list, which is skipped here.
            if (frame && frame->property(followsProperty).toBool())
                look::setForeColour(frame, colour);
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace styles
