#pragma once
// The loan window "Lainat": every film on loan, grouped by borrower with the
// number of films and of late ones, each film with its loan date, the days
// it has been away and "myöhässä" past the loan period; sorted by a click on
// a column heading (again reverses) and filtered as the user types.
// "Palautettu" marks the chosen film returned through the card window's
// store (the card and the other windows follow), which keeps the loan in
// the file's history; "Lainaa…" lends the film the card shows, asking for
// the borrower with the earlier ones offered, today's date written in the
// form the catalogue's loan dates mostly have; "Historia" shows the chosen
// film's or borrower's earlier loans. The loan period and the reminder at
// start are the settings below the list. Enter or a double click on a film
// makes it the card's current film.
//
// The window belongs to the card window (stays above it), is one of its
// kind, follows the card window's writes and other programs' and remembers
// its place, size, column widths and sort column between runs. It opens
// beside the card the first time, and always within the screen.

#include "loan_card.h"

#include <loan_source.h>

#include <QDate>
#include <QWidget>

#include <functional>
#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTreeView;
class QTreeWidget;

namespace platform {
class Desktop;
}

namespace loans {

class LoanModel;

class LoanWindow final : public QWidget {
    Q_OBJECT
public:
    LoanWindow(std::unique_ptr<catalogue::LoanSource> source, LoanCard &card, platform::Desktop &desktop,
               QWidget *parent);
    ~LoanWindow() override;

    // The catalogue was written: shows it as it now is, keeping the filter,
    // the order and the chosen film or borrower where still there.
    void catalogueChanged();

    // Today, for the days away; the system's date unless a test sets it.
    void setToday(std::function<QDate()> today);

    LoanModel &model() const { return *model_; }
    QTreeView &view() const { return *view_; }
    QTreeWidget &historyView() const { return *history_; }
    QLineEdit &filterBox() const { return *filter_; }
    QString countLine() const;
    QString historyCaption() const;

protected:
    void hideEvent(QHideEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool event(QEvent *event) override;

private:
    void buildControls();
    void wireHandlers();
    void restoreSettings();
    void saveSettings() const;

    void filter_Change();
    void palautettu_Click();
    void lainaa_Click();
    void historia_Click();
    void lainaAika_Change();
    void muistutus_Toggle();
    void view_Activate(const QModelIndex &index);
    void view_CurrentChange();
    void showCount();
    void showHistory();
    void reload();
    void report(const QString &text);
    void reportFailure(const QString &headline, const catalogue::StoreError &error);

    LoanCard &card_;
    platform::Desktop &desktop_;
    std::unique_ptr<catalogue::LoanSource> source_;
    std::function<QDate()> today_;
    LoanModel *model_ = nullptr;
    QLineEdit *filter_ = nullptr;
    QTreeView *view_ = nullptr;
    QLabel *count_ = nullptr;
    QPushButton *palautettu_ = nullptr;
    QPushButton *lainaa_ = nullptr;
    QPushButton *historia_ = nullptr;
    QSpinBox *lainaAika_ = nullptr;
    QCheckBox *muistutus_ = nullptr;
    QLabel *historyCaption_ = nullptr;
    QTreeWidget *history_ = nullptr;
    qint64 dataVersion_ = 0; // the file as last read, to notice other programs' writes
    bool stale_ = false;     // the card window wrote while this window was hidden
    bool placed_ = false;    // has a place: remembered, or given at the first showing
};

} // namespace loans
