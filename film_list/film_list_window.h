#pragma once
// The film list window "Elokuvaluettelo": every film of the catalogue in one
// table, sorted by a click on a column heading (again reverses), filtered as
// the user types, with the count of films shown under it. The columns are the
// user's choice of every field and the half-speed mark (the heading's
// context menu, Näytä → Sarakkeet…), moved by dragging their headings; the
// filter looks in the columns shown, or in every field with "Etsi kaikista
// tiedoista". Enter or a double
// click makes the film the card window's current film. The window belongs to
// the card window (stays above it) and opens beside it. It follows
// the card window's writes and remembers its place, size, columns and their
// widths, sort column and rules between runs. Tulosta… prints the films shown, in the order
// shown, through the print dialog; Vie… saves them as CSV or as an HTML page.
// Ryhmittele gathers the films by a field into groups, each a heading row
// with its count and total running time that opens and closes (the arrow
// keys, Enter or a double click); printing and exporting follow the groups.
// Haut → Tallenna haku… names what the list shows (the filter, the columns,
// the sort and the grouping) and keeps it in the catalogue file; a saved
// search is used again from the menu Haut or the drop-down beside the filter.

#include "card_navigator.h"
#include "column_choice.h"
#include "film_list_source.h"
#include "list_grouping.h"
#include "list_rows.h"
#include "saved_search_writer.h"

#include <QElapsedTimer>
#include <QWidget>

#include <memory>
#include <vector>

class QAction;
class QComboBox;
class QActionGroup;
class QCheckBox;
class QLabel;
class QMenu;
class QMenuBar;
class QLineEdit;
class QPushButton;
class QTableView;

namespace platform {
class Desktop;
}

namespace film_list {

class ColumnDialog;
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

    // Shows only the films of one group of the statistics, named by caption
    // ("Kategoria: Draama") above the list until "Näytä kaikki".
    void showGroup(const catalogue::FilmListSource::Group &group, const QString &caption);
    QString groupLine() const;

    FilmListModel &model() const { return *model_; }
    QTableView &view() const { return *view_; }
    QLineEdit &filterBox() const { return *filter_; }
    QComboBox &savedSearchBox() const { return *haut_; }
    // What the list shows now, as a search is saved (without a name).
    catalogue::SavedSearch currentSearch() const;
    // Shows what the saved search names; headings it does not know are left out.
    void useSavedSearch(const catalogue::SavedSearch &search);
    QString countLine() const;
    QString statusLine() const;
    // The columns shown, left to right.
    catalogue::ColumnChoice columnChoice() const;
    void setColumnChoice(const catalogue::ColumnChoice &choice);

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

    void tallennaHaku_Click();
    void poistaHaku_Click();
    void haut_Activate(int index);
    bool openWriter();
    void savedSearchesWritten();
    void readSavedSearches();
    void showSavedSearches(const QString &chosen);
    void savedSearchFollow();
    void filter_Change();
    void kaikki_Click();
    void sortItem_Click(int column);
    void header_SortChange();
    void ruleItem_Toggle();
    void header_ContextMenu(const QPoint &at);
    void sarakkeet_Click();
    void kaikista_Toggle();
    void columnsChanged();
    void rebuildSortItems();
    void groupingItem_Click(catalogue::Grouping grouping);
    void showGrouping();
    void model_Regroup();
    // Opens or closes the group of the current row by key; false for a key it leaves alone.
    bool groupKey(int key);
    void view_Activate(const QModelIndex &index);
    void model_CountChange();
    void model_Failed(const catalogue::StoreError &error);
    void reloadKeepingChoice();

    CardNavigator &card_;
    platform::Desktop &desktop_;
    FilmListModel *model_ = nullptr;
    QLineEdit *filter_ = nullptr;
    QTableView *view_ = nullptr;
    QComboBox *haut_ = nullptr; // the saved searches; the first entry is none
    QMenu *hautMenu_ = nullptr;
    QAction *poistaHaku_ = nullptr;
    std::vector<QAction *> searchItems_; // Haut: one per saved search
    QList<catalogue::SavedSearch> saved_;
    std::unique_ptr<catalogue::SavedSearchWriter> writer_; // opened at the first save
    bool usingSearch_ = false; // a saved search is being put in place: the drop-down keeps it
    QLabel *count_ = nullptr;
    QLabel *status_ = nullptr;
    QWidget *groupRow_ = nullptr;
    QLabel *group_ = nullptr;
    QPushButton *kaikki_ = nullptr;
    QPushButton *tulosta_ = nullptr;
    QPushButton *vie_ = nullptr;
    QCheckBox *kaikista_ = nullptr;
    ColumnDialog *columnDialog_ = nullptr; // made when first asked for
    bool applyingChoice_ = false;
    qint64 wantedFilm_ = 0;  // the film to choose again once the search finds it
    qint64 dataVersion_ = 0; // the file as last read, to notice other programs' writes
    bool stale_ = false;     // the card window wrote while this window was hidden
    QMenu *sortMenu_ = nullptr;
    QActionGroup *sortGroup_ = nullptr;
    QAction *sortSeparator_ = nullptr;  // Järjestys: after the columns
    std::vector<QAction *> sortItems_; // Järjestys: the record order, then the columns shown
    QAction *laskeva_ = nullptr;
    std::vector<QAction *> ruleItems_; // Järjestys: the sort rules
    std::vector<QAction *> groupingItems_; // Ryhmittele: one per grouping, none first
    QElapsedTimer announced_; // when a screen reader last heard the count
    bool followEnd_ = false;  // End was pressed: the last film found stays chosen
    bool placed_ = false;    // given its place: remembered, or beside the card once
};

} // namespace film_list
