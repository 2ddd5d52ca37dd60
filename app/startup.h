#pragma once
// What the program does before its window opens: Qt's own Finnish texts for
// the standard buttons of dialogs, and opening the catalogue with its
// messages (a new catalogue created, a file that cannot be used).

#include "catalogue_location.h"

#include <memory>

class QApplication;
class QString;

namespace catalogue {
class CatalogueStore;
}
namespace platform {
class Desktop;
}

namespace app {

// Loads Qt's Finnish translations, so that OK, Cancel and the print dialogs
// read in Finnish; the program's own texts are Finnish already.
void loadQtTranslations(QApplication &application);

// The toolkit's default font, for the text boxes and the half-speed box: a
// small sans serif like the one the program's users know, narrow enough that
// "Puolinopeus" fits beside its box.
void useProgramDefaultFont();

// The catalogue the user chose on the command line: named is a folder, whose
// catalogue is looked up as in the current folder, or a file of any name,
// taken as it is; when named is empty, the current folder's catalogue.
catalogue::CatalogueLocation chosenCatalogue(const QString &named);

// Opens the catalogue at location.path (found with catalogue::locateCatalogue
// or named by the user). When the folder holds the name in other spellings
// too, the first message says which file was opened. An old Access file is
// converted in place first. A missing file becomes a new, empty catalogue and
// the user is told where it is. An opening that takes more than a second (an
// upgrade, a wait for another program) shows a window that says why. A file that cannot be used is reported and
// nullptr returned: the program then ends with a non-zero status.
std::unique_ptr<catalogue::CatalogueStore> openCatalogue(const catalogue::CatalogueLocation &location,
                                                         platform::Desktop &desktop);

} // namespace app
