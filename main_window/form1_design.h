#pragma once
// The design of the main window Form1 as data: every frame, text box, button
// and other control with its place and size in twips, its caption or design
// text and its state at start; the focus order; the menus. The window builds
// itself from these tables with one loop each, and the tests walk the same
// tables.

#include "film_record.h"

#include <QKeyCombination>

#include <array>

namespace main_window {

// Places and sizes are in twips; the window shows 15 twips to one
// device-independent pixel (1440 twips to an inch at 96 dots per inch).
inline constexpr int twipsPerPixel = 15;
constexpr int px(int twips) { return twips / twipsPerPixel; }

struct Rgb {
    int red, green, blue;
};

inline constexpr const char16_t *windowCaption = u"Filmikortisto Versio 1.1";
inline constexpr int restoredLeft = 75, restoredTop = 660, restoredWidth = 9660, restoredHeight = 6690;
inline constexpr Rgb silver{192, 192, 192};
inline constexpr Rgb black{0, 0, 0};
inline constexpr Rgb white{255, 255, 255};

struct FrameDesign {
    int number; // FrameN
    const char16_t *caption;
    int left, top, width, height;
};

// Every frame: "Arial" 9.75 point bold italic, black caption on silver.
inline constexpr const char16_t *frameFontName = u"Arial";
inline constexpr double frameFontSize = 9.75;

inline constexpr std::array<FrameDesign, 14> frames{{
    {1, u"Elokuva", 240, 240, 4215, 855},
    {12, u"Alkuperäinen nimi", 240, 1440, 4215, 855},
    {2, u"Ohjaaja", 600, 2640, 3375, 855},
    {3, u"Näyttelijät", 600, 3840, 3375, 2295},
    {11, u"Lainattu", 240, 6720, 4815, 855},
    {13, u"Valmistusmaa", 5040, 240, 2415, 855},
    {5, u"Kategoria", 5040, 1440, 2415, 855},
    {9, u"Laskuri", 5040, 2640, 2415, 855},
    {7, u"Kuvan laatu", 5040, 3840, 2415, 855},
    {10, u"Valmistumisvuosi", 8040, 240, 2055, 855},
    {6, u"Kesto", 8040, 1440, 2055, 855},
    {8, u"Kasetin numero", 8040, 2640, 2055, 855},
    {14, u"Elokuvia yhteensä", 8040, 3840, 2055, 855},
    {4, u"Muuta tietoa", 6240, 5160, 4935, 1455},
}};

struct TextBoxDesign {
    int number; // TextN
    catalogue::Field field;
    int frame;  // FrameN that holds it
    int left, top, width, height;
    const char16_t *designText;
    bool centred;
    bool multiLine;
};

// Every text box: white, black text, the toolkit's default font, enabled.
// The maximum length is the bound column's.
inline constexpr std::array<TextBoxDesign, 17> textBoxes{{
    {1, catalogue::Field::Elokuva, 1, 240, 360, 3735, 285, u"Nimi", true, false},
    {2, catalogue::Field::Kesto, 6, 240, 360, 1575, 285, u"Kesto", false, false},
    {3, catalogue::Field::Numero, 8, 240, 360, 1575, 285, u"Numero", false, false},
    {4, catalogue::Field::Kuvanlaatu, 7, 240, 360, 1935, 285, u"Kuvan laatu", false, false},
    {5, catalogue::Field::Kategoria, 5, 240, 360, 1935, 285, u"Tyyppi", false, false},
    {6, catalogue::Field::Laskuri, 9, 240, 360, 1935, 285, u"Laskuri", false, false},
    {7, catalogue::Field::Nayttelijat1, 3, 240, 360, 2895, 285, u"Näyttelijät1", false, false},
    {8, catalogue::Field::Nayttelijat2, 3, 240, 840, 2895, 285, u"Näyttelijät2", false, false},
    {9, catalogue::Field::Nayttelijat3, 3, 240, 1320, 2895, 285, u"Näyttelijät3", false, false},
    {10, catalogue::Field::Nayttelijat4, 3, 240, 1800, 2895, 285, u"Näyttelijät4", false, false},
    {11, catalogue::Field::ValmVuosi, 10, 240, 360, 1575, 285, u"Vuosi", false, false},
    {12, catalogue::Field::Ohjaaja, 2, 240, 360, 2895, 285, u"Ohjaaja", false, false},
    {13, catalogue::Field::Lainassa, 11, 240, 360, 2895, 285, u"Lainassa?", false, false},
    {14, catalogue::Field::Muuta, 4, 240, 360, 4455, 855, u"Muuta\r\n", false, true},
    {15, catalogue::Field::Paivamaara, 11, 3480, 360, 1095, 285, u"Päivämäärä", false, false},
    {16, catalogue::Field::Alkuperainen, 12, 240, 360, 3735, 285, u"Nimi", true, false},
    {17, catalogue::Field::Valmistusmaa, 13, 240, 360, 1935, 285, u"Valmistusmaa", false, false},
}};

struct ButtonDesign {
    int number; // CommandN
    const char16_t *caption;
    int top;
    bool enabledAtStart;
};

// All seven in one column, "MS Serif" 9.75 point regular; Command1 on silver.
inline constexpr int buttonLeft = 10440, buttonWidth = 1335, buttonHeight = 375;
inline constexpr const char16_t *buttonFontName = u"MS Serif";
inline constexpr double buttonFontSize = 9.75;

inline constexpr std::array<ButtonDesign, 7> buttons{{
    {1, u"&Uusi", 360, true},
    {4, u"&Lisää", 840, false},
    {6, u"&Peruuta", 1320, false},
    {2, u"P&oista", 1800, true},
    {3, u"&Etsi", 2520, true},
    {5, u"&Seuraava", 3000, false},
    {7, u"&Tulosta", 3720, true},
}};

struct Placement {
    int left, top, width, height;
};

inline constexpr Placement label1Place{120, 360, 1815, 255}; // inside Frame14
inline constexpr const char16_t *label1DesignCaption = u"Elokuvia";
inline constexpr const char16_t *label1FontName = u"MS Sans Serif";
inline constexpr double label1FontSize = 8.25;
inline constexpr Placement check2Place{10440, 4320, 1215, 375};
inline constexpr const char16_t *check2Caption = u"Puolinopeus";
inline constexpr Placement data1Place{6240, 7200, 4935, 375};
inline constexpr const char16_t *data1Caption = u" ";
inline constexpr Placement label3Place{8520, 4920, 2655, 255};
inline constexpr const char16_t *label3DesignCaption = u"mitä etsitään";
inline constexpr Placement label4Place{8640, 6840, 2535, 255};
inline constexpr const char16_t *label4DesignCaption = u"mistä etsitään";

// The card's whole extent, its controls with a narrow margin: a smaller
// client area scrolls the card. The button column reaches farthest to the
// right, the navigator and Lainattu farthest down.
inline constexpr int cardMargin = 120;
inline constexpr struct {
    int width, height;
} cardExtent{buttonLeft + buttonWidth + cardMargin, data1Place.top + data1Place.height + cardMargin};

// The Tab order: text boxes by number (0 = Check2 for the other kinds).
struct FocusStop {
    enum Kind { TextBox, Button, CheckBox } kind;
    int number;
};

inline constexpr std::array<FocusStop, 25> focusOrder{{
    {FocusStop::TextBox, 1},  {FocusStop::TextBox, 16}, {FocusStop::TextBox, 12},
    {FocusStop::TextBox, 7},  {FocusStop::TextBox, 8},  {FocusStop::TextBox, 9},
    {FocusStop::TextBox, 10}, {FocusStop::TextBox, 13}, {FocusStop::TextBox, 15},
    {FocusStop::TextBox, 17}, {FocusStop::TextBox, 5},  {FocusStop::TextBox, 6},
    {FocusStop::TextBox, 4},  {FocusStop::TextBox, 14}, {FocusStop::TextBox, 11},
    {FocusStop::TextBox, 2},  {FocusStop::TextBox, 3},  {FocusStop::Button, 1},
    {FocusStop::Button, 4},   {FocusStop::Button, 2},   {FocusStop::Button, 3},
    {FocusStop::Button, 7},   {FocusStop::Button, 6},   {FocusStop::CheckBox, 2},
    {FocusStop::Button, 5},
}};

} // namespace main_window
