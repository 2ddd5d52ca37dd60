// Setting one attribute of a control's look without passing it to children.

#include "control_look.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVariant>
#include <QWidget>

#include <cmath>

namespace look {

namespace {

const char *const backProperty = "filmikortistoBackColour";
const char *const foreProperty = "filmikortistoForeColour";

bool isTextBox(const QWidget *control)
{
    return qobject_cast<const QLineEdit *>(control) || qobject_cast<const QPlainTextEdit *>(control);
}

// A font whose every attribute is explicitly the control's own.
QFont ownedFont(const QFont &base)
{
    QFont font(base.family());
    font.setPointSizeF(base.pointSizeF());
    font.setBold(base.bold());
    font.setItalic(base.italic());
    font.setUnderline(base.underline());
    font.setStrikeOut(base.strikeOut());
    font.setStyleHint(base.styleHint());
    return font;
}

void setOwnRole(QWidget *widget, QPalette::ColorRole role, const QColor &colour, bool alsoDisabled)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Active, role, colour);
    palette.setColor(QPalette::Inactive, role, colour);
    if (alsoDisabled)
        palette.setColor(QPalette::Disabled, role, colour);
    widget->setPalette(palette);
}

void setRole(QWidget *control, QPalette::ColorRole role, const QColor &colour, bool alsoDisabled)
{
    setOwnRole(control, role, colour, alsoDisabled);
    // A multi-line box paints its entry area in its viewport, a child that
    // owns its colours once the window has given every child its own look.
    if (auto *area = qobject_cast<QAbstractScrollArea *>(control))
        setOwnRole(area->viewport(), role, colour, alsoDisabled);
}

// The relative luminance and contrast ratio of the web's accessibility rules.
double luminance(const QColor &colour)
{
    const auto linear = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) + 0.0722 * linear(colour.blueF());
}

double contrast(const QColor &a, const QColor &b)
{
    const double la = luminance(a) + 0.05;
    const double lb = luminance(b) + 0.05;
    return la > lb ? la / lb : lb / la;
}

// text moved towards black or white, whichever gets there sooner, until it
// stands out from background by the ratio wanted; text itself when it does.
QColor readableOn(const QColor &text, const QColor &background)
{
    constexpr double wanted = 3.1; // 3:1 with a little to spare for rounding
    for (int step = 0; step <= 20; ++step) {
        const double towards = step / 20.0;
        for (const QColor &end : {QColor(Qt::black), QColor(Qt::white)}) {
            const QColor mixed = QColor::fromRgbF(float(text.redF() + (end.redF() - text.redF()) * towards),
                                                  float(text.greenF() + (end.greenF() - text.greenF()) * towards),
                                                  float(text.blueF() + (end.blueF() - text.blueF()) * towards));
            if (contrast(mixed, background) >= wanted)
                return mixed;
        }
    }
    return luminance(background) > 0.18 ? QColor(Qt::black) : QColor(Qt::white);
}

} // namespace

void keepDisabledCaptionReadable(QWidget *control, const QColor &background)
{
    const QColor desktops = QApplication::palette().color(QPalette::Disabled, QPalette::WindowText);
    const QColor readable = readableOn(desktops, background);
    QPalette palette = control->palette();
    palette.setColor(QPalette::Disabled, QPalette::WindowText, readable);
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, readable);
    control->setPalette(palette);
}

void setBackColour(QWidget *control, const QColor &colour)
{
    control->setProperty(backProperty, colour);
    if (qobject_cast<QLabel *>(control))
        return; // labels stay transparent
    if (isTextBox(control)) {
        setRole(control, QPalette::Base, colour, true);
        return;
    }
    setRole(control, QPalette::Window, colour, true);
    if (qobject_cast<QAbstractButton *>(control))
        setRole(control, QPalette::Button, colour, true);
    if (qobject_cast<QCheckBox *>(control))
        keepDisabledCaptionReadable(control, colour);
    control->setAutoFillBackground(true);
}

void setForeColour(QWidget *control, const QColor &colour)
{
    control->setProperty(foreProperty, colour);
    if (isTextBox(control)) {
        setRole(control, QPalette::Text, colour, false); // a disabled box keeps grey text
        return;
    }
    setRole(control, QPalette::WindowText, colour, false);
    setRole(control, QPalette::ButtonText, colour, false);
}

namespace {

// Changes one attribute of the control's own font and keeps the others.
template <typename Change>
void changeFont(QWidget *control, Change change)
{
    QFont font = ownedFont(control->font());
    change(font);
    control->setFont(font);
}

} // namespace

void setFontName(QWidget *control, const QString &name)
{
    changeFont(control, [&](QFont &font) { font.setFamily(name); });
}

void setFontSize(QWidget *control, double points)
{
    changeFont(control, [&](QFont &font) { font.setPointSizeF(points); });
}

void setBold(QWidget *control, bool on)
{
    changeFont(control, [&](QFont &font) { font.setBold(on); });
}

void setItalic(QWidget *control, bool on)
{
    changeFont(control, [&](QFont &font) { font.setItalic(on); });
}

QColor backColour(const QWidget *control)
{
    return control->property(backProperty).value<QColor>();
}

QColor foreColour(const QWidget *control)
{
    return control->property(foreProperty).value<QColor>();
}

void ownAllLook(QWidget *control)
{
    control->setFont(ownedFont(control->font()));
    QPalette palette = control->palette();
    for (const auto g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        for (int role = 0; role < QPalette::NColorRoles; ++role) {
            const auto r = static_cast<QPalette::ColorRole>(role);
            palette.setColor(g, r, palette.color(g, r));
        }
    }
    control->setPalette(palette);
}

} // namespace look
