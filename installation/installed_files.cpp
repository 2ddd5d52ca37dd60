// The folders are resolved against the folder of the executable (which Qt
// takes from /proc/self/exe, so a symbolic link to the program finds the real
// installation) and cleaned of "..", so that messages name plain paths.

#include "installed_files.h"

#include "installation_layout.h"

#include <QCoreApplication>
#include <QDir>

namespace installation {

namespace {

QString folderFrom(const QString &programFolder, const char16_t *relative)
{
    return QDir::cleanPath(QDir(programFolder).absoluteFilePath(QString::fromUtf16(relative)));
}

} // namespace

Layout layoutAround(const QString &programFolder)
{
    const QString programs = QDir::cleanPath(QDir(programFolder).absolutePath());
    return {programs, folderFrom(programs, layout::helpersFromPrograms), folderFrom(programs, layout::dataFromPrograms)};
}

Layout runningLayout()
{
    return layoutAround(QCoreApplication::applicationDirPath());
}

QString programPath(const QString &name)
{
    return QDir(runningLayout().programs).filePath(name);
}

QString helperPath(const QString &name)
{
    return QDir(runningLayout().helpers).filePath(name);
}

QString dataPath(const QString &name)
{
    return QDir(runningLayout().data).filePath(name);
}

} // namespace installation
