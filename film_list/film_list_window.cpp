// The film list window: its controls, its handlers and what it remembers.

#include "film_list_window.h"

#include "column_dialog.h"
#include "desktop.h"
#include "file_to_write.h"
#include "film_list_model.h"
#include "list_export.h"
#include "list_placement.h"
#include "window_placement.h"
#include "list_printout.h"
#include "list_columns.h"

#include <filter_box.h>

#include <QGuiApplication>
#include <QActionGroup>
#include <QComboBox>
#include <QCheckBox>
#include <QHideEvent>
#include <QScreen>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPrinter>
#include <QPushButton>
#include <QSaveFile>
#include <QSettings>
#include <QKeyEvent>
#include <QTableView>
#include <QVBoxLayout>

#include <memory>

using namespace Qt::StringLiterals;

namespace film_list {

namespace {

const QString listTitle = QStringLiteral("Elokuvaluettelo");
const QString newFilmPending = QStringLiteral("Lisää tai peruuta ensin uusi elokuva.");
const QString saveSearchTitle = QStringLiteral("Tallenna haku");
const QString removeSearchTitle = QStringLiteral("Poista haku");
// The drop-down's first entry: what the list shows is no saved search.
const QString noSavedSearch = QStringLiteral("(ei tallennettua hakua)");

// The sort rules in Järjestys, each on until the user turns it off.
struct SortRuleItem {
    const char16_t *name;
    const char16_t *text;
    catalogue::SortRule rule;
};
constexpr std::array<SortRuleItem, 5> sortRuleItems{{
    {u"tyhjat_viimeisiksi", u"&Tyhjät viimeisiksi", catalogue::BlanksLast},
    {u"sukunimen_mukaan", u"Henkilöt &sukunimen mukaan", catalogue::Surnames},
    {u"ilman_artikkelia", u"Nimet ilman &artikkelia (The, A, Der, Le…)", catalogue::Articles},
    {u"lainapaivat", u"Lainapäivät &päivämäärän mukaan", catalogue::LoanDates},
    {u"kestot_minuutteina", u"Kestot &minuuttien mukaan", catalogue::Minutes},
}};
// The rules there were before the running times' rule: a setting stored
// then leaves the later rules on.
constexpr int firstSortRules = catalogue::BlanksLast | catalogue::Surnames | catalogue::Articles
                               | catalogue::LoanDates;

// The columns' widths in pixels before the user has changed them.
constexpr std::array<int, catalogue::listColumnCount> defaultWidths{220, 180, 150, 260, 100, 110, 100, 170,
                                                                    80,  110, 80,  120, 260, 90};

// Where the window's remembered state is kept: Filmikortisto/Filmikortisto.conf
// in the user's configuration folder, group Elokuvaluettelo.
const QString settingsOwner = QStringLiteral("Filmikortisto");
const QString settingsGroup = QStringLiteral("Elokuvaluettelo");

} // namespace

FilmListWindow::FilmListWindow(std::unique_ptr<catalogue::FilmListSource> source, CardNavigator &card,
                               platform::Desktop &desktop, QWidget *parent)
    // A window of the card window's own (a dialog to the window manager), so
    // that it stays above the card; still a window of its own that can be
    // moved anywhere, minimised and maximised.
    : QWidget(parent, Qt::Dialog | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint), card_(card),
      desktop_(desktop)
{
    setObjectName(QStringLiteral("elokuvaluettelo"));
    setWindowTitle(listTitle);
    model_ = new FilmListModel(std::move(source), this);
    if (auto version = model_->dataVersion(); version)
        dataVersion_ = version.value();
    buildControls();
    wireHandlers();
    restoreSettings();
    readSavedSearches();
    model_CountChange();
}

// Ending the program with the window open destroys it without hiding it.
FilmListWindow::~FilmListWindow()
{
    if (isVisible())
        saveSettings();
}

void FilmListWindow::buildControls()
{
    auto *layout = new QVBoxLayout(this);
    auto *filterRow = new QHBoxLayout;
    const window_parts::FilterBox filterBox = window_parts::makeFilterBox(this);
    QLabel *filterLabel = filterBox.label;
    filter_ = filterBox.edit;
    kaikista_ = new QCheckBox(QStringLiteral("Etsi &kaikista tiedoista"), this);
    kaikista_->setObjectName(QStringLiteral("kaikista"));
    kaikista_->setToolTip(QStringLiteral("Suodatin etsii kaikista elokuvan tiedoista, myös piilotetuista sarakkeista "
                                         "ja muusta tiedosta, eikä vain näkyvistä sarakkeista."));
    filterRow->addWidget(filterLabel);
    filterRow->addWidget(filter_, 1);
    filterRow->addWidget(kaikista_);
    auto *searchLabel = new QLabel(QStringLiteral("Tallennettu ha&ku:"), this);
    haut_ = new QComboBox(this);
    haut_->setObjectName(QStringLiteral("haut"));
    haut_->setAccessibleName(QStringLiteral("Tallennettu haku"));
    haut_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    haut_->setMinimumContentsLength(16);
    searchLabel->setBuddy(haut_);
    filterRow->addWidget(searchLabel);
    filterRow->addWidget(haut_);
    layout->addLayout(filterRow);

    // The statistics' group shown, when the list keeps to one.
    groupRow_ = new QWidget(this);
    auto *groupLayout = new QHBoxLayout(groupRow_);
    groupLayout->setContentsMargins(0, 0, 0, 0);
    group_ = new QLabel(groupRow_);
    group_->setObjectName(QStringLiteral("ryhma"));
    kaikki_ = new QPushButton(QStringLiteral("&Näytä kaikki"), groupRow_);
    kaikki_->setObjectName(QStringLiteral("kaikki"));
    kaikki_->setAutoDefault(false);
    kaikki_->setAccessibleDescription(QStringLiteral("Näyttää taas kaikki elokuvat"));
    groupLayout->addWidget(group_, 1);
    groupLayout->addWidget(kaikki_);
    groupRow_->hide();
    layout->addWidget(groupRow_);

    view_ = new QTableView(this);
    view_->setObjectName(QStringLiteral("luettelo"));
    view_->setAccessibleName(listTitle);
    view_->setModel(model_);
    view_->setSelectionBehavior(QAbstractItemView::SelectRows);
    view_->setSelectionMode(QAbstractItemView::SingleSelection);
    view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view_->setWordWrap(false);
    // Tab leaves the table for the next control instead of moving between cells.
    view_->setTabKeyNavigation(false);
    view_->installEventFilter(this);
    view_->setAlternatingRowColors(true);
    view_->verticalHeader()->hide();
    // One height for every row: the view never measures a million rows.
    view_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view_->verticalHeader()->setDefaultSectionSize(view_->fontMetrics().height() + 6);
    QHeaderView *header = view_->horizontalHeader();
    header->setSectionsMovable(true);
    header->setContextMenuPolicy(Qt::CustomContextMenu);
    header->setStretchLastSection(true);
    for (int column = 0; column < catalogue::listColumnCount; ++column) {
        header->resizeSection(column, defaultWidths[column]);
        header->setSectionHidden(column, !catalogue::listColumns[column].shownAtFirst);
    }
    // No sort indicator: the record order until a heading is clicked.
    header->setSortIndicator(-1, Qt::AscendingOrder);
    view_->setSortingEnabled(true);
    layout->addWidget(view_, 1);

    auto *bottomRow = new QHBoxLayout;
    count_ = new QLabel(this);
    count_->setObjectName(QStringLiteral("maara"));
    status_ = new QLabel(this);
    status_->setObjectName(QStringLiteral("tila"));
    tulosta_ = new QPushButton(QStringLiteral("&Tulosta…"), this);
    tulosta_->setObjectName(QStringLiteral("tulosta"));
    tulosta_->setAutoDefault(false);
    vie_ = new QPushButton(QStringLiteral("&Vie…"), this);
    vie_->setObjectName(QStringLiteral("vie"));
    vie_->setAutoDefault(false);
    bottomRow->addWidget(count_);
    bottomRow->addWidget(status_, 1);
    bottomRow->addWidget(tulosta_);
    bottomRow->addWidget(vie_);
    layout->addLayout(bottomRow);
    layout->setMenuBar(buildMenus());
    setTabOrder(filter_, kaikista_);
    setTabOrder(kaikista_, haut_);
    setTabOrder(haut_, kaikki_);
    setTabOrder(kaikki_, view_);
    setTabOrder(view_, tulosta_);
    setTabOrder(tulosta_, vie_);
    resize(1000, 600);
}

// Järjestys: a column by Ctrl and its number (again reverses), the record
// order by Ctrl+0; the current one checked, and Laskeva checked when reversed.
QMenuBar *FilmListWindow::buildMenus()
{
    auto *bar = new QMenuBar(this);
    bar->setObjectName(QStringLiteral("valikko"));
    bar->setAccessibleName(QStringLiteral("Elokuvaluettelon valikko"));
    QMenu *sortMenu = bar->addMenu(QStringLiteral("&Järjestys"));
    sortMenu->setObjectName(QStringLiteral("jarjestys"));
    sortMenu_ = sortMenu;
    sortGroup_ = new QActionGroup(this);
    // The record order, then the columns shown (rebuildSortItems).
    sortSeparator_ = sortMenu->addSeparator();
    laskeva_ = sortMenu->addAction(QStringLiteral("&Laskeva"));
    laskeva_->setObjectName(QStringLiteral("laskeva"));
    laskeva_->setCheckable(true);
    connect(laskeva_, &QAction::triggered, this, [this] { sortItem_Click(model_->order().column); });
    sortMenu->addSeparator();
    for (const SortRuleItem &rule : sortRuleItems) {
        QAction *item = sortMenu->addAction(QString::fromUtf16(rule.text));
        item->setObjectName(QString::fromUtf16(rule.name));
        item->setCheckable(true);
        item->setChecked(model_->order().rules & rule.rule);
        item->setData(rule.rule);
        ruleItems_.push_back(item);
        connect(item, &QAction::toggled, this, &FilmListWindow::ruleItem_Toggle);
    }

    // Ryhmittele: one grouping at a time, then opening and closing every group.
    QMenu *groupMenu = bar->addMenu(QStringLiteral("&Ryhmittele"));
    groupMenu->setObjectName(QStringLiteral("ryhmittele"));
    auto *groupGroup = new QActionGroup(this);
    for (const catalogue::GroupingInfo &grouping : catalogue::groupings) {
        QAction *item = groupMenu->addAction(QString::fromUtf16(grouping.caption));
        item->setObjectName(QStringLiteral("ryhmittely_%1")
                                .arg(grouping.grouping == catalogue::Grouping::None ? u"ei"_s
                                                                                    : QString::fromUtf16(grouping.name)));
        item->setCheckable(true);
        item->setChecked(grouping.grouping == catalogue::Grouping::None);
        item->setData(int(grouping.grouping));
        groupGroup->addAction(item);
        groupingItems_.push_back(item);
        const catalogue::Grouping chosen = grouping.grouping;
        connect(item, &QAction::triggered, this, [this, chosen] { groupingItem_Click(chosen); });
        if (grouping.grouping == catalogue::Grouping::None)
            groupMenu->addSeparator();
    }
    groupMenu->addSeparator();
    QAction *openAll = groupMenu->addAction(QStringLiteral("&Avaa kaikki ryhmät"));
    openAll->setObjectName(QStringLiteral("avaa_ryhmat"));
    connect(openAll, &QAction::triggered, this, [this] { model_->setEveryGroupOpen(true); });
    QAction *closeAll = groupMenu->addAction(QStringLiteral("&Sulje kaikki ryhmät"));
    closeAll->setObjectName(QStringLiteral("sulje_ryhmat"));
    connect(closeAll, &QAction::triggered, this, [this] { model_->setEveryGroupOpen(false); });

    // Haut: saving and removing, then the saved searches (showSavedSearches()).
    hautMenu_ = bar->addMenu(QStringLiteral("&Haut"));
    hautMenu_->setObjectName(QStringLiteral("haut_valikko"));
    QAction *tallenna = hautMenu_->addAction(QStringLiteral("&Tallenna haku…"));
    tallenna->setObjectName(QStringLiteral("tallenna_haku"));
    tallenna->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    tallenna->setShortcutContext(Qt::WindowShortcut);
    connect(tallenna, &QAction::triggered, this, &FilmListWindow::tallennaHaku_Click);
    poistaHaku_ = hautMenu_->addAction(QStringLiteral("&Poista valittu haku…"));
    poistaHaku_->setObjectName(QStringLiteral("poista_haku"));
    poistaHaku_->setEnabled(false);
    connect(poistaHaku_, &QAction::triggered, this, &FilmListWindow::poistaHaku_Click);
    hautMenu_->addSeparator();
    QMenu *showMenu = bar->addMenu(QStringLiteral("Nä&ytä"));
    showMenu->setObjectName(QStringLiteral("nayta"));
    QAction *sarakkeet = showMenu->addAction(QStringLiteral("&Sarakkeet…"));
    sarakkeet->setObjectName(QStringLiteral("sarakkeet_valinta"));
    connect(sarakkeet, &QAction::triggered, this, &FilmListWindow::sarakkeet_Click);
    rebuildSortItems();
    return bar;
}

// Järjestys lists the columns shown, in their order: Ctrl+1 sorts by the
// first of them, Ctrl+9 by the ninth.
void FilmListWindow::rebuildSortItems()
{
    for (QAction *item : sortItems_) {
        sortGroup_->removeAction(item);
        delete item;
    }
    sortItems_.clear();
    auto addSortItem = [&](int column, const QString &text, int number) {
        auto *item = new QAction(text, sortMenu_);
        sortMenu_->insertAction(sortSeparator_, item);
        item->setObjectName(QStringLiteral("jarjestys_%1").arg(column < 0 ? u"kirjaus"_s : QString::number(column)));
        item->setCheckable(true);
        if (number <= 9) {
            item->setShortcut(QKeySequence(Qt::CTRL | Qt::Key(Qt::Key_0 + number)));
            item->setShortcutContext(Qt::WindowShortcut);
        }
        item->setData(column);
        sortGroup_->addAction(item);
        sortItems_.push_back(item);
        connect(item, &QAction::triggered, this, [this, column] { sortItem_Click(column); });
    };
    addSortItem(-1, QStringLiteral("&Kirjausjärjestys"), 0);
    int number = 0;
    for (int column : columnChoice().columns)
        addSortItem(column, QString::fromUtf16(catalogue::listColumns[column].caption), ++number);
    if (laskeva_)
        header_SortChange();
}

catalogue::ColumnChoice FilmListWindow::columnChoice() const
{
    catalogue::ColumnChoice choice;
    const QHeaderView *header = view_->horizontalHeader();
    for (int visual = 0; visual < header->count(); ++visual) {
        const int column = header->logicalIndex(visual);
        if (!header->isSectionHidden(column))
            choice.columns.push_back(column);
    }
    return choice;
}

// The columns chosen shown in their order, the others hidden after them.
void FilmListWindow::setColumnChoice(const catalogue::ColumnChoice &choice)
{
    if (choice.columns.empty())
        return;
    QHeaderView *header = view_->horizontalHeader();
    std::vector<int> order = choice.columns;
    for (int column = 0; column < catalogue::listColumnCount; ++column) {
        if (!choice.shows(column))
            order.push_back(column);
    }
    applyingChoice_ = true;
    for (int visual = 0; visual < int(order.size()); ++visual) {
        const int column = order[size_t(visual)];
        if (header->visualIndex(column) != visual)
            header->moveSection(header->visualIndex(column), visual);
        header->setSectionHidden(column, !choice.shows(column));
    }
    applyingChoice_ = false;
    columnsChanged();
}

// The columns shown changed: the filter looks in them, Järjestys lists
// them, and an order by a column no longer shown gives way to the record order.
void FilmListWindow::columnsChanged()
{
    if (applyingChoice_)
        return;
    const catalogue::ColumnChoice choice = columnChoice();
    model_->setSearchedColumns(kaikista_->isChecked() ? catalogue::everyListColumn : choice.mask());
    if (const int sorted = model_->order().column; sorted >= 0 && !choice.shows(sorted))
        view_->sortByColumn(-1, Qt::AscendingOrder);
    rebuildSortItems();
    if (columnDialog_ && columnDialog_->choice() != choice)
        columnDialog_->setChoice(choice);
    savedSearchFollow();
}

// The heading's context menu: every column, checked when shown, and the chooser.
void FilmListWindow::header_ContextMenu(const QPoint &at)
{
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("sarakevalikko"));
    const catalogue::ColumnChoice choice = columnChoice();
    for (int column = 0; column < catalogue::listColumnCount; ++column) {
        QAction *item = menu.addAction(QString::fromUtf16(catalogue::listColumns[column].caption));
        item->setCheckable(true);
        item->setChecked(choice.shows(column));
        // The list keeps at least one column.
        item->setEnabled(!(choice.shows(column) && choice.columns.size() == 1));
        connect(item, &QAction::toggled, this, [this, column](bool shown) {
            view_->horizontalHeader()->setSectionHidden(column, !shown);
            columnsChanged();
        });
    }
    menu.addSeparator();
    QAction *chooser = menu.addAction(QStringLiteral("&Sarakkeet…"));
    connect(chooser, &QAction::triggered, this, &FilmListWindow::sarakkeet_Click);
    menu.exec(view_->horizontalHeader()->mapToGlobal(at));
}

void FilmListWindow::sarakkeet_Click()
{
    if (!columnDialog_) {
        columnDialog_ = new ColumnDialog(this);
        connect(columnDialog_, &ColumnDialog::choiceChanged, this, &FilmListWindow::setColumnChoice);
    }
    columnDialog_->setChoice(columnChoice());
    columnDialog_->show();
    columnDialog_->raise();
    columnDialog_->activateWindow();
}

void FilmListWindow::kaikista_Toggle()
{
    model_->setSearchedColumns(kaikista_->isChecked() ? catalogue::everyListColumn : columnChoice().mask());
}

void FilmListWindow::wireHandlers()
{
    connect(filter_, &QLineEdit::textChanged, this, &FilmListWindow::filter_Change);
    connect(view_, &QTableView::activated, this, &FilmListWindow::view_Activate);
    connect(model_, &FilmListModel::countChanged, this, &FilmListWindow::model_CountChange);
    connect(model_, &FilmListModel::failed, this, &FilmListWindow::model_Failed);
    connect(kaikki_, &QPushButton::clicked, this, &FilmListWindow::kaikki_Click);
    connect(tulosta_, &QPushButton::clicked, this, &FilmListWindow::tulosta_Click);
    connect(vie_, &QPushButton::clicked, this, &FilmListWindow::vie_Click);
    connect(view_->horizontalHeader(), &QHeaderView::sortIndicatorChanged, this,
            &FilmListWindow::header_SortChange);
    connect(haut_, &QComboBox::activated, this, &FilmListWindow::haut_Activate);
    connect(view_->horizontalHeader(), &QHeaderView::sectionMoved, this, &FilmListWindow::columnsChanged);
    connect(view_->horizontalHeader(), &QHeaderView::customContextMenuRequested, this,
            &FilmListWindow::header_ContextMenu);
    connect(kaikista_, &QCheckBox::toggled, this, &FilmListWindow::kaikista_Toggle);
    connect(model_, &QAbstractItemModel::modelReset, this, &FilmListWindow::model_Regroup);
}

void FilmListWindow::groupingItem_Click(catalogue::Grouping grouping)
{
    model_->setGrouping(grouping);
    showGrouping();
    savedSearchFollow();
}

// The grouping's item checked.
void FilmListWindow::showGrouping()
{
    for (QAction *item : groupingItems_)
        item->setChecked(item->data().toInt() == int(model_->grouping()));
}

// Each group's heading row spans the row; rows inserted or removed below
// a heading move the spans with them (the view's own doing).
void FilmListWindow::model_Regroup()
{
    view_->clearSpans();
    if (model_->grouping() == catalogue::Grouping::None)
        return;
    for (int group = 0, row = 0; group < int(model_->groups().size()); ++group) {
        view_->setSpan(row, 0, 1, model_->columnCount());
        row += 1 + (model_->isGroupOpen(group) ? int(model_->groups()[size_t(group)].films) : 0);
    }
}

// As in a tree: Left goes from a film to its group's heading and closes
// the group there, Right opens it and then goes to its first film; Enter
// and Space on a heading open or close it.
bool FilmListWindow::groupKey(int key)
{
    const int row = view_->currentIndex().row();
    const int group = model_->groupOfRow(row);
    if (group < 0)
        return false;
    const bool onHeading = model_->groupAt(row) >= 0;
    const int column = std::max(0, view_->currentIndex().column());
    auto goTo = [&](int to) {
        view_->setCurrentIndex(model_->index(to, onHeading ? 0 : column));
        view_->scrollTo(model_->index(to, 0));
    };
    switch (key) {
    case Qt::Key_Left:
        if (onHeading && model_->isGroupOpen(group))
            model_->setGroupOpen(group, false);
        goTo(model_->groupRow(group));
        return true;
    case Qt::Key_Right:
        if (!onHeading)
            return false;
        if (!model_->isGroupOpen(group))
            model_->setGroupOpen(group, true);
        else if (model_->groups()[size_t(group)].films > 0)
            goTo(row + 1);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        if (!onHeading)
            return false;
        model_->setGroupOpen(group, !model_->isGroupOpen(group));
        goTo(row);
        return true;
    default:
        return false;
    }
}

// A sort item chosen again, or Laskeva, reverses the order.
void FilmListWindow::sortItem_Click(int column)
{
    const catalogue::FilmListSource::Order now = model_->order();
    const bool descending = now.column == column ? !now.descending : false;
    view_->sortByColumn(column, descending ? Qt::DescendingOrder : Qt::AscendingOrder);
}

void FilmListWindow::ruleItem_Toggle()
{
    int rules = 0;
    for (QAction *item : ruleItems_) {
        if (item->isChecked())
            rules |= item->data().toInt();
    }
    model_->setSortRules(rules);
    savedSearchFollow();
}

void FilmListWindow::header_SortChange()
{
    const catalogue::FilmListSource::Order now = model_->order();
    for (QAction *item : sortItems_)
        item->setChecked(item->data().toInt() == now.column);
    laskeva_->setChecked(now.descending);
    savedSearchFollow();
}

// Home and End go to the first and the last film (not to the row's first and
// last column), as the keys do in any list.
bool FilmListWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == view_ && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->modifiers() == Qt::NoModifier || key->modifiers() == Qt::KeypadModifier) {
            if (groupKey(key->key()))
                return true;
        }
        if ((key->key() == Qt::Key_Home || key->key() == Qt::Key_End) && key->modifiers() == Qt::NoModifier
            && model_->rowCount() > 0) {
            const int row = key->key() == Qt::Key_Home ? 0 : model_->rowCount() - 1;
            const int column = std::max(0, view_->currentIndex().column());
            view_->setCurrentIndex(model_->index(row, column));
            view_->scrollTo(model_->index(row, column));
            followEnd_ = key->key() == Qt::Key_End && !model_->isComplete();
            return true;
        }
        followEnd_ = false;
    }
    return QWidget::eventFilter(watched, event);
}

QString FilmListWindow::countLine() const
{
    return count_->text();
}

QString FilmListWindow::statusLine() const
{
    return status_->text();
}

void FilmListWindow::filter_Change()
{
    status_->clear();
    model_->setFilter(filter_->text());
    savedSearchFollow();
}

void FilmListWindow::showGroup(const catalogue::FilmListSource::Group &group, const QString &caption)
{
    status_->clear();
    group_->setText(QStringLiteral("Vain %1").arg(caption));
    groupRow_->setAccessibleName(group_->text());
    groupRow_->show();
    model_->setGroup(group);
}

QString FilmListWindow::groupLine() const
{
    return model_->group() ? group_->text() : QString();
}

void FilmListWindow::kaikki_Click()
{
    groupRow_->hide();
    group_->clear();
    model_->setGroup(std::nullopt);
    view_->setFocus();
}

void FilmListWindow::view_Activate(const QModelIndex &index)
{
    if (!index.isValid())
        return;
    // A double click on a heading opens or closes its group.
    if (const int group = model_->groupAt(index.row()); group >= 0) {
        model_->setGroupOpen(group, !model_->isGroupOpen(group));
        return;
    }
    if (card_.isEnteringNewFilm()) {
        status_->setText(newFilmPending);
        return;
    }
    status_->clear();
    card_.goToFilm(model_->filmId(index.row()));
}

void FilmListWindow::model_CountChange()
{
    count_->setText(model_->countText());
    // A screen reader hears the count when the search has found every film,
    // and while it searches at most once a second (the name's change is the
    // accessibility event), not at every slice.
    if ((model_->isCountFinal() || !announced_.isValid() || announced_.elapsed() >= 1000)
        && count_->accessibleName() != model_->countText()) {
        announced_.start();
        count_->setAccessibleName(model_->countText());
    }
    // End pressed while the search went on: the last film found stays chosen.
    if (followEnd_ && model_->rowCount() > 0) {
        const int last = model_->rowCount() - 1;
        view_->setCurrentIndex(model_->index(last, std::max(0, view_->currentIndex().column())));
        view_->scrollTo(model_->index(last, 0));
        followEnd_ = !model_->isComplete();
    }
    if (wantedFilm_ != 0) {
        if (const int row = model_->rowOfFilm(wantedFilm_); row >= 0) {
            wantedFilm_ = 0;
            view_->selectRow(row);
            view_->scrollTo(model_->index(row, 0));
        } else if (model_->isComplete()) {
            wantedFilm_ = 0;
        }
    }
}

void FilmListWindow::model_Failed(const catalogue::StoreError &error)
{
    report(catalogue::describe(error));
}

void FilmListWindow::report(const QString &text)
{
    desktop_.beep();
    desktop_.messageBox(text, platform::InformationOk, listTitle);
}

// The films shown, in the order shown, every one of them found first.
ListRows FilmListWindow::shownRows()
{
    model_->finishSearch();
    ListRows rows;
    if (model_->grouping() == catalogue::Grouping::None) {
        rows.count = model_->rowCount();
        rows.film = [this](qint64 row) { return model_->film(int(row)); };
    } else {
        // Every group's films, the closed ones' too, each under its heading.
        auto ids = std::make_shared<std::vector<qint64>>();
        for (const catalogue::FilmGroup &group : model_->groups()) {
            rows.groups.push_back({qint64(ids->size()), catalogue::groupSummary(group)});
            ids->insert(ids->end(), group.ids.begin(), group.ids.end());
        }
        rows.count = qint64(ids->size());
        rows.film = [this, ids](qint64 row) { return model_->filmById((*ids)[size_t(row)]); };
        rows.groupedBy = QString::fromUtf16(catalogue::groupingInfo(model_->grouping()).caption);
    }
    rows.filter = model_->filter();
    rows.group = groupLine();
    rows.columns = columnChoice();
    rows.sortedBy = orderName(model_->order());
    rows.date = QDate::currentDate();
    return rows;
}

void FilmListWindow::tulosta_Click()
{
    const ListRows rows = shownRows();
    const QString failure =
        desktop_.printDocument(this, [&rows](QPrinter &printer) { return printList(printer, rows); });
    if (!failure.isEmpty())
        report(QStringLiteral("Elokuvaluetteloa ei voitu tulostaa.\r%1").arg(failure));
}

void FilmListWindow::vie_Click()
{
    const QString csv = QStringLiteral("CSV-tiedosto (*.csv)");
    const QString html = QStringLiteral("HTML-sivu (*.html)");
    QString chosen;
    QString path = desktop_.saveFileName(this, QStringLiteral("Vie elokuvaluettelo"),
                                         QStringLiteral("elokuvaluettelo.csv"), {csv, html}, &chosen);
    if (path.isEmpty())
        return;
    // The extension typed says the type; a name without one of them gets the
    // chosen type's.
    const QString suffix = QFileInfo(path).suffix().toLower();
    const bool typed = suffix == u"csv" || suffix == u"html" || suffix == u"htm";
    const bool asHtml = typed ? suffix != u"csv" : chosen == html;
    if (!typed)
        path += asHtml ? QStringLiteral(".html") : QStringLiteral(".csv");
    // A file there already is replaced only when the user says so (the
    // dialog leaves that question to the program).
    path = platform::fileToWrite(desktop_, path);
    if (path.isEmpty())
        return;
    const ListRows rows = shownRows();
    // Written beside the file and put in its place only when all of it is
    // written, so that a failure leaves no half-written file.
    QSaveFile file(path);
    const bool written = file.open(QIODevice::WriteOnly) && (asHtml ? writeHtml(file, rows) : writeCsv(file, rows))
                         && file.commit();
    if (!written)
        report(QStringLiteral("Elokuvaluetteloa ei voitu viedä tiedostoon %1.\r%2")
                   .arg(QDir::toNativeSeparators(path), file.errorString()));
}

catalogue::SavedSearch FilmListWindow::currentSearch() const
{
    catalogue::SavedSearch search;
    search.filter = filter_->text();
    const catalogue::FilmListSource::Order order = model_->order();
    if (order.column >= 0 && order.column < catalogue::listColumnCount) {
        search.sortColumn = QString::fromUtf16(catalogue::listColumns[order.column].caption);
        search.descending = order.descending;
    }
    search.sortRules = order.rules;
    search.columns = columnChoice();
    search.grouping = QString::fromUtf16(catalogue::groupingInfo(model_->grouping()).name);
    return search;
}

void FilmListWindow::useSavedSearch(const catalogue::SavedSearch &search)
{
    usingSearch_ = true;
    for (QAction *item : ruleItems_)
        item->setChecked(search.sortRules & item->data().toInt());
    setColumnChoice(search.columns.value_or(catalogue::ColumnChoice::standard()));
    model_->setGrouping(catalogue::groupingByName(search.grouping));
    showGrouping();
    const int column = catalogue::listColumnByName(search.sortColumn);
    view_->sortByColumn(column, column >= 0 && search.descending ? Qt::DescendingOrder : Qt::AscendingOrder);
    filter_->setText(search.filter);
    usingSearch_ = false;
    showSavedSearches(search.name);
}

void FilmListWindow::readSavedSearches()
{
    auto saved = model_->savedSearches();
    // A file that cannot be read now shows none; the list's own reading reports it.
    saved_ = saved ? saved.value() : QList<catalogue::SavedSearch>();
    const QString chosen = haut_->currentIndex() > 0 ? haut_->currentText() : QString();
    showSavedSearches(chosen);
}

// The drop-down and the menu Haut list saved_, chosen (a name) shown as the one in use.
void FilmListWindow::showSavedSearches(const QString &chosen)
{
    const QSignalBlocker quiet(haut_);
    haut_->clear();
    haut_->addItem(noSavedSearch);
    for (QAction *item : searchItems_)
        delete item;
    searchItems_.clear();
    int place = 0;
    for (const catalogue::SavedSearch &search : std::as_const(saved_)) {
        haut_->addItem(search.name);
        // An & in a name is shown, not taken for the item's key.
        QAction *item = hautMenu_->addAction(QString(search.name).replace(u'&', u"&&"_s));
        item->setObjectName(QStringLiteral("haku_%1").arg(place++));
        connect(item, &QAction::triggered, this, [this, search] { useSavedSearch(search); });
        searchItems_.push_back(item);
        if (!chosen.isEmpty() && search.name == chosen)
            haut_->setCurrentIndex(haut_->count() - 1);
    }
    haut_->setEnabled(!saved_.isEmpty());
    poistaHaku_->setEnabled(haut_->currentIndex() > 0);
}

// A change of the filter, the sort or the columns away from the saved search
// shown makes the drop-down say that none is in use.
void FilmListWindow::savedSearchFollow()
{
    if (usingSearch_ || !haut_ || haut_->currentIndex() <= 0)
        return;
    const auto shown = catalogue::savedSearchNamed(saved_, haut_->currentText());
    catalogue::SavedSearch now = currentSearch();
    if (shown) {
        now.name = shown->name;
        // A search of the list's own columns shows the standard ones.
        if (!shown->columns && now.columns == catalogue::ColumnChoice::standard())
            now.columns = std::nullopt;
    }
    if (!shown || !(now == *shown)) {
        const QSignalBlocker quiet(haut_);
        haut_->setCurrentIndex(0);
        poistaHaku_->setEnabled(false);
    }
}

void FilmListWindow::haut_Activate(int index)
{
    if (index <= 0 || index > saved_.size()) {
        poistaHaku_->setEnabled(false);
        return;
    }
    useSavedSearch(saved_[index - 1]);
}

// After the list's own write of a search: the searches as they now are, and
// nothing to read again when the window is activated.
void FilmListWindow::savedSearchesWritten()
{
    if (auto version = model_->dataVersion(); version)
        dataVersion_ = version.value();
    auto saved = model_->savedSearches();
    saved_ = saved ? saved.value() : QList<catalogue::SavedSearch>();
}

// The connection the saved searches are written through, opened once.
bool FilmListWindow::openWriter()
{
    if (writer_)
        return true;
    auto opened = catalogue::SavedSearchWriter::open(model_->path());
    if (!opened) {
        report(catalogue::describe(opened.error()));
        return false;
    }
    writer_ = std::move(opened.value());
    return true;
}

void FilmListWindow::tallennaHaku_Click()
{
    const QString name =
        desktop_.inputBox(QStringLiteral("Haun nimi (suodatin, sarakkeet, järjestys ja ryhmittely tallentuvat "
                                         "kortistoon):"),
                          saveSearchTitle)
            .trimmed();
    if (name.isEmpty())
        return;
    if (const auto same = catalogue::savedSearchNamed(saved_, name)) {
        // Enter and Esc keep the saved one: nothing is replaced unasked.
        desktop_.beep();
        const int answer = desktop_.question(
            QStringLiteral("Haku ”%1” on jo tallennettu.\rKorvataanko se nyt näkyvällä haulla?").arg(same->name),
            saveSearchTitle, {QStringLiteral("Korvaa"), QStringLiteral("Peruuta")}, 1, 1);
        if (answer != 0)
            return;
    }
    if (!openWriter())
        return;
    catalogue::SavedSearch search = currentSearch();
    search.name = name;
    if (catalogue::Status stored = writer_->store(search); !stored) {
        report(catalogue::describe(stored.error()));
        return;
    }
    savedSearchesWritten();
    showSavedSearches(name);
    status_->setText(QStringLiteral("Haku ”%1” tallennettiin kortistoon.").arg(name));
}

void FilmListWindow::poistaHaku_Click()
{
    if (haut_->currentIndex() <= 0)
        return;
    const QString name = haut_->currentText();
    desktop_.beep();
    const int answer = desktop_.question(QStringLiteral("Poistetaanko tallennettu haku ”%1”?").arg(name),
                                         removeSearchTitle, {QStringLiteral("Poista"), QStringLiteral("Peruuta")}, 1,
                                         1);
    if (answer != 0)
        return;
    if (!openWriter())
        return;
    if (catalogue::Status removed = writer_->remove(name); !removed) {
        report(catalogue::describe(removed.error()));
        return;
    }
    savedSearchesWritten();
    showSavedSearches(QString());
    status_->setText(QStringLiteral("Haku ”%1” poistettiin.").arg(name));
}

void FilmListWindow::catalogueChanged()
{
    // A hidden list is read again when it is shown, not at every write.
    if (!isVisible()) {
        stale_ = true;
        return;
    }
    reloadKeepingChoice();
}

void FilmListWindow::reloadKeepingChoice()
{
    const QModelIndexList chosen = view_->selectionModel()->selectedRows();
    const qint64 film = chosen.isEmpty() ? 0 : model_->filmId(chosen.first().row());
    wantedFilm_ = film;
    model_->reload();
    if (auto version = model_->dataVersion(); version)
        dataVersion_ = version.value();
    // Another program may have saved or removed a search.
    readSavedSearches();
}

// The first time beside the card window; every time within the screen it opens on.
void FilmListWindow::placeOnScreen()
{
    placeBesideCardWindow(*this, placed_);
}

bool FilmListWindow::event(QEvent *event)
{
    // Coming back to the window, look whether another program changed the file.
    if (event->type() == QEvent::Show) {
        // Placed before the window is mapped, so that it never shows elsewhere first.
        placeOnScreen();
        if (stale_) {
            stale_ = false;
            reloadKeepingChoice();
        }
    }
    if (event->type() == QEvent::WindowActivate) {
        if (auto version = model_->dataVersion(); version && version.value() != dataVersion_)
            reloadKeepingChoice();
    }
    return QWidget::event(event);
}

// Esc empties the filter, wherever in the window it is pressed (the filter
// box and the table leave the key to the window).
void FilmListWindow::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        filter_->clear();
        return;
    }
    QWidget::keyPressEvent(event);
}

// Closed by the user, or hidden with the card window as the program ends.
void FilmListWindow::hideEvent(QHideEvent *event)
{
    saveSettings();
    QWidget::hideEvent(event);
}

void FilmListWindow::restoreSettings()
{
    QSettings stored(settingsOwner, settingsOwner);
    stored.beginGroup(settingsGroup);
    // A place the user chose is kept (within the screen); otherwise the
    // window opens beside the card.
    if (const QByteArray geometry = stored.value(QStringLiteral("paikka")).toByteArray(); !geometry.isEmpty())
        placed_ = restoreGeometry(geometry);
    const QVariantList widths = stored.value(QStringLiteral("sarakkeet")).toList();
    for (int column = 0; column < widths.size() && column < catalogue::listColumnCount; ++column) {
        if (const int width = widths[column].toInt(); width > 0)
            view_->horizontalHeader()->resizeSection(column, width);
    }
    if (const auto choice = catalogue::ColumnChoice::fromText(stored.value(QStringLiteral("sarakevalinta")).toString()))
        setColumnChoice(*choice);
    kaikista_->setChecked(stored.value(QStringLiteral("kaikista"), false).toBool());
    // The rules turned off; a setting of the rules turned on, stored before
    // the later rules, leaves those on.
    int rules = catalogue::everySortRule;
    if (stored.contains(QStringLiteral("saannot_pois")))
        rules &= ~stored.value(QStringLiteral("saannot_pois")).toInt();
    else if (stored.contains(QStringLiteral("saannot")))
        rules &= stored.value(QStringLiteral("saannot")).toInt() | ~firstSortRules;
    for (QAction *item : ruleItems_)
        item->setChecked(rules & item->data().toInt());
    const int column = stored.value(QStringLiteral("jarjestys"), -1).toInt();
    const bool descending = stored.value(QStringLiteral("laskeva"), false).toBool();
    if (column == -1 || (column >= 0 && column < catalogue::listColumnCount && columnChoice().shows(column)))
        view_->horizontalHeader()->setSortIndicator(column, descending ? Qt::DescendingOrder : Qt::AscendingOrder);
    header_SortChange();
    model_->setGrouping(catalogue::groupingByName(stored.value(QStringLiteral("ryhmittely")).toString()));
    showGrouping();
}

void FilmListWindow::saveSettings() const
{
    QSettings stored(settingsOwner, settingsOwner);
    stored.beginGroup(settingsGroup);
    stored.setValue(QStringLiteral("paikka"), saveGeometry());
    QVariantList widths;
    for (int column = 0; column < catalogue::listColumnCount; ++column)
        widths << view_->horizontalHeader()->sectionSize(column);
    stored.setValue(QStringLiteral("sarakkeet"), widths);
    stored.setValue(QStringLiteral("jarjestys"), model_->order().column);
    stored.setValue(QStringLiteral("laskeva"), model_->order().descending);
    stored.setValue(QStringLiteral("saannot_pois"), catalogue::everySortRule & ~model_->order().rules);
    stored.remove(QStringLiteral("saannot"));
    stored.setValue(QStringLiteral("sarakevalinta"), columnChoice().toText());
    stored.setValue(QStringLiteral("kaikista"), kaikista_->isChecked());
    stored.setValue(QStringLiteral("ryhmittely"), QString::fromUtf16(catalogue::groupingInfo(model_->grouping()).name));
}

} // namespace film_list
