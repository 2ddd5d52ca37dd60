#pragma once
// The check box Check2, bound to the half-speed flag sp. It shows three
// states: checked (half speed, or any value but 0 that another tool wrote),
// unchecked, and greyed for a film with no value; a click toggles between
// checked and unchecked only. The box gives back the value it was given
// until the user clicks it, so that merely showing a film never rewrites a
// value such as 2 or -1 as 1.

#include <QCheckBox>

#include <optional>

namespace main_window {

class HalfSpeedBox final : public QCheckBox {
    Q_OBJECT
public:
    HalfSpeedBox(const QString &caption, QWidget *parent);

    // The value given to setFieldValue(); after a click, 1 checked, 0 unchecked.
    std::optional<int> fieldValue() const;
    void setFieldValue(std::optional<int> value);

protected:
    bool event(QEvent *event) override;
    void nextCheckState() override;

private:
    std::optional<int> value_;
};

} // namespace main_window
