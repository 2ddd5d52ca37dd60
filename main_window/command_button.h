#pragma once
// A command button of the main window. Its access key (Alt and the underlined
// letter) presses it at once: Qt's own buttons answer an access key with an
// animated click a tenth of a second later, and keys typed in between would
// still reach the box that had the focus, the film shown before Uusi.

#include <QPushButton>

namespace main_window {

class CommandButton final : public QPushButton {
    Q_OBJECT
public:
    CommandButton(const QString &caption, QWidget *parent);

protected:
    bool event(QEvent *event) override;
};

} // namespace main_window
