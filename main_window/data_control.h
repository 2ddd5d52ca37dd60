#pragma once
// The data control Data1: the record navigator of the main window and the
// binding of the film card's boxes to the catalogue store. Its four buttons
// move to the first, previous, next and last film around the caption.
//
// Every operation first tells the store what the bound boxes show, so that
// whatever the user typed is what the store writes when the cursor leaves the
// film; after the operation the boxes show the current row. A failed
// operation leaves the boxes as they were, with what the user typed.
//
// When leaving a film meets another program's change of a field the user
// typed into, the window is asked how to settle it; the boxes then show the
// settled values and the operation runs again. Left unsettled, the
// operation fails with the conflict and nothing is written. A film that
// another program deleted meanwhile is asked about once: what was typed is
// stored as a new film or dropped, and the operation runs again, so that
// every way out of the film works.

#include "catalogue_store.h"
#include "film_record.h"

#include <QWidget>

#include <array>
#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QToolButton;

namespace main_window {

class BoundTextBox;
class HalfSpeedBox;

class DataControl final : public QWidget {
    Q_OBJECT
public:
    // The four buttons, in their order on the navigator.
    enum class Button { First, Previous, Next, Last };

    DataControl(const QString &caption, QWidget *parent);
    ~DataControl() override;

    // The boxes bound to the seventeen text columns (indexed by Field), and Check2.
    void bind(const std::array<BoundTextBox *, catalogue::textFieldCount> &boxes, HalfSpeedBox *check2);
    void setRecordset(std::unique_ptr<catalogue::CatalogueStore> store);

    // Asks the user how to settle a conflict; nullopt leaves it unsettled.
    using ConflictQuestion =
        std::function<std::optional<catalogue::CatalogueStore::Settle>(const catalogue::EditConflict &)>;
    void setConflictQuestion(ConflictQuestion ask);
    // Asks the user what to do with what was typed into a film that another
    // program deleted (the film as read is given).
    using DeletedFilmQuestion =
        std::function<catalogue::CatalogueStore::DeletedFilm(const catalogue::FilmRecord &)>;
    void setDeletedFilmQuestion(DeletedFilmQuestion ask);

    // Shows the current row in the boxes. At start-up every box runs its change
    // handler once, also when the value equals the box's design text.
    void showCurrentRow(bool announceEveryBox = false);

    // The Recordset's operations.
    catalogue::Status AddNew();
    catalogue::Status MoveFirst();
    catalogue::Status MoveLast();
    catalogue::Status MoveNext();
    catalogue::Status MovePrevious();
    // The film list's move to a chosen film, stored first like any move.
    catalogue::Status MoveTo(qint64 filmId);
    catalogue::Status Delete();
    catalogue::Status Edit();
    catalogue::Status Update();
    catalogue::Status Close();
    catalogue::Status FindNext(QStringView column, const QString &text);
    bool NoMatch() const;
    // A film lent or returned (CatalogueStore::changeLoan()): the boxes show
    // it when it is the current film, keeping whatever else is typed.
    catalogue::Status ChangeLoan(const catalogue::LoanChange &change);
    // Data1's own Refresh: discards a pending film and reads the table again.
    catalogue::Status Refresh();
    // Shows the current film as the file now holds it when nothing is typed
    // into it (CatalogueStore::rereadCurrent()).
    catalogue::Result<catalogue::CatalogueStore::Reread> Reread();

    // Presses a navigator button, as a click does: nothing while the button
    // (or the navigator) is disabled.
    void press(Button button);

    // Where the card is in the catalogue, for a screen reader (the
    // accessible description) and the mouse (the tooltip).
    void describePosition(const QString &text);
    // The same, worked out by exact only when a screen reader or the
    // tooltip asks for it (it costs too much to work out at every move).
    void describePositionWhenAsked(std::function<QString()> exact);
    // The description, worked out now if it was left for when asked.
    QString positionDescription();

    const catalogue::CatalogueStore &recordset() const { return *store_; }
    catalogue::CatalogueStore::State state() const;

signals:
    // A navigator button's move failed; the window reports it.
    void moveFailed(const catalogue::StoreError &error);
    // An operation wrote to the catalogue (a film stored, added or deleted).
    void catalogueWritten();
    // The card may show another film, or a new one: after every operation
    // that moves the cursor, whether it succeeded or not.
    void cursorMoved();

protected:
    bool event(QEvent *event) override;

private:
    void collectShownValues();
    // Runs an operation that leaves the current film, settling conflicts.
    catalogue::Status leavingFilm(const std::function<catalogue::Status()> &operation);
    catalogue::Status afterOperation(const catalogue::Status &status);
    void noticeWrites();
    void navigate(catalogue::Status (DataControl::*move)());

    std::unique_ptr<catalogue::CatalogueStore> store_;
    std::array<BoundTextBox *, catalogue::textFieldCount> boxes_{};
    HalfSpeedBox *check2_ = nullptr;
    QLabel *caption_;
    std::array<QToolButton *, 4> buttons_{};
    qint64 writesSeen_ = 0;
    std::function<QString()> pendingDescription_;
    ConflictQuestion askAboutConflict_;
    DeletedFilmQuestion askAboutDeletedFilm_;
};

} // namespace main_window
