// Palauta poistettu tai muutettu… (Ctrl+R) opens the restore window beside
// the card, or raises it when it is open. The window writes through an
// opening of its own; the card takes part in each write as in its own: what
// is typed is stored first, and after the write the card shows its film and
// the count as the file holds them, and the other windows follow. A backup
// restored in the catalogue's place needs every opening of the program to
// let go of the file and the card to open it again.

#include "form1.h"

#include "data_control.h"
#include "film_list_window.h"
#include "restore_window.h"
#include "statistics_window.h"

#include <backup_files.h>
#include <cassette_window.h>
#include <restore_source.h>

namespace main_window {

void Form1::palauta_Click()
{
    if (!restore_) {
        auto source = catalogue::RestoreSource::open(data1_->recordset().path());
        if (!succeeded(source.status()))
            return;
        restore_ = new restore_window::RestoreWindow(std::move(source.value()), backups::backupFolder(), *this, desktop_,
                                                     this);
    }
    restore_->show();
    restore_->raise();
    restore_->activateWindow();
}

qint64 Form1::currentFilmId() const
{
    return data1_->state() == catalogue::CatalogueStore::State::OnRow ? data1_->recordset().position() : 0;
}

bool Form1::settleCard(QString *why)
{
    using State = catalogue::CatalogueStore::State;
    switch (data1_->state()) {
    case State::PendingNew:
        *why = QStringLiteral("Lisää tai peruuta ensin uusi elokuva kortissa.");
        return false;
    case State::Closed:
        *why = QStringLiteral("Kortisto ei ole auki.");
        return false;
    case State::NoRow:
        return true;
    case State::OnRow:
        break;
    }
    // Stores what is typed as leaving the film would; nothing typed writes nothing.
    return succeeded(data1_->Edit()) && succeeded(data1_->Update());
}

void Form1::catalogueWrittenElsewhere()
{
    if (data1_->state() == catalogue::CatalogueStore::State::Closed)
        return;
    const auto reread = data1_->Reread();
    if (!succeeded(reread.status()))
        return;
    // The count too, and with it the enabling rule.
    Text1_Change();
    describeCardPosition();
    if (list_)
        list_->catalogueChanged();
    if (cassettes_)
        cassettes_->catalogueChanged();
    if (statistics_)
        statistics_->catalogueChanged();
}

void Form1::releaseCatalogue()
{
    // The lists read the file through openings of their own: they are
    // closed, and open the restored catalogue when the user opens them again.
    delete list_;
    list_ = nullptr;
    delete cassettes_;
    cassettes_ = nullptr;
    delete statistics_;
    statistics_ = nullptr;
    counter_.reset();
    data1_->Close();
}

bool Form1::reopenCatalogue()
{
    auto store = catalogue::CatalogueStore::open(data1_->recordset().path());
    if (!succeeded(store.status()))
        return false;
    data1_->setRecordset(std::move(store.value()));
    knownPlace_ = {};
    // As at start-up: every box's change handler runs, the count is read and
    // the enabling rule follows.
    data1_->showCurrentRow(true);
    describeCardPosition();
    return true;
}

} // namespace main_window
