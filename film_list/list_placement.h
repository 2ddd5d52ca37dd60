#pragma once
// Where the film list window goes on its screen. The first time it opens
// beside the card window, on the side where the screen has room for it (the
// right first), else over the card's right part; its size is always kept
// within the screen's free area, so that no part of it is out of reach, at
// any scale (the rectangles are in the desktop's logical pixels).

#include <QMargins>
#include <QRect>
#include <QSize>

namespace film_list {

// The frame of the window (title bar and borders) is outside its rectangle;
// frame gives its widths, as the window manager draws them around the card.

// The list's rectangle beside the card's rectangle, on a screen whose free
// area is room.
QRect placeBesideCard(const QRect &card, const QSize &wanted, const QRect &room, const QMargins &frame);

// The rectangle moved and shrunk as little as needed to lie, with its frame,
// within room.
QRect keptOnScreen(const QRect &place, const QRect &room, const QMargins &frame);

} // namespace film_list
