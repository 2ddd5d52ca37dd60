// The tab of the daily backups; see backups_tab.h.

#include "backups_tab.h"

#include "restore_texts.h"
#include "restore_window.h"

#include <backup_failure_notes.h>
#include <backup_files.h>
#include <backup_restore.h>
#include <daily_backup.h>
#include <desktop.h>
#include <file_to_write.h>
#include <film_counter.h>
#include <restore_source.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QSaveFile>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace restore_window {

namespace {

// Column 0 of each row carries the backup's path unchanged under this role. File work reads it
// from here, since the last column holds the path rewritten for display.
constexpr int pathRole = Qt::UserRole;

// Below 1 048 576 bytes the size is given in kt, from there on in Mt, both in steps of 1024 with
// one decimal and the Finnish decimal comma: 1536 bytes become "1,5 kt" and 2 621 440 bytes "2,5
// Mt".
QString sizeText(qint64 bytes)
{
    const QLocale finnish(QLocale::Finnish, QLocale::Finland);
    if (bytes < 1024 * 1024)
        return QStringLiteral("%1 kt").arg(finnish.toString(double(bytes) / 1024.0, 'f', 1));
    return QStringLiteral("%1 Mt").arg(finnish.toString(double(bytes) / (1024.0 * 1024.0), 'f', 1));
}

// The films a backup holds, as its own count says; empty when it cannot be read.
QString filmsIn(const QString &path)
{
    // The backup file itself is opened for its count, so filling the list opens each backup in it
    // once. A failure to open or to count leaves the cell blank, which keeps an unreadable backup
    // apart from one with 0 films.
    auto counter = catalogue::FilmCounter::open(path, QStringLiteral("VideoTietokanta"));
    if (!counter)
        return {};
    auto films = counter.value()->recordCount();
    return films ? QString::number(films.value()) : QString();
}

// For texts on the screen only; paths handed to file functions stay in their stored form.
QString shown(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// The reason of a failure in one line.
QString reasonOf(const catalogue::StoreError &error)
{
    // The general kind of error says little by itself, so its detail is preferred when there is
    // one; the other kinds get the text of describe.
    QString reason = error.kind == catalogue::StoreError::Kind::Other && !error.detail.isEmpty()
                         ? error.detail
                         : catalogue::describe(error);
    return reason.replace(u'\r', u' ');
}

} // namespace

// The controls must exist before the signals are connected to them. The list stays empty until
// reload is called, which needs the folder from setFolder first. The closing enableButtons already
// asks the window for its source, so the window must be able to answer while this tab is being
// built.
BackupsTab::BackupsTab(RestoreWindow &window, QWidget *parent) : QWidget(parent), window_(window)
{
    buildControls();
    connect(backups_, &QTreeWidget::itemSelectionChanged, this, &BackupsTab::enableButtons);
    connect(palautaVarmuuskopio_, &QPushButton::clicked, this, &BackupsTab::palautaVarmuuskopio_Click);
    connect(teeNyt_, &QPushButton::clicked, this, &BackupsTab::teeNyt_Click);
    connect(kopioi_, &QPushButton::clicked, this, &BackupsTab::kopioi_Click);
    enableButtons();
}

void BackupsTab::buildControls()
{
    auto *layout = new QVBoxLayout(this);
    last_ = new QLabel(this);
    last_->setObjectName(QStringLiteral("viimeisin"));
    last_->setWordWrap(true);
    layout->addWidget(last_);
    backups_ = new QTreeWidget(this);
    backups_->setObjectName(QStringLiteral("varmuuskopiot"));
    backups_->setAccessibleName(QStringLiteral("Varmuuskopiot"));
    backups_->setHeaderLabels({QStringLiteral("Päivä"), QStringLiteral("Koko"), QStringLiteral("Elokuvia"),
                               QStringLiteral("Tiedosto")});
    backups_->setRootIsDecorated(false);
    backups_->setUniformRowHeights(true);
    backups_->setAllColumnsShowFocus(true);
    backups_->setSelectionMode(QAbstractItemView::SingleSelection);
    backups_->header()->resizeSection(0, 110);
    backups_->header()->resizeSection(1, 90);
    backups_->header()->resizeSection(2, 80);
    layout->addWidget(backups_, 1);
    auto *buttons = new QHBoxLayout;
    auto button = [this](const QString &caption, const QString &name) {
        auto *made = new QPushButton(caption, this);
        made->setObjectName(name);
        // Inside a dialog a push button would otherwise become the default one as it gets the
        // focus, and Enter would press it.
        made->setAutoDefault(false);
        return made;
    };
    palautaVarmuuskopio_ = button(QStringLiteral("Palauta &varmuuskopio…"), QStringLiteral("palauta_varmuuskopio"));
    teeNyt_ = button(QStringLiteral("&Tee varmuuskopio nyt"), QStringLiteral("tee_varmuuskopio"));
    kopioi_ = button(QStringLiteral("Kopioi&…"), QStringLiteral("kopioi"));
    buttons->addWidget(teeNyt_);
    buttons->addStretch(1);
    buttons->addWidget(palautaVarmuuskopio_);
    buttons->addWidget(kopioi_);
    layout->addLayout(buttons);
    // The buttons are made in another order than they stand in the row, and the Tab key follows
    // the order of making unless told otherwise. These calls lead it from the list through the
    // buttons from left to right.
    setTabOrder(backups_, teeNyt_);
    setTabOrder(teeNyt_, palautaVarmuuskopio_);
    setTabOrder(palautaVarmuuskopio_, kopioi_);
}

void BackupsTab::reload()
{
    // The choice is remembered by path, because clear deletes the items. A backup that has since
    // left the folder matches no new row, and then nothing is chosen.
    const QString chosen = chosenBackup();
    backups_->clear();
    const auto stored = backups::storedBackups(folder_, backups::catalogueKey(window_.cataloguePath()));
    if (stored.empty()) {
        last_->setText(QStringLiteral("Kortistosta ei ole vielä automaattisia varmuuskopioita kansiossa %1.")
                           .arg(shown(folder_)));
    } else {
        // A copy keeps the catalogue's time of the moment it was taken.
        last_->setText(QStringLiteral("Viimeisin varmuuskopio on päivältä %1, ja siinä on kortisto sellaisena kuin se oli "
                                      "%2. Ohjelma tekee varmuuskopion kerran päivässä käynnistyessään.")
                           .arg(stored.front().date.toString(QStringLiteral("dd.MM.yyyy")),
                                localTime(stored.front().modified.toUTC())));
    }
    last_->setAccessibleName(last_->text());
    for (const backups::StoredBackup &backup : stored) {
        auto *item = new QTreeWidgetItem(backups_, QStringList{backup.date.toString(QStringLiteral("dd.MM.yyyy")),
                                                               sizeText(backup.bytes), filmsIn(backup.path),
                                                               shown(backup.path)});
        item->setData(0, pathRole, backup.path);
        item->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
        item->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
        if (backup.path == chosen) {
            backups_->setCurrentItem(item);
            item->setSelected(true);
        }
    }
    // Called directly because the buttons depend on the window's source too, which can change
    // without any change of the selection.
    enableButtons();
}

// Gives an empty string when no row is selected; the callers take that as nothing to do. The list
// allows a single selection, so the first item is the only one.
QString BackupsTab::chosenBackup() const
{
    const QList<QTreeWidgetItem *> chosen = backups_->selectedItems();
    return chosen.isEmpty() ? QString() : chosen.first()->data(0, pathRole).toString();
}

void BackupsTab::enableButtons()
{
    const bool chosen = !chosenBackup().isEmpty();
    // Restoring replaces the catalogue, so it needs one that is open and writable. Copying needs
    // just a chosen row, and a new backup can be taken of a read-only catalogue as well.
    palautaVarmuuskopio_->setEnabled(chosen && window_.source() && !window_.source()->isReadOnly());
    kopioi_->setEnabled(chosen);
    teeNyt_->setEnabled(window_.source() != nullptr);
}

void BackupsTab::palautaVarmuuskopio_Click()
{
    const QString backup = chosenBackup();
    if (backup.isEmpty())
        return;
    // A chosen path means a row is selected, so first() has an item here. Path and date are both
    // copied before the question, and the later steps no longer depend on the list.
    const QString date = backups_->selectedItems().first()->text(0);
    window_.desktop().beep();
    const int answer = window_.desktop().question(
        QStringLiteral("Palautetaanko päivän %1 varmuuskopio kortiston tilalle?\rNykyinen kortisto säilytetään ensin "
                       "uudella nimellä samassa kansiossa (%2.ennen-palautusta), ja ohjelma jatkaa palautetulla "
                       "kortistolla. Avoimet luettelot suljetaan.")
            .arg(date, QFileInfo(window_.cataloguePath()).fileName()),
        QStringLiteral("Palauta varmuuskopio"), {QStringLiteral("Palauta &varmuuskopio"), QStringLiteral("&Peruuta")}, 1, 1);
    // Answer 0 is the first button, the restoring one; any other answer leaves the catalogue
    // alone.
    if (answer != 0) {
        window_.report(QStringLiteral("Varmuuskopiota ei palautettu."));
        return;
    }
    if (!window_.beginWrite())
        return;
    // Refused before the program lets go of its catalogue: another program
    // holding it, or a journal beside it.
    if (const auto refused = backups::restoreRefusal(backup, window_.cataloguePath())) {
        window_.reportFailure(QStringLiteral("Varmuuskopiota ei palautettu. %1").arg(reasonOf(*refused)));
        return;
    }
    // The lambda fills this local through a reference while the catalogue is released, and the
    // result is looked at only after withCatalogueReleased has returned.
    catalogue::Result<backups::RestoredBackup> restored = backups::RestoredBackup{};
    window_.withCatalogueReleased([&] { restored = backups::restoreBackup(backup, window_.cataloguePath()); });
    if (!restored) {
        window_.reportFailure(QStringLiteral("Varmuuskopiota ei palautettu; kortisto on ennallaan. %1")
                                  .arg(reasonOf(restored.error())));
        return;
    }
    // An empty keptAs means there is no kept catalogue to name, so the shorter message is used.
    window_.report(restored.value().keptAs.isEmpty()
                       ? QStringLiteral("Päivän %1 varmuuskopio palautettiin kortistoksi.").arg(date)
                       : QStringLiteral("Päivän %1 varmuuskopio palautettiin kortistoksi. Aiempi kortisto säilytettiin "
                                        "nimellä %2.")
                             .arg(date, shown(restored.value().keptAs)));
}

void BackupsTab::teeNyt_Click()
{
    auto made = backups::makeBackupNow(window_.cataloguePath(), folder_, QDate::currentDate());
    // Done before the result is tested, so the list shows what the folder really holds after a
    // failure too.
    reload();
    if (!made) {
        window_.reportFailure(QStringLiteral("Varmuuskopiota ei voitu tehdä. %1").arg(reasonOf(made.error())));
        return;
    }
    // The note of earlier failed backups is no longer true.
    backups::BackupFailureNotes::programs().noteSuccess(window_.cataloguePath());
    window_.report(QStringLiteral("Kortistosta tehtiin varmuuskopio %1.").arg(shown(made.value().copy)));
}

void BackupsTab::kopioi_Click()
{
    const QString backup = chosenBackup();
    if (backup.isEmpty())
        return;
    const QString folder = window_.desktop().existingFolder(this, QStringLiteral("Kopioi varmuuskopio kansioon"));
    if (folder.isEmpty())
        return;
    // A file there already is replaced only when the user says so.
    const QString target = platform::fileToWrite(window_.desktop(), QDir(folder).filePath(QFileInfo(backup).fileName()));
    if (target.isEmpty()) {
        window_.report(QStringLiteral("Varmuuskopiota ei kopioitu."));
        return;
    }
    // Written beside the target and put in its place when whole.
    QFile source(backup);
    QSaveFile copy(target);
    // The target is not opened at all when the backup cannot be read.
    bool copied = source.open(QIODevice::ReadOnly) && copy.open(QIODevice::WriteOnly);
    while (copied && !source.atEnd()) {
        // Reads at most 1 048 576 bytes at a time, so a backup of 2 621 440 bytes takes three
        // rounds. An empty block before the end means a read error and ends the loop instead of
        // repeating it for ever. An empty backup skips the loop and is copied as an empty file.
        const QByteArray block = source.read(1 << 20);
        copied = !block.isEmpty() && copy.write(block) == block.size();
    }
    // Only commit gives the copy its final name; until then a file already there keeps its old
    // content.
    copied = copied && copy.commit();
    if (!copied) {
        copy.cancelWriting();
        // A read error is the first cause, so it is named before anything the target reports.
        const QString why = source.error() != QFileDevice::NoError ? source.errorString() : copy.errorString();
        // Both values go into one arg call, so a percent sign and digit in the file name are not
        // taken for a place to fill.
        window_.reportFailure(QStringLiteral("Varmuuskopiota ei voitu kopioida tiedostoksi %1: %2").arg(shown(target), why));
        return;
    }
    window_.report(QStringLiteral("Varmuuskopio kopioitiin tiedostoksi %1.").arg(shown(target)));
}

} // namespace restore_window
