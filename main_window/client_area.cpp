#include "client_area.h"

#include <QMouseEvent>

namespace main_window {

ClientArea::ClientArea(QWidget *parent) : QWidget(parent) {}

bool ClientArea::isBare(const QPointF &position) const
{
    return rect().contains(position.toPoint()) && childAt(position.toPoint()) == nullptr;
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

} // namespace main_window
