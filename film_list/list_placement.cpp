// The film list window's place beside the card and on its screen.

#include "list_placement.h"

#include <algorithm>

namespace film_list {

namespace {

constexpr int gap = 8; // between the card's frame and the list's

} // namespace

QRect keptOnScreen(const QRect &place, const QRect &room, const QMargins &frame)
{
    const QRect inside = room.marginsRemoved(frame);
    const QSize size = place.size().boundedTo(inside.size());
    const int x = std::clamp(place.x(), inside.left(), inside.right() + 1 - size.width());
    const int y = std::clamp(place.y(), inside.top(), inside.bottom() + 1 - size.height());
    return QRect(QPoint(x, y), size);
}

QRect placeBesideCard(const QRect &card, const QSize &wanted, const QRect &room, const QMargins &frame)
{
    const QRect cardFrame = card.marginsAdded(frame);
    const QSize size = wanted.boundedTo(room.marginsRemoved(frame).size());
    const int outerWidth = size.width() + frame.left() + frame.right();
    QPoint at(0, card.top());
    if (cardFrame.right() + gap + outerWidth <= room.right() + 1)
        at.setX(cardFrame.right() + 1 + gap + frame.left()); // on the right
    else if (cardFrame.left() - gap - outerWidth >= room.left())
        at.setX(cardFrame.left() - gap - outerWidth + frame.left()); // on the left
    else
        at.setX(card.right() + 1 - size.width()); // over the card's right part
    return keptOnScreen(QRect(at, size), room, frame);
}

} // namespace film_list
