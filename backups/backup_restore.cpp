// The restore of a backup in the catalogue's place; see backup_restore.h.

#include "backup_restore.h"
#include "online_copy.h"
#include "programs_holding.h"

#include <catalogue_connection.h>
#include <catalogue_schema.h>
#include <derived_check.h>
#include <durable_files.h>
#include <file_marks.h>
#include <opening_checks.h>
#include <sqlite_support.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>

namespace backups {
namespace {

using catalogue::StoreError;

StoreError refusal(const QString &path, const QString &reason)
{
    return StoreError{StoreError::Kind::Other, path, 0, reason};
}

// Removes a journal that holds no write to roll back: empty, or its header
// zeroed. Called with the catalogue's exclusive lock held, so that no
// program is writing one meanwhile. False when one is left.
bool removeStaleJournal(const QString &journal)
{
    QFile file(journal);
    if (!file.exists())
        return true;
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray header = file.read(28);
    file.close();
    if (header.count('\0') != header.size())
        return false;
    return file.remove();
}

QString joined(const QList<qint64> &numbers)
{
    QStringList texts;
    for (qint64 number : numbers)
        texts << QString::number(number);
    return texts.join(QStringLiteral(", "));
}

} // namespace

std::optional<catalogue::StoreError> restoreRefusal(const QString &backup, const QString &cataloguePath)
{
    const QString catalogue = QFileInfo(cataloguePath).absoluteFilePath();
    const QFileInfo current(catalogue);
    if (current.exists() && QFileInfo(backup).canonicalFilePath() == current.canonicalFilePath())
        return refusal(catalogue, QStringLiteral("Varmuuskopio ja kortisto ovat sama tiedosto."));
    if (const QList<qint64> holders = programsHolding(catalogue); !holders.isEmpty())
        return refusal(catalogue, QStringLiteral("Kortisto on avoinna toisessa ohjelmassa (prosessi %1). "
                                                 "Sulje Filmikortisto ja yritä uudelleen.")
                                      .arg(joined(holders)));
    const QString log = catalogue + QStringLiteral("-wal");
    if (QFileInfo::exists(log))
        return refusal(catalogue, QStringLiteral("Kortiston vieressä on toisen ohjelman kirjoitusloki %1. Siirrä se "
                                                 "muualle, ja yritä sitten uudelleen.")
                                      .arg(QDir::toNativeSeparators(log)));
    // A hot journal would be rolled into the backup: the program's opening
    // rolls it back first. One that is not hot (its header zeroed by a write
    // that was killed once it had ended) holds nothing to roll back, and
    // goes while the restore holds the catalogue's lock.
    if (catalogue::hasHotJournal(catalogue))
        return refusal(catalogue, QStringLiteral("Kortiston vieressä on keskeytyneen kirjoituksen tiedosto %1. Avaa "
                                                 "kortisto kerran Filmikortistolla, joka palauttaa keskeytyneen "
                                                 "kirjoituksen, ja sulje se; yritä sitten uudelleen.")
                                      .arg(QDir::toNativeSeparators(catalogue + QStringLiteral("-journal"))));
    return std::nullopt;
}

catalogue::Result<RestoredBackup> restoreBackup(const QString &backup, const QString &cataloguePath,
                                                const std::function<void(qint64 done, qint64 total)> &progress)
{
    const QString catalogue = QFileInfo(cataloguePath).absoluteFilePath();
    auto source = transfer::CatalogueConnection::open(backup, transfer::OpenMode::ReadOnly);
    if (!source)
        return source.error();
    // The mark is taken before the look for other programs: a window that
    // opens the catalogue later sees it, and waits until the backup is in
    // place; one that had it open already is seen below.
    std::optional<catalogue::HeldMark> restoring;
    if (QFileInfo::exists(catalogue)) {
        restoring = catalogue::HeldMark::take(catalogue, catalogue::FileMark::Restoring);
        if (!restoring && catalogue::markHeld(catalogue, catalogue::FileMark::Restoring))
            return refusal(catalogue, QStringLiteral("Toinen ohjelma palauttaa jo varmuuskopiota kortiston tilalle."));
    }
    if (auto refused = restoreRefusal(backup, catalogue))
        return *refused;
    const QFileInfo current(catalogue);
    // The catalogue's exclusive lock is held until the backup is in place,
    // so that no program writes meanwhile into the file that is then kept
    // aside; under it a journal that is not hot goes.
    catalogue::sql::Connection lock;
    if (current.exists()) {
        auto opened = catalogue::sql::Connection::open(catalogue, SQLITE_OPEN_READWRITE);
        if (!opened)
            return opened.error();
        lock = std::move(opened.value());
        if (auto locked = lock.execute(QStringLiteral("BEGIN EXCLUSIVE")); !locked)
            return locked.error();
        const QString journal = catalogue + QStringLiteral("-journal");
        if (!removeStaleJournal(journal))
            return refusal(catalogue, QStringLiteral("Kortiston vieressä on keskeytyneen kirjoituksen päiväkirja %1, "
                                                     "jota ei voitu poistaa.")
                                          .arg(QDir::toNativeSeparators(journal)));
    }

    // The backup is copied beside the catalogue first, so that the catalogue
    // changes only by the one rename at the end.
    const QString copy = QDir(current.absolutePath())
                             .filePath(QStringLiteral(".%1.palautus-%2")
                                           .arg(current.fileName(), QString::number(QDateTime::currentMSecsSinceEpoch())));
    if (auto copied = copyCatalogue(source.value().handle(), copy, {progress, {}, false}); !copied)
        return copied.error();
    source.value().close();
    // The copy is checked whole before it takes the catalogue's place: a
    // backup with a damaged index or derived table is refused.
    {
        auto opened = catalogue::sql::Connection::open(copy, SQLITE_OPEN_READONLY);
        if (!opened) {
            QFile::remove(copy);
            return opened.error();
        }
        catalogue::registerFunctions(opened.value().handle());
        auto problems = catalogue::copyProblems(opened.value());
        opened.value().close();
        if (!problems || !problems.value().isEmpty())
            QFile::remove(copy);
        if (!problems)
            return catalogue::aboutFile(QFileInfo(backup).absoluteFilePath(), problems.error());
        if (!problems.value().isEmpty()) {
            return refusal(catalogue, QStringLiteral("Varmuuskopio on vahingoittunut, eikä sitä palautettu:\n%1\nValitse "
                                                     "toinen varmuuskopio.")
                                          .arg(problems.value().join(QLatin1Char('\n'))));
        }
    }
    if (current.exists())
        QFile::setPermissions(copy, current.permissions());

    RestoredBackup restored;
    if (current.exists()) {
        QString why;
        restored.keptAs = transfer::keepUnderNewName(catalogue, catalogue + QStringLiteral(".ennen-palautusta"), &why);
        if (restored.keptAs.isEmpty()) {
            QFile::remove(copy);
            return refusal(catalogue, QStringLiteral("Kortistoa ei voitu säilyttää uudella nimellä: %1").arg(why));
        }
    }
    if (std::rename(QFile::encodeName(copy).constData(), QFile::encodeName(catalogue).constData()) != 0) {
        const QString why = QString::fromLocal8Bit(std::strerror(errno));
        QFile::remove(copy);
        if (!restored.keptAs.isEmpty())
            QFile::remove(restored.keptAs);
        return refusal(catalogue, why);
    }
    QString why;
    transfer::syncPath(current.absolutePath(), true, &why);
    return restored;
}

} // namespace backups
