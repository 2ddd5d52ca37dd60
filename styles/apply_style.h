#pragma once
// Applying an appearance preset to the main window. The window hands over the
// controls a preset recolours and refonts; applyStyle writes each value of
// the preset once, in the window design's order, and touches nothing else:
// no text, no enabled or visible state, nothing of the record card.

#include "style.h"

#include <array>

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QWidget;

namespace styles {

struct StyleTargets {
    QWidget *form1 = nullptr;                 // the client area that shows the window colour
    QCheckBox *check2 = nullptr;
    std::array<QGroupBox *, 14> frames{};     // Frame1 .. Frame14
    std::array<QPushButton *, 7> buttons{};   // Command1 .. Command7
    std::array<QWidget *, 17> texts{};        // Text1 .. Text17 (Text14 a QPlainTextEdit)
    QLabel *label1 = nullptr;                 // the film count inside Frame14
    QWidget *data1 = nullptr;                 // the record navigator
};

void applyStyle(Style style, const StyleTargets &targets);

} // namespace styles
