#pragma once
// The client area of the main window, the surface the card's frames and
// buttons stand on. A right-button press or a double click on its bare
// surface (not on a control, a frame or a label) opens one of the window's
// pop-up menus. A disabled control standing on the surface itself (a button,
// Check2, the navigator) takes no mouse, so a press over it is the surface's
// too; inside a frame nothing is bare, disabled or not. Qt hands a mouse
// event that a child ignores on to its parent, so the decision rests on where
// the press landed, not on who saw it last.
//
// Controls that never show and only hold values for the program (the last
// search's labels) are kept from screen readers: the surface's accessible
// interface leaves them out of its children.

#include <QWidget>

namespace main_window {

class ClientArea final : public QWidget {
    Q_OBJECT
public:
    explicit ClientArea(QWidget *parent);

    // Leaves control, a child that never shows, out of what assistive
    // technology sees of the surface.
    void keepFromScreenReaders(QWidget *control);
    // The children a screen reader sees, in the order of the surface's children.
    QList<QWidget *> spokenChildren() const;

signals:
    void bareRightPress(const QPoint &globalPosition);
    void bareDoubleClick(const QPoint &globalPosition);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    bool isBare(const QPointF &position) const;

    QList<QWidget *> unspoken_;
};

// Qt's disabled buttons and check boxes keep the mouse events they get; a
// disabled control of the card hands them on to the surface instead. True
// when event is such an event, now ignored: the control's event() then
// returns false and Qt passes it to the parent.
bool passMouseOnWhileDisabled(const QWidget &control, QEvent *event);

} // namespace main_window
