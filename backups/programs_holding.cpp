// The /proc scan behind programsHolding().

#include "programs_holding.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace backups {

QList<qint64> programsHolding(const QString &path)
{
    // The kernel shows descriptor targets as resolved paths, so the name is resolved too; a
    // missing file resolves to an empty string and reports no holders.
    const QString file = QFileInfo(path).canonicalFilePath();
    if (file.isEmpty())
        return {};
    const QStringList names{file, file + QStringLiteral("-journal"), file + QStringLiteral("-wal")};
    const qint64 self = QCoreApplication::applicationPid();
    QList<qint64> holders;
    const QDir proc(QStringLiteral("/proc"));
    for (const QString &entry : proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool number = false;
        const qint64 pid = entry.toLongLong(&number);
        // Entries such as "self" or "sys" fail the number conversion and are skipped.
        if (!number || pid == self)
            continue;
        const QDir fds(proc.filePath(entry + QStringLiteral("/fd")));
        // An fd directory that can't be read lists nothing, so its process is passed over
        // silently.
        for (const QFileInfo &fd : fds.entryInfoList(QDir::Files | QDir::System | QDir::NoDotAndDotDot)) {
            if (names.contains(fd.symLinkTarget())) {
                holders << pid;
                // One match is enough: a process with both the file and its journal open is listed
                // once.
                break;
            }
        }
    }
    return holders;
}

} // namespace backups
