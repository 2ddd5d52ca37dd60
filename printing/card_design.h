#pragma once
// The design of the record card Form3 as data: the window's caption, colour
// and restored place, every label and the notes box with its place and size
// in twips, font size, alignment and design text, and which box of the main
// window copies its text into which control of the card. RecordCard builds
// itself from these tables with one loop each; the tests walk the same tables.

#include <array>

namespace printing {

// Places and sizes are in twips; the card shows 15 twips to one
// device-independent pixel (1440 twips to an inch at 96 dots per inch).
inline constexpr int twipsPerPixel = 15;
constexpr int px(int twips) { return twips / twipsPerPixel; }

inline constexpr const char16_t *cardCaption = u"Tulostus";
inline constexpr int restoredLeft = 300, restoredTop = 570, restoredWidth = 8700, restoredHeight = 5940;

// Every control of the card: "MS Sans Serif" bold, 8.25 point unless its row
// says otherwise. Where that font is missing, the card asks for Liberation
// Sans, whose letters are about as wide: the desktop's usual stand-in is so
// much wider that fixed captions such as "Kuvan laatu :" would lose their end.
inline constexpr const char16_t *cardFontName = u"MS Sans Serif";
inline constexpr const char16_t *cardFontStandIn = u"Liberation Sans";

enum class ControlKind { Label, NotesBox };
enum class Align { Left, Centred };

struct CardControlDesign {
    ControlKind kind;
    int number; // LabelN, or 14 for the notes box Text14
    int left, top, width, height;
    double points;
    Align align;
    const char16_t *designText;
};

// In the order of the design, top to bottom in each column.
inline constexpr std::array<CardControlDesign, 23> cardControls{{
    {ControlKind::Label, 2, 2280, 240, 3735, 255, 9.75, Align::Centred, u"Elokuva"},
    {ControlKind::Label, 12, 10080, 600, 1455, 255, 12, Align::Centred, u"Numero"},
    {ControlKind::Label, 5, 2280, 960, 3735, 255, 9.75, Align::Centred, u"Alkuperäinen nimi"},
    {ControlKind::Label, 6, 360, 1440, 855, 255, 8.25, Align::Left, u"Ohjaaja :"},
    {ControlKind::Label, 1, 360, 1920, 3735, 255, 8.25, Align::Left, u"Ohjaaja"},
    {ControlKind::Label, 7, 360, 3000, 1095, 255, 8.25, Align::Left, u"Näyttelijät :"},
    {ControlKind::Label, 3, 360, 3480, 2895, 255, 8.25, Align::Left, u"Näyttelijät"},
    {ControlKind::Label, 8, 360, 4080, 2895, 255, 8.25, Align::Left, u"Näyttelijät"},
    {ControlKind::Label, 9, 360, 4680, 2895, 255, 8.25, Align::Left, u"Näyttelijät"},
    {ControlKind::Label, 13, 360, 5280, 2895, 255, 8.25, Align::Left, u"Näyttelijät"},
    {ControlKind::Label, 14, 360, 6360, 1335, 255, 8.25, Align::Left, u"Muuta tietoa :"},
    {ControlKind::NotesBox, 14, 360, 6840, 2895, 1095, 8.25, Align::Left, u"Muuta\r\n"},
    {ControlKind::Label, 10, 6960, 1800, 1095, 255, 8.25, Align::Left, u"Kuvan laatu :"},
    {ControlKind::Label, 4, 8040, 1800, 1935, 255, 8.25, Align::Left, u"Kuvan laatu"},
    {ControlKind::Label, 15, 6960, 2400, 1455, 255, 8.25, Align::Left, u"Vuosi"},
    {ControlKind::Label, 16, 6960, 3000, 1935, 255, 8.25, Align::Left, u"Valmistusmaa"},
    {ControlKind::Label, 17, 6960, 3600, 1455, 255, 8.25, Align::Left, u"Kesto"},
    {ControlKind::Label, 18, 6960, 4200, 1935, 255, 8.25, Align::Left, u"Kategoria"},
    {ControlKind::Label, 19, 6960, 4800, 1935, 255, 8.25, Align::Left, u"Laskuri"},
    // The recording-speed mark; it reads "Laskuri" until the first print.
    {ControlKind::Label, 22, 6960, 5400, 1935, 255, 8.25, Align::Left, u"Laskuri"},
    {ControlKind::Label, 11, 6960, 6240, 1095, 255, 8.25, Align::Left, u"Lainannut :"},
    {ControlKind::Label, 20, 6960, 6720, 2895, 255, 8.25, Align::Left, u"Lainannut"},
    {ControlKind::Label, 21, 10080, 6720, 1095, 255, 8.25, Align::Left, u"Päivämäärä"},
}};

inline constexpr int labelCount = 22; // Label1 .. Label22
inline constexpr int speedMarkLabel = 22;
inline constexpr int notesBoxCharacters = 155;

// Which card control follows which box of the main window. The notes box
// Text14 of the main window goes to the card's own Text14.
struct MirrorRow {
    int textBox; // TextN of the main window
    const char16_t *field;
    ControlKind kind;
    int cardNumber; // LabelN of the card, or 14 for its Text14
};

inline constexpr std::array<MirrorRow, 17> mirrorTable{{
    {1, u"Elokuva", ControlKind::Label, 2},
    {2, u"Kesto", ControlKind::Label, 17},
    {3, u"Numero", ControlKind::Label, 12},
    {4, u"Kuvanlaatu", ControlKind::Label, 4},
    {5, u"Kategoria", ControlKind::Label, 18},
    {6, u"Laskuri", ControlKind::Label, 19},
    {7, u"Näyttelijät1", ControlKind::Label, 3},
    {8, u"Näyttelijät2", ControlKind::Label, 8},
    {9, u"Näyttelijät3", ControlKind::Label, 9},
    {10, u"Näyttelijät4", ControlKind::Label, 13},
    {11, u"ValmVuosi", ControlKind::Label, 15},
    {12, u"Ohjaaja", ControlKind::Label, 1},
    {13, u"Lainassa", ControlKind::Label, 20},
    {14, u"Muuta", ControlKind::NotesBox, 14},
    {15, u"Päivämäärä", ControlKind::Label, 21},
    {16, u"Alkuperäinen", ControlKind::Label, 5},
    {17, u"Valmistusmaa", ControlKind::Label, 16},
}};

// The row of a main-window box, or nullptr for a number outside 1..17.
constexpr const MirrorRow *mirrorRowOf(int textBox)
{
    for (const MirrorRow &row : mirrorTable)
        if (row.textBox == textBox)
            return &row;
    return nullptr;
}

} // namespace printing
