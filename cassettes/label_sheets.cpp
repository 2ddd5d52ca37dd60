// The label sheets and the user's own one.

#include "label_sheets.h"

#include <QSettings>

namespace cassettes {

namespace {

// Builds the list of label sheets from a fixed table plus one sheet of the user's, and works out
// where each label lies on the paper. The user's sheet is kept as a single settings string of
// eight numbers, read back in the order setOwnSheet() writes them. Lookup by key or name walks a
// freshly built list, so a sheet just stored is found by the next call.
const QString settingsOwner = QStringLiteral("Filmikortisto");
const QString settingsKey = QStringLiteral("Kasetit/omaarkki");

LabelSheet fromDesign(const SheetDesign &design)
{
    return {QString::fromUtf16(design.name), QString::fromUtf16(design.key), design.width, design.height,
            design.columns, design.rows, design.left, design.top, design.across, design.down, design.kind};
}

} // namespace

QRectF LabelSheet::labelRect(int position) const
{
    // Positions run from 0 along each row. With two columns of 78 × 46 mm labels, position 3 is
    // column 1, row 1, at 24 + 84 = 108 mm from the left and 10.5 + 46 = 56.5 mm from the top.
    const int column = position % columns;
    const int row = position / columns;
    return {left + column * (width + across), top + row * (height + down), width, height};
}

QString LabelSheet::fault() const
{
    if (!(width > 0) || !(height > 0) || columns < 1 || rows < 1 || left < 0 || top < 0 || across < 0 || down < 0)
        return QStringLiteral("Tarran koon, sarakkeiden ja rivien on oltava suurempia kuin nolla, reunusten ja "
                              "välien vähintään nolla.");
    constexpr double slack = 0.01;
    // No gap follows the last label, hence columns - 1. Three columns of 70 mm fill the 210 mm
    // exactly; the slack keeps a rounding error from refusing such a sheet.
    if (left + columns * width + (columns - 1) * across > a4Width + slack
        || top + rows * height + (rows - 1) * down > a4Height + slack)
        return QStringLiteral("Tarrat eivät mahdu A4-arkille (210 × 297 mm).");
    return {};
}

QList<LabelSheet> labelSheets()
{
    QList<LabelSheet> sheets;
    for (const SheetDesign &design : sheetDesigns)
        sheets << fromDesign(design);
    sheets << ownSheet();
    return sheets;
}

std::optional<LabelSheet> labelSheet(const QString &keyOrName)
{
    for (const LabelSheet &sheet : labelSheets()) {
        if (sheet.key.compare(keyOrName.trimmed(), Qt::CaseInsensitive) == 0
            || sheet.name.compare(keyOrName.trimmed(), Qt::CaseInsensitive) == 0)
            return sheet;
    }
    return std::nullopt;
}

LabelSheet ownSheet()
{
    LabelSheet sheet = fromDesign(sheetDesigns[2]);
    sheet.name = QString::fromUtf16(ownSheetName);
    sheet.key = QString::fromUtf16(ownSheetKey);
    const QSettings stored(settingsOwner, settingsOwner);
    const QStringList parts = stored.value(settingsKey).toString().split(u';');
    if (parts.size() == 8) {
        // Read into a copy, so that one unreadable part or a sheet that does not fit leaves the
        // first guess whole.
        LabelSheet kept = sheet;
        bool ok = true;
        auto number = [&](int i) {
            bool read = false;
            const double value = parts[i].toDouble(&read);
            ok = ok && read;
            return value;
        };
        kept.width = number(0);
        kept.height = number(1);
        kept.columns = int(number(2));
        kept.rows = int(number(3));
        kept.left = number(4);
        kept.top = number(5);
        kept.across = number(6);
        kept.down = number(7);
        // A value edited by hand into nonsense is no sheet.
        if (ok && kept.fault().isEmpty())
            sheet = kept;
    }
    // The kind is not stored but follows from the height: 19 mm gives a spine label, 37 mm a face
    // label.
    sheet.kind = sheet.height < spineHeightBelow ? LabelKind::Spine : LabelKind::Face;
    return sheet;
}

void setOwnSheet(const LabelSheet &sheet)
{
    QSettings stored(settingsOwner, settingsOwner);
    QStringList parts;
    for (double value : {sheet.width, sheet.height, double(sheet.columns), double(sheet.rows), sheet.left, sheet.top,
                         sheet.across, sheet.down})
        parts << QString::number(value);
    stored.setValue(settingsKey, parts.join(u';'));
}

} // namespace cassettes
