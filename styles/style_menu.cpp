// Builds the style pop-up's items from the table of style_menu.h.

#include "style_menu.h"

#include <QAction>
#include <QMenu>
#include <QString>

namespace styles {

// Turns the table's rows into menu actions in order; a row without a style, such as null4, becomes
// a named separator with no handler.
void addStyleMenuItems(QMenu &menu, const std::function<void(Style)> &choose)
{
    for (const StyleMenuItem &item : styleMenuItems) {
        QAction *action = item.style ? menu.addAction(QString::fromUtf16(item.caption))
                                     : menu.addSeparator();
        action->setObjectName(QString::fromLatin1(item.name));
        if (item.style) {
            const Style style = *item.style;
            // The handler keeps its own copy of choose, since the caller's may be gone when an
            // item is triggered.
            QObject::connect(action, &QAction::triggered, &menu, [choose, style] { choose(style); });
        }
    }
}

} // namespace styles
