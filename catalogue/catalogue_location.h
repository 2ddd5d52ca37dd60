#pragma once
// Where the catalogue file is. The program works on videotietokanta.mdb in a
// folder, and the name is matched without regard to letter case: a file
// copied from an old machine as Videotietokanta.MDB is the catalogue too. The
// name is resolved once, when the program starts, and everything that opens
// the catalogue afterwards (the store, the film counter, the conversion of an
// old Access file and the name it keeps the original under) works on the one
// path found, so that they can never read two different files.

#include <QString>
#include <QStringList>

namespace catalogue {

// The catalogue's file name as the program writes it.
inline constexpr char16_t catalogueFileName[] = u"videotietokanta.mdb";

struct CatalogueLocation {
    QString path;               // absolute path of the file to open; it need not exist yet
    QStringList otherSpellings; // absolute paths of the folder's other files whose names
                                // differ from path's only in letter case (not opened)
};

// Finds the catalogue in folder: the entry spelled exactly videotietokanta.mdb
// when there is one, otherwise the first file (in name order) whose name is
// videotietokanta.mdb without regard to letter case. When there is none, path
// names folder/videotietokanta.mdb, where a new catalogue is to be created.
// Looking creates nothing.
CatalogueLocation locateCatalogue(const QString &folder);

// A file the user named himself: taken as it is, with no looking up.
CatalogueLocation catalogueAt(const QString &file);

} // namespace catalogue
