// The label printing dialog.

#include "label_dialog.h"

#include <desktop.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace cassettes {

namespace {

// The measures of the user's own sheet, in the order of LabelSheet's members.
struct MeasureDesign {
    // Ends in a colon for the form row; buildControls cuts that last character off to get the
    // accessible name.
    const char16_t *caption;
    double most;
    // 0 marks a count rather than a measure: its box then starts at 1 instead of 0.
    int decimals;
};
// The position in this table is the link between things: buildControls pairs entry i with
// values[i] and own_[i], and sheet() reads own_[0] to own_[7] by number. Moving a row means
// changing all three places.
constexpr std::array<MeasureDesign, 8> measures{{
    {u"Tarran leveys (mm):", a4Width, 1},
    {u"Tarran korkeus (mm):", a4Height, 1},
    {u"Sarakkeita:", 20, 0},
    {u"Rivejä:", 40, 0},
    {u"Vasen reunus (mm):", a4Width, 1},
    {u"Yläreunus (mm):", a4Height, 1},
    {u"Väli sivuttain (mm):", 50, 1},
    {u"Väli pystysuunnassa (mm):", 50, 1},
}};

} // namespace

LabelDialog::LabelDialog(LabelRun chosen, LabelRun all, platform::Desktop &desktop, QWidget *parent)
    : QDialog(parent), chosen_(std::move(chosen)), all_(std::move(all)), desktop_(desktop)
{
    setObjectName(QStringLiteral("tarrat"));
    setWindowTitle(QStringLiteral("Tulosta tarrat"));
    buildControls();
    // The signals are connected last in buildControls, so nothing set there runs the handler. This
    // first call fills the page line, the start range and the preview.
    choice_Change();
}

void LabelDialog::buildControls()
{
    auto *layout = new QHBoxLayout(this);
    auto *choices = new QFormLayout;
    sheet_ = new QComboBox(this);
    sheet_->setObjectName(QStringLiteral("arkki"));
    sheet_->setAccessibleName(QStringLiteral("Arkki"));
    // The key travels as the item's data, and sheet() finds the sheet again by it, so the shown
    // names may change freely.
    for (const LabelSheet &sheet : labelSheets())
        sheet_->addItem(sheet.name, sheet.key);
    choices->addRow(QStringLiteral("&Arkki:"), sheet_);
    const LabelSheet own = ownSheet();
    const std::array<double, 8> values{own.width, own.height, double(own.columns), double(own.rows),
                                       own.left, own.top, own.across, own.down};
    for (size_t i = 0; i < measures.size(); ++i) {
        own_[i] = new QDoubleSpinBox(this);
        // Decimals and range come before the value, because the spin box rounds and clamps what it
        // is given: with Qt's default top of 99.99, a width of 105 set first would be cut.
        own_[i]->setDecimals(measures[i].decimals);
        // Columns and rows cannot go below 1, while widths, margins and gaps may be 0.
        own_[i]->setRange(measures[i].decimals == 0 ? 1 : 0, measures[i].most);
        own_[i]->setValue(values[i]);
        own_[i]->setAccessibleName(QString::fromUtf16(measures[i].caption).chopped(1));
        choices->addRow(QString::fromUtf16(measures[i].caption), own_[i]);
    }
    start_ = new QSpinBox(this);
    start_->setObjectName(QStringLiteral("alkaen"));
    start_->setAccessibleName(QStringLiteral("Aloita tarrasta"));
    choices->addRow(QStringLiteral("Aloita &tarrasta:"), start_);
    onlyChosen_ = new QCheckBox(QStringLiteral("&Vain valitut kasetit"), this);
    onlyChosen_->setObjectName(QStringLiteral("valitut"));
    // With no chosen cassettes the box is unticked and locked, which makes run() give the run for
    // all.
    onlyChosen_->setChecked(chosen_.count > 0);
    onlyChosen_->setEnabled(chosen_.count > 0);
    choices->addRow(onlyChosen_);
    fault_ = new QLabel(this);
    fault_->setObjectName(QStringLiteral("virhe"));
    fault_->setWordWrap(true);
    choices->addRow(fault_);
    pages_ = new QLabel(this);
    pages_->setObjectName(QStringLiteral("sivut"));
    choices->addRow(pages_);
    auto *buttons = new QDialogButtonBox(this);
    // Only the button's own click is connected, not the button box's accepted signal, so the
    // dialog stays open after printing and another sheet can follow.
    QPushButton *print = buttons->addButton(QStringLiteral("T&ulosta…"), QDialogButtonBox::AcceptRole);
    print->setObjectName(QStringLiteral("tulosta"));
    QPushButton *close = buttons->addButton(QStringLiteral("&Sulje"), QDialogButtonBox::RejectRole);
    close->setObjectName(QStringLiteral("sulje"));
    choices->addRow(buttons);
    layout->addLayout(choices);

    preview_ = new QPrintPreviewWidget(this);
    preview_->setObjectName(QStringLiteral("esikatselu"));
    preview_->setAccessibleName(QStringLiteral("Esikatselu"));
    preview_->setMinimumSize(360, 480);
    layout->addWidget(preview_, 1);

    // Connected only now that every widget exists, since choice_Change reads or writes nearly all
    // of them.
    connect(sheet_, &QComboBox::currentIndexChanged, this, &LabelDialog::choice_Change);
    connect(start_, &QSpinBox::valueChanged, this, &LabelDialog::choice_Change);
    connect(onlyChosen_, &QCheckBox::toggled, this, &LabelDialog::choice_Change);
    for (QDoubleSpinBox *box : own_)
        connect(box, &QDoubleSpinBox::valueChanged, this, &LabelDialog::choice_Change);
    connect(preview_, &QPrintPreviewWidget::paintRequested, this, &LabelDialog::preview_Paint);
    connect(print, &QPushButton::clicked, this, &LabelDialog::tulosta_Click);
    connect(close, &QPushButton::clicked, this, &LabelDialog::reject);
}

// Builds the sheet anew from the controls on each call, so the page line, the preview and the
// printing all see the same current choice. A listed sheet is returned as it is; for the user's
// own, the eight boxes replace the measures.
LabelSheet LabelDialog::sheet() const
{
    LabelSheet chosen = *labelSheet(sheet_->currentData().toString());
    if (chosen.key == QStringView(ownSheetKey)) {
        chosen.width = own_[0]->value();
        chosen.height = own_[1]->value();
        // The box has no decimals, so the cast drops nothing.
        chosen.columns = int(own_[2]->value());
        chosen.rows = int(own_[3]->value());
        chosen.left = own_[4]->value();
        chosen.top = own_[5]->value();
        chosen.across = own_[6]->value();
        chosen.down = own_[7]->value();
        // The kind is not asked for but follows from the height: below the limit the label is a
        // spine, exactly at it or above a face.
        chosen.kind = chosen.height < spineHeightBelow ? LabelKind::Spine : LabelKind::Face;
    }
    return chosen;
}

int LabelDialog::startAt() const
{
    return start_->value();
}

// Refers to a member of the dialog, so the reference is good only while the dialog lives.
const LabelRun &LabelDialog::run() const
{
    return onlyChosen_->isChecked() ? chosen_ : all_;
}

QString LabelDialog::faultLine() const
{
    return fault_->text();
}

// The one handler behind every control. It reads the sheet once, then brings the enabled boxes,
// the start range, the fault, the page line and the preview into line with it.
void LabelDialog::choice_Change()
{
    const LabelSheet chosen = sheet();
    const bool own = chosen.key == QStringView(ownSheetKey);
    for (QDoubleSpinBox *box : own_)
        box->setEnabled(own);
    // Narrowing the range can change the value and so call this handler again from within: moving
    // from 20 to a sheet of 10 labels sets the box to 10. The inner call ends there, as the value
    // is then in range. The lower bound of 1 keeps the range valid when the measures give no label
    // at all.
    start_->setRange(1, std::max(1, chosen.perSheet()));
    const QString fault = chosen.fault();
    fault_->setText(fault);
    // Own measures are passed on only while they have no fault, so a half-typed size does not
    // replace the last good one.
    if (own && fault.isEmpty())
        setOwnSheet(chosen);
    // No count is worked out for a faulty sheet, as labelPageCount divides by the labels on a
    // sheet.
    pages_->setText(fault.isEmpty() ? QStringLiteral("%1 tarraa, %2 arkkia")
                                          .arg(QString::number(run().count),
                                               QString::number(labelPageCount(chosen, run().count, startAt())))
                                    : QString());
    // Makes the widget emit paintRequested, which brings preview_Paint to draw the pages.
    preview_->updatePreview();
}

void LabelDialog::preview_Paint(QPrinter *printer)
{
    // Leaves the preview empty for a faulty sheet; the reason already stands in the fault line.
    if (!sheet().fault().isEmpty())
        return;
    // The text printLabels may return is dropped here: a preview that cannot be drawn raises no
    // message.
    printLabels(*printer, sheet(), run(), startAt(), previewPages);
}

void LabelDialog::tulosta_Click()
{
    // A faulty sheet is refused before any print dialog opens.
    if (const QString fault = sheet().fault(); !fault.isEmpty()) {
        desktop_.beep();
        desktop_.messageBox(fault, platform::InformationOk, windowTitle());
        return;
    }
    // The choices are read inside the callback, when the printer is ready. The text printLabels
    // returns is handed back through it, and an empty result means there is nothing to report.
    const QString failure = desktop_.printDocument(
        this, [this](QPrinter &printer) { return printLabels(printer, sheet(), run(), startAt()); });
    if (!failure.isEmpty()) {
        desktop_.beep();
        desktop_.messageBox(QStringLiteral("Tarroja ei voitu tulostaa.\r%1").arg(failure), platform::InformationOk,
                            windowTitle());
    }
}

} // namespace cassettes
