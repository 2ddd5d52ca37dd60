// The loan window: its controls, its handlers and what it remembers.

#include "loan_window.h"

#include "loan_model.h"
#include "loan_settings.h"

#include <desktop.h>
#include <loan_dates.h>
#include <window_placement.h>

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QToolButton>
#include <QTreeView>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace loans {

namespace {

const QString loansTitle = u"Lainat"_s;
const QString clearFilterName = u"Tyhjennä suodatin"_s;
const QString settingsOwner = u"Filmikortisto"_s;
// The same group that loan_settings.cpp writes its keys into, so the keys used below must differ
// from those.
const QString settingsGroup = u"Lainat"_s;

// The columns' widths in pixels before the user has changed them.
constexpr std::array<int, LoanModel::ColumnCount> defaultWidths{200, 100, 60, 90, 260, 100};

QString filmsText(qint64 films)
{
    return films == 1 ? u"1 elokuva"_s : QStringLiteral("%1 elokuvaa").arg(films);
}

// A blank title would leave a hole in the messages, so it is replaced by a word for a film without
// a name.
QString titleText(const QString &title)
{
    return title.trimmed().isEmpty() ? u"(nimetön)"_s : title.trimmed();
}

} // namespace

// The order of the steps matters. The model gets its period before buildControls(), which copies
// it into the spin box. The handlers are connected before the first reload(), so that the reset it
// causes opens the groups and fills the count line. The card and the desktop are kept as
// references and must outlive the window.
LoanWindow::LoanWindow(std::unique_ptr<catalogue::LoanSource> source, LoanCard &card, platform::Desktop &desktop,
                       QWidget *parent)
    // A window of the card window's own, as the film list is: above the card,
    // still moved, minimised and maximised on its own.
    : QWidget(parent, Qt::Dialog | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint), card_(card),
      desktop_(desktop), source_(std::move(source)), today_([] { return QDate::currentDate(); })
{
    setObjectName(u"lainat"_s);
    setWindowTitle(loansTitle);
    model_ = new LoanModel(this);
    model_->setPeriod(loanPeriodDays());
    buildControls();
    wireHandlers();
    restoreSettings();
    reload();
}

// Ending the program with the window open destroys it without hiding it.
LoanWindow::~LoanWindow()
{
    // A window hidden earlier has saved its settings in hideEvent() already.
    if (isVisible())
        saveSettings();
}

// The days away are counted when the loans are set in the model, so a new clock takes effect
// through a new read.
void LoanWindow::setToday(std::function<QDate()> today)
{
    today_ = std::move(today);
    reload();
}

// Runs before wireHandlers(), so giving the spin box and the check box their first values does not
// write them back to the settings. The widgets are children of the window, which deletes them.
void LoanWindow::buildControls()
{
    auto *layout = new QVBoxLayout(this);
    auto *filterRow = new QHBoxLayout;
    auto *filterLabel = new QLabel(u"&Suodata:"_s, this);
    filter_ = new QLineEdit(this);
    filter_->setObjectName(u"suodatin"_s);
    filter_->setAccessibleName(u"Suodatin"_s);
    filter_->setClearButtonEnabled(true);
    filterLabel->setBuddy(filter_);
    // The clear button is the line edit's own; a screen reader names it by these.
    for (QAction *clear : filter_->findChildren<QAction *>()) {
        clear->setText(clearFilterName);
        clear->setToolTip(clearFilterName);
    }
    for (QToolButton *clear : filter_->findChildren<QToolButton *>()) {
        clear->setAccessibleName(clearFilterName);
        clear->setToolTip(clearFilterName);
    }
    filterRow->addWidget(filterLabel);
    filterRow->addWidget(filter_, 1);
    layout->addLayout(filterRow);

    view_ = new QTreeView(this);
    view_->setObjectName(u"lainaluettelo"_s);
    view_->setAccessibleName(u"Lainassa olevat elokuvat"_s);
    view_->setModel(model_);
    view_->setSelectionBehavior(QAbstractItemView::SelectRows);
    view_->setSelectionMode(QAbstractItemView::SingleSelection);
    view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view_->setUniformRowHeights(true);
    view_->setAlternatingRowColors(true);
    view_->setAllColumnsShowFocus(true);
    // view_Activate() opens and closes a borrower itself; if the view did so too, one double click
    // could do both and end where it began.
    view_->setExpandsOnDoubleClick(false);
    QHeaderView *header = view_->header();
    header->setSectionsMovable(false);
    header->setStretchLastSection(true);
    for (int column = 0; column < LoanModel::ColumnCount; ++column)
        header->resizeSection(column, defaultWidths[column]);
    // From here on the header's sort indicator drives LoanModel::sort(), so the order is changed
    // through the header and the two agree. The next line sets the starting order, which
    // restoreSettings() may replace.
    view_->setSortingEnabled(true);
    header->setSortIndicator(LoanModel::Borrower, Qt::AscendingOrder);
    layout->addWidget(view_, 3);

    count_ = new QLabel(this);
    count_->setObjectName(u"maara"_s);
    layout->addWidget(count_);

    auto *buttonRow = new QHBoxLayout;
    palautettu_ = new QPushButton(u"&Palautettu"_s, this);
    palautettu_->setObjectName(u"palautettu"_s);
    palautettu_->setToolTip(u"Merkitsee valitun elokuvan palautetuksi"_s);
    lainaa_ = new QPushButton(u"&Lainaa…"_s, this);
    lainaa_->setObjectName(u"lainaa"_s);
    lainaa_->setToolTip(u"Lainaa kortilla näkyvän elokuvan"_s);
    historia_ = new QPushButton(u"&Historia"_s, this);
    historia_->setObjectName(u"historia"_s);
    historia_->setToolTip(u"Näyttää valitun elokuvan tai lainaajan aiemmat lainat"_s);
    historia_->setCheckable(true);
    for (QPushButton *button : {palautettu_, lainaa_, historia_}) {
        button->setAutoDefault(false);
        buttonRow->addWidget(button);
    }
    buttonRow->addStretch(1);
    auto *periodLabel = new QLabel(u"Laina-&aika:"_s, this);
    lainaAika_ = new QSpinBox(this);
    lainaAika_->setObjectName(u"laina_aika"_s);
    lainaAika_->setAccessibleName(u"Laina-aika päivinä"_s);
    // The same limits that loanPeriodDays() accepts, so whatever is chosen here is read back
    // unchanged.
    lainaAika_->setRange(1, catalogue::longestLoanPeriodDays);
    lainaAika_->setSuffix(u" päivää"_s);
    lainaAika_->setValue(model_->period());
    periodLabel->setBuddy(lainaAika_);
    muistutus_ = new QCheckBox(u"&Muistuta myöhässä olevista lainoista käynnistettäessä"_s, this);
    muistutus_->setObjectName(u"muistutus"_s);
    muistutus_->setChecked(remindsOfLateLoans());
    buttonRow->addWidget(periodLabel);
    buttonRow->addWidget(lainaAika_);
    buttonRow->addWidget(muistutus_);
    layout->addLayout(buttonRow);

    historyCaption_ = new QLabel(this);
    historyCaption_->setObjectName(u"historian_otsikko"_s);
    history_ = new QTreeWidget(this);
    history_->setObjectName(u"historia_luettelo"_s);
    history_->setRootIsDecorated(false);
    history_->setUniformRowHeights(true);
    history_->setAlternatingRowColors(true);
    history_->setHeaderLabels({u"Lainaaja"_s, u"Lainattu"_s, u"Palautettu"_s, u"Elokuva"_s, u"Kasetin numero"_s});
    history_->header()->resizeSection(0, 200);
    history_->header()->resizeSection(3, 260);
    historyCaption_->setBuddy(history_);
    // Hidden until the history button is pressed down; no history is read before that.
    historyCaption_->hide();
    history_->hide();
    layout->addWidget(historyCaption_);
    layout->addWidget(history_, 2);

    setTabOrder(filter_, view_);
    setTabOrder(view_, palautettu_);
    setTabOrder(palautettu_, lainaa_);
    setTabOrder(lainaa_, historia_);
    setTabOrder(historia_, lainaAika_);
    setTabOrder(lainaAika_, muistutus_);
    setTabOrder(muistutus_, history_);
    resize(900, 560);
}

void LoanWindow::wireHandlers()
{
    connect(filter_, &QLineEdit::textChanged, this, &LoanWindow::filter_Change);
    connect(view_, &QTreeView::activated, this, &LoanWindow::view_Activate);
    // The selection model is the one the view got with its model in buildControls(). Giving the
    // view another model later would replace it, and this connection would have to be made again.
    connect(view_->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &LoanWindow::view_CurrentChange);
    // A reset closes all the groups in the view, so they are opened again here. Loading,
    // filtering, sorting and a new period all end in a reset, so none of them has to update the
    // count line itself. The view connected to the model first, in setModel(), and has therefore
    // handled the reset before this runs.
    connect(model_, &QAbstractItemModel::modelReset, this, [this] {
        view_->expandAll();
        showCount();
    });
    connect(palautettu_, &QPushButton::clicked, this, &LoanWindow::palautettu_Click);
    connect(lainaa_, &QPushButton::clicked, this, &LoanWindow::lainaa_Click);
    // Toggled rather than clicked, so that a change of the button's state from code shows or hides
    // the history too.
    connect(historia_, &QPushButton::toggled, this, &LoanWindow::historia_Click);
    connect(lainaAika_, &QSpinBox::valueChanged, this, &LoanWindow::lainaAika_Change);
    connect(muistutus_, &QCheckBox::toggled, this, &LoanWindow::muistutus_Toggle);
}

QString LoanWindow::countLine() const
{
    return count_->text();
}

QString LoanWindow::historyCaption() const
{
    return historyCaption_->text();
}

// With 3 films shown for 2 borrowers, 1 of them late and a period of 30 days, the line is "3
// elokuvaa lainassa 2 lainaajalla, myöhässä 1 (laina-aika 30 päivää)". If the filter hides some of
// 7, "; kaikkiaan 7 elokuvaa lainassa" follows.
void LoanWindow::showCount()
{
    const int all = model_->allFilmCount();
    QString text;
    if (all == 0) {
        text = u"Yhtään elokuvaa ei ole lainassa."_s;
    } else {
        const int borrowers = model_->borrowerCount();
        const QString by = borrowers == 1 ? u"1 lainaajalla"_s : QStringLiteral("%1 lainaajalla").arg(borrowers);
        text = QStringLiteral("%1 lainassa %2, myöhässä %3 (laina-aika %4 päivää)")
                   .arg(filmsText(model_->filmCount()), by, QString::number(model_->lateCount()),
                        QString::number(model_->period()));
        if (model_->filmCount() != all)
            text += QStringLiteral("; kaikkiaan %1 lainassa").arg(filmsText(all));
    }
    count_->setText(text);
    count_->setAccessibleName(text);
}

// The count line and the opened groups follow from the model's reset.
void LoanWindow::filter_Change()
{
    model_->setFilter(filter_->text());
}

// Reads the loans from the source again and puts the choice back. The film, borrower and place are
// taken first, because the reset in setLoans() makes the current index useless.
void LoanWindow::reload()
{
    // The film or the borrower chosen stays chosen; a film gone (returned)
    // leaves the choice at its place among the borrower's films.
    const QModelIndex current = view_->currentIndex();
    const qint64 film = model_->filmId(current);
    const QString borrower = model_->borrower(current);
    // -1 marks a borrower's row or no choice; then there is no place among the films to return to.
    const int place = current.isValid() && current.parent().isValid() ? current.row() : -1;

    // When the read fails, the old list and the old version number stay as they were.
    auto films = source_->filmsOnLoan();
    if (!films) {
        reportFailure(u"Lainoja ei voitu lukea."_s, films.error());
        return;
    }
    // Kept so that catalogueChanged() and event() can tell whether the file has changed since this
    // read. If the version cannot be read, the previous number stays.
    if (auto version = source_->dataVersion(); version)
        dataVersion_ = version.value();
    model_->setLoans(films.value(), today_());

    // The film is not found when it was returned, and also when the filter now hides it.
    QModelIndex again = film ? model_->indexOfFilm(film) : QModelIndex();
    if (!again.isValid() && !borrower.isEmpty()) {
        const QModelIndex group = model_->indexOfBorrower(borrower);
        const int films = model_->rowCount(group);
        // If the third of three films (place 2) was returned, two are left and min(2, 1) chooses
        // the second, now the last. If a borrower's row was chosen, place is -1 and the same
        // borrower is chosen again.
        again = place >= 0 && films > 0 ? model_->index(std::min(place, films - 1), 0, group) : group;
    }
    if (again.isValid()) {
        view_->setCurrentIndex(again);
        view_->scrollTo(again);
    }
    // Read again even if the choice is the same, because the change that led here may have altered
    // the past loans as well.
    if (historia_->isChecked())
        showHistory();
}

// To be called when the catalogue has been written to. The loans are read again at once, later or
// not at all, depending on whether the window is shown and whether the version differs. A version
// that cannot be read counts as a change.
void LoanWindow::catalogueChanged()
{
    // A hidden window is read again when it is shown, not at every write.
    if (!isVisible()) {
        // event() reads the loans when the window is next shown and clears this.
        stale_ = true;
        return;
    }
    // A change this window made itself was read already.
    if (auto version = source_->dataVersion(); version && version.value() == dataVersion_)
        return;
    reload();
}

void LoanWindow::report(const QString &text)
{
    desktop_.beep();
    desktop_.messageBox(text, platform::InformationOk, loansTitle);
}

// The headline appears only with an error of kind Other that has no SQLite code and has a detail.
// Any other error is shown through describe() alone, without the headline.
void LoanWindow::reportFailure(const QString &headline, const catalogue::StoreError &error)
{
    // A change refused for a reason of the loans is said in the reason's own
    // words; a failure of the file as the store words it.
    if (error.kind == catalogue::StoreError::Kind::Other && error.sqliteCode == 0 && !error.detail.isEmpty())
        report(headline + u'\r' + error.detail);
    else
        report(catalogue::describe(error));
}

// Returns the film chosen in the list, through the card's store. A borrower's row or no choice
// gives film 0 and a message asking for a film.
void LoanWindow::palautettu_Click()
{
    const QModelIndex current = view_->currentIndex();
    const qint64 film = model_->filmId(current);
    if (film == 0) {
        report(u"Valitse luettelosta elokuva, joka on palautettu."_s);
        return;
    }
    catalogue::LoanChange change;
    change.kind = catalogue::LoanChange::Kind::Return;
    change.filmId = film;
    change.expectedBorrower = model_->borrower(current);
    // Taken before the change, while the index still fits the model.
    const QString title = titleText(model_->title(current));
    if (catalogue::Status s = card_.changeLoan(change); !s) {
        reportFailure(QStringLiteral("Elokuvaa %1 ei merkitty palautetuksi.").arg(title), s.error());
        // A refusal can mean that the list is out of date, so it is read again if the file's
        // version has changed.
        catalogueChanged();
        return;
    }
    reload();
}

// Lends the film on the card, not the one chosen in the list. Everything that can stop the loan
// beforehand (no stored film, already on loan, a failed read) is checked before the user is asked
// for a name.
void LoanWindow::lainaa_Click()
{
    const auto film = card_.cardFilm();
    if (!film) {
        // The card gives no film in two cases, and this tells them apart: a new film half entered,
        // or no film at all.
        report(card_.isEnteringNewFilm() ? u"Lisää tai peruuta ensin uusi elokuva."_s
                                         : u"Kortilla ei ole elokuvaa, jonka voisi lainata."_s);
        return;
    }
    const QString title = titleText(film->title);
    // A borrower of nothing but spaces counts as not on loan.
    if (!film->borrower.trimmed().isEmpty()) {
        report(QStringLiteral("Elokuva %1 on jo lainassa: lainaaja %2. Merkitse se ensin palautetuksi.")
                   .arg(title, film->borrower.trimmed()));
        return;
    }
    auto borrowers = source_->borrowers();
    if (!borrowers) {
        reportFailure(u"Lainaajia ei voitu lukea."_s, borrowers.error());
        return;
    }
    // Tells how the date of the new loan is to be written; formatLoanDate() below needs it.
    auto form = source_->dateForm();
    if (!form) {
        reportFailure(u"Lainapäiviä ei voitu lukea."_s, form.error());
        return;
    }
    desktop_.beep();
    const QString who =
        desktop_.inputBoxWithChoices(QStringLiteral("Kenelle elokuva %1 lainataan?").arg(title), u"Lainaa"_s,
                                     borrowers.value())
            .trimmed();
    // An empty answer, or one of spaces only, lends nothing and gives no message.
    if (who.isEmpty())
        return;
    catalogue::LoanChange change;
    change.kind = catalogue::LoanChange::Kind::Lend;
    // The film is the one read from the card before the question was asked, not whatever the card
    // shows when it is answered.
    change.filmId = film->id;
    change.borrower = who;
    // The day comes from the same clock as the days away, so a day given through setToday() also
    // dates new loans.
    change.date = catalogue::formatLoanDate(today_(), form.value());
    if (catalogue::Status s = card_.changeLoan(change); !s) {
        reportFailure(QStringLiteral("Elokuvaa %1 ei lainattu.").arg(title), s.error());
        return;
    }
    reload();
    // reload() has put the old choice back; the film just lent is chosen instead. If the filter
    // hides it, the index is invalid and the old choice stays.
    if (const QModelIndex lent = model_->indexOfFilm(film->id); lent.isValid()) {
        view_->setCurrentIndex(lent);
        view_->scrollTo(lent);
    }
}

void LoanWindow::historia_Click()
{
    historyCaption_->setVisible(historia_->isChecked());
    history_->setVisible(historia_->isChecked());
    if (historia_->isChecked())
        showHistory();
}

// Moving in the list costs a query only while the history is open.
void LoanWindow::view_CurrentChange()
{
    if (historia_->isChecked())
        showHistory();
}

// What is chosen decides whose past loans are read: a film's, a borrower's, or, with nothing
// chosen, all of them, as the filter then stays empty. The model gives film 0 for a borrower's
// row, so a valid index without a film means a borrower.
void LoanWindow::showHistory()
{
    const QModelIndex current = view_->currentIndex();
    catalogue::LoanHistoryFilter filter;
    QString caption;
    if (const qint64 film = model_->filmId(current); film != 0) {
        filter.filmId = film;
        caption = QStringLiteral("Elokuvan %1 aiemmat lainat").arg(titleText(model_->title(current)));
    } else if (current.isValid()) {
        filter.borrower = model_->borrower(current);
        caption = QStringLiteral("Lainaajan %1 aiemmat lainat").arg(model_->borrower(current));
    } else {
        caption = u"Kaikki palautetut lainat"_s;
    }
    auto loans = source_->history(filter);
    if (!loans) {
        reportFailure(u"Aiempia lainoja ei voitu lukea."_s, loans.error());
        return;
    }
    // Cleared only after a successful read; on failure the earlier list stays under its own
    // caption. Clearing also deletes the old items.
    history_->clear();
    QList<QTreeWidgetItem *> items;
    for (const catalogue::ReturnedLoan &loan : loans.value()) {
        // The moment of return is turned into local time before its day is taken, otherwise a
        // return late in the evening could show the wrong day: 22.30 UTC on 4 March is 5.3. at
        // UTC+2. The lending date is text and is shown as it stands.
        items << new QTreeWidgetItem(QStringList{loan.borrower.trimmed(), loan.lent,
                                                 loan.returnedAt.toLocalTime().date().toString(u"d.M.yyyy"_s),
                                                 loan.title, loan.cassette});
    }
    // The tree takes ownership of the items here.
    history_->addTopLevelItems(items);
    if (items.isEmpty())
        caption += u": ei yhtään"_s;
    else
        caption += QStringLiteral(": %1").arg(items.size());
    historyCaption_->setText(caption);
    history_->setAccessibleName(caption);
}

// Runs at each change of the value, also while typing: 14 typed digit by digit gives 1 and then
// 14, and both are stored and shown in turn. The new period changes which films are late without
// reading the loans again.
void LoanWindow::lainaAika_Change()
{
    setLoanPeriodDays(lainaAika_->value());
    model_->setPeriod(lainaAika_->value());
}

void LoanWindow::muistutus_Toggle()
{
    setRemindsOfLateLoans(muistutus_->isChecked());
}

// A borrower's row opens or closes, and a film's row takes the card to that film. While a new film
// is being entered the card is not moved, and the user is told to finish or cancel it first.
void LoanWindow::view_Activate(const QModelIndex &index)
{
    const qint64 film = model_->filmId(index);
    if (film == 0) {
        // The view keeps the opened state by the index in column 0, while the activated cell may
        // be in any column.
        view_->setExpanded(index.siblingAtColumn(0), !view_->isExpanded(index.siblingAtColumn(0)));
        return;
    }
    if (card_.isEnteringNewFilm()) {
        report(u"Lisää tai peruuta ensin uusi elokuva."_s);
        return;
    }
    card_.goToFilm(film);
}

// Showing and activating are handled before the base class sees the event, which is then passed on
// in every case.
bool LoanWindow::event(QEvent *event)
{
    // Placed before the window is mapped, so that it never shows elsewhere first.
    if (event->type() == QEvent::Show)
        film_list::placeBesideCardWindow(*this, placed_);
    // Makes up for the changes that catalogueChanged() put off while the window was hidden.
    if (event->type() == QEvent::Show && stale_) {
        stale_ = false;
        reload();
    }
    // Coming back to the window, look whether another program changed the file.
    if (event->type() == QEvent::WindowActivate) {
        // Here a version that cannot be read does not cause a reload, unlike in
        // catalogueChanged(); otherwise a failing file could bring up its message each time the
        // window is activated.
        if (auto version = source_->dataVersion(); version && version.value() != dataVersion_)
            reload();
    }
    return QWidget::event(event);
}

// Esc empties the filter, wherever in the window it is pressed.
void LoanWindow::keyPressEvent(QKeyEvent *event)
{
    // Only Esc without modifiers. Clearing the field runs filter_Change(), which shows all the
    // loans again.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        filter_->clear();
        return;
    }
    QWidget::keyPressEvent(event);
}

void LoanWindow::hideEvent(QHideEvent *event)
{
    saveSettings();
    QWidget::hideEvent(event);
}

// Called after buildControls(), as it sets the header's widths and order, and before the first
// reload(), so that the loans appear in the saved order at once. Whatever is missing keeps the
// value given in buildControls().
void LoanWindow::restoreSettings()
{
    QSettings stored(settingsOwner, settingsOwner);
    stored.beginGroup(settingsGroup);
    // placed_ tells event() whether a saved position was put back.
    if (const QByteArray geometry = stored.value(u"paikka"_s).toByteArray(); !geometry.isEmpty())
        placed_ = restoreGeometry(geometry);
    const QVariantList widths = stored.value(u"sarakkeet"_s).toList();
    // The list may be shorter or longer than the present columns; the surplus is skipped. A width
    // that is no number reads as 0 and is left out.
    for (int column = 0; column < widths.size() && column < LoanModel::ColumnCount; ++column) {
        if (const int width = widths[column].toInt(); width > 0)
            view_->header()->resizeSection(column, width);
    }
    const int column = stored.value(u"jarjestys"_s, int(LoanModel::Borrower)).toInt();
    const bool descending = stored.value(u"laskeva"_s, false).toBool();
    // Setting the indicator also sorts the model. A column number outside the table leaves the
    // list sorted by borrower.
    if (column >= 0 && column < LoanModel::ColumnCount)
        view_->header()->setSortIndicator(column, descending ? Qt::DescendingOrder : Qt::AscendingOrder);
}

// Writes the keys restoreSettings() reads, so a change to a name or a form here must be made there
// too. The order is taken from the model, whose column number is always within the table.
void LoanWindow::saveSettings() const
{
    QSettings stored(settingsOwner, settingsOwner);
    stored.beginGroup(settingsGroup);
    stored.setValue(u"paikka"_s, saveGeometry());
    QVariantList widths;
    for (int column = 0; column < LoanModel::ColumnCount; ++column)
        widths << view_->header()->sectionSize(column);
    stored.setValue(u"sarakkeet"_s, widths);
    stored.setValue(u"jarjestys"_s, model_->sortColumn());
    stored.setValue(u"laskeva"_s, model_->sortOrder() == Qt::DescendingOrder);
}

} // namespace loans
