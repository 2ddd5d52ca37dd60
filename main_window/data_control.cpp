// The record navigator and the binding between the card's boxes and the store.

#include "data_control.h"

#include "bound_text_box.h"
#include "half_speed_box.h"

#include <QAccessibleWidget>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

namespace main_window {

using catalogue::Field;
using catalogue::Status;

namespace {

struct NavigatorButton {
    const char *name;
    const char16_t *symbol;
    const char16_t *toolTip;
    Status (DataControl::*move)();
};

constexpr std::array<NavigatorButton, 4> navigatorButtons{{
    {"ensimmainen", u"|◀", u"Ensimmäinen elokuva", &DataControl::MoveFirst},
    {"edellinen", u"◀", u"Edellinen elokuva", &DataControl::MovePrevious},
    {"seuraava", u"▶", u"Seuraava elokuva", &DataControl::MoveNext},
    {"viimeinen", u"▶|", u"Viimeinen elokuva", &DataControl::MoveLast},
}};

// The navigator as assistive technology sees it: its description is worked
// out when asked for, when it was left for then.
class DataControlAccessible final : public QAccessibleWidget {
public:
    explicit DataControlAccessible(DataControl *navigator) : QAccessibleWidget(navigator) {}

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Description)
            return static_cast<DataControl *>(widget())->positionDescription();
        return QAccessibleWidget::text(t);
    }
};

QAccessibleInterface *dataControlAccessible(const QString &className, QObject *object)
{
    if (className == QLatin1String(DataControl::staticMetaObject.className()))
        return new DataControlAccessible(static_cast<DataControl *>(object));
    return nullptr;
}

} // namespace

DataControl::DataControl(const QString &caption, QWidget *parent) : QWidget(parent)
{
    static const bool installed = [] {
        QAccessible::installFactory(dataControlAccessible);
        return true;
    }();
    Q_UNUSED(installed);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    caption_ = new QLabel(caption, this);
    caption_->setAlignment(Qt::AlignCenter);
    for (std::size_t i = 0; i < navigatorButtons.size(); ++i) {
        const NavigatorButton &row = navigatorButtons[i];
        auto *button = new QToolButton(this);
        button->setObjectName(QString::fromLatin1(row.name));
        button->setText(QString::fromUtf16(row.symbol));
        button->setToolTip(QString::fromUtf16(row.toolTip));
        // A screen reader speaks the words, not the arrow symbols.
        button->setAccessibleName(QString::fromUtf16(row.toolTip));
        button->setFocusPolicy(Qt::NoFocus);
        button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
        connect(button, &QToolButton::clicked, this, [this, move = row.move] { navigate(move); });
        buttons_[i] = button;
    }
    layout->addWidget(buttons_[0]);
    layout->addWidget(buttons_[1]);
    layout->addWidget(caption_, 1);
    layout->addWidget(buttons_[2]);
    layout->addWidget(buttons_[3]);
}

DataControl::~DataControl() = default;

void DataControl::bind(const std::array<BoundTextBox *, catalogue::textFieldCount> &boxes, HalfSpeedBox *check2)
{
    boxes_ = boxes;
    check2_ = check2;
}

void DataControl::setRecordset(std::unique_ptr<catalogue::CatalogueStore> store)
{
    store_ = std::move(store);
    // A catalogue opened again counts its writes afresh.
    writesSeen_ = store_ ? store_->writeCount() : 0;
}

catalogue::CatalogueStore::State DataControl::state() const
{
    return store_ ? store_->state() : catalogue::CatalogueStore::State::Closed;
}

void DataControl::collectShownValues()
{
    if (!store_ || store_->state() == catalogue::CatalogueStore::State::Closed)
        return;
    for (int i = 0; i < catalogue::textFieldCount; ++i)
        store_->setShownText(static_cast<Field>(i), boxes_[i]->fieldText());
    store_->setShownSpeed(check2_->fieldValue());
}

void DataControl::showCurrentRow(bool announceEveryBox)
{
    // What the store shows for the current row: after a move the row as
    // stored, after a move that had nowhere to go still what the user typed.
    const catalogue::FilmRecord &row = store_->shown();
    for (int i = 0; i < catalogue::textFieldCount; ++i) {
        BoundTextBox *box = boxes_[i];
        const QString value = row.shown(static_cast<Field>(i));
        if (announceEveryBox && box->fieldText() == value)
            box->announceChange();
        else
            box->setFieldText(value);
    }
    check2_->setFieldValue(row.sp);
}

void DataControl::setConflictQuestion(ConflictQuestion ask)
{
    askAboutConflict_ = std::move(ask);
}

void DataControl::setDeletedFilmQuestion(DeletedFilmQuestion ask)
{
    askAboutDeletedFilm_ = std::move(ask);
}

Status DataControl::leavingFilm(const std::function<Status()> &operation)
{
    using DeletedFilm = catalogue::CatalogueStore::DeletedFilm;
    using Kind = catalogue::StoreError::Kind;
    std::optional<qint64> droppedAt;
    for (;;) {
        collectShownValues();
        const Status status = operation();
        if (status.ok() && droppedAt && store_->state() == catalogue::CatalogueStore::State::OnRow
            && store_->position() == *droppedAt) {
            // Still at the deleted film (stored, or closed over): on to the
            // film after it, as coming back to the window would.
            if (const auto reread = store_->rereadCurrent(); !reread)
                return reread.status();
            showCurrentRow();
        }
        if (!status.ok() && status.error().kind == Kind::FilmDeleted && askAboutDeletedFilm_
            && store_->deletedFilm()) {
            const DeletedFilm how = askAboutDeletedFilm_(*store_->deletedFilm());
            if (how == DeletedFilm::Discard)
                droppedAt = store_->position();
            store_->settleDeletedFilm(how);
            showCurrentRow();
            continue;
        }
        if (status.ok() || status.error().kind != Kind::EditConflict || !askAboutConflict_ || !store_->conflict())
            return status;
        const auto answer = askAboutConflict_(*store_->conflict());
        if (!answer)
            return status;
        store_->settleConflict(*answer);
        // What the store will now write, also where the user took the
        // stored values; the collect of the next round reads it back.
        showCurrentRow();
    }
}

Status DataControl::afterOperation(const Status &status)
{
    if (status.ok())
        showCurrentRow();
    noticeWrites();
    emit cursorMoved();
    return status;
}

void DataControl::noticeWrites()
{
    if (!store_ || store_->writeCount() == writesSeen_)
        return;
    writesSeen_ = store_->writeCount();
    emit catalogueWritten();
}

Status DataControl::AddNew()
{
    return afterOperation(leavingFilm([this] { return store_->addNew(); }));
}

Status DataControl::MoveFirst()
{
    return afterOperation(leavingFilm([this] { return store_->moveFirst(); }));
}

Status DataControl::MoveLast()
{
    return afterOperation(leavingFilm([this] { return store_->moveLast(); }));
}

Status DataControl::MoveNext()
{
    return afterOperation(leavingFilm([this] { return store_->moveNext(); }));
}

Status DataControl::MovePrevious()
{
    return afterOperation(leavingFilm([this] { return store_->movePrevious(); }));
}

Status DataControl::MoveTo(qint64 filmId)
{
    return afterOperation(leavingFilm([this, filmId] { return store_->moveTo(filmId); }));
}

Status DataControl::Delete()
{
    return afterOperation(store_->remove());
}

Status DataControl::Edit()
{
    return store_->edit();
}

Status DataControl::Update()
{
    const Status status = leavingFilm([this] { return store_->update(); });
    noticeWrites();
    return status;
}

Status DataControl::Close()
{
    return store_->close();
}

Status DataControl::FindNext(QStringView column, const QString &text)
{
    const Status status = leavingFilm([&] { return store_->findNext(column, text); });
    if (status.ok() && !store_->noMatch())
        showCurrentRow();
    noticeWrites();
    emit cursorMoved();
    return status;
}

bool DataControl::NoMatch() const
{
    return store_->noMatch();
}

Status DataControl::ChangeLoan(const catalogue::LoanChange &change)
{
    // What is typed into the card stays typed: the store keeps it while it
    // writes the two loan boxes.
    collectShownValues();
    const Status status = store_->changeLoan(change);
    if (status.ok())
        showCurrentRow();
    noticeWrites();
    return status;
}

Status DataControl::Refresh()
{
    // What was typed into a cancelled new film is kept, so the store sees it.
    collectShownValues();
    return afterOperation(store_->refresh());
}

catalogue::Result<catalogue::CatalogueStore::Reread> DataControl::Reread()
{
    collectShownValues();
    auto reread = store_->rereadCurrent();
    if (reread.ok() && reread.value() != catalogue::CatalogueStore::Reread::Same) {
        showCurrentRow();
        emit cursorMoved();
    }
    return reread;
}

void DataControl::press(Button button)
{
    buttons_[static_cast<std::size_t>(button)]->click();
}

void DataControl::describePosition(const QString &text)
{
    pendingDescription_ = nullptr;
    setToolTip(text);
    setAccessibleDescription(text);
}

void DataControl::describePositionWhenAsked(std::function<QString()> exact)
{
    pendingDescription_ = std::move(exact);
    // Until then nothing stale: a screen reader that reads the description
    // on its change asks for the new one.
    setToolTip(QString());
    QAccessibleEvent changed(this, QAccessible::DescriptionChanged);
    QAccessible::updateAccessibility(&changed);
}

QString DataControl::positionDescription()
{
    if (pendingDescription_) {
        const std::function<QString()> exact = std::move(pendingDescription_);
        describePosition(exact());
    }
    return accessibleDescription();
}

bool DataControl::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip)
        positionDescription();
    return QWidget::event(event);
}

void DataControl::navigate(Status (DataControl::*move)())
{
    const Status status = (this->*move)();
    if (!status.ok())
        emit moveFailed(status.error());
}

} // namespace main_window
