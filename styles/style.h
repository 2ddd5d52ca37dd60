#pragma once
// The six appearance presets of the main window, by name. A style is chosen
// from the pop-up menu that a double click on the window's bare surface opens;
// nothing remembers which one is in force.

namespace styles {

enum class Style {
    Tyyli1,
    Tyyli2,
    Tyyli3,
    Tyyli4,
    Tyyli5,
    Oletus,
};

} // namespace styles
