#pragma once
// The cassette window "Kasetit": one row per tape (its number, films, the
// time they take, its length, the free time at normal and at half speed,
// how many running times are unknown, its label and the mark "ei saa
// nauhoittaa päälle"), sorted by a click on any column heading (again
// reverses) and filtered as the user types, as the film list is; below it
// the chosen tape's films in counter order, where Enter or a double click
// makes the film the card window's current film. "Etsi tilaa…" shows the
// tapes with room for a recording of so many minutes at the chosen speed,
// the fullest first, marked tapes left out. The length, the label and the
// mark are edited in place (F2, or Space for the mark) and stored at once.
// The window follows the card window's writes and remembers its place, size,
// column widths and sort column between runs. Tulosta tarrat… prints labels
// for the chosen tapes (or all shown), Tulosta hakemisto… an index of every
// tape with its films.

#include "label_printout.h"

#include <card_navigator.h>
#include <cassette_source.h>
#include <cassette_writer.h>

#include <QWidget>

#include <memory>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QSplitter;
class QTableView;

namespace platform {
class Desktop;
}

namespace cassettes {

class CassetteModel;
class TapeFilmsModel;

class CassetteWindow final : public QWidget {
    Q_OBJECT
public:
    // writer may be null: the tapes are then shown and not changed.
    CassetteWindow(std::unique_ptr<catalogue::CassetteSource> source, std::unique_ptr<catalogue::CassetteWriter> writer,
                   film_list::CardNavigator &card, platform::Desktop &desktop, QWidget *parent);
    ~CassetteWindow() override;

    // The catalogue was written: shows it as it now is, keeping the order,
    // the filter and the chosen tape where it is still there.
    void catalogueChanged();

    CassetteModel &model() const { return *model_; }
    TapeFilmsModel &films() const { return *films_; }
    QTableView &view() const { return *view_; }
    QTableView &filmsView() const { return *filmsView_; }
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
    void wireHandlers();
    void restoreSettings();
    void saveSettings() const;

    void filter_Change();
    void oletuspituus_Change();
    void etsiTilaa_Click();
    void kaikki_Click();
    void view_CurrentChange();
    void filmsView_Activate(const QModelIndex &index);
    void model_CountChange();
    void model_Failed(const catalogue::StoreError &error);
    void tulostaTarrat_Click();
    void tulostaHakemisto_Click();
    LabelRun labelRun(catalogue::CassetteSource &source, std::vector<qint64> ids);
    void showChosenFilms();
    void reloadKeepingChoice();
    void report(const QString &text);

    film_list::CardNavigator &card_;
    platform::Desktop &desktop_;
    std::unique_ptr<catalogue::CassetteWriter> writer_;
    CassetteModel *model_ = nullptr;
    TapeFilmsModel *films_ = nullptr;
    QLineEdit *filter_ = nullptr;
    QSpinBox *defaultLength_ = nullptr;
    QComboBox *speed_ = nullptr;
    QPushButton *etsiTilaa_ = nullptr;
    QPushButton *kaikki_ = nullptr;
    QSplitter *split_ = nullptr;
    QTableView *view_ = nullptr;
    QLabel *filmsCaption_ = nullptr;
    QTableView *filmsView_ = nullptr;
    QPushButton *tarrat_ = nullptr;
    QPushButton *hakemisto_ = nullptr;
    QLabel *count_ = nullptr;
    QLabel *status_ = nullptr;
    qint64 chosen_ = 0;       // the tape whose films are shown
    qint64 wanted_ = 0;       // the tape to choose again once the search finds it
    qint64 dataVersion_ = 0;  // the file as last read, to notice other programs' writes
    bool stale_ = false;      // the card window wrote while this window was hidden
};

} // namespace cassettes
