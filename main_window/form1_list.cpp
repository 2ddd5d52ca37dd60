// Elokuvaluettelo (Ctrl+F) opens the film list beside the card, or raises it
// when it is open. The list moves the card to a film it is asked to through
// Data1, as the navigator's buttons do, and is told of every write so that it
// shows the catalogue as it now is.

#include "form1.h"

#include "data_control.h"
#include "film_list_source.h"
#include "film_list_window.h"

namespace main_window {

void Form1::elokuvaluettelo_Click()
{
    if (!list_) {
        auto source = catalogue::FilmListSource::open(data1_->recordset().path());
        if (!succeeded(source.status()))
            return;
        list_ = new film_list::FilmListWindow(std::move(source.value()), *this, desktop_, this);
    }
    list_->show();
    list_->raise();
    list_->activateWindow();
}

bool Form1::isEnteringNewFilm() const
{
    return data1_->state() == catalogue::CatalogueStore::State::PendingNew;
}

void Form1::goToFilm(qint64 filmId)
{
    // The same path as a navigator button: the boxes are stored first, and
    // the boxes' change handlers re-read the count and fill the card.
    succeeded(data1_->MoveTo(filmId));
}

} // namespace main_window
