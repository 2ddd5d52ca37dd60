// The check reads only; the backup uses SQLite's online backup, which copies
// a consistent state of the file even while the program writes to it (a
// write in the middle makes the copy start over).

#include "catalogue_check.h"

#include <durable_files.h>
#include <film_counter.h>
#include <film_record.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <sqlite3.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>

namespace tools {
namespace {

using catalogue::StoreError;

catalogue::Result<QStringList> integrityProblems(const transfer::CatalogueConnection &db)
{
    sqlite3_stmt *raw = nullptr;
    int rc = sqlite3_prepare_v2(db.handle(), "PRAGMA integrity_check", -1, &raw, nullptr);
    if (rc != SQLITE_OK)
        return db.error(rc);
    std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt *)> statement(raw, sqlite3_finalize);
    QStringList problems;
    while ((rc = sqlite3_step(raw)) == SQLITE_ROW) {
        const QString line = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(raw, 0)));
        if (line != QLatin1String("ok"))
            problems.append(QStringLiteral("SQLiten eheystarkistus: %1").arg(line));
    }
    if (rc != SQLITE_DONE)
        return db.error(rc);
    return problems;
}

} // namespace

catalogue::Result<CheckReport> checkCatalogue(const transfer::CatalogueConnection &db)
{
    CheckReport report;
    auto integrity = integrityProblems(db);
    if (!integrity)
        return integrity.error();
    report.problems = integrity.value();

    auto columns = db.filmColumns();
    if (!columns)
        return columns.error();
    QStringList known;
    for (const auto &column : catalogue::columns) {
        const QString name = QString::fromUtf16(column.name);
        known.append(name);
        if (!columns.value().contains(name, Qt::CaseInsensitive))
            report.problems.append(QStringLiteral("Taulusta VideoTietokanta puuttuu sarake %1.").arg(name));
    }
    for (const QString &name : columns.value()) {
        if (!known.contains(name, Qt::CaseInsensitive))
            report.extraColumns.append(name);
    }

    auto count = db.filmCount();
    if (!count)
        return count.error();
    report.films = count.value();

    // The count the window shows is kept by the file itself; it must agree.
    auto counter = catalogue::FilmCounter::open(db.path(), QStringLiteral("VideoTietokanta"));
    if (!counter)
        return counter.error();
    auto kept = counter.value()->recordCount();
    if (!kept)
        return kept.error();
    if (kept.value() != report.films) {
        report.problems.append(QStringLiteral("Tiedoston pitämä elokuvien määrä %1 ei vastaa taulun elokuvia (%2).")
                                   .arg(kept.value()).arg(report.films));
    }
    return report;
}

catalogue::Status backupCatalogue(const transfer::CatalogueConnection &db, const QString &target,
                                  const std::function<void(qint64, qint64)> &progress)
{
    const QFileInfo targetInfo(target);
    const QString absoluteTarget = targetInfo.absoluteFilePath();
    auto targetError = [&](const QString &detail) {
        return StoreError{StoreError::Kind::Other, absoluteTarget, 0, detail};
    };
    if (targetInfo.exists() || targetInfo.isSymLink())
        return targetError(QStringLiteral("Tiedosto on jo olemassa; varmuuskopio ei kirjoita sen päälle."));

    QTemporaryFile temporary(QDir(targetInfo.absolutePath()).filePath(QLatin1Char('.') + targetInfo.fileName()
                                                                      + QLatin1String(".kopio-XXXXXX")));
    if (!temporary.open())
        return targetError(temporary.errorString());
    const QString copy = temporary.fileName();
    temporary.close();

    auto opened = transfer::CatalogueConnection::open(copy, transfer::OpenMode::NewFile);
    if (!opened)
        return opened.error();
    sqlite3 *destination = opened.value().handle();
    sqlite3_backup *backup = sqlite3_backup_init(destination, "main", db.handle(), "main");
    if (!backup)
        return transfer::sqliteError(destination, sqlite3_errcode(destination), absoluteTarget);
    int rc = SQLITE_OK;
    int waits = 0;
    do {
        rc = sqlite3_backup_step(backup, 1024);
        if (progress) {
            const int total = sqlite3_backup_pagecount(backup);
            progress(total - sqlite3_backup_remaining(backup), total);
        }
        if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED) {
            // The program is writing; wait for it a while (about a minute at most).
            if (++waits > 1200)
                break;
            sqlite3_sleep(50);
        }
    } while (rc == SQLITE_OK || rc == SQLITE_BUSY || rc == SQLITE_LOCKED);
    const int finished = sqlite3_backup_finish(backup);
    if (rc != SQLITE_DONE)
        return transfer::sqliteError(destination, finished != SQLITE_OK ? finished : rc, absoluteTarget);
    // The copy is named after its target: the temporary name means nothing to the user.
    if (auto closed = opened.value().close(); !closed) {
        catalogue::StoreError error = closed.error();
        error.path = absoluteTarget;
        return error;
    }

    QString why;
    if (!transfer::syncPath(copy, false, &why))
        return targetError(why);
    // Into place without replacing a file that appeared meanwhile.
    if (::renameat2(AT_FDCWD, QFile::encodeName(copy).constData(), AT_FDCWD,
                    QFile::encodeName(absoluteTarget).constData(), RENAME_NOREPLACE) != 0) {
        return targetError(QString::fromLocal8Bit(std::strerror(errno)));
    }
    temporary.setAutoRemove(false);
    transfer::syncPath(targetInfo.absolutePath(), true, &why);
    return {};
}

} // namespace tools
