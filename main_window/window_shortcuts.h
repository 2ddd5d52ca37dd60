#pragma once
// Keeps the window's menu shortcuts working while a text box has the focus.
// Qt's text boxes on Linux claim Ctrl+A, Ctrl+E, Ctrl+K, Ctrl+U, Ctrl+V and
// others for editing before a shortcut can see them; in this program the
// menu's keys win there, as they always did for its users (Ctrl+V chooses the
// year field, it does not paste).

#include <QKeyCombination>
#include <QList>

class QWidget;

namespace main_window {

// Makes the keys go to the window's shortcuts while box has the focus.
void yieldKeysToWindow(QWidget *box, const QList<QKeyCombination> &keys);

} // namespace main_window
