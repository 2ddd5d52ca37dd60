// varmuuskopiot: the automatic daily backups of the catalogue, newest first,
// with their day, size and file.

#include "command_messages.h"
#include "recovery_commands.h"

#include <backup_files.h>

#include <QDir>
#include <QStringList>

namespace tools {

// Lists the stored automatic backups of the catalogue named in the context as one tab-separated
// table. The backup folder and the catalogue's key together select which backups are shown, in the
// order storedBackups returns them. Finding none is a normal answer with its own message and still
// returns Success; a failed argument check returns the status that needsArguments filled in.
int backupListCommand(const CommandContext &context)
{
    int status = Success;
    if (!needsArguments(context, 0, QStringLiteral("varmuuskopiot"), QString(), &status))
        return status;
    const QString folder = backups::backupFolder();
    const auto stored = backups::storedBackups(folder, backups::catalogueKey(context.catalogue));
    if (stored.empty()) {
        printOut(QStringLiteral("Kortistosta %1 ei ole automaattisia varmuuskopioita kansiossa %2.")
                     .arg(shown(context.catalogue), QDir::toNativeSeparators(folder)));
        return Success;
    }
    QStringList lines{QStringLiteral("Kortiston %1 varmuuskopiot kansiossa %2:")
                          .arg(shown(context.catalogue), QDir::toNativeSeparators(folder)),
                      QStringLiteral("Päivä\tKoko (tavua)\tTiedosto")};
    for (const backups::StoredBackup &backup : stored) {
        // The size is a bare byte count, so 1536000 is printed without grouping or a unit.
        lines << QStringList{backup.date.toString(QStringLiteral("dd.MM.yyyy")), QString::number(backup.bytes),
                             QDir::toNativeSeparators(backup.path)}
                     .join(QLatin1Char('\t'));
    }
    printOut(lines.join(QLatin1Char('\n')));
    return Success;
}

} // namespace tools
