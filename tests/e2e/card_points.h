#pragma once
// Where on the main window a user clicks: the middle of a text box of the
// card and of the navigator's four buttons, in the window's own pixels, worked
// out from the window's design tables so that the tests follow the card.

#include "form1_design.h"

#include <QPoint>

namespace e2e {

// The menu bar above the card is this high in the default font. Every point
// aims at the middle of a control at least 19 pixels high, so a few pixels
// either way still hit it.
inline constexpr int menuBarHeight = 18;
// The navigator's buttons are about as wide as it is high.
inline constexpr int navigatorButtonWidth = 27;

inline QPoint textBoxPoint(int number)
{
    using namespace main_window;
    for (const TextBoxDesign &box : textBoxes) {
        if (box.number != number)
            continue;
        for (const FrameDesign &frame : frames)
            if (frame.number == box.frame)
                return {px(frame.left + box.left + box.width / 2),
                        menuBarHeight + px(frame.top + box.top + box.height / 2)};
    }
    return {};
}

// The navigator's buttons from left to right: first, previous, next, last film.
enum class NavigatorButton { First, Previous, Next, Last };

inline QPoint navigatorPoint(NavigatorButton button)
{
    using namespace main_window;
    const int y = menuBarHeight + px(data1Place.top + data1Place.height / 2);
    const int left = px(data1Place.left), right = px(data1Place.left + data1Place.width);
    const int half = navigatorButtonWidth / 2;
    switch (button) {
    case NavigatorButton::First:
        return {left + half, y};
    case NavigatorButton::Previous:
        return {left + navigatorButtonWidth + half, y};
    case NavigatorButton::Next:
        return {right - navigatorButtonWidth - half, y};
    case NavigatorButton::Last:
        return {right - half, y};
    }
    return {};
}

} // namespace e2e
