#pragma once
// The window's keys that no menu item carries: browsing the catalogue from
// any box of the card or the bare window, each key pressing a navigator
// button, and the two pop-up menus of the bare window opened from the
// keyboard. None of them is a key that a box uses for editing: a box's own
// context menu stays on Shift+F10 and the Menu key.

#include "data_control.h"

#include <QKeyCombination>

#include <array>

namespace main_window {

struct BrowsingKey {
    QKeyCombination key;
    DataControl::Button button;
};

inline constexpr std::array<BrowsingKey, 4> browsingKeys{{
    {Qt::CTRL | Qt::Key_PageDown, DataControl::Button::Next},
    {Qt::CTRL | Qt::Key_PageUp, DataControl::Button::Previous},
    {Qt::ALT | Qt::Key_Home, DataControl::Button::First},
    {Qt::ALT | Qt::Key_End, DataControl::Button::Last},
}};

// The etsi pop-up (a right press on the bare window) and the tyyli pop-up
// (a double click there), at the corner of the box that has the focus.
inline constexpr QKeyCombination etsiPopupKey = Qt::ALT | Qt::Key_F10;
inline constexpr QKeyCombination tyyliPopupKey = Qt::ALT | Qt::SHIFT | Qt::Key_F10;

} // namespace main_window
