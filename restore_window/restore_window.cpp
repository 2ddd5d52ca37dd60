// The restore window: its tabs, its status line, the order of a write, and
// what it remembers.

#include "restore_window.h"

#include "backups_tab.h"
#include "card_access.h"
#include "deleted_tab.h"
#include "versions_tab.h"

#include <desktop.h>
#include <window_placement.h>
#include <restore_source.h>

#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QSettings>
#include <QTabWidget>
#include <QVBoxLayout>

namespace restore_window {

namespace {

const QString restoreTitle = QStringLiteral("Palauta");

// Where the window's remembered state is kept: Filmikortisto/Filmikortisto.conf
// in the user's configuration folder, group Palauta.
const QString settingsOwner = QStringLiteral("Filmikortisto");
const QString settingsGroup = QStringLiteral("Palauta");

} // namespace

RestoreWindow::RestoreWindow(std::unique_ptr<catalogue::RestoreSource> source, const QString &backupFolder,
                             CardAccess &card, platform::Desktop &desktop, QWidget *parent)
    // A window of the card window's own, as the film list is.
    : QWidget(parent, Qt::Dialog | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint),
      source_(std::move(source)), card_(card), desktop_(desktop)
{
    setObjectName(QStringLiteral("palauta"));
    setWindowTitle(restoreTitle);
    path_ = source_->path();
    buildControls();
    backups_->setFolder(backupFolder);
    restoreSettings();
    reloadAll();
}

// Ending the program with the window open destroys it without hiding it.
RestoreWindow::~RestoreWindow()
{
    if (isVisible())
        saveSettings();
}

void RestoreWindow::buildControls()
{
    auto *layout = new QVBoxLayout(this);
    tabs_ = new QTabWidget(this);
    tabs_->setObjectName(QStringLiteral("valilehdet"));
    tabs_->setAccessibleName(restoreTitle);
    deleted_ = new DeletedTab(*this, tabs_);
    versions_ = new VersionsTab(*this, tabs_);
    backups_ = new BackupsTab(*this, tabs_);
    tabs_->addTab(deleted_, QStringLiteral("P&oistetut"));
    tabs_->addTab(versions_, QStringLiteral("&Aiemmat versiot"));
    tabs_->addTab(backups_, QStringLiteral("Varmuus&kopiot"));
    layout->addWidget(tabs_, 1);
    status_ = new QLabel(this);
    status_->setObjectName(QStringLiteral("tila"));
    status_->setAccessibleName(QStringLiteral("Tila"));
    status_->setWordWrap(true);
    status_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    status_->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(status_);
    // The versions are read when their tab is shown.
    connect(tabs_, &QTabWidget::currentChanged, this, [this] {
        if (tabs_->currentWidget() == versions_)
            versions_->followCard();
    });
    resize(900, 560);
}

QString RestoreWindow::statusLine() const
{
    return status_->text();
}

void RestoreWindow::report(const QString &text)
{
    status_->setText(text);
    // The name's change is what a screen reader hears.
    status_->setAccessibleDescription(text);
}

void RestoreWindow::reportFailure(const QString &text)
{
    desktop_.beep();
    report(text);
}

bool RestoreWindow::beginWrite()
{
    if (!source_) {
        reportFailure(QStringLiteral("Kortisto ei ole auki."));
        return false;
    }
    QString why;
    if (card_.settleCard(&why))
        return true;
    if (!why.isEmpty())
        reportFailure(why);
    else
        report(QStringLiteral("Kortin tietoja ei voitu tallentaa, joten mitään ei palautettu."));
    return false;
}

void RestoreWindow::endWrite()
{
    card_.catalogueWrittenElsewhere();
    reloadAll();
}

void RestoreWindow::withCatalogueReleased(const std::function<void()> &work)
{
    card_.releaseCatalogue();
    source_.reset();
    work();
    // Whatever the work did, the catalogue is opened again: the restored one
    // or, when the restore failed, the one that was there.
    auto reopened = catalogue::RestoreSource::open(path_);
    if (reopened)
        source_ = std::move(reopened.value());
    card_.reopenCatalogue();
    reloadAll();
}

void RestoreWindow::cardMoved()
{
    if (isVisible() && tabs_->currentWidget() == versions_)
        versions_->followCard();
}

void RestoreWindow::catalogueChanged()
{
    // A hidden window reads the catalogue again when it is shown.
    if (!isVisible()) {
        stale_ = true;
        return;
    }
    reloadAll();
}

void RestoreWindow::reloadAll()
{
    stale_ = false;
    deleted_->reload();
    if (tabs_->currentWidget() == versions_)
        versions_->followCard();
    backups_->reload();
}

// The first time beside the card window; every time within the screen it
// opens on (as the film list).
void RestoreWindow::placeOnScreen()
{
    film_list::placeBesideCardWindow(*this, placed_);
}

bool RestoreWindow::event(QEvent *event)
{
    if (event->type() == QEvent::Show) {
        placeOnScreen();
        if (stale_)
            reloadAll();
    }
    // Coming back to the window: another program may have written meanwhile.
    if (event->type() == QEvent::WindowActivate && !stale_)
        reloadAll();
    return QWidget::event(event);
}

// Esc empties the filter of the deleted films when it holds something, and
// closes the window otherwise.
void RestoreWindow::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        if (!deleted_->clearFilter())
            close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void RestoreWindow::hideEvent(QHideEvent *event)
{
    saveSettings();
    QWidget::hideEvent(event);
}

void RestoreWindow::restoreSettings()
{
    QSettings stored(settingsOwner, settingsOwner);
    stored.beginGroup(settingsGroup);
    if (const QByteArray geometry = stored.value(QStringLiteral("paikka")).toByteArray(); !geometry.isEmpty())
        placed_ = restoreGeometry(geometry);
    const int tab = stored.value(QStringLiteral("valilehti"), 0).toInt();
    if (tab >= 0 && tab < tabs_->count())
        tabs_->setCurrentIndex(tab);
}

void RestoreWindow::saveSettings() const
{
    QSettings stored(settingsOwner, settingsOwner);
    stored.beginGroup(settingsGroup);
    stored.setValue(QStringLiteral("paikka"), saveGeometry());
    stored.setValue(QStringLiteral("valilehti"), tabs_->currentIndex());
}

} // namespace restore_window
