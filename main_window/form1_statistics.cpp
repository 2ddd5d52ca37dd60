// Tilastot (Ctrl+I) opens the statistics window beside the card, or raises
// it when it is open. A group chosen in it opens the film list on that
// group's films; the window is told of every write of the card window.

#include "form1.h"

#include "data_control.h"
#include "film_list_window.h"
#include "statistics_window.h"

#include <catalogue_statistics.h>

namespace main_window {

void Form1::tilastot_Click()
{
    if (!statistics_) {
        auto source = catalogue::StatisticsSource::open(data1_->recordset().path());
        if (!succeeded(source.status()))
            return;
        statistics_ = new statistics::StatisticsWindow(std::move(source.value()), *this, desktop_, this);
    }
    statistics_->show();
    statistics_->raise();
    statistics_->activateWindow();
}

void Form1::showFilmsOfGroup(const catalogue::FilmListSource::Group &group, const QString &caption)
{
    elokuvaluettelo_Click();
    if (list_)
        list_->showGroup(group, caption);
}

} // namespace main_window
