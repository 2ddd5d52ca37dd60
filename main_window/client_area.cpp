#include "client_area.h"

#include <QMouseEvent>

namespace main_window {

ClientArea::ClientArea(QWidget *parent) : QWidget(parent) {}

bool ClientArea::isBare(const QPointF &position) const
{
    const QPoint at = position.toPoint();
    if (!rect().contains(at))
        return false;
    // The control standing on the surface itself that holds the point: a
    // frame with all that is inside it, a button, Check2, the navigator.
    QWidget *control = childAt(at);
    while (control && control->parentWidget() != this)
        control = control->parentWidget();
    return control == nullptr || !control->isEnabled();
}

void ClientArea::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::RightButton && isBare(event->position()))
        emit bareRightPress(event->globalPosition().toPoint());
    QWidget::mousePressEvent(event);
}

void ClientArea::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && isBare(event->position()))
        emit bareDoubleClick(event->globalPosition().toPoint());
    QWidget::mouseDoubleClickEvent(event);
}

bool passMouseOnWhileDisabled(const QWidget &control, QEvent *event)
{
    if (control.isEnabled())
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
        event->ignore();
        return true;
    default:
        return false;
    }
}

} // namespace main_window
