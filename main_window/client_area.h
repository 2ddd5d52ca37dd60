#pragma once
// The client area of the main window, the surface the card's frames and
// buttons stand on. A right-button press or a double click on its bare
// surface (not on a control, a frame or a label) opens one of the window's
// pop-up menus. Qt hands a mouse event that a child ignores on to its parent,
// so the decision rests on where the press landed, not on who saw it last.

#include <QWidget>

namespace main_window {

class ClientArea final : public QWidget {
    Q_OBJECT
public:
    explicit ClientArea(QWidget *parent);

signals:
    void bareRightPress(const QPoint &globalPosition);
    void bareDoubleClick(const QPoint &globalPosition);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    bool isBare(const QPointF &position) const;
};

} // namespace main_window
