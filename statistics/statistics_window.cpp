// The statistics window: its controls, its handlers and what it remembers.

#include "statistics_window.h"
#include "bar_chart.h"
#include "bar_chart_view.h"
#include "statistic_table_model.h"
#include "statistics_export.h"
#include "statistics_printout.h"
#include "statistics_texts.h"

#include <desktop.h>
#include <file_to_write.h>
#include <list_placement.h>

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QPrinter>
#include <QPushButton>
#include <QSaveFile>
#include <QScreen>
#include <QScrollArea>
#include <QSettings>
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

using catalogue::Statistic;

namespace statistics {

namespace {

// Shows the catalogue's statistics as summary figures and tabbed pages, each with a table beside a
// bar chart of the same groups. readFigures() fills figures_ from the source, and the controls,
// the printout and the export use that copy until the next read, which follows a change to the
// catalogue. Choosing a row, a bar or the loan button passes a group's key to the opener. Tab i,
// tables_[i], figures_.tables[i] and statisticTables[i] belong together throughout. The window's
// place and page are kept in the settings.
const QString statisticsTitle = QStringLiteral("Tilastot");
// Used as both the organisation and the application in QSettings; a change here or to the group
// loses the stored place and page.
const QString settingsOwner = QStringLiteral("Filmikortisto");
const QString settingsGroup = QStringLiteral("Tilastot");

// The pages' tabs, with the letter Alt takes each by.
QString tabText(Statistic statistic)
{
    switch (statistic) {
    case Statistic::Category:
        return QStringLiteral("&Kategoriat");
    case Statistic::Decade:
        return QStringLiteral("Vuosi&kymmenet");
    case Statistic::Country:
        return QStringLiteral("Valmistus&maat");
    case Statistic::Quality:
        return QStringLiteral("Kuvan &laatu");
    case Statistic::Speed:
        return QStringLiteral("&Nopeus");
    case Statistic::Director:
        return QStringLiteral("&Ohjaajat");
    case Statistic::Actor:
        return QStringLiteral("Näytt&elijät");
    case Statistic::Loaned:
        break;
    }
    return {};
}

} // namespace

// Loaned is answered first because lainassa_Click() makes its group with a key alone, leaving
// groupName() no label to show. Other groups read like "Vuosikymmen: 1980-luku".
QString filmListCaption(Statistic statistic, const catalogue::StatisticGroup &group)
{
    if (statistic == Statistic::Loaned)
        return QStringLiteral("lainassa olevat");
    return QStringLiteral("%1: %2").arg(groupCaption(statistic), groupName(statistic, group));
}

// The order of the calls matters: the handlers connect to the controls and their selection models,
// the stored page needs the tabs to be there, and the figures go into finished controls.
StatisticsWindow::StatisticsWindow(std::unique_ptr<catalogue::StatisticsSource> source, FilmGroupOpener &opener,
                                   platform::Desktop &desktop, QWidget *parent)
    // A window of the card window's own, as the film list is: it stays
    // above the card and is still moved, minimised and maximised on its own.
    : QWidget(parent, Qt::Dialog | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint), source_(std::move(source)),
      opener_(opener), desktop_(desktop)
{
    setObjectName(QStringLiteral("tilastot"));
    setWindowTitle(statisticsTitle);
    buildControls();
    wireHandlers();
    restoreSettings();
    readFigures();
}

// A window destroyed while still showing is hidden by QWidget's own destructor, when this class's
// hideEvent() can no longer be called, so the settings are saved here. A hidden window saved them
// on hiding.
StatisticsWindow::~StatisticsWindow()
{
    if (isVisible())
        saveSettings();
}

void StatisticsWindow::buildControls()
{
    auto *layout = new QVBoxLayout(this);
    auto *summary = new QHBoxLayout;
    summary->setSpacing(24);
    // The figures are labels that take the focus and let their text be selected, so they can be
    // read and copied from the keyboard too.
    auto addFigure = [&](const QString &name) {
        auto *label = new QLabel(this);
        label->setObjectName(name);
        label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        label->setFocusPolicy(Qt::TabFocus);
        summary->addWidget(label);
        return label;
    };
    films_ = addFigure(QStringLiteral("elokuvia"));
    cassettes_ = addFigure(QStringLiteral("kasetteja"));
    duration_ = addFigure(QStringLiteral("kesto"));
    lainassa_ = new QPushButton(this);
    lainassa_->setObjectName(QStringLiteral("lainassa"));
    lainassa_->setAutoDefault(false);
    lainassa_->setAccessibleDescription(QStringLiteral("Avaa elokuvaluettelon lainassa olevista elokuvista"));
    summary->addWidget(lainassa_);
    summary->addStretch(1);
    layout->addLayout(summary);

    pages_ = new QTabWidget(this);
    pages_->setObjectName(QStringLiteral("sivut"));
    pages_->setAccessibleName(statisticsTitle);
    pages_->tabBar()->setAccessibleName(QStringLiteral("Tilastojen sivut"));
    // The tabs are added in the order of statisticTables, which is what lets a tab's index serve
    // as the index of its statistic and groups.
    for (size_t i = 0; i < catalogue::statisticTables.size(); ++i) {
        const Statistic statistic = catalogue::statisticTables[i];
        Page &page = tables_[i];
        auto *splitter = new QSplitter(Qt::Horizontal, pages_);
        splitter->setChildrenCollapsible(false);
        page.model = new StatisticTableModel(statistic, this);
        page.table = new QTableView(splitter);
        page.table->setObjectName(QStringLiteral("taulukko_%1").arg(int(statistic)));
        page.table->setAccessibleName(tableTitle(statistic));
        page.table->setModel(page.model);
        page.table->setSelectionBehavior(QAbstractItemView::SelectRows);
        page.table->setSelectionMode(QAbstractItemView::SingleSelection);
        page.table->setEditTriggers(QAbstractItemView::NoEditTriggers);
        // Tab leaves the table for the chart instead of walking through its cells, as the tab
        // order below expects.
        page.table->setTabKeyNavigation(false);
        page.table->setWordWrap(false);
        page.table->verticalHeader()->hide();
        page.table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        // Rows have one fixed height taken from the font, so they are not measured one by one.
        page.table->verticalHeader()->setDefaultSectionSize(page.table->fontMetrics().height() + 6);
        // The group's name takes the room the figures leave.
        QHeaderView *header = page.table->horizontalHeader();
        // Sets the mode for the whole header, so column 0's own mode has to follow it. The model
        // is set earlier because that column must exist by then.
        header->setSectionResizeMode(QHeaderView::ResizeToContents);
        header->setSectionResizeMode(0, QHeaderView::Stretch);
        auto *scroll = new QScrollArea(splitter);
        scroll->setWidgetResizable(true);
        // The chart takes the focus itself; the scroll area around it would be an extra stop for
        // Tab.
        scroll->setFocusPolicy(Qt::NoFocus);
        page.chart = new BarChartView(statistic, scroll);
        page.chart->setObjectName(QStringLiteral("kaavio_%1").arg(int(statistic)));
        scroll->setWidget(page.chart);
        splitter->addWidget(page.table);
        splitter->addWidget(scroll);
        splitter->setStretchFactor(0, 1);
        splitter->setStretchFactor(1, 1);
        pages_->addTab(splitter, tabText(statistic));
    }
    layout->addWidget(pages_, 1);

    auto *buttons = new QHBoxLayout;
    tulosta_ = new QPushButton(QStringLiteral("&Tulosta…"), this);
    tulosta_->setObjectName(QStringLiteral("tulosta"));
    vie_ = new QPushButton(QStringLiteral("&Vie…"), this);
    vie_->setObjectName(QStringLiteral("vie"));
    vie_->setAccessibleDescription(QStringLiteral("Tallentaa tilastot CSV-tiedostoon tai sivun kaavion PNG-kuvaksi"));
    sulje_ = new QPushButton(QStringLiteral("&Sulje"), this);
    sulje_->setObjectName(QStringLiteral("sulje"));
    for (QPushButton *button : {tulosta_, vie_, sulje_}) {
        button->setAutoDefault(false);
        buttons->addWidget(button);
    }
    // The stretch in front pushes the buttons to the right edge.
    buttons->insertStretch(0, 1);
    layout->addLayout(buttons);

    // Tab goes from the figures through the page's table and chart to the buttons.
    setTabOrder(films_, cassettes_);
    setTabOrder(cassettes_, duration_);
    setTabOrder(duration_, lainassa_);
    setTabOrder(lainassa_, pages_);
    // The pages are chained one after another, each table followed by its chart. Widgets on the
    // tabs not shown are passed over by Tab, so in use it goes from the shown page to the buttons.
    QWidget *previous = pages_;
    for (const Page &page : tables_) {
        setTabOrder(previous, page.table);
        setTabOrder(page.table, page.chart);
        previous = page.chart;
    }
    setTabOrder(previous, tulosta_);
    setTabOrder(tulosta_, vie_);
    setTabOrder(vie_, sulje_);
    // The size for a window without a stored place; restoreSettings() runs later and may replace
    // it.
    resize(900, 560);
}

void StatisticsWindow::wireHandlers()
{
    connect(lainassa_, &QPushButton::clicked, this, &StatisticsWindow::lainassa_Click);
    connect(tulosta_, &QPushButton::clicked, this, &StatisticsWindow::tulosta_Click);
    connect(vie_, &QPushButton::clicked, this, &StatisticsWindow::vie_Click);
    connect(sulje_, &QPushButton::clicked, this, &QWidget::close);
    // The lambdas outlive the loop, so they take the statistic by value and look the page up again
    // when called.
    for (size_t i = 0; i < tables_.size(); ++i) {
        const Statistic statistic = catalogue::statisticTables[i];
        const Page &page = tables_[i];
        // A click on a row opens its films, as Enter does.
        connect(page.table, &QTableView::clicked, this,
                [this, statistic](const QModelIndex &index) { group_Choose(statistic, index.row()); });
        connect(page.table, &QTableView::activated, this,
                [this, statistic](const QModelIndex &index) { group_Choose(statistic, index.row()); });
        // The selection model came with setModel() in buildControls(). Setting another model on
        // the table would bring a new one and leave this connection behind.
        connect(page.table->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
                [this, statistic](const QModelIndex &current) { table_CurrentChange(statistic, current.row()); });
        connect(page.chart, &BarChartView::groupActivated, this,
                [this, statistic](int row) { group_Choose(statistic, row); });
        connect(page.chart, &BarChartView::chosenChanged, this,
                [this, statistic](int row) { chart_ChosenChange(statistic, row); });
    }
}

// Finds the page by the statistic's place in statisticTables, so the statistic has to be one of
// those; the handlers pass the one they were connected with.
const StatisticsWindow::Page &StatisticsWindow::pageOf(Statistic statistic) const
{
    const auto found = std::find(catalogue::statisticTables.begin(), catalogue::statisticTables.end(), statistic);
    return tables_[size_t(found - catalogue::statisticTables.begin())];
}

QTableView &StatisticsWindow::table(Statistic statistic) const
{
    return *pageOf(statistic).table;
}

BarChartView &StatisticsWindow::chart(Statistic statistic) const
{
    return *pageOf(statistic).chart;
}

QString StatisticsWindow::summaryText() const
{
    // text() returns a copy, so taking the "&" out of it leaves the button's Alt letter alone.
    return QStringList{films_->text(), cassettes_->text(), duration_->text(), lainassa_->text().remove(u'&')}.join(u'\n');
}

void StatisticsWindow::readFigures()
{
    auto read = source_->read();
    // Noted before the outcome of the read is looked at. After a failure, closing the message
    // brings the window back to the front, and event() would read and report again if the version
    // still differed.
    if (auto version = source_->dataVersion(); version)
        dataVersion_ = version.value();
    // On failure the earlier figures stay in place, both in figures_ and on the screen.
    if (!read) {
        report(catalogue::describe(read.error()));
        return;
    }
    figures_ = std::move(read.value());
    const QList<SummaryLine> lines = summaryLines(figures_);
    // In the order of the first three lines from summaryLines().
    QLabel *labels[] = {films_, cassettes_, duration_};
    for (int i = 0; i < 3; ++i) {
        labels[i]->setText(QStringLiteral("%1: %2").arg(lines[i].caption, lines[i].value));
        labels[i]->setAccessibleName(labels[i]->text());
    }
    // The "&" gives the button its Alt letter; the accessible name is set without it.
    lainassa_->setText(QStringLiteral("&%1: %2").arg(lines[3].caption, lines[3].value));
    lainassa_->setAccessibleName(QStringLiteral("%1: %2").arg(lines[3].caption, lines[3].value));
    // With nothing on loan there is no list to open.
    lainassa_->setEnabled(figures_.onLoan > 0);
    for (size_t i = 0; i < tables_.size(); ++i) {
        const Page &page = tables_[i];
        // The row is noted before the groups are replaced and chosen again if the table is still
        // long enough. It is the position that is kept, not the group: with a new group sorted in
        // above, row 3 is another one. The chart gets its groups first because choosing the row
        // can lead to table_CurrentChange(), which chooses the bar.
        const int chosen = page.table->currentIndex().row();
        page.model->setGroups(figures_.tables[i], figures_.films);
        page.chart->setGroups(figures_.tables[i]);
        if (chosen >= 0 && chosen < page.model->rowCount())
            page.table->setCurrentIndex(page.model->index(chosen, 0));
    }
}

void StatisticsWindow::catalogueChanged()
{
    // A hidden window only remembers that it is out of date, so several changes cost one read,
    // made when it is next shown.
    if (!isVisible()) {
        stale_ = true;
        return;
    }
    readFigures();
}

void StatisticsWindow::report(const QString &text)
{
    desktop_.beep();
    desktop_.messageBox(text, platform::InformationOk, statisticsTitle);
}

void StatisticsWindow::group_Choose(Statistic statistic, int row)
{
    const Page &page = pageOf(statistic);
    // Rows come from the table and the chart alike, and -1 stands for none, so the range is
    // checked before groups() is indexed.
    if (row < 0 || row >= page.model->rowCount())
        return;
    const catalogue::StatisticGroup &group = page.model->groups()[row];
    opener_.showFilmsOfGroup({statistic, group.key}, filmListCaption(statistic, group));
}

void StatisticsWindow::lainassa_Click()
{
    // The loan button has no table row behind it, so its group is made here from the key alone.
    catalogue::StatisticGroup loaned;
    loaned.key = QString::fromUtf16(catalogue::onLoanKey);
    opener_.showFilmsOfGroup({Statistic::Loaned, loaned.key}, filmListCaption(Statistic::Loaned, loaned));
}

// The table's chosen row and the chart's chosen bar are the same group.
void StatisticsWindow::chart_ChosenChange(Statistic statistic, int row)
{
    const Page &page = pageOf(statistic);
    // The comparison ends the round between the two controls. Choosing row 4 in the table has the
    // chart choose bar 4, and should the chart report that back, the table is already on row 4 and
    // nothing more happens.
    if (page.table->currentIndex().row() != row)
        page.table->setCurrentIndex(page.model->index(row, 0));
}

void StatisticsWindow::table_CurrentChange(Statistic statistic, int row)
{
    const Page &page = pageOf(statistic);
    // A table without a current row leaves the chart's bar as it is.
    if (row >= 0 && page.chart->chosen() != row)
        page.chart->choose(row);
}

StatisticsPage StatisticsWindow::currentPage() const
{
    // Takes a copy of the figures last read and today's date, so what is printed or exported
    // agrees with the window and the file is not read again.
    return {QDir::toNativeSeparators(source_->path()), QDate::currentDate(), figures_};
}

void StatisticsWindow::tulosta_Click()
{
    // Held here for the whole call because the lambda refers to it.
    const StatisticsPage page = currentPage();
    const QString failure =
        desktop_.printDocument(this, [&page](QPrinter &printer) { return printStatistics(printer, page); });
    if (!failure.isEmpty())
        report(QStringLiteral("Tilastoja ei voitu tulostaa.\r%1").arg(failure));
}

void StatisticsWindow::vie_Click()
{
    const QString csv = QStringLiteral("CSV-tiedosto (*.csv)");
    const QString png = QStringLiteral("PNG-kuva sivun kaaviosta (*.png)");
    // The tab bar's index is -1 when no tab is current; the first page then stands in.
    const size_t shown = size_t(std::max(0, pages_->currentIndex()));
    const Statistic statistic = catalogue::statisticTables[shown];
    QString chosen;
    QString path = desktop_.saveFileName(this, QStringLiteral("Vie tilastot"), QStringLiteral("tilastot.csv"),
                                         {csv, png}, &chosen);
    if (path.isEmpty())
        return;
    // The extension typed says the type; a name without one of them gets the
    // chosen type's.
    const QString suffix = QFileInfo(path).suffix().toLower();
    // Only these two extensions decide: "kuva.PNG" becomes a picture even with the CSV type
    // chosen, while "tilastot.2024" counts as having none and becomes "tilastot.2024.csv" under
    // that type.
    const bool typed = suffix == u"csv" || suffix == u"png";
    const bool asPng = typed ? suffix == u"png" : chosen == png;
    if (!typed)
        path += asPng ? QStringLiteral(".png") : QStringLiteral(".csv");
    // Asked after the extension is added, so that it concerns the name really written. An empty
    // path ends the export without a message.
    path = platform::fileToWrite(desktop_, path);
    if (path.isEmpty())
        return;
    // Put in place only when whole, so that a failure leaves no half-written file.
    QSaveFile file(path);
    bool written = file.open(QIODevice::WriteOnly);
    // The picture holds the shown page's chart, the CSV the figures of the whole catalogue.
    if (written && asPng)
        written = chartImage(statistic, figures_.tables[shown], 900).save(&file, "PNG");
    else if (written)
        written = writeCsv(file, currentPage());
    // After a failed step commit() is not reached, and QSaveFile drops what it has written,
    // leaving an existing file of that name as it was.
    written = written && file.commit();
    if (!written)
        report(QStringLiteral("Tilastoja ei voitu viedä tiedostoon %1.\r%2")
                   .arg(QDir::toNativeSeparators(path), file.errorString()));
}

void StatisticsWindow::placeOnScreen()
{
    QWidget *cardWindow = parentWidget() ? parentWidget()->window() : nullptr;
    // Without a stored place the first showing goes beside the card. Later showings keep the place
    // the window had, moved only as far as the screen requires.
    if (!placed_ && cardWindow) {
        placed_ = true;
        setGeometry(film_list::placeBesideCard(cardWindow->geometry(), size(), cardWindow->screen()->availableGeometry(),
                                               {}));
        return;
    }
    placed_ = true;
    // There is no screen at the centre when, say, the monitor it was left on has been unplugged;
    // the card's screen is taken instead.
    QScreen *screen = QGuiApplication::screenAt(geometry().center());
    if (!screen)
        screen = cardWindow ? cardWindow->screen() : this->screen();
    const QRect kept = film_list::keptOnScreen(geometry(), screen->availableGeometry(), {});
    if (kept != geometry())
        setGeometry(kept);
}

bool StatisticsWindow::event(QEvent *event)
{
    if (event->type() == QEvent::Show) {
        // Done before QWidget handles the event, so the window gets its place before it is seen.
        placeOnScreen();
        if (stale_) {
            stale_ = false;
            readFigures();
        }
    }
    // Coming back to the window, look whether another program changed the file.
    if (event->type() == QEvent::WindowActivate) {
        // A version that cannot be read counts as no change, so the figures stay.
        if (auto version = source_->dataVersion(); version && version.value() != dataVersion_)
            readFigures();
    }
    return QWidget::event(event);
}

void StatisticsWindow::hideEvent(QHideEvent *event)
{
    // Closing hides the window, so this is where its place and page are normally saved.
    saveSettings();
    QWidget::hideEvent(event);
}

void StatisticsWindow::restoreSettings()
{
    QSettings stored(settingsOwner, settingsOwner);
    stored.beginGroup(settingsGroup);
    if (const QByteArray geometry = stored.value(QStringLiteral("paikka")).toByteArray(); !geometry.isEmpty())
        placed_ = restoreGeometry(geometry);
    const int page = stored.value(QStringLiteral("sivu"), 0).toInt();
    // The stored number may not fit the tabs there are now; then the first page stays.
    if (page >= 0 && page < pages_->count())
        pages_->setCurrentIndex(page);
}

void StatisticsWindow::saveSettings() const
{
    // The group and the two keys must match those in restoreSettings().
    QSettings stored(settingsOwner, settingsOwner);
    stored.beginGroup(settingsGroup);
    stored.setValue(QStringLiteral("paikka"), saveGeometry());
    stored.setValue(QStringLiteral("sivu"), pages_->currentIndex());
}

} // namespace statistics
