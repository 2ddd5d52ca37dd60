// palauta-varmuuskopio TIEDOSTO: the reverse of varmuuskopioi. The backup
// (one of the automatic ones, or any copy varmuuskopioi made) takes the
// catalogue's place; the catalogue as it was is first kept under a new name
// beside it (backups/backup_restore.h says when it is refused).

#include "command_messages.h"
#include "recovery_commands.h"

#include <backup_restore.h>

#include <QFileInfo>

namespace tools {

int restoreBackupCommand(const CommandContext &context)
{
    int status = Success;
    if (!needsArguments(context, 1, QStringLiteral("palauta-varmuuskopio"), QStringLiteral("varmuuskopion nimen"), &status))
        return status;
    const QString backup = context.arguments.first();
    const QString catalogue = QFileInfo(context.catalogue).absoluteFilePath();
    const QString headline = QStringLiteral("Varmuuskopiota %1 ei voitu palauttaa kortistoksi %2. Kortisto on ennallaan.")
                                 .arg(shown(backup), shown(catalogue));
    auto restored = backups::restoreBackup(backup, catalogue);
    if (!restored)
        return fail(headline, restored.error());
    printOut(QStringLiteral("Varmuuskopio %1 palautettiin kortistoksi %2.").arg(shown(backup), shown(catalogue)));
    if (!restored.value().keptAs.isEmpty())
        printOut(QStringLiteral("Aiempi kortisto säilytettiin nimellä %1.").arg(shown(restored.value().keptAs)));
    return Success;
}

} // namespace tools
