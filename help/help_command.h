#pragma once
// The help command of the main window (the menu item "Ohjetiedosto", Ctrl+H).
// The program brings its own help: the file filmikortisto.html among its data
// files and the small viewer filmikortisto-ohje beside the program. The command
// starts the viewer with the file and does not wait for it; each use starts
// it again. When either is missing or the start fails, the user hears a beep
// and is told so in Finnish.

#include <QString>

namespace platform {
class Desktop;
}

namespace help {

inline constexpr const char *helpViewerName = "filmikortisto-ohje";
inline constexpr const char *helpFileName = "filmikortisto.html";

// Starts the viewer at viewerPath with the help file at filePath.
void helpCommand(platform::Desktop &desktop, const QString &viewerPath, const QString &filePath);
// The same with the viewer and the file of the running program's installation.
void helpCommand(platform::Desktop &desktop);

} // namespace help
