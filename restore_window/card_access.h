#pragma once
// What the restore window needs of the card window: the film it shows, and
// taking part in the window's writes as the card's own writes do. Before a
// write the card stores what is typed into it (as moving on would, asking
// about another program's changes); after it the card shows its film and
// the count as the file now holds them, the enabling rule follows, and so do
// the other windows. A backup restored in the catalogue's place needs the
// card to let go of the file and open it again. The card window implements
// it; tests use a stand-in.

#include <QString>
#include <QtGlobal>

namespace restore_window {

class CardAccess {
public:
    virtual ~CardAccess() = default;

    // The stored film the card shows; 0 when it shows none (no films, or a
    // new film being entered).
    virtual qint64 currentFilmId() const = 0;

    // Stores what is typed into the card. False when the write may not go
    // ahead: *why says why, or is left empty when the card has told the user
    // itself (a failed store).
    virtual bool settleCard(QString *why) = 0;

    // Another opening of the program has written the catalogue.
    virtual void catalogueWrittenElsewhere() = 0;

    // Lets go of the catalogue file: every opening of the card window and
    // of the windows it opened is closed.
    virtual void releaseCatalogue() = 0;
    // Opens the catalogue again and shows its first film; false when it
    // could not be opened (the card has told the user).
    virtual bool reopenCatalogue() = 0;
};

} // namespace restore_window
