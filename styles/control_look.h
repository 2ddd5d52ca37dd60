#pragma once
// Fonts and colours of one control, set the way the program's design thinks of
// them: a back colour, a fore colour and four font attributes per control.
//
// Qt hands a parent's font and palette on to its children; in this program a
// value set on a control belongs to that control alone (a frame's caption font
// never reaches the text boxes inside it). Every control therefore owns every
// attribute it is given here, and the window gives each child its own font
// and colours when it builds it (ownAllLook), so nothing a frame receives later
// can pass on.

#include <QColor>
#include <QString>

class QWidget;

namespace look {

// The back colour: the background of a window, frame, check box or navigator,
// the entry area of a text box. A label keeps a transparent background: its
// back colour is stored (backColour()) but not painted.
void setBackColour(QWidget *control, const QColor &colour);
// The fore colour: a text box's text, a frame's caption, a label's or check
// box's text, a button's caption.
void setForeColour(QWidget *control, const QColor &colour);

void setFontName(QWidget *control, const QString &name);
void setFontSize(QWidget *control, double points);
void setBold(QWidget *control, bool on);
void setItalic(QWidget *control, bool on);

// The colour last given by setBackColour / setForeColour (invalid when none).
QColor backColour(const QWidget *control);
QColor foreColour(const QWidget *control);

// Makes the control own its current font and the colours of every palette
// role, so that no later change of a parent reaches it.
void ownAllLook(QWidget *control);

// A disabled check box draws its caption in the desktop's disabled-text
// colour, which on some backgrounds all but vanishes (light grey on the
// window's silver). The control's disabled caption gets that colour made just
// dark or light enough to stand out at least 3:1 from background. Setting a
// check box's back colour does this too.
void keepDisabledCaptionReadable(QWidget *control, const QColor &background);

} // namespace look
