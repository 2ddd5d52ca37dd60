/*
 * Keeps the field's exact value beside the tick mark: loading sets both, a click overwrites both,
 * and reading returns the stored value, not the mark.
 */
#include "half_speed_box.h"

#include "client_area.h"

namespace main_window {

HalfSpeedBox::HalfSpeedBox(const QString &caption, QWidget *parent) : QCheckBox(caption, parent)
{
    setTristate(true);
}

std::optional<int> HalfSpeedBox::fieldValue() const
{
    return value_;
}

void HalfSpeedBox::setFieldValue(std::optional<int> value)
{
    value_ = value;
    if (!value)
        setCheckState(Qt::PartiallyChecked);
    else
        setCheckState(*value == 0 ? Qt::Unchecked : Qt::Checked);
}

bool HalfSpeedBox::event(QEvent *event)
{
    if (passMouseOnWhileDisabled(*this, event))
        return false;
    return QCheckBox::event(event);
}

void HalfSpeedBox::nextCheckState()
{
    // A greyed box goes to 1 on its first click, since only Checked leads to 0.
    value_ = checkState() == Qt::Checked ? 0 : 1;
    setCheckState(*value_ == 1 ? Qt::Checked : Qt::Unchecked);
}

} // namespace main_window
