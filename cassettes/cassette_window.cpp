// The cassette window: its controls, its handlers and what it remembers.

#include "cassette_window.h"

#include "cassette_model.h"
#include "cassette_texts.h"
#include "label_dialog.h"
#include "label_printout.h"
#include "tape_films_model.h"
#include "tape_settings.h"

#include <desktop.h>
#include <filter_box.h>
#include <found_ids.h>

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHideEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QSplitter>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

#include <array>

namespace cassettes {

using catalogue::CassetteColumn;

namespace {

// Joins the tape table, the chosen tape's films and the search controls in one window. The
// controls change the search in CassetteModel, whose countChanged comes back to model_CountChange;
// that refreshes the count and selects the tape awaited in wanted_. A row becoming current sets
// chosen_ and fills the film table. A model reset clears the selection, so a tape that is to stay
// chosen goes into wanted_ before the reset. dataVersion_ tells this window's own writes from
// changes made elsewhere. Settings are read at construction and saved when the window is hidden or
// destroyed.
const QString cassettesTitle = QStringLiteral("Kasetit");
const QString newFilmPending = QStringLiteral("Lisää tai peruuta ensin uusi elokuva.");

// The columns' widths in pixels before the user has changed them.
constexpr std::array<int, catalogue::cassetteColumnCount> defaultWidths{80, 70, 80, 80, 100, 100, 160, 180, 170};
constexpr std::array<int, TapeFilmsModel::columns> defaultFilmWidths{90, 320, 110, 70};

// Filmikortisto/Filmikortisto.conf in the user's configuration folder, group Kasetit.
const QString settingsOwner = QStringLiteral("Filmikortisto");
const QString settingsGroup = QStringLiteral("Kasetit");

// A tape's length is edited as minutes, within what a tape can be.
class LengthDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Only the editor is made here: the base class carries the number in and out through the spin
    // box's user property, its value. The model's setData does not check the range itself, so the
    // limits set here matter.
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        auto *box = new QSpinBox(parent);
        box->setRange(1, catalogue::longestTapeLength);
        box->setSuffix(QStringLiteral(" min"));
        box->setAccessibleName(QStringLiteral("Kasetin pituus minuutteina"));
        return box;
    }
};

// Both tables start alike from here; buildControls then changes what differs, such as the tape
// table's selection mode.
QTableView *makeTable(QWidget *parent, const QString &name, const QString &accessibleName)
{
    auto *view = new QTableView(parent);
    view->setObjectName(name);
    view->setAccessibleName(accessibleName);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setWordWrap(false);
    view->setAlternatingRowColors(true);
    // Tab leaves the table for the next control; the arrows move inside it.
    view->setTabKeyNavigation(false);
    view->verticalHeader()->hide();
    // One height for every row: the view never measures 200,000 rows.
    view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view->verticalHeader()->setDefaultSectionSize(view->fontMetrics().height() + 6);
    view->horizontalHeader()->setSectionsMovable(false);
    view->horizontalHeader()->setStretchLastSection(true);
    return view;
}

} // namespace

CassetteWindow::CassetteWindow(std::unique_ptr<catalogue::CassetteSource> source,
                               std::unique_ptr<catalogue::CassetteWriter> writer, film_list::CardNavigator &card,
                               platform::Desktop &desktop, QWidget *parent)
    : QWidget(parent, Qt::Window), card_(card), desktop_(desktop), writer_(std::move(writer))
{
    setObjectName(QStringLiteral("kasetit"));
    setWindowTitle(cassettesTitle);
    // The model searches as soon as it is constructed, so the source needs its default length
    // before it is handed over.
    source->setDefaultLength(defaultTapeLength());
    model_ = new CassetteModel(std::move(source), this);
    // Without a writer the model refuses edits, and the table serves for reading alone.
    if (writer_) {
        model_->setWriter([this](const QString &number, const catalogue::CassetteChange &change) {
            return writer_->change(number, change);
        });
    }
    films_ = new TapeFilmsModel(this);
    if (auto version = model_->dataVersion(); version)
        dataVersion_ = version.value();
    buildControls();
    // Wired after the controls have their first values, so that filling in the default length does
    // not call oletuspituus_Change and store it again. The saved sort order is restored after
    // this, and the search it starts is already heard.
    wireHandlers();
    restoreSettings();
    // The model's first slice came in its constructor, before countChanged was connected, so the
    // count is fetched once by hand.
    model_CountChange();
}

// Ending the program with the window open destroys it without hiding it.
CassetteWindow::~CassetteWindow()
{
    // A window already hidden has saved in hideEvent. The child widgets still exist in the
    // destructor's body, so their sizes can be read.
    if (isVisible())
        saveSettings();
}

void CassetteWindow::buildControls()
{
    auto *layout = new QVBoxLayout(this);
    auto *topRow = new QHBoxLayout;
    // The filter box's clear button is named for a screen reader too.
    const window_parts::FilterBox filterBox = window_parts::makeFilterBox(this);
    QLabel *filterLabel = filterBox.label;
    filter_ = filterBox.edit;
    // The Alt letters given in this method are O, N, E, K, A, T and H. A new control needs another
    // letter, as a shared one no longer leads straight to one control.
    auto *lengthLabel = new QLabel(QStringLiteral("&Oletuspituus:"), this);
    defaultLength_ = new QSpinBox(this);
    defaultLength_->setObjectName(QStringLiteral("oletuspituus"));
    // The range comes before the value: a spin box starts at 0 to 99 and cuts setValue to its
    // range, so a length of 180 set first would become 99.
    defaultLength_->setRange(1, catalogue::longestTapeLength);
    defaultLength_->setSuffix(QStringLiteral(" min"));
    defaultLength_->setValue(model_->defaultLength());
    defaultLength_->setAccessibleName(QStringLiteral("Oletuspituus"));
    defaultLength_->setAccessibleDescription(QStringLiteral("Kasetin pituus, kun kasetille ei ole annettu omaa"));
    lengthLabel->setBuddy(defaultLength_);
    auto *speedLabel = new QLabel(QStringLiteral("&Nopeus:"), this);
    speed_ = new QComboBox(this);
    speed_->setObjectName(QStringLiteral("nopeus"));
    // etsiTilaa_Click reads the speed from the item's place, 0 for normal and 1 for half, so the
    // order of these two items matters.
    speed_->addItem(QStringLiteral("Normaalinopeus (SP)"));
    speed_->addItem(QStringLiteral("Puolinopeus (LP)"));
    speed_->setAccessibleName(QStringLiteral("Nopeus, jolla tilaa etsitään"));
    speedLabel->setBuddy(speed_);
    etsiTilaa_ = new QPushButton(QStringLiteral("&Etsi tilaa…"), this);
    etsiTilaa_->setObjectName(QStringLiteral("etsitilaa"));
    etsiTilaa_->setAutoDefault(false);
    kaikki_ = new QPushButton(QStringLiteral("&Kaikki kasetit"), this);
    kaikki_->setObjectName(QStringLiteral("kaikki"));
    kaikki_->setAutoDefault(false);
    // Enabled only while a search for room is on; keyPressEvent reads this state to know whether
    // there is such a search to end.
    kaikki_->setEnabled(false);
    topRow->addWidget(filterLabel);
    topRow->addWidget(filter_, 1);
    topRow->addWidget(lengthLabel);
    topRow->addWidget(defaultLength_);
    topRow->addWidget(speedLabel);
    topRow->addWidget(speed_);
    topRow->addWidget(etsiTilaa_);
    topRow->addWidget(kaikki_);
    layout->addLayout(topRow);

    split_ = new QSplitter(Qt::Vertical, this);
    split_->setObjectName(QStringLiteral("jako"));
    split_->setChildrenCollapsible(false);
    view_ = makeTable(split_, QStringLiteral("kasettiluettelo"), cassettesTitle);
    // setModel gives the view a new selection model, so it has to come before wireHandlers
    // connects to selectionModel().
    view_->setModel(model_);
    view_->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::DoubleClicked);
    // Several tapes may be chosen, for their labels.
    view_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // The view does not take ownership of a delegate; the parent given here is what deletes it.
    view_->setItemDelegateForColumn(int(CassetteColumn::Length), new LengthDelegate(view_));
    QHeaderView *header = view_->horizontalHeader();
    for (int column = 0; column < catalogue::cassetteColumnCount; ++column)
        header->resizeSection(column, defaultWidths[size_t(column)]);
    // setSortingEnabled sorts at once by the header's current column and direction, so the
    // indicator is set first.
    header->setSortIndicator(int(CassetteColumn::Number), Qt::AscendingOrder);
    view_->setSortingEnabled(true);

    auto *lower = new QWidget(split_);
    auto *lowerLayout = new QVBoxLayout(lower);
    lowerLayout->setContentsMargins(0, 0, 0, 0);
    filmsCaption_ = new QLabel(QStringLiteral("Kasetin elokuv&at"), lower);
    filmsCaption_->setObjectName(QStringLiteral("kasetinelokuvat"));
    filmsView_ = makeTable(lower, QStringLiteral("elokuvat"), QStringLiteral("Kasetin elokuvat"));
    filmsView_->setModel(films_);
    filmsView_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    for (int column = 0; column < TapeFilmsModel::columns; ++column)
        filmsView_->horizontalHeader()->resizeSection(column, defaultFilmWidths[size_t(column)]);
    filmsCaption_->setBuddy(filmsView_);
    lowerLayout->addWidget(filmsCaption_);
    lowerLayout->addWidget(filmsView_, 1);
    // Adding the two in this order makes the tapes index 0 and the films index 1, which the
    // stretch factors below and the saved splitter state rely on.
    split_->addWidget(view_);
    split_->addWidget(lower);
    split_->setStretchFactor(0, 3);
    split_->setStretchFactor(1, 2);
    layout->addWidget(split_, 1);

    auto *bottomRow = new QHBoxLayout;
    count_ = new QLabel(this);
    count_->setObjectName(QStringLiteral("maara"));
    status_ = new QLabel(this);
    status_->setObjectName(QStringLiteral("tila"));
    tarrat_ = new QPushButton(QStringLiteral("Tulosta &tarrat…"), this);
    tarrat_->setObjectName(QStringLiteral("tulostatarrat"));
    tarrat_->setAutoDefault(false);
    hakemisto_ = new QPushButton(QStringLiteral("Tulosta &hakemisto…"), this);
    hakemisto_->setObjectName(QStringLiteral("tulostahakemisto"));
    hakemisto_->setAutoDefault(false);
    bottomRow->addWidget(count_);
    bottomRow->addWidget(status_, 1);
    bottomRow->addWidget(tarrat_);
    bottomRow->addWidget(hakemisto_);
    layout->addLayout(bottomRow);

    // Each call puts its second widget right after its first, so the calls form one chain, from
    // the filter through both tables to the index button. A new control has to be linked in at its
    // place.
    setTabOrder(filter_, defaultLength_);
    setTabOrder(defaultLength_, speed_);
    setTabOrder(speed_, etsiTilaa_);
    setTabOrder(etsiTilaa_, kaikki_);
    setTabOrder(kaikki_, view_);
    setTabOrder(view_, filmsView_);
    setTabOrder(filmsView_, tarrat_);
    setTabOrder(tarrat_, hakemisto_);
    // Enter in the tape table goes down to its films.
    view_->installEventFilter(this);
    resize(1000, 650);
}

void CassetteWindow::wireHandlers()
{
    connect(filter_, &QLineEdit::textChanged, this, &CassetteWindow::filter_Change);
    connect(defaultLength_, &QSpinBox::valueChanged, this, &CassetteWindow::oletuspituus_Change);
    connect(etsiTilaa_, &QPushButton::clicked, this, &CassetteWindow::etsiTilaa_Click);
    connect(kaikki_, &QPushButton::clicked, this, &CassetteWindow::kaikki_Click);
    // currentRowChanged follows the current row, not the selection: with several tapes selected
    // for labels, the films shown are those of the current one.
    connect(view_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &CassetteWindow::view_CurrentChange);
    connect(filmsView_, &QTableView::activated, this, &CassetteWindow::filmsView_Activate);
    connect(tarrat_, &QPushButton::clicked, this, &CassetteWindow::tulostaTarrat_Click);
    connect(hakemisto_, &QPushButton::clicked, this, &CassetteWindow::tulostaHakemisto_Click);
    connect(model_, &CassetteModel::countChanged, this, &CassetteWindow::model_CountChange);
    connect(model_, &CassetteModel::failed, this, &CassetteWindow::model_Failed);
    // Without noting the new version, the next return to the window would take this write for
    // another program's and search everything again.
    connect(model_, &CassetteModel::cassetteStored, this, [this] {
        // The window's own write is no other program's.
        if (auto version = model_->dataVersion(); version)
            dataVersion_ = version.value();
    });
}

QString CassetteWindow::countLine() const
{
    return count_->text();
}

QString CassetteWindow::statusLine() const
{
    return status_->text();
}

void CassetteWindow::filter_Change()
{
    model_->setFilter(filter_->text());
}

void CassetteWindow::oletuspituus_Change()
{
    setDefaultTapeLength(defaultLength_->value());
    // Set before the model is told, because its restart emits countChanged before returning, and
    // model_CountChange may already find the tape in the first slice.
    wanted_ = chosen_;
    model_->setDefaultLength(defaultLength_->value());
}

void CassetteWindow::etsiTilaa_Click()
{
    desktop_.beep();
    const QString answer = desktop_.inputBox(QStringLiteral("Montako minuuttia vapaata tilaa tarvitaan?"),
                                             QStringLiteral("Etsi tilaa"));
    // An empty answer ends the search for room quietly, leaving the table as it was.
    if (answer.trimmed().isEmpty())
        return;
    bool ok = false;
    const int minutes = answer.trimmed().toInt(&ok);
    // The upper limit is twice the longest tape, because half speed doubles what a tape holds. "
    // 120 " is accepted, while "120 min" fails in toInt and brings the message.
    if (!ok || minutes < 1 || minutes > 2 * catalogue::longestTapeLength) {
        report(QStringLiteral("Anna vapaan tilan tarve minuutteina, esimerkiksi 120."));
        return;
    }
    const auto speed = speed_->currentIndex() == 1 ? catalogue::Speed::Half : catalogue::Speed::Normal;
    // Asking again for the same minutes and speed leaves the model as it is; anything else starts
    // a new search.
    model_->setRoom(catalogue::CassetteSource::Room{minutes, speed});
    status_->setText(QStringLiteral("Tilaa vähintään %1 min %2, täysimmät ensin.")
                         .arg(QString::number(minutes), speed == catalogue::Speed::Half
                                                            ? QStringLiteral("puolinopeudella")
                                                            : QStringLiteral("normaalinopeudella")));
    kaikki_->setEnabled(true);
    view_->setFocus();
}

void CassetteWindow::kaikki_Click()
{
    model_->setRoom(std::nullopt);
    status_->clear();
    // The button may have the focus when it is disabled, so the focus is given to the table next.
    kaikki_->setEnabled(false);
    view_->setFocus();
}

void CassetteWindow::view_CurrentChange()
{
    const QModelIndex current = view_->selectionModel()->currentIndex();
    // 0 stands for no tape chosen, here and in wanted_.
    chosen_ = current.isValid() ? model_->cassetteId(current.row()) : 0;
    showChosenFilms();
}

void CassetteWindow::showChosenFilms()
{
    if (chosen_ == 0) {
        films_->setFilms({});
        filmsCaption_->setText(QStringLiteral("Kasetin elokuv&at"));
        return;
    }
    auto cassette = model_->source().cassette(chosen_);
    // A tape no longer in the file empties the film table without a message; a failed read also
    // tells why.
    if (!cassette || !cassette.value()) {
        films_->setFilms({});
        filmsCaption_->setText(QStringLiteral("Kasetin elokuv&at"));
        if (!cassette)
            model_Failed(cassette.error());
        return;
    }
    // The tape is read by its id but its films by its key, so the tape has to be read first.
    auto films = model_->source().films(cassette.value()->key);
    if (!films) {
        model_Failed(films.error());
        return;
    }
    films_->setFilms(films.value());
    filmsCaption_->setText(QStringLiteral("Kasetin %1 elokuv&at").arg(cassette.value()->shownNumber()));
    // The caption's & marks its Alt letter; the accessible name is the same text without it.
    filmsView_->setAccessibleName(QStringLiteral("Kasetin %1 elokuvat").arg(cassette.value()->shownNumber()));
}

void CassetteWindow::filmsView_Activate(const QModelIndex &index)
{
    if (!index.isValid())
        return;
    // While a new film is being entered the card stays where it is, and the status line asks to
    // add or cancel that film first.
    if (card_.isEnteringNewFilm()) {
        status_->setText(newFilmPending);
        return;
    }
    card_.goToFilm(films_->film(index.row()).id);
}

void CassetteWindow::model_CountChange()
{
    count_->setText(model_->countText());
    count_->setAccessibleName(model_->countText());
    // Runs after each slice, since the awaited tape may arrive in a later one than the first. If
    // the search ends without it, the wait is dropped, so that a later search does not suddenly
    // select it.
    if (wanted_ != 0) {
        if (const int row = model_->rowOfCassette(wanted_); row >= 0) {
            wanted_ = 0;
            // Selecting the row also makes it current, so view_CurrentChange sets chosen_ and
            // reads the films.
            view_->selectRow(row);
            view_->scrollTo(model_->index(row, 0));
        } else if (model_->isComplete()) {
            wanted_ = 0;
        }
    }
}

void CassetteWindow::model_Failed(const catalogue::StoreError &error)
{
    report(catalogue::describe(error));
}

void CassetteWindow::report(const QString &text)
{
    desktop_.beep();
    desktop_.messageBox(text, platform::InformationOk, cassettesTitle);
}

void CassetteWindow::catalogueChanged()
{
    // A hidden window is read again when it is shown, not at every write.
    if (!isVisible()) {
        // Several changes while hidden leave one flag, and so cost one search when event() sees
        // the window shown.
        stale_ = true;
        return;
    }
    reloadKeepingChoice();
}

void CassetteWindow::reloadKeepingChoice()
{
    const qint64 chosen = chosen_;
    // wanted_ has to be set before the reload, which calls model_CountChange before it returns.
    // The tape is then selected in this or a later slice.
    wanted_ = chosen;
    model_->reload();
    // The reset took the choice away; the chosen tape's films follow at once.
    chosen_ = chosen;
    showChosenFilms();
    // Noted after the reload, so that the next activation does not read the same change once more.
    if (auto version = model_->dataVersion(); version)
        dataVersion_ = version.value();
}

bool CassetteWindow::event(QEvent *event)
{
    // Showing comes before activation, and the reload here notes the data version, so the
    // activation that follows finds nothing new and does not search again.
    if (event->type() == QEvent::Show && stale_) {
        stale_ = false;
        reloadKeepingChoice();
    }
    // Coming back to the window, look whether another program changed the file.
    if (event->type() == QEvent::WindowActivate) {
        // When the version cannot be read, the table is left as it is.
        if (auto version = model_->dataVersion(); version && version.value() != dataVersion_)
            reloadKeepingChoice();
    }
    // The base class hands the event on to handlers such as hideEvent and keyPressEvent, so it
    // must be called in every case.
    return QWidget::event(event);
}

bool CassetteWindow::eventFilter(QObject *watched, QEvent *event)
{
    // While a cell is edited its keys go to the editor, not to the table.
    if (watched == view_ && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && key->modifiers() == Qt::NoModifier) {
            filmsView_->setFocus();
            // The first film becomes current only if none is, so coming down again keeps the place
            // left earlier.
            if (films_->rowCount() > 0 && !filmsView_->currentIndex().isValid())
                filmsView_->setCurrentIndex(films_->index(0, 0));
            // Returning true keeps the key from the table, which would otherwise handle Enter as
            // well.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Esc empties the filter and ends a search for room, wherever in the window
// it is pressed.
void CassetteWindow::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        // Clearing a filter that has text reaches the model through textChanged and filter_Change;
        // an empty one emits nothing and starts no search.
        filter_->clear();
        if (kaikki_->isEnabled())
            kaikki_Click();
        return;
    }
    QWidget::keyPressEvent(event);
}

void CassetteWindow::hideEvent(QHideEvent *event)
{
    saveSettings();
    QWidget::hideEvent(event);
}

void CassetteWindow::restoreSettings()
{
    QSettings stored(settingsOwner, settingsOwner);
    stored.beginGroup(settingsGroup);
    // A missing entry reads as an empty array, and then the size given in buildControls stays.
    if (const QByteArray geometry = stored.value(QStringLiteral("paikka")).toByteArray(); !geometry.isEmpty())
        restoreGeometry(geometry);
    if (const QByteArray split = stored.value(QStringLiteral("jako")).toByteArray(); !split.isEmpty())
        split_->restoreState(split);
    auto widthsOf = [&](const QString &key, QTableView *view, int columns) {
        const QVariantList widths = stored.value(key).toList();
        // A shorter list changes just its own columns: three stored widths set columns 0 to 2.
        // Extra entries, and ones that do not give a number above 0, are passed over.
        for (int column = 0; column < widths.size() && column < columns; ++column) {
            if (const int width = widths[column].toInt(); width > 0)
                view->horizontalHeader()->resizeSection(column, width);
        }
    };
    widthsOf(QStringLiteral("sarakkeet"), view_, catalogue::cassetteColumnCount);
    widthsOf(QStringLiteral("elokuvasarakkeet"), filmsView_, TapeFilmsModel::columns);
    const int column = stored.value(QStringLiteral("jarjestys"), 0).toInt();
    const bool descending = stored.value(QStringLiteral("laskeva"), false).toBool();
    // Sorting is enabled by now, so a changed indicator makes the view call the model's sort. A
    // stored column outside the table is ignored, and the number order stays.
    if (column >= 0 && column < catalogue::cassetteColumnCount)
        view_->horizontalHeader()->setSortIndicator(column, descending ? Qt::DescendingOrder : Qt::AscendingOrder);
}

void CassetteWindow::saveSettings() const
{
    QSettings stored(settingsOwner, settingsOwner);
    stored.beginGroup(settingsGroup);
    stored.setValue(QStringLiteral("paikka"), saveGeometry());
    stored.setValue(QStringLiteral("jako"), split_->saveState());
    auto widthsOf = [](QTableView *view, int columns) {
        QVariantList widths;
        for (int column = 0; column < columns; ++column)
            widths << view->horizontalHeader()->sectionSize(column);
        return widths;
    };
    // The keys and the order of the widths must match what restoreSettings reads.
    stored.setValue(QStringLiteral("sarakkeet"), widthsOf(view_, catalogue::cassetteColumnCount));
    stored.setValue(QStringLiteral("elokuvasarakkeet"), widthsOf(filmsView_, TapeFilmsModel::columns));
    // The order comes from the model, which has already turned a column outside the table into the
    // number column.
    stored.setValue(QStringLiteral("jarjestys"), int(model_->order().column));
    stored.setValue(QStringLiteral("laskeva"), model_->order().descending);
}

// The run reads tape by tape when it is asked, so the source, held by reference, must outlive the
// run. The ids are the run's own.
LabelRun CassetteWindow::labelRun(catalogue::CassetteSource &source, std::vector<qint64> ids)
{
    LabelRun run;
    // Counted before the ids are moved into the lambda below, which leaves this vector without
    // them.
    run.count = qint64(ids.size());
    run.defaultLength = model_->defaultLength();
    run.date = QDate::currentDate();
    run.label = [&source, ids = std::move(ids)](qint64 index) {
        // A tape that cannot be read gives an empty label, and one whose films cannot be read
        // gives a label without films; the printing goes on.
        TapeLabel label;
        auto cassette = source.cassette(ids[size_t(index)]);
        if (cassette && cassette.value()) {
            label.cassette = *cassette.value();
            if (auto films = source.films(label.cassette.key))
                label.films = films.value();
        }
        return label;
    };
    return run;
}

// The labels of the tapes chosen in the table, or of every tape shown.
void CassetteWindow::tulostaTarrat_Click()
{
    // The slices still to come are fetched first; otherwise "every tape shown" would mean those
    // found so far.
    model_->finishSearch();
    std::vector<qint64> chosen, shown;
    for (const QModelIndex &row : view_->selectionModel()->selectedRows()) {
        if (!model_->cassette(row.row()).key.isEmpty())
            chosen.push_back(model_->cassetteId(row.row()));
    }
    // selectedRows does not promise the table's order, so rows chosen as 7, 2, 5 are put back to
    // 2, 5, 7.
    std::sort(chosen.begin(), chosen.end(), [this](qint64 a, qint64 b) {
        return model_->rowOfCassette(a) < model_->rowOfCassette(b);
    });
    for (int row = 0; row < model_->rowCount(); ++row) {
        if (!model_->cassette(row).key.isEmpty())
            shown.push_back(model_->cassetteId(row));
    }
    // The chosen tapes are among those shown, so testing the shown ones covers both. An empty
    // choice alone still opens the dialog.
    if (shown.empty()) {
        report(QStringLiteral("Ei kasetteja, joille tulostaa tarroja."));
        return;
    }
    auto *dialog = new LabelDialog(labelRun(model_->source(), std::move(chosen)),
                                   labelRun(model_->source(), std::move(shown)), desktop_, this);
    // open() returns at once and the dialog lives on after this method, so it deletes itself when
    // closed. Its runs read through the model's source.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
}

// Every tape in number order, each with its films, on A4 pages.
void CassetteWindow::tulostaHakemisto_Click()
{
    // A source of its own, because starting a search in the model's source would disturb the one
    // that fills the table. The window's filter and search for room have no part in it.
    auto opened = catalogue::CassetteSource::open(model_->source().path());
    if (!opened) {
        model_Failed(opened.error());
        return;
    }
    catalogue::CassetteSource &source = *opened.value();
    // The new source does not know the window's default length, so it is given the one in use.
    source.setDefaultLength(model_->defaultLength());
    if (catalogue::Status started = source.start({}, {}); !started) {
        model_Failed(started.error());
        return;
    }
    auto all = catalogue::findAll(source);
    if (!all) {
        model_Failed(all.error());
        return;
    }
    const LabelRun run = labelRun(source, std::move(all.value()));
    // The run and its source are locals held by reference, so the printing has to be over when
    // printDocument returns. An empty answer needs no message.
    const QString failure =
        desktop_.printDocument(this, [&run](QPrinter &printer) { return printIndex(printer, run); });
    if (!failure.isEmpty())
        report(QStringLiteral("Kasettihakemistoa ei voitu tulostaa.\r%1").arg(failure));
}

} // namespace cassettes
