/*
 * Switches a folder between refusing and accepting new files, and lists its contents so that tests
 * can compare them before and after a backup.
 */
#include "backup_test_folders.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <unistd.h>

namespace backup_tests {

bool makeReadOnlyFolder(const QString &folder, bool on)
{
    // A chattr that is missing or fails gives a nonzero result, hence false.
    if (geteuid() == 0)
        return QProcess::execute(QStringLiteral("chattr"), {on ? QStringLiteral("+i") : QStringLiteral("-i"), folder}) == 0;
    // The execute bit stays set so that files inside can still be reached.
    const auto readable = QFile::ReadOwner | QFile::ExeOwner;
    return QFile::setPermissions(folder, on ? readable : readable | QFile::WriteOwner);
}

QStringList folderNames(const QString &folder)
{
    QStringList names = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    names.sort();
    return names;
}

} // namespace backup_tests
