// Starting the help viewer with the program's help file.

#include "help_command.h"

#include "desktop.h"

#include <installed_files.h>

#include <QDir>
#include <QFileInfo>

namespace help {

namespace {

const QString helpTitle = QStringLiteral("Ohje");

// Lines of a message are joined by one carriage return.
QString twoLines(const QString &first, const QString &second)
{
    return first + QChar(13) + second;
}

// The beep comes before the box, so that it sounds as the message appears and not after the user
// has answered it.
void tellUser(platform::Desktop &desktop, const QString &text)
{
    desktop.beep();
    desktop.messageBox(text, platform::InformationOk, helpTitle);
}

} // namespace

void helpCommand(platform::Desktop &desktop, const QString &viewerPath, const QString &filePath)
{
    // Both paths are made absolute before use: the messages then name the full place that was
    // searched, and the file handed to the viewer does not depend on a working folder.
    const QString viewer = QDir::toNativeSeparators(QFileInfo(viewerPath).absoluteFilePath());
    const QString file = QDir::toNativeSeparators(QFileInfo(filePath).absoluteFilePath());

    const QFileInfo viewerInfo(viewer);
    // A folder can carry the execute permission too, so being a plain file is checked as well. The
    // viewer is checked before the file, so when both are missing the user gets one message, about
    // the viewer.
    if (!viewerInfo.isFile() || !viewerInfo.isExecutable()) {
        tellUser(desktop, twoLines(QStringLiteral("Ohjeen näyttävää ohjelmaa ei löytynyt:"), viewer));
        return;
    }
    if (!QFileInfo(file).isFile()) {
        tellUser(desktop, twoLines(QStringLiteral("Ohjetiedostoa ei löytynyt:"), file));
        return;
    }
    // The checks above cannot foresee a start that fails, so its result is reported separately.
    if (!desktop.startDetached(viewer, {file}))
        tellUser(desktop, twoLines(QStringLiteral("Ohjeen näyttävää ohjelmaa ei voitu käynnistää:"), viewer));
}

void helpCommand(platform::Desktop &desktop)
{
    helpCommand(desktop, installation::programPath(QString::fromLatin1(helpViewerName)),
                installation::dataPath(QString::fromLatin1(helpFileName)));
}

} // namespace help
