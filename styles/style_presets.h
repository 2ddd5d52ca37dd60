#pragma once
// The fonts and colours of the six appearance presets, one row a preset, in
// the words of the window's design: a window colour shared by the window, the
// half-speed box and the navigator; one caption font and colour for all
// fourteen frames; one font for all seven buttons; one pair of colours for all
// seventeen text boxes; the colours of the film count. The text boxes and the
// film count get the same font in every preset.
//
// Two colours are not fixed triples: Tyyli 1 leaves the half-speed box's text
// colour as it was, and its frame captions take the desktop's button-text
// colour, looked up when the preset is applied and again whenever the desktop
// changes its colours.

#include "style.h"

#include <QColor>

#include <array>

namespace styles {

struct PresetColour {
    enum class Kind {
        Rgb,        // the fixed triple below
        ButtonText, // the desktop's current button-text colour
        Unset,      // not written at all: the control keeps what it has
    };
    Kind kind = Kind::Rgb;
    int red = 0;
    int green = 0;
    int blue = 0;

    constexpr bool isSet() const { return kind != Kind::Unset; }
    QColor fixedColour() const { return QColor(red, green, blue); }
};

constexpr PresetColour rgb(int red, int green, int blue)
{
    return {PresetColour::Kind::Rgb, red, green, blue};
}
inline constexpr PresetColour desktopButtonText{PresetColour::Kind::ButtonText};
inline constexpr PresetColour notSet{PresetColour::Kind::Unset};

struct PresetFont {
    const char *name; // lower case, matched by the font system without regard to case
    int points;
    bool bold;
    bool italic;
};

struct StylePreset {
    Style style;
    PresetColour window;      // Form1, Check2 and Data1 back colour
    PresetColour checkText;   // Check2 fore colour
    PresetFont frameFont;
    PresetColour frameCaption;
    PresetColour frameBack;
    PresetFont buttonFont;
    PresetColour textFore;
    PresetColour textBack;
    PresetColour countFore;   // Label1
    PresetColour countBack;   // Label1, stored but not painted
};

// Every text box and the film count get these in every preset.
inline constexpr PresetFont textBoxFont{"ms sans serif", 8, false, false};
inline constexpr PresetFont countFont{"ms sans serif", 10, true, false};

inline constexpr std::array<StylePreset, 6> stylePresets{{
    // style          window            check text       frame font                        caption            frame back        button font                     text fore          text back          count fore       count back
    {Style::Tyyli1, rgb(0, 128, 128),   notSet,          {"courier new", 8, true, true},  desktopButtonText, rgb(0, 192, 192),  {"courier", 10, true, true},    rgb(255, 0, 0),     rgb(255, 224, 192), rgb(0, 0, 0),    rgb(255, 224, 192)},
    {Style::Tyyli2, rgb(0, 0, 0),       rgb(0, 255, 0),  {"courier new", 8, true, true},  rgb(0, 255, 0),    rgb(0, 0, 0),      {"courier", 10, true, true},    rgb(0, 0, 0),       rgb(255, 224, 192), rgb(0, 255, 0),  rgb(0, 0, 0)},
    {Style::Tyyli3, rgb(255, 192, 192), rgb(0, 0, 0),    {"courier new", 8, true, true},  rgb(255, 0, 255),  rgb(128, 0, 128),  {"arial", 8, false, true},      rgb(0, 0, 0),       rgb(255, 192, 128), rgb(255, 0, 0),  rgb(255, 192, 128)},
    {Style::Tyyli4, rgb(0, 0, 128),     rgb(0, 255, 0),  {"courier new", 8, true, true},  rgb(255, 128, 0),  rgb(0, 0, 128),    {"ms serif", 8, true, true},    rgb(0, 255, 0),     rgb(0, 0, 0),       rgb(0, 255, 0),  rgb(0, 0, 128)},
    {Style::Tyyli5, rgb(0, 128, 128),   rgb(0, 0, 0),    {"courier new", 9, true, false}, rgb(0, 255, 0),    rgb(0, 128, 128),  {"arial", 10, true, false},     rgb(255, 255, 255), rgb(0, 0, 0),       rgb(0, 255, 0),  rgb(0, 128, 128)},
    {Style::Oletus, rgb(192, 192, 192), rgb(0, 0, 0),    {"arial", 10, true, true},       rgb(0, 0, 0),      rgb(192, 192, 192), {"ms serif", 10, false, false}, rgb(0, 0, 0),       rgb(255, 255, 255), rgb(0, 0, 0),    rgb(192, 192, 192)},
}};

constexpr const StylePreset &stylePreset(Style style)
{
    for (const StylePreset &preset : stylePresets) {
        if (preset.style == style)
            return preset;
    }
    return stylePresets.back();
}

} // namespace styles
