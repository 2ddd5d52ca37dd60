#pragma once
// Where a window of the card window's own (the film list, the restore
// window) goes when it is shown: beside the card the first time, and every
// time within the screen it opens on, whatever size it was left at or the
// screen's scale now is (list_placement.h has the rectangles).

class QWidget;

namespace film_list {

// Gives window, a window of the card window's own, its place; placed says
// whether it has one already (remembered, or given before) and is set.
void placeBesideCardWindow(QWidget &window, bool &placed);

} // namespace film_list
