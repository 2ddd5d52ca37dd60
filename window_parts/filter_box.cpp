#include "filter_box.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace window_parts {

FilterBox makeFilterBox(QWidget *parent)
{
    auto *label = new QLabel(QStringLiteral("&Suodata:"), parent);
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QStringLiteral("suodatin"));
    edit->setAccessibleName(QStringLiteral("Suodatin"));
    edit->setClearButtonEnabled(true);
    label->setBuddy(edit);
    // The clear button is the line edit's own; a screen reader names it by these.
    const QString clearName = QStringLiteral("Tyhjennä suodatin");
    for (QAction *clear : edit->findChildren<QAction *>()) {
        clear->setText(clearName);
        clear->setToolTip(clearName);
    }
    for (QToolButton *clear : edit->findChildren<QToolButton *>()) {
        clear->setAccessibleName(clearName);
        clear->setToolTip(clearName);
    }
    return {label, edit};
}

} // namespace window_parts
