#pragma once
// A small window built the way the main window builds its look: a client
// area, fourteen frames each holding a text box (Frame4 the multi-line notes
// box, Frame14 the film count label), seven buttons, the half-speed box and a
// navigator with buttons of its own. Every child owns its font and colours,
// as the main window gives them at build time, so a test sees what a preset
// really reaches.

#include "apply_style.h"

#include <QWidget>

#include <memory>

class QLabel;

struct StandInWindow {
    StandInWindow();

    std::unique_ptr<QWidget> window;
    styles::StyleTargets targets;
    std::array<QWidget *, 14> frameChildren{}; // the text box (or Label1) in each frame
    QWidget *navigatorButton = nullptr;        // a child of the navigator

    QGroupBox *frame(int number) const { return targets.frames[number - 1]; }
    QWidget *text(int number) const { return targets.texts[number - 1]; }
};
