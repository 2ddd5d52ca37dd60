// Finding a column by the name the window shows for it.

#include "column_labels.h"

#include <QString>

namespace catalogue {

const ColumnLabel *labelByName(QStringView name)
{
    const QStringView trimmed = name.trimmed();
    for (const ColumnLabel &label : columnLabels) {
        if (trimmed.compare(QStringView(label.label), Qt::CaseInsensitive) == 0)
            return &label;
    }
    return nullptr;
}

} // namespace catalogue
