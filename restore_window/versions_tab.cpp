// The tab of a film's earlier versions; see versions_tab.h.

#include "versions_tab.h"

#include "card_access.h"
#include "restore_texts.h"
#include "restore_window.h"
#include "version_fields.h"

#include <restore_source.h>

#include <QBrush>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace restore_window {

using catalogue::Field;
using catalogue::FilmRecord;

namespace {

QString valueText(const FilmRecord &film, Field field)
{
    // This field has three states: not set gives an empty text, 0 gives "ei" and any other number
    // "kyllä".
    if (field == Field::Sp)
        return !film.sp ? QString() : *film.sp != 0 ? QStringLiteral("kyllä") : QStringLiteral("ei");
    // The notes' lines on one line of the table.
    return film.shown(field).replace(QStringLiteral("\r\n"), QStringLiteral(" / "));
}

QString labelOf(Field field)
{
    for (const VersionField &row : versionFields) {
        if (row.field == field)
            return QString::fromUtf16(row.label);
    }
    // Reached only for a field that has no row in versionFields; it is then named by its column.
    return catalogue::columnName(field);
}

// Keeps the order of the fields it is given; no fields give an empty text.
QString labelsOf(const std::vector<Field> &fields)
{
    QStringList labels;
    for (Field field : fields)
        labels << labelOf(field);
    return labels.join(QStringLiteral(", "));
}

} // namespace

VersionsTab::VersionsTab(RestoreWindow &window, QWidget *parent) : QWidget(parent), window_(window)
{
    buildControls();
    connect(versions_, &QTreeWidget::currentItemChanged, this, &VersionsTab::showChosenVersion);
    connect(palautaVersio_, &QPushButton::clicked, this, &VersionsTab::palautaVersio_Click);
    // With no versions read yet, this empties the comparison's value columns and disables the
    // button.
    showChosenVersion();
}

void VersionsTab::buildControls()
{
    auto *layout = new QVBoxLayout(this);
    film_ = new QLabel(this);
    film_->setObjectName(QStringLiteral("elokuva"));
    film_->setWordWrap(true);
    layout->addWidget(film_);

    auto *lists = new QHBoxLayout;
    auto *versionsLabel = new QLabel(QStringLiteral("&Versiot:"), this);
    versions_ = new QTreeWidget(this);
    versions_->setObjectName(QStringLiteral("versiot"));
    versions_->setAccessibleName(QStringLiteral("Aiemmat versiot"));
    versions_->setHeaderLabels({QStringLiteral("Korvattu"), QStringLiteral("Muuttuneet kentät")});
    versions_->setRootIsDecorated(false);
    versions_->setUniformRowHeights(true);
    versions_->setAllColumnsShowFocus(true);
    versions_->header()->resizeSection(0, 150);
    versionsLabel->setBuddy(versions_);
    auto *left = new QVBoxLayout;
    left->addWidget(versionsLabel);
    left->addWidget(versions_, 1);
    lists->addLayout(left, 2);

    auto *comparisonLabel = new QLabel(QStringLiteral("Versio ja &tallennettu elokuva:"), this);
    comparison_ = new QTreeWidget(this);
    comparison_->setObjectName(QStringLiteral("vertailu"));
    comparison_->setAccessibleName(QStringLiteral("Versio ja tallennettu elokuva"));
    comparison_->setHeaderLabels({QStringLiteral("Kenttä"), QStringLiteral("Tämä versio"), QStringLiteral("Tallennettu elokuva")});
    comparison_->setRootIsDecorated(false);
    comparison_->setAllColumnsShowFocus(true);
    comparison_->header()->resizeSection(0, 150);
    comparison_->header()->resizeSection(1, 220);
    comparisonLabel->setBuddy(comparison_);
    // One row for each entry of versionFields, in the same order, made once and then refilled.
    // showChosenVersion() pairs rows with fields by index alone, so the rows must not be sorted,
    // added to or removed.
    for (const VersionField &row : versionFields)
        new QTreeWidgetItem(comparison_, QStringList{QString::fromUtf16(row.label)});
    auto *right = new QVBoxLayout;
    right->addWidget(comparisonLabel);
    right->addWidget(comparison_, 1);
    lists->addLayout(right, 3);
    layout->addLayout(lists, 1);

    auto *buttons = new QHBoxLayout;
    palautaVersio_ = new QPushButton(QStringLiteral("&Palauta tämä versio"), this);
    palautaVersio_->setObjectName(QStringLiteral("palauta_versio"));
    palautaVersio_->setAutoDefault(false);
    buttons->addStretch(1);
    buttons->addWidget(palautaVersio_);
    layout->addLayout(buttons);
    setTabOrder(versions_, comparison_);
    setTabOrder(comparison_, palautaVersio_);
}

// Reads the card's film and its versions again and rebuilds the tab from them. It serves both a
// move to another film and a change in the catalogue, so it must work with no film and with no
// source.
void VersionsTab::followCard()
{
    catalogue::RestoreSource *source = window_.source();
    const qint64 film = window_.card().currentFilmId();
    // The chosen version is remembered only while the card stays on the same film; otherwise 0
    // makes the newest version the choice.
    const qint64 chosen = versions_->currentItem() && film == filmId_
                              ? versions_->currentItem()->data(0, Qt::UserRole).toLongLong()
                              : 0;
    filmId_ = film;
    // The stored film and the versions are emptied before the list, because clearing the list can
    // signal a change of the current row. showChosenVersion() then finds nothing instead of old
    // data.
    stored_.reset();
    shown_.clear();
    versions_->clear();
    if (source && film != 0) {
        auto stored = source->storedFilm(film);
        // When the film itself can't be read, its error is carried over in place of the versions,
        // so one branch reports either failure, and only once.
        auto versions = stored ? source->versionsOf(film) : catalogue::Result<QList<catalogue::FilmVersion>>(stored.error());
        if (!versions) {
            window_.reportFailure(catalogue::describe(versions.error()));
        } else {
            // Both are set together or not at all, so shown_ never holds versions without the
            // stored film they are compared with.
            stored_ = stored.value();
            shown_ = versions.value();
        }
    }
    if (!stored_) {
        film_->setText(QStringLiteral("Kortissa ei ole tallennettua elokuvaa."));
    } else if (shown_.isEmpty()) {
        film_->setText(QStringLiteral("Elokuvalla %1 ei ole aiempia versioita.").arg(quotedTitle(stored_->shown(Field::Elokuva))));
    } else {
        film_->setText(QStringLiteral("Elokuvan %1 aiemmat versiot, uusin ensin: %2.")
                           .arg(quotedTitle(stored_->shown(Field::Elokuva)), QString::number(shown_.size())));
    }
    film_->setAccessibleName(film_->text());
    // Each version beside what replaced it: the next newer one, or the film as stored.
    std::optional<FilmRecord> later = stored_;
    QList<QTreeWidgetItem *> items;
    // This relies on the versions coming newest first. With versions C, B and A, C is compared
    // with the stored film, B with C and A with B, so each row names the fields changed by the
    // write that replaced it.
    for (const catalogue::FilmVersion &version : shown_) {
        auto *item = new QTreeWidgetItem(QStringList{localTime(version.replacedAt),
                                                     later ? labelsOf(catalogue::changedFields(version.record, *later))
                                                           : QString()});
        item->setData(0, Qt::UserRole, version.id);
        items << item;
        later = version.record;
    }
    versions_->addTopLevelItems(items);
    // The newest version is chosen unless the one chosen before is still in the list.
    QTreeWidgetItem *current = items.isEmpty() ? nullptr : items.first();
    for (QTreeWidgetItem *item : items) {
        if (item->data(0, Qt::UserRole).toLongLong() == chosen)
            current = item;
    }
    versions_->setCurrentItem(current);
    // Called directly too, because setting the current row signals nothing when there was none
    // before and is none now, and the stored film's column would keep its old values.
    showChosenVersion();
}

// Compares the chosen version with the stored film, not with the next newer version as the list
// does. If a film's Kesto went from 90 to 95 and back to 90, the row of the first version names
// Kesto, yet it is not marked here.
void VersionsTab::showChosenVersion()
{
    const QTreeWidgetItem *item = versions_->currentItem();
    const qint64 id = item ? item->data(0, Qt::UserRole).toLongLong() : 0;
    const auto version = std::find_if(shown_.begin(), shown_.end(),
                                      [&](const catalogue::FilmVersion &each) { return each.id == id; });
    // Both parts are needed before version or stored_ may be read. With no versions the search
    // ends at end(), which must not be dereferenced.
    const bool chosen = version != shown_.end() && stored_;
    const std::vector<Field> changed = chosen ? catalogue::changedFields(version->record, *stored_) : std::vector<Field>();
    QFont plain = comparison_->font();
    QFont marked = plain;
    marked.setBold(true);
    for (int row = 0; row < comparison_->topLevelItemCount(); ++row) {
        QTreeWidgetItem *line = comparison_->topLevelItem(row);
        const Field field = versionFields[row].field;
        const bool differs = std::find(changed.begin(), changed.end(), field) != changed.end();
        line->setText(1, chosen ? valueText(version->record, field) : QString());
        // Filled even when no version is chosen, so a film without earlier versions still shows
        // its stored values.
        line->setText(2, stored_ ? valueText(*stored_, field) : QString());
        // The rows are reused, so the plain font and the empty brush must be set as well, or marks
        // from the version shown before would remain.
        for (int column = 0; column < comparison_->columnCount(); ++column) {
            line->setFont(column, differs ? marked : plain);
            line->setBackground(column, differs ? palette().brush(QPalette::AlternateBase) : QBrush());
        }
        // Heard as well as seen.
        const QString label = QString::fromUtf16(versionFields[row].label);
        line->setData(0, Qt::AccessibleTextRole, differs ? QStringLiteral("%1, muuttunut").arg(label) : label);
        line->setToolTip(0, differs ? QStringLiteral("Muuttunut") : QString());
    }
    // The button follows the same rule as those of the deleted films: something chosen, and a
    // catalogue open for writing.
    palautaVersio_->setEnabled(chosen && window_.source() && !window_.source()->isReadOnly());
}

void VersionsTab::palautaVersio_Click()
{
    const QTreeWidgetItem *item = versions_->currentItem();
    if (!item || !window_.beginWrite())
        return;
    const qint64 id = item->data(0, Qt::UserRole).toLongLong();
    const QString when = item->text(0);
    auto restored = window_.source()->restoreVersion(id);
    // Nothing is reloaded after a failure, so the chosen version stays chosen.
    if (!restored) {
        window_.reportFailure(QStringLiteral("Versiota ei voitu palauttaa. Kortisto on ennallaan. %1")
                                  .arg(catalogue::describe(restored.error())));
        return;
    }
    window_.endWrite();
    // endWrite() reads the versions again only while this tab is the current one; this call does
    // so in any case. It comes before the report, since it may write to the status line itself.
    followCard();
    const QString title = quotedTitle(restored.value().version.record.shown(Field::Elokuva));
    // Restoring a version equal to the stored film is no failure; changed is then false and the
    // user is told that nothing was altered.
    window_.report(restored.value().changed
                       ? QStringLiteral("Elokuvan %1 tiedoiksi palautettiin %2 korvatut tiedot. Aiemmat tiedot "
                                        "säilyivät uusimpana versiona.")
                             .arg(title, when)
                       : QStringLiteral("Elokuvalla %1 olivat jo nämä tiedot; mitään ei muutettu.").arg(title));
}

} // namespace restore_window
