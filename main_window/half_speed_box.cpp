#include "half_speed_box.h"

namespace main_window {

HalfSpeedBox::HalfSpeedBox(const QString &caption, QWidget *parent) : QCheckBox(caption, parent)
{
    setTristate(true);
}

std::optional<int> HalfSpeedBox::fieldValue() const
{
    switch (checkState()) {
    case Qt::Checked:
        return 1;
    case Qt::Unchecked:
        return 0;
    default:
        return std::nullopt;
    }
}

void HalfSpeedBox::setFieldValue(std::optional<int> value)
{
    if (!value)
        setCheckState(Qt::PartiallyChecked);
    else
        setCheckState(*value == 0 ? Qt::Unchecked : Qt::Checked);
}

void HalfSpeedBox::nextCheckState()
{
    setCheckState(checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
}

} // namespace main_window
