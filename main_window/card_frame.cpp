/*
 * Paints the whole group box itself, border first and caption over it, without calling the base
 * class, so the style's own frame and title are not drawn.
 */
#include "card_frame.h"

#include <QPainter>

namespace main_window {

CardFrame::CardFrame(const QString &caption, QWidget *parent) : QGroupBox(caption, parent) {}

void CardFrame::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QFontMetrics metrics(font());
    const int lineY = metrics.height() / 2;
    const QRect border = rect().adjusted(0, lineY, -1, -1);
    // An etched line: dark, then light one pixel below and to the right.
    painter.setPen(palette().color(QPalette::Dark));
    // A one-pixel pen draws one pixel beyond the given width: in a frame 100 wide, dark spans x 0
    // to 98 and light 1 to 99.
    painter.drawRect(border.adjusted(0, 0, -1, -1));
    painter.setPen(palette().color(QPalette::Light));
    painter.drawRect(border.adjusted(1, 1, 0, 0));

    const QString caption = title();
    if (caption.isEmpty())
        return;
    const int left = 8;
    const QRect captionRect(left, 0, metrics.horizontalAdvance(caption) + 4, metrics.height());
    // Clears the border behind the caption, so it must follow both lines.
    painter.fillRect(captionRect, palette().color(QPalette::Window));
    painter.setFont(font());
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    painter.drawText(captionRect.adjusted(2, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, caption);
}

} // namespace main_window
