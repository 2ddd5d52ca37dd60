// Choosing the file to write when its name is taken; see file_to_write.h.

#include "file_to_write.h"

#include "desktop.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace platform {

QString freeFileName(const QString &path)
{
    const QFileInfo info(path);
    const QString name = info.fileName();
    // The last suffix stays as it is; a name that is all suffix (".pdf") has none.
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const QString suffix = dot > 0 ? name.mid(dot) : QString();
    QString stem = dot > 0 ? name.left(dot) : name;
    int number = 2;
    static const QRegularExpression numbered(QStringLiteral("^(.+)-(\\d{1,6})$"));
    if (const auto match = numbered.match(stem); match.hasMatch()) {
        stem = match.captured(1);
        number = match.captured(2).toInt() + 1;
    }
    const QDir folder = info.dir();
    for (;; ++number) {
        const QString candidate = folder.filePath(QStringLiteral("%1-%2%3").arg(stem, QString::number(number), suffix));
        const QFileInfo taken(candidate);
        if (!taken.exists() && !taken.isSymLink())
            return candidate;
    }
}

QString fileToWrite(Desktop &desktop, const QString &path)
{
    // A folder of that name is no file to replace: writing it fails and says so.
    const QFileInfo info(path);
    if ((!info.exists() && !info.isSymLink()) || info.isDir())
        return path;
    const QString newName = freeFileName(path);
    desktop.beep();
    switch (desktop.askAboutExistingFile(path, newName)) {
    case ExistingFileAnswer::Replace:
        return path;
    case ExistingFileAnswer::NewName:
        return newName;
    case ExistingFileAnswer::Cancel:
        break;
    }
    return {};
}

} // namespace platform
