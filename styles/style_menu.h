#pragma once
// The items of the style menu `tyyli`, which never shows on the menu bar and
// opens only as a pop-up on a double click of the window's bare surface. The
// window builds its menu from this table (or with addStyleMenuItems); no item
// has a shortcut or a check mark, and all stay enabled for the whole run.

#include "style.h"

#include <array>
#include <functional>
#include <optional>

class QMenu;

namespace styles {

struct StyleMenuItem {
    const char *name;          // the item's object name
    const char16_t *caption;
    std::optional<Style> style; // none: a separator
};

inline constexpr const char *styleMenuName = "tyyli";
inline constexpr const char16_t *styleMenuCaption = u"Tyyli";

inline constexpr std::array<StyleMenuItem, 7> styleMenuItems{{
    {"tyyli1", u"Tyyli 1", Style::Tyyli1},
    {"tyyli2", u"Tyyli 2", Style::Tyyli2},
    {"tyyli3", u"Tyyli 3", Style::Tyyli3},
    {"tyyli4", u"Tyyli 4", Style::Tyyli4},
    {"tyyli5", u"Tyyli 5", Style::Tyyli5},
    {"null4", u"-", std::nullopt},
    {"oletus", u"Oletus", Style::Oletus},
}};

// Adds the seven items to the menu in their order, each action named after
// its item and a child of the menu; choosing an item calls choose with its
// style.
void addStyleMenuItems(QMenu &menu, const std::function<void(Style)> &choose);

} // namespace styles
