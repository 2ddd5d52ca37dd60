#pragma once
// The sheets of labels the cassettes' labels are printed on: A4 sheets of
// equal labels in columns and rows, with the margins to the first label and
// the gaps between them, all in millimetres. A sheet of narrow labels takes
// spine labels (the number large, the titles beside it), any other face
// labels (the films with their counters, the free time). Besides the sheets
// below the user enters one of their own, kept in the settings.

#include <QList>
#include <QRectF>
#include <QString>

#include <array>
#include <optional>

namespace cassettes {

enum class LabelKind { Spine, Face };

struct LabelSheet {
    QString name;     // as the user chooses it
    QString key;      // as the tool names it
    double width = 0; // of a label, mm
    double height = 0;
    int columns = 1;
    int rows = 1;
    double left = 0;   // the paper's edge to the first label, mm
    double top = 0;
    double across = 0; // the gap between two labels side by side, mm
    double down = 0;   // between two labels one above the other
    LabelKind kind = LabelKind::Face;

    int perSheet() const { return columns * rows; }
    // Where the label at position (0 .. perSheet()-1, by rows) lies on the paper, mm.
    QRectF labelRect(int position) const;
    // Empty when the labels fit on an A4 sheet, else why not, in Finnish.
    QString fault() const;
};

inline constexpr double a4Width = 210;
inline constexpr double a4Height = 297;

struct SheetDesign {
    const char16_t *name;
    const char16_t *key;
    double width, height;
    int columns, rows;
    double left, top, across, down;
    LabelKind kind;
};

inline constexpr std::array<SheetDesign, 3> sheetDesigns{{
    {u"VHS-selkä 147 × 19 mm", u"vhs-selka", 147, 19, 1, 14, 31.5, 15.5, 0, 0, LabelKind::Spine},
    {u"VHS-etiketti 78 × 46 mm", u"vhs-etiketti", 78, 46, 2, 6, 24, 10.5, 6, 0, LabelKind::Face},
    {u"Yleinen 70 × 37 mm, 3 × 8", u"yleinen", 70, 37, 3, 8, 0, 0.5, 0, 0, LabelKind::Face},
}};

inline constexpr char16_t ownSheetName[] = u"Oma arkki";
inline constexpr char16_t ownSheetKey[] = u"oma";

// Labels lower than this are spine labels.
inline constexpr double spineHeightBelow = 30;

// The sheets of the table, then the user's own when one is kept.
QList<LabelSheet> labelSheets();
// A sheet by its key or its name, letter case ignored.
std::optional<LabelSheet> labelSheet(const QString &keyOrName);

// The user's own sheet as kept in the settings, or a first guess.
LabelSheet ownSheet();
void setOwnSheet(const LabelSheet &sheet);

} // namespace cassettes
