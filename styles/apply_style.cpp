// Applying a preset in the seven steps of the window's design: the window,
// the half-speed box, the frames, the buttons, the text boxes, the film count
// and the navigator, each control's values in the design's order. Every value
// is written once and nothing is read back in between; a value set on a
// control stays with it (see control_look.h).

#include "apply_style.h"

#include "button_text_follower.h"
#include "control_look.h"
#include "style_presets.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QString>
#include <QWidget>

namespace styles {

namespace {

QString fontName(const PresetFont &font)
{
    return QString::fromLatin1(font.name);
}

void setCaptionColour(QGroupBox *frame, const PresetColour &colour, QWidget *window)
{
    if (colour.kind == PresetColour::Kind::ButtonText)
        followButtonText(frame, window);
    else
        setFixedCaptionColour(frame, colour.fixedColour());
}

} // namespace

void applyStyle(Style style, const StyleTargets &targets)
{
    const StylePreset &preset = stylePreset(style);
    const QColor window = preset.window.fixedColour();

    // 1. The window.
    look::setBackColour(targets.form1, window);

    // 2. The half-speed box; Tyyli 1 leaves its text colour as it was.
    look::setBackColour(targets.check2, window);
    if (preset.checkText.isSet())
        look::setForeColour(targets.check2, preset.checkText.fixedColour());

    // 3. The frames: the size comes before the name, and the caption ends in
    //    the preset's name, size, bold and italic.
    for (QGroupBox *frame : targets.frames) {
        look::setFontSize(frame, preset.frameFont.points);
        look::setFontName(frame, fontName(preset.frameFont));
        setCaptionColour(frame, preset.frameCaption, targets.form1);
        look::setBackColour(frame, preset.frameBack.fixedColour());
        look::setBold(frame, preset.frameFont.bold);
        look::setItalic(frame, preset.frameFont.italic);
    }

    // 4. The buttons: fonts only, their colours stay.
    for (QPushButton *button : targets.buttons) {
        look::setFontName(button, fontName(preset.buttonFont));
        look::setFontSize(button, preset.buttonFont.points);
        look::setBold(button, preset.buttonFont.bold);
        look::setItalic(button, preset.buttonFont.italic);
    }

    // 5. The text boxes.
    for (QWidget *text : targets.texts) {
        look::setFontName(text, fontName(textBoxFont));
        look::setFontSize(text, textBoxFont.points);
        look::setForeColour(text, preset.textFore.fixedColour());
        look::setBackColour(text, preset.textBack.fixedColour());
        look::setBold(text, textBoxFont.bold);
        look::setItalic(text, textBoxFont.italic);
    }

    // 6. The film count; its back colour is kept but not painted.
    look::setFontName(targets.label1, fontName(countFont));
    look::setFontSize(targets.label1, countFont.points);
    look::setBold(targets.label1, countFont.bold);
    look::setItalic(targets.label1, countFont.italic);
    look::setForeColour(targets.label1, preset.countFore.fixedColour());
    look::setBackColour(targets.label1, preset.countBack.fixedColour());

    // 7. The navigator.
    look::setBackColour(targets.data1, window);
}

} // namespace styles
