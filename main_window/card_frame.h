#pragma once
// A frame of the film card: an etched border with its caption set into the
// top line at the left, as the program's users know it, and the frame's back
// colour filling it. The caption takes the frame's own font and fore colour.

#include <QGroupBox>

namespace main_window {

class CardFrame final : public QGroupBox {
    Q_OBJECT
public:
    CardFrame(const QString &caption, QWidget *parent);

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace main_window
