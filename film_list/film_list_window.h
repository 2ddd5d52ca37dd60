#pragma once
// The film list window "Elokuvaluettelo": every film of the catalogue in one
// table, sorted by a click on a column heading (again reverses), filtered as
// the user types, with the count of films shown under it. Enter or a double
// click makes the film the card window's current film. The window belongs to
// the card window (stays above it) and opens beside it. It follows
// the card window's writes and remembers its place, size, column widths and
// sort column between runs. Tulosta… prints the films shown, in the order
// shown, through the print dialog; Vie… saves them as CSV or as an HTML page.

#include "card_navigator.h"
#include "film_list_source.h"
#include "list_rows.h"

#include <QElapsedTimer>
#include <QWidget>

#include <memory>
#include <vector>

class QAction;
class QLabel;
class QMenuBar;
class QLineEdit;
class QPushButton;
class QTableView;

namespace platform {
class Desktop;
}

namespace film_list {

class FilmListModel;

class FilmListWindow final : public QWidget {
    Q_OBJECT
public:
    FilmListWindow(std::unique_ptr<catalogue::FilmListSource> source, CardNavigator &card,
                   platform::Desktop &desktop, QWidget *parent);
    ~FilmListWindow() override;

    // The catalogue was written: shows it as it now is, keeping the order,
    // the filter and the chosen film where it is still there.
    void catalogueChanged();

    FilmListModel &model() const { return *model_; }
    QTableView &view() const { return *view_; }
    QLineEdit &filterBox() const { return *filter_; }
    QString countLine() const;
    QString statusLine() const;

protected:
    void hideEvent(QHideEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildControls();
    QMenuBar *buildMenus();
    void wireHandlers();
    void restoreSettings();
    void placeOnScreen();
    void saveSettings() const;

    void tulosta_Click();
    void vie_Click();
    ListRows shownRows();
    void report(const QString &text);

    void filter_Change();
    void sortItem_Click(int column);
    void header_SortChange();
    void ruleItem_Toggle();
    void view_Activate(const QModelIndex &index);
    void model_CountChange();
    void model_Failed(const catalogue::StoreError &error);
    void reloadKeepingChoice();

    CardNavigator &card_;
    platform::Desktop &desktop_;
    FilmListModel *model_ = nullptr;
    QLineEdit *filter_ = nullptr;
    QTableView *view_ = nullptr;
    QLabel *count_ = nullptr;
    QLabel *status_ = nullptr;
    QPushButton *tulosta_ = nullptr;
    QPushButton *vie_ = nullptr;
    qint64 wantedFilm_ = 0;  // the film to choose again once the search finds it
    qint64 dataVersion_ = 0; // the file as last read, to notice other programs' writes
    bool stale_ = false;     // the card window wrote while this window was hidden
    std::vector<QAction *> sortItems_; // Järjestys: the record order, then the columns
    QAction *laskeva_ = nullptr;
    std::vector<QAction *> ruleItems_; // Järjestys: the sort rules
    QElapsedTimer announced_; // when a screen reader last heard the count
    bool followEnd_ = false;  // End was pressed: the last film found stays chosen
    bool placed_ = false;    // given its place: remembered, or beside the card once
};

} // namespace film_list
