#pragma once
// The names a screen reader speaks for the controls of Form1 whose frame
// caption alone does not tell them apart or whose caption is a symbol. Every
// other text box is named by the caption of its frame.

#include <array>

namespace main_window {

struct AccessibleName {
    int textBox; // TextN
    const char16_t *name;
};

inline constexpr std::array<AccessibleName, 6> textBoxNames{{
    {7, u"Näyttelijä 1"},
    {8, u"Näyttelijä 2"},
    {9, u"Näyttelijä 3"},
    {10, u"Näyttelijä 4"},
    {13, u"Lainattu: kenelle"},
    {15, u"Lainattu: milloin"},
}};

// Label1, the film count, is read out with what it counts: "Elokuvia
// yhteensä: 8".
inline constexpr char16_t filmCountNamePrefix[] = u"Elokuvia yhteensä: ";

} // namespace main_window
