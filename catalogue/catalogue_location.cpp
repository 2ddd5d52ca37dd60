// Looking up the catalogue's file name in a folder without regard to letter case.

#include "catalogue_location.h"

#include <QDir>
#include <QFileInfo>

namespace catalogue {

CatalogueLocation locateCatalogue(const QString &folder)
{
    const QDir dir(QFileInfo(folder).absoluteFilePath());
    const QString exactName = QString::fromUtf16(catalogueFileName);
    const QFileInfo exact(dir.filePath(exactName));

    // Files only (broken links included, through System): a folder spelled
    // like the catalogue is not taken for it, unless it has the exact name,
    // where the store then reports it.
    QStringList spellings;
    const QStringList entries =
        dir.entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString &entry : entries) {
        if (entry != exactName && entry.compare(exactName, Qt::CaseInsensitive) == 0)
            spellings << dir.filePath(entry);
    }

    CatalogueLocation location;
    if (exact.exists() || exact.isSymLink() || spellings.isEmpty())
        location.path = exact.absoluteFilePath();
    else
        location.path = spellings.takeFirst();
    location.otherSpellings = spellings;
    return location;
}

CatalogueLocation catalogueAt(const QString &file)
{
    CatalogueLocation location;
    location.path = QFileInfo(file).absoluteFilePath();
    return location;
}

} // namespace catalogue
