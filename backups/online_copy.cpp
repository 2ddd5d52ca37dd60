// The online copy behind the tool's varmuuskopioi and the automatic daily
// backups.

#include "online_copy.h"

#include <durable_files.h>
#include <file_marks.h>
#include <sqlite_support.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cerrno>
#include <cstring>
#include <memory>
#include <optional>
#include <fcntl.h>
#include <stdio.h>

#include <sqlite3.h>

namespace backups {
namespace {

using catalogue::StoreError;

// Pages per step: a step holds the catalogue's read lock, so it stays short
// (a few milliseconds) for a write of the program waiting behind it.
constexpr int pagesPerStep = 256;
// How long the copy waits for the program's writes, in 50 ms naps (about a minute).
constexpr int maxWaits = 1200;

QString alreadyThere()
{
    return QStringLiteral("Tiedosto on jo olemassa; varmuuskopio ei kirjoita sen päälle.");
}

} // namespace

catalogue::Status copyCatalogue(sqlite3 *source, const QString &target, const CopyControl &control,
                                const QDateTime &keepModified)
{
    const QFileInfo targetInfo(target);
    const QString absoluteTarget = targetInfo.absoluteFilePath();
    auto targetError = [&](const QString &detail) { return StoreError{StoreError::Kind::Other, absoluteTarget, 0, detail}; };
    if (targetInfo.isDir())
        return targetError(QStringLiteral("Nimellä on kansio."));
    if (!control.replaceExisting && (targetInfo.exists() || targetInfo.isSymLink()))
        return targetError(alreadyThere());

    // The copy is marked as under way for its whole life, so that the next
    // backup tells it from one a killed program left (which it removes). A
    // backup that removed this file before the mark was taken is seen, and
    // the copy begins again under another name.
    const QString nameTemplate = QDir(targetInfo.absolutePath())
                                     .filePath(QLatin1Char('.') + targetInfo.fileName() + QLatin1String(".kopio-XXXXXX"));
    std::unique_ptr<QTemporaryFile> held;
    std::optional<catalogue::HeldMark> underWay;
    for (int attempt = 0; attempt < 3 && !underWay; ++attempt) {
        held = std::make_unique<QTemporaryFile>(nameTemplate);
        if (!held->open())
            return targetError(held->errorString());
        underWay = catalogue::HeldMark::take(held->fileName(), catalogue::FileMark::Copying);
        if (underWay && !underWay->stillAt(held->fileName()))
            underWay.reset();
    }
    if (!underWay)
        return targetError(QStringLiteral("Kopion väliaikaista tiedostoa ei saatu varattua."));
    QTemporaryFile &temporary = *held;
    const QString copy = temporary.fileName();
    temporary.close();

    {
        auto opened = catalogue::sql::Connection::open(copy, SQLITE_OPEN_READWRITE);
        if (!opened)
            return opened.error();
        sqlite3 *destination = opened.value().handle();
        // A new file that nobody else sees until it is whole: no journal, and
        // one flush at the end instead of one per step.
        sqlite3_exec(destination, "PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF", nullptr, nullptr, nullptr);
        sqlite3_backup *backup = sqlite3_backup_init(destination, "main", source, "main");
        if (!backup)
            return catalogue::sql::errorFrom(destination, sqlite3_errcode(destination), absoluteTarget);
        int rc = SQLITE_OK;
        int waits = 0;
        bool stopped = false;
        do {
            if (control.stopRequested && control.stopRequested()) {
                stopped = true;
                break;
            }
            rc = sqlite3_backup_step(backup, pagesPerStep);
            if (control.progress) {
                const int total = sqlite3_backup_pagecount(backup);
                control.progress(total - sqlite3_backup_remaining(backup), total);
            }
            if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED) {
                if (++waits > maxWaits)
                    break;
                sqlite3_sleep(50);
            }
        } while (rc == SQLITE_OK || rc == SQLITE_BUSY || rc == SQLITE_LOCKED);
        const int finished = sqlite3_backup_finish(backup);
        if (stopped)
            return targetError(QStringLiteral("Kopiointi keskeytettiin."));
        if (rc != SQLITE_DONE)
            return catalogue::sql::errorFrom(destination, finished != SQLITE_OK ? finished : rc, absoluteTarget);
        if (catalogue::Status closed = opened.value().close(); !closed) {
            // Named as the copy will be: the temporary name means nothing to the user.
            catalogue::StoreError error = closed.error();
            error.path = absoluteTarget;
            return error;
        }
    }

    QString why;
    if (!transfer::syncPath(copy, false, &why))
        return targetError(why);
    if (keepModified.isValid()) {
        QFile file(copy);
        if (!file.open(QIODevice::ReadWrite) || !file.setFileTime(keepModified, QFileDevice::FileModificationTime))
            return targetError(file.errorString());
    }
    // Into place without replacing a file that appeared meanwhile.
    if (::renameat2(AT_FDCWD, QFile::encodeName(copy).constData(), AT_FDCWD,
                    QFile::encodeName(absoluteTarget).constData(), control.replaceExisting ? 0 : RENAME_NOREPLACE)
        != 0) {
        return targetError(errno == EEXIST ? alreadyThere() : QString::fromLocal8Bit(std::strerror(errno)));
    }
    temporary.setAutoRemove(false);
    transfer::syncPath(targetInfo.absolutePath(), true, &why);
    return {};
}

} // namespace backups
