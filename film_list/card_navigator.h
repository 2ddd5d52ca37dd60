#pragma once
// What the film list needs of the card window: whether a new film is being
// entered there, and the move to a chosen film through the card's own
// navigator path (what the boxes show is stored first, the count is read
// again, the card follows). The card window implements it; tests use a
// stand-in.

#include <QtGlobal>

namespace film_list {

class CardNavigator {
public:
    virtual ~CardNavigator() = default;
    virtual bool isEnteringNewFilm() const = 0;
    // Makes the film current in the card window; reports any failure itself.
    virtual void goToFilm(qint64 filmId) = 0;
};

} // namespace film_list
