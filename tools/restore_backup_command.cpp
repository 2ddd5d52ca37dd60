// palauta-varmuuskopio TIEDOSTO: the reverse of varmuuskopioi. The backup
// (one of the automatic ones, or any copy varmuuskopioi made) takes the
// catalogue's place; the catalogue as it was is first kept under a new name
// beside it. Refused while a program has the catalogue open (its window
// would go on writing into the file kept aside) and while a journal of an
// interrupted write lies beside it (it would be rolled into the backup).

#include "command_messages.h"
#include "programs_holding.h"
#include "recovery_commands.h"

#include <catalogue_connection.h>
#include <durable_files.h>
#include <online_copy.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace tools {
namespace {

using catalogue::StoreError;

int refuse(const QString &headline, const QString &reason)
{
    printError(headline + QLatin1Char('\n') + reason);
    return Failure;
}

QString joined(const QList<qint64> &numbers)
{
    QStringList texts;
    for (qint64 number : numbers)
        texts << QString::number(number);
    return texts.join(QStringLiteral(", "));
}

} // namespace

int restoreBackupCommand(const CommandContext &context)
{
    int status = Success;
    if (!needsArguments(context, 1, QStringLiteral("palauta-varmuuskopio"), QStringLiteral("varmuuskopion nimen"), &status))
        return status;
    const QString backup = context.arguments.first();
    const QString catalogue = QFileInfo(context.catalogue).absoluteFilePath();
    const QString headline = QStringLiteral("Varmuuskopiota %1 ei voitu palauttaa kortistoksi %2. Kortisto on ennallaan.")
                                 .arg(shown(backup), shown(catalogue));

    auto source = transfer::CatalogueConnection::open(backup, transfer::OpenMode::ReadOnly);
    if (!source)
        return fail(headline, source.error());
    const QFileInfo current(catalogue);
    if (current.exists() && QFileInfo(backup).canonicalFilePath() == current.canonicalFilePath())
        return refuse(headline, QStringLiteral("Varmuuskopio ja kortisto ovat sama tiedosto."));
    if (const QList<qint64> holders = programsHolding(catalogue); !holders.isEmpty())
        return refuse(headline, QStringLiteral("Kortisto on avoinna toisessa ohjelmassa (prosessi %1). "
                                               "Sulje Filmikortisto ja yritä uudelleen.")
                                    .arg(joined(holders)));
    for (const char *suffix : {"-journal", "-wal"}) {
        const QString journal = catalogue + QLatin1String(suffix);
        if (QFileInfo::exists(journal))
            return refuse(headline, QStringLiteral("Kortiston vieressä on keskeytyneen kirjoituksen tiedosto %1. Avaa "
                                                   "kortisto kerran ohjelmassa ja sulje se, ja yritä sitten uudelleen.")
                                        .arg(shown(journal)));
    }

    // The backup is copied beside the catalogue first, so that the catalogue
    // changes only by the one rename at the end.
    const QString copy = QDir(current.absolutePath())
                             .filePath(QStringLiteral(".%1.palautus-%2")
                                           .arg(current.fileName(), QString::number(QDateTime::currentMSecsSinceEpoch())));
    if (auto copied = backups::copyCatalogue(source.value().handle(), copy); !copied)
        return fail(headline, copied.error());
    if (current.exists())
        QFile::setPermissions(copy, current.permissions());

    QString kept;
    if (current.exists()) {
        QString why;
        kept = transfer::keepUnderNewName(catalogue, catalogue + QStringLiteral(".ennen-palautusta"), &why);
        if (kept.isEmpty()) {
            QFile::remove(copy);
            return refuse(headline, QStringLiteral("Kortistoa ei voitu säilyttää uudella nimellä: %1").arg(why));
        }
    }
    if (std::rename(QFile::encodeName(copy).constData(), QFile::encodeName(catalogue).constData()) != 0) {
        const QString why = QString::fromLocal8Bit(std::strerror(errno));
        QFile::remove(copy);
        if (!kept.isEmpty())
            QFile::remove(kept);
        return refuse(headline, why);
    }
    QString why;
    transfer::syncPath(current.absolutePath(), true, &why);
    printOut(QStringLiteral("Varmuuskopio %1 palautettiin kortistoksi %2.").arg(shown(backup), shown(catalogue)));
    if (!kept.isEmpty())
        printOut(QStringLiteral("Aiempi kortisto säilytettiin nimellä %1.").arg(shown(kept)));
    return Success;
}

} // namespace tools
