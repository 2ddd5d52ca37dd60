#pragma once
// What the loan window needs of the card window: the film list's navigation
// (whether a new film is being entered, the move to a chosen film), the
// stored film the card shows, for "Lainaa…", and the change of a film's
// loan made through the card's own store, so that the card shows it at once
// when it is that film and every window that follows the card's writes
// follows this one too. The card window implements it; tests use a stand-in.

#include "card_navigator.h"

#include <store_error.h>

#include <QString>

#include <optional>

namespace catalogue {
struct LoanChange;
}

namespace loans {

class LoanCard : public film_list::CardNavigator {
public:
    struct CardFilm {
        qint64 id = 0;
        QString title;
        QString borrower; // as the card shows it now
    };
    // The stored film the card shows; none while it shows a new film or no film.
    virtual std::optional<CardFilm> cardFilm() const = 0;
    // Lends or returns a film through the card's store. Reports nothing
    // itself: the caller words a refusal or a failure.
    virtual catalogue::Status changeLoan(const catalogue::LoanChange &change) = 0;
};

} // namespace loans
