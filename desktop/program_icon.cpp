// The sizes are whatever the build drew into the resources, so the list of
// sizes is kept in one place, the build.

#include "program_icon.h"

#include <QDirIterator>

namespace desktop {

QIcon programIcon()
{
    QIcon icon;
    QDirIterator sizes(QStringLiteral(":/program_icon"), QDir::Files, QDirIterator::Subdirectories);
    while (sizes.hasNext())
        icon.addFile(sizes.next());
    return icon;
}

} // namespace desktop
