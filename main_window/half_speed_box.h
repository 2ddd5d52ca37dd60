#pragma once
// The check box Check2, bound to the half-speed flag sp. It shows three
// states: checked (half speed), unchecked, and greyed for a film with no
// value; a click toggles between checked and unchecked only.

#include <QCheckBox>

#include <optional>

namespace main_window {

class HalfSpeedBox final : public QCheckBox {
    Q_OBJECT
public:
    HalfSpeedBox(const QString &caption, QWidget *parent);

    // 1 checked, 0 unchecked, nullopt greyed.
    std::optional<int> fieldValue() const;
    void setFieldValue(std::optional<int> value);

protected:
    void nextCheckState() override;
};

} // namespace main_window
