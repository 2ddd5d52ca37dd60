// The film list's column chooser.

#include "column_dialog.h"

#include "list_columns.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSettings>
#include <QVBoxLayout>

namespace film_list {

namespace {

// Serves as both the organisation and the application name for QSettings; the constructor and
// hideEvent must use the same pair and key to find the stored place.
const QString settingsOwner = QStringLiteral("Filmikortisto");
const QString placeKey = QStringLiteral("Elokuvaluettelo/sarakeikkuna");

} // namespace

// Builds the widgets and leaves the list empty until setChoice fills it. The dialog is modeless
// and has no OK button: each change is sent out at once as choiceChanged.
ColumnDialog::ColumnDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("sarakkeet"));
    setWindowTitle(QStringLiteral("Sarakkeet"));
    setModal(false);
    auto *layout = new QVBoxLayout(this);
    auto *label = new QLabel(QStringLiteral("&Luettelossa näkyvät sarakkeet:"), this);
    columns_ = new QListWidget(this);
    columns_->setObjectName(QStringLiteral("sarakelista"));
    columns_->setAccessibleName(QStringLiteral("Luettelossa näkyvät sarakkeet"));
    label->setBuddy(columns_);
    columns_->installEventFilter(this);
    layout->addWidget(label);
    auto *row = new QHBoxLayout;
    row->addWidget(columns_, 1);
    auto *moves = new QVBoxLayout;
    ylos_ = new QPushButton(QStringLiteral("&Ylös"), this);
    ylos_->setObjectName(QStringLiteral("ylos"));
    alas_ = new QPushButton(QStringLiteral("&Alas"), this);
    alas_->setObjectName(QStringLiteral("alas"));
    auto *oletukset = new QPushButton(QStringLiteral("&Oletussarakkeet"), this);
    oletukset->setObjectName(QStringLiteral("oletukset"));
    for (QPushButton *button : {ylos_, alas_, oletukset}) {
        // Push buttons in a QDialog are auto-default unless told otherwise, and Enter in the list
        // could then press one of these.
        button->setAutoDefault(false);
        moves->addWidget(button);
    }
    moves->addStretch(1);
    row->addLayout(moves);
    layout->addLayout(row);
    auto *buttons = new QDialogButtonBox(this);
    QPushButton *sulje = buttons->addButton(QStringLiteral("&Sulje"), QDialogButtonBox::RejectRole);
    sulje->setObjectName(QStringLiteral("sulje"));
    layout->addWidget(buttons);

    connect(columns_, &QListWidget::itemChanged, this, &ColumnDialog::columns_Change);
    connect(columns_, &QListWidget::currentRowChanged, this, [this] { updateButtons(); });
    connect(ylos_, &QPushButton::clicked, this, [this] { move(-1); });
    connect(alas_, &QPushButton::clicked, this, [this] { move(1); });
    connect(oletukset, &QPushButton::clicked, this, &ColumnDialog::oletukset_Click);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::close);

    QSettings stored(settingsOwner, settingsOwner);
    if (const QByteArray place = stored.value(placeKey).toByteArray(); !place.isEmpty())
        restoreGeometry(place);
}

ColumnDialog::~ColumnDialog() = default;

// Lists the chosen columns first in their order, then the hidden ones by number: with five columns
// and a choice of 3, 1 the rows are 3, 1, 0, 2, 4. filling_ holds columns_Change back meanwhile,
// as setting an item's data and check state fires itemChanged.
void ColumnDialog::setChoice(const catalogue::ColumnChoice &choice)
{
    // The current column is remembered by its number, since clear() deletes the items and its row
    // may differ afterwards.
    const int current = columns_->currentItem() ? columns_->currentItem()->data(Qt::UserRole).toInt() : -1;
    filling_ = true;
    columns_->clear();
    std::vector<int> order = choice.columns;
    for (int column = 0; column < catalogue::listColumnCount; ++column) {
        if (!choice.shows(column))
            order.push_back(column);
    }
    for (int column : order) {
        auto *item = new QListWidgetItem(QString::fromUtf16(catalogue::listColumns[column].caption), columns_);
        item->setData(Qt::UserRole, column);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(choice.shows(column) ? Qt::Checked : Qt::Unchecked);
        if (column == current)
            columns_->setCurrentItem(item);
    }
    if (!columns_->currentItem())
        columns_->setCurrentRow(0);
    filling_ = false;
    updateButtons();
}

// Reads the answer from the list itself, top to bottom. The places of unchecked rows are not part
// of it, so a later setChoice puts those columns back at the end.
catalogue::ColumnChoice ColumnDialog::choice() const
{
    catalogue::ColumnChoice choice;
    for (int row = 0; row < columns_->count(); ++row) {
        if (columns_->item(row)->checkState() == Qt::Checked)
            choice.columns.push_back(columns_->item(row)->data(Qt::UserRole).toInt());
    }
    return choice;
}

void ColumnDialog::columns_Change(QListWidgetItem *item)
{
    if (filling_)
        return;
    // The list keeps at least one column.
    if (choice().columns.empty()) {
        // Checking the item again fires itemChanged once more; filling_ makes that nested call
        // return at once.
        filling_ = true;
        item->setCheckState(Qt::Checked);
        filling_ = false;
        return;
    }
    emit choiceChanged(choice());
}

// Moves the current row and keeps it current. The target counts rows after the removal: from A, B,
// C, D, moving B down leaves A, C, D and inserts at 2, giving A, C, B, D. Alt+Up on the first row
// reaches here too, so the range is checked although the button is disabled.
void ColumnDialog::move(int by)
{
    const int row = columns_->currentRow();
    const int to = row + by;
    if (row < 0 || to < 0 || to >= columns_->count())
        return;
    filling_ = true;
    QListWidgetItem *item = columns_->takeItem(row);
    columns_->insertItem(to, item);
    columns_->setCurrentRow(to);
    filling_ = false;
    updateButtons();
    emit choiceChanged(choice());
}

void ColumnDialog::oletukset_Click()
{
    // setChoice sends no choiceChanged of its own, so the signal follows separately.
    setChoice(catalogue::ColumnChoice::standard());
    emit choiceChanged(choice());
}

void ColumnDialog::updateButtons()
{
    const int row = columns_->currentRow();
    ylos_->setEnabled(row > 0);
    alas_->setEnabled(row >= 0 && row + 1 < columns_->count());
}

// Alt+Up and Alt+Down in the list move the chosen column (the list itself
// would only move the choice).
bool ColumnDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == columns_ && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // The modifiers must be Alt alone, and returning true keeps the list from handling the key
        // as well.
        if (key->modifiers() == Qt::AltModifier && (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down)) {
            move(key->key() == Qt::Key_Up ? -1 : 1);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Closing by the button and by Escape both hide the window, so the place is stored here; the
// constructor restores it next time.
void ColumnDialog::hideEvent(QHideEvent *event)
{
    QSettings stored(settingsOwner, settingsOwner);
    stored.setValue(placeKey, saveGeometry());
    QDialog::hideEvent(event);
}

} // namespace film_list
