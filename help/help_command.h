#pragma once
// The help command of the main window (the menu item "Ohjetiedosto", Ctrl+H).
// The program brings its own help: the file filmikortisto.html and the small
// viewer filmikortisto-ohje, both installed beside the program. The command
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

// programDir is the folder of the running program (applicationDirPath()).
void helpCommand(platform::Desktop &desktop, const QString &programDir);
// The same, beside the running program.
void helpCommand(platform::Desktop &desktop);

} // namespace help
