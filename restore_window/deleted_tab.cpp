// The tab of deleted films and imports; see deleted_tab.h.

#include "deleted_tab.h"

#include "restore_texts.h"
#include "restore_window.h"

#include <desktop.h>
#include <filter_box.h>
#include <restore_source.h>

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace restore_window {

using catalogue::Field;

namespace {

// The id of the film or import in the catalogue, kept in column 0 of its row. The actions pass
// these ids to the source, so rows can be rebuilt freely.
constexpr int idRole = Qt::UserRole;
// Set on the rows of imports alone: true once the import has been taken back.
constexpr int undoneRole = Qt::UserRole + 1;

QTreeWidget *makeList(const QString &name, const QString &accessibleName, const QStringList &headings, QWidget *parent)
{
    auto *list = new QTreeWidget(parent);
    list->setObjectName(name);
    list->setAccessibleName(accessibleName);
    list->setHeaderLabels(headings);
    list->setRootIsDecorated(false);
    list->setUniformRowHeights(true);
    list->setAlternatingRowColors(true);
    list->setAllColumnsShowFocus(true);
    list->header()->setStretchLastSection(true);
    return list;
}

QPushButton *makeButton(const QString &caption, const QString &name, QWidget *parent)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setAutoDefault(false);
    return button;
}

// Any reason other than a cancelled new film reads as a plain deletion.
QString reasonText(catalogue::KeptBecause reason)
{
    return reason == catalogue::KeptBecause::CancelledNew ? QStringLiteral("peruttu uusi elokuva")
                                                          : QStringLiteral("poistettu");
}

} // namespace

// Runs while the window is still building its own controls, before its status line exists, so
// nothing here may report. The lists stay empty until the window calls reload().
DeletedTab::DeletedTab(RestoreWindow &window, QWidget *parent) : QWidget(parent), window_(window)
{
    // Goes first: the connections and enableButtons() use the pointers it sets, which are null
    // until then.
    buildControls();
    connect(filter_, &QLineEdit::textChanged, this, &DeletedTab::applyFilter);
    connect(films_, &QTreeWidget::itemSelectionChanged, this, &DeletedTab::enableButtons);
    connect(imports_, &QTreeWidget::itemSelectionChanged, this, &DeletedTab::enableButtons);
    connect(palautaValitut_, &QPushButton::clicked, this, &DeletedTab::palautaValitut_Click);
    connect(poistaLopullisesti_, &QPushButton::clicked, this, &DeletedTab::poistaLopullisesti_Click);
    connect(peruTuonti_, &QPushButton::clicked, this, &DeletedTab::peruTuonti_Click);
    // Enter on a chosen film restores it, as the button does.
    connect(films_, &QTreeWidget::itemActivated, this, [this] { palautaValitut_->click(); });
    // With both lists still empty this disables all three buttons.
    enableButtons();
}

// Every control gets a Qt parent that deletes it, so the pointers kept here last as long as the
// tab and are never deleted by hand.
void DeletedTab::buildControls()
{
    auto *layout = new QVBoxLayout(this);
    auto *filterRow = new QHBoxLayout;
    const window_parts::FilterBox filterBox = window_parts::makeFilterBox(this);
    QLabel *filterLabel = filterBox.label;
    filter_ = filterBox.edit;
    filterRow->addWidget(filterLabel);
    filterRow->addWidget(filter_, 1);
    layout->addLayout(filterRow);

    // The order of the headings is the order of the texts reload() gives each row.
    films_ = makeList(QStringLiteral("poistetut"), QStringLiteral("Poistetut elokuvat"),
                      {QStringLiteral("Poistettu"), QStringLiteral("Elokuva"), QStringLiteral("Kasetin numero"),
                       QStringLiteral("Ohjaaja"), QStringLiteral("Syy")},
                      this);
    films_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    films_->header()->resizeSection(0, 150);
    films_->header()->resizeSection(1, 260);
    layout->addWidget(films_, 3);
    auto *filmButtons = new QHBoxLayout;
    palautaValitut_ = makeButton(QStringLiteral("Palauta &valitut"), QStringLiteral("palauta_valitut"), this);
    poistaLopullisesti_ =
        makeButton(QStringLiteral("Poista &lopullisesti…"), QStringLiteral("poista_lopullisesti"), this);
    filmButtons->addStretch(1);
    filmButtons->addWidget(palautaValitut_);
    filmButtons->addWidget(poistaLopullisesti_);
    layout->addLayout(filmButtons);

    tuonnit_ = new QGroupBox(QStringLiteral("Tuonnit"), this);
    tuonnit_->setObjectName(QStringLiteral("tuonnit"));
    auto *importsLayout = new QVBoxLayout(tuonnit_);
    // peruTuonti_Click() reads columns 0 and 1 back to name the import in its question, so moving
    // a column means changing it there too.
    imports_ = makeList(QStringLiteral("tuontiluettelo"), QStringLiteral("Tuonnit"),
                        {QStringLiteral("Tuotu"), QStringLiteral("Tiedosto"), QStringLiteral("Elokuvia"),
                         QStringLiteral("Peruttu")},
                        tuonnit_);
    // One import is taken back at a time, unlike the films above.
    imports_->setSelectionMode(QAbstractItemView::SingleSelection);
    imports_->header()->resizeSection(0, 150);
    imports_->header()->resizeSection(1, 360);
    importsLayout->addWidget(imports_);
    auto *importButtons = new QHBoxLayout;
    peruTuonti_ = makeButton(QStringLiteral("Peru &tuonti…"), QStringLiteral("peru_tuonti"), tuonnit_);
    importButtons->addStretch(1);
    importButtons->addWidget(peruTuonti_);
    importsLayout->addLayout(importButtons);
    layout->addWidget(tuonnit_, 2);

    setTabOrder(filter_, films_);
    setTabOrder(films_, palautaValitut_);
    setTabOrder(palautaValitut_, poistaLopullisesti_);
    setTabOrder(poistaLopullisesti_, imports_);
    setTabOrder(imports_, peruTuonti_);
}

// Rebuilds both lists from the catalogue. The choice is carried over by id, and a chosen row that
// is gone from the catalogue simply drops out of it.
void DeletedTab::reload()
{
    catalogue::RestoreSource *source = window_.source();
    // Taken before the lists are cleared, because clearing deletes the rows.
    const QList<qint64> chosen = chosenFilms();
    const QTreeWidgetItem *chosenImport = imports_->currentItem();
    const qint64 importChosen = chosenImport ? chosenImport->data(0, idRole).toLongLong() : 0;
    films_->clear();
    imports_->clear();
    // There is no source while a backup takes the catalogue's place. The lists then stay empty and
    // the buttons disabled.
    if (!source) {
        enableButtons();
        return;
    }
    // A failure here leaves the films empty but does not stop the imports from being read below.
    // If both fail, the status line keeps the second message.
    auto deleted = source->deletedFilms();
    if (!deleted) {
        window_.reportFailure(catalogue::describe(deleted.error()));
    } else {
        // The rows are built on their own and handed over in one call, after which the list owns
        // them.
        QList<QTreeWidgetItem *> items;
        for (const catalogue::DeletedFilm &film : deleted.value()) {
            auto *item = new QTreeWidgetItem(QStringList{localTime(film.deletedAt), film.record.shown(Field::Elokuva),
                                                         film.record.shown(Field::Numero),
                                                         film.record.shown(Field::Ohjaaja), reasonText(film.reason)});
            item->setData(0, idRole, film.id);
            items << item;
        }
        films_->addTopLevelItems(items);
        // A row can be selected only once it is in the list, so this can't be done while the rows
        // are being made.
        for (QTreeWidgetItem *item : items)
            item->setSelected(chosen.contains(item->data(0, idRole).toLongLong()));
    }
    auto records = source->imports();
    if (!records) {
        window_.reportFailure(catalogue::describe(records.error()));
    } else {
        for (const catalogue::ImportRecord &record : records.value()) {
            auto *item = new QTreeWidgetItem(imports_, QStringList{localTime(record.importedAt), record.source,
                                                                   QString::number(record.films),
                                                                   record.undoneAt.isValid() ? localTime(record.undoneAt)
                                                                                             : QString()});
            item->setData(0, idRole, record.id);
            // Kept as a flag so that the buttons need not judge by the text of the last column.
            item->setData(0, undoneRole, record.undoneAt.isValid());
            if (record.id == importChosen)
                imports_->setCurrentItem(item);
        }
    }
    // The new rows all start visible while the filter box still holds its text, so the filter has
    // to be applied again. This also sets the buttons.
    applyFilter();
}

// The window's Esc key relies on the result: true means the key was used up here, false lets it
// close the window.
bool DeletedTab::clearFilter()
{
    if (filter_->text().isEmpty())
        return false;
    // Clearing the box signals a text change, which runs applyFilter() and shows every film again.
    filter_->clear();
    return true;
}

// Every word typed is in the film's title, cassette, director or reason.
void DeletedTab::applyFilter()
{
    // An empty filter, or one of spaces alone, gives no words, and a test over no words is true,
    // so every film is shown.
    const QStringList words = filter_->text().split(u' ', Qt::SkipEmptyParts);
    for (int i = 0; i < films_->topLevelItemCount(); ++i) {
        QTreeWidgetItem *item = films_->topLevelItem(i);
        // All columns are searched, the time of deletion included. Typing "20.12 poistettu" finds
        // the films whose texts hold both parts, in whichever columns. The space after each column
        // keeps a word from matching across the border of two.
        QString text;
        for (int column = 0; column < films_->columnCount(); ++column)
            text += item->text(column) + u' ';
        const bool shown = std::all_of(words.begin(), words.end(),
                                       [&](const QString &word) { return text.contains(word, Qt::CaseInsensitive); });
        // A film that gets hidden also loses its selection, so that no action touches a film the
        // user can't see. It is not selected again when the filter is emptied.
        item->setHidden(!shown);
        if (!shown)
            item->setSelected(false);
    }
    // Needed even when no selection changed above, since reload() counts on this call to set the
    // buttons.
    enableButtons();
}

// The ids of the films that are both selected and visible, in ascending order whatever order they
// were picked in: choosing 12, 7 and 9 gives 7, 9, 12.
QList<qint64> DeletedTab::chosenFilms() const
{
    QList<qint64> ids;
    for (const QTreeWidgetItem *item : films_->selectedItems()) {
        if (!item->isHidden())
            ids << item->data(0, idRole).toLongLong();
    }
    // In the order they were deleted: they come back in that order.
    std::sort(ids.begin(), ids.end());
    return ids;
}

// The one rule for all three buttons. Enter on a film goes through the button's click(), which
// does nothing while the button is disabled, so it obeys this rule too.
void DeletedTab::enableButtons()
{
    // False both when no catalogue is open and when it is open for reading only.
    const bool writable = window_.source() && !window_.source()->isReadOnly();
    const bool films = !chosenFilms().isEmpty();
    palautaValitut_->setEnabled(writable && films);
    poistaLopullisesti_->setEnabled(writable && films);
    const QTreeWidgetItem *import = imports_->currentItem();
    // A row can be current without being selected, so both are asked. An import already taken back
    // can't be taken back again.
    peruTuonti_->setEnabled(writable && import && import->isSelected() && !import->data(0, undoneRole).toBool());
}

void DeletedTab::palautaValitut_Click()
{
    const QList<qint64> ids = chosenFilms();
    // The empty choice is tested first, so that the card isn't made to store its text for nothing.
    if (ids.isEmpty() || !window_.beginWrite())
        return;
    auto restored = window_.source()->restoreDeleted(ids);
    // A failed restore returns without endWrite(), so the lists and the choice stay as they are
    // for another try.
    if (!restored) {
        window_.reportFailure(QStringLiteral("Elokuvia ei voitu palauttaa. Kortisto on ennallaan. %1")
                                  .arg(catalogue::describe(restored.error())));
        return;
    }
    // The result is reported after this call, because the reload inside it may write to the status
    // line itself and the last text stands.
    window_.endWrite();
    const QList<catalogue::DeletedFilm> &films = restored.value();
    window_.report(films.size() == 1
                       ? QStringLiteral("Elokuva %1 palautettiin kortiston viimeiseksi elokuvaksi.")
                             .arg(quotedTitle(films.first().record.shown(Field::Elokuva)))
                       : QStringLiteral("%1 palautettiin kortiston viimeisiksi elokuviksi.").arg(filmCount(films.size())));
}

void DeletedTab::poistaLopullisesti_Click()
{
    // A copy of the ids, not of rows: the window reloads its lists when it becomes active again,
    // as it may when the question closes.
    const QList<qint64> ids = chosenFilms();
    if (ids.isEmpty())
        return;
    const QString question =
        ids.size() == 1
            ? QStringLiteral("Poistetaanko valittu elokuva lopullisesti?\rSitä ei voi enää palauttaa, eikä siitä jää tietoa "
                             "kortistotiedostoon (automaattisissa varmuuskopioissa se säilyy, kunnes kopiot vanhenevat).")
            : QStringLiteral("Poistetaanko valitut %1 lopullisesti?\rNiitä ei voi enää palauttaa, eikä niistä jää tietoa "
                             "kortistotiedostoon (automaattisissa varmuuskopioissa ne säilyvät, kunnes kopiot vanhenevat).")
                  .arg(filmCount(ids.size()));
    window_.desktop().beep();
    // The answer is the position of the button in the list of captions: 0 removes the films, and
    // anything else counts as a refusal.
    const int answer = window_.desktop().question(
        question,
        QStringLiteral("Poista lopullisesti"), {QStringLiteral("Poista &lopullisesti"), QStringLiteral("&Peruuta")}, 1, 1);
    if (answer != 0) {
        window_.report(QStringLiteral("Mitään ei poistettu."));
        return;
    }
    // Asked for only after a yes, so a refusal leaves what is typed into the card unstored.
    if (!window_.beginWrite())
        return;
    auto purged = window_.source()->purgeDeleted(ids);
    if (!purged) {
        window_.reportFailure(QStringLiteral("Elokuvia ei voitu poistaa lopullisesti. Kortisto on ennallaan. %1")
                                  .arg(catalogue::describe(purged.error())));
        return;
    }
    window_.endWrite();
    // The count is the one the removal returned, not the number of films asked for.
    window_.report(QStringLiteral("Kortistosta poistettiin lopullisesti %1.").arg(filmCount(purged.value())));
}

void DeletedTab::peruTuonti_Click()
{
    const QTreeWidgetItem *import = imports_->currentItem();
    // Tested here as well as in enableButtons(), since everything below needs a row that has not
    // been taken back.
    if (!import || import->data(0, undoneRole).toBool())
        return;
    // Read before the question opens. When it closes, the window may become active and reload,
    // which deletes the row; after the question only the id may be used, not import.
    const qint64 id = import->data(0, idRole).toLongLong();
    window_.desktop().beep();
    const int answer = window_.desktop().question(
        QStringLiteral("Perutaanko tiedoston %1 tuonti (%2)?\rSen elokuvat siirtyvät poistettujen joukkoon, josta ne saa "
                       "takaisin. Elokuvat, joita on muutettu tuonnin jälkeen, jäävät kortistoon.")
            .arg(import->text(1), import->text(0)),
        QStringLiteral("Peru tuonti"), {QStringLiteral("Peru &tuonti"), QStringLiteral("&Peruuta")}, 1, 1);
    if (answer != 0) {
        window_.report(QStringLiteral("Tuontia ei peruttu."));
        return;
    }
    if (!window_.beginWrite())
        return;
    auto undone = window_.source()->undoImport(id);
    if (!undone) {
        window_.reportFailure(QStringLiteral("Tuontia ei voitu perua. Kortisto on ennallaan. %1")
                                  .arg(catalogue::describe(undone.error())));
        return;
    }
    window_.endWrite();
    // Films changed since the import stay in the catalogue and are counted apart. With 3 moved and
    // 2 edited, the report says that 3 elokuvaa were moved and 2 elokuvaa stayed; with none
    // edited, the second sentence is left out.
    const QString moved = QStringLiteral("Tuonnin elokuvista siirrettiin poistettuihin %1.").arg(filmCount(undone.value().moved));
    window_.report(undone.value().edited == 0
                       ? moved
                       : QStringLiteral("%1 Kortistoon jäi %2, koska niitä on muutettu tuonnin jälkeen.")
                             .arg(moved, filmCount(undone.value().edited)));
}

} // namespace restore_window
