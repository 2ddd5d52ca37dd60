#include "client_area.h"

#include <QAccessibleWidget>
#include <QMenu>
#include <QMouseEvent>

namespace main_window {

namespace {

// The surface as assistive technology sees it: Qt's own view of a widget,
// less the children kept from screen readers.
class ClientAreaAccessible final : public QAccessibleWidget {
public:
    explicit ClientAreaAccessible(ClientArea *area) : QAccessibleWidget(area, QAccessible::Client) {}

    int childCount() const override { return int(area()->spokenChildren().size()); }

    QAccessibleInterface *child(int index) const override
    {
        const QList<QWidget *> children = area()->spokenChildren();
        if (index < 0 || index >= children.size())
            return nullptr;
        return QAccessible::queryAccessibleInterface(children.at(index));
    }

    int indexOfChild(const QAccessibleInterface *child) const override
    {
        if (!child)
            return -1;
        return int(area()->spokenChildren().indexOf(qobject_cast<QWidget *>(child->object())));
    }

private:
    ClientArea *area() const { return static_cast<ClientArea *>(widget()); }
};

QAccessibleInterface *clientAreaAccessible(const QString &className, QObject *object)
{
    if (className == QLatin1String(ClientArea::staticMetaObject.className()))
        return new ClientAreaAccessible(static_cast<ClientArea *>(object));
    return nullptr;
}

} // namespace

ClientArea::ClientArea(QWidget *parent) : QWidget(parent)
{
    static const bool installed = [] {
        QAccessible::installFactory(clientAreaAccessible);
        return true;
    }();
    Q_UNUSED(installed);
}

void ClientArea::keepFromScreenReaders(QWidget *control)
{
    unspoken_.append(control);
    // A label without a name of its own announces every change of its text.
    control->setAccessibleName(control->objectName());
}

QList<QWidget *> ClientArea::spokenChildren() const
{
    // As Qt counts a widget's children: other windows and menus are not among them.
    QList<QWidget *> spoken;
    for (QObject *object : children()) {
        auto *child = qobject_cast<QWidget *>(object);
        if (child && !child->isWindow() && !qobject_cast<QMenu *>(child) && !unspoken_.contains(child))
            spoken.append(child);
    }
    return spoken;
}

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
