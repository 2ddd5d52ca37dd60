#pragma once
// The window "Sarakkeet" of the film list: every column the list can show
// (every field of a film and the half-speed mark) with a check box, in the
// order they are shown, moved up and down by the buttons or Alt+Up and
// Alt+Down. A change applies to the list at once; the window stays open
// beside it until closed, and remembers its place.

#include "column_choice.h"

#include <QDialog>

class QListWidget;
class QListWidgetItem;
class QPushButton;

namespace film_list {

class ColumnDialog final : public QDialog {
    Q_OBJECT
public:
    explicit ColumnDialog(QWidget *parent);
    ~ColumnDialog() override;

    // Shows the list's choice (the columns not shown after those shown).
    void setChoice(const catalogue::ColumnChoice &choice);
    catalogue::ColumnChoice choice() const;

signals:
    void choiceChanged(const catalogue::ColumnChoice &choice);

protected:
    void hideEvent(QHideEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void columns_Change(QListWidgetItem *item);
    void move(int by);
    void oletukset_Click();
    void updateButtons();

    QListWidget *columns_ = nullptr;
    QPushButton *ylos_ = nullptr;
    QPushButton *alas_ = nullptr;
    bool filling_ = false;
};

} // namespace film_list
