#pragma once
// "Tulosta tarrat": the choice of the sheet (or the user's own, with its
// measures), the label of the first sheet to begin from, and the chosen
// cassettes or all; a preview of the first pages follows every choice, and
// Tulosta… prints through the print dialog (a printer or a PDF file).

#include "label_printout.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QPrintPreviewWidget;
class QPrinter;
class QSpinBox;

namespace platform {
class Desktop;
}

namespace cassettes {

class LabelDialog final : public QDialog {
    Q_OBJECT
public:
    // chosen: the run for the cassettes chosen in the window (count 0 for
    // none); all: the run for every cassette.
    LabelDialog(LabelRun chosen, LabelRun all, platform::Desktop &desktop, QWidget *parent);

    LabelSheet sheet() const;
    int startAt() const;
    const LabelRun &run() const;
    QString faultLine() const;

    // The pages the preview shows at most.
    static constexpr int previewPages = 3;

    void tulosta_Click();

private:
    void buildControls();
    void choice_Change();
    void preview_Paint(QPrinter *printer);

    LabelRun chosen_;
    LabelRun all_;
    platform::Desktop &desktop_;
    QComboBox *sheet_ = nullptr;
    QSpinBox *start_ = nullptr;
    QCheckBox *onlyChosen_ = nullptr;
    std::array<QDoubleSpinBox *, 8> own_{};
    QLabel *fault_ = nullptr;
    QLabel *pages_ = nullptr;
    QPrintPreviewWidget *preview_ = nullptr;
};

} // namespace cassettes
