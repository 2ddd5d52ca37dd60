#pragma once
// The tab "Poistetut" of the restore window: the deleted films and the new
// films cancelled in the card, newest first, with a filter; the chosen ones
// are put back as new last films or removed for good (after a question).
// Below, the section "Tuonnit": the imports of tuo-csv and tuo-access, one
// of which can be taken back (its films that nobody changed since go among
// the deleted films).

#include <QWidget>

class QGroupBox;
class QLineEdit;
class QPushButton;
class QTreeWidget;

namespace restore_window {

class RestoreWindow;

class DeletedTab final : public QWidget {
    Q_OBJECT
public:
    DeletedTab(RestoreWindow &window, QWidget *parent);

    // Reads the deleted films and the imports again, keeping the choice.
    void reload();
    // Empties the filter; false when it was empty already.
    bool clearFilter();

    QLineEdit &filterBox() const { return *filter_; }
    QTreeWidget &films() const { return *films_; }
    QTreeWidget &imports() const { return *imports_; }
    QPushButton &restoreButton() const { return *palautaValitut_; }
    QPushButton &purgeButton() const { return *poistaLopullisesti_; }
    QPushButton &undoImportButton() const { return *peruTuonti_; }

private:
    void buildControls();
    void applyFilter();
    void enableButtons();
    QList<qint64> chosenFilms() const;

    void palautaValitut_Click();
    void poistaLopullisesti_Click();
    void peruTuonti_Click();

    RestoreWindow &window_;
    QLineEdit *filter_ = nullptr;
    QTreeWidget *films_ = nullptr;
    QPushButton *palautaValitut_ = nullptr;
    QPushButton *poistaLopullisesti_ = nullptr;
    QGroupBox *tuonnit_ = nullptr;
    QTreeWidget *imports_ = nullptr;
    QPushButton *peruTuonti_ = nullptr;
};

} // namespace restore_window
