// The check reads only; the backup uses SQLite's online backup, which copies
// a consistent state of the file even while the program writes to it (a
// write in the middle makes the copy start over).

#include "catalogue_check.h"

#include <catalogue_connection.h>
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

catalogue::Result<QStringList> integrityProblems(sqlite3 *db, const QString &path)
{
    sqlite3_stmt *raw = nullptr;
    int rc = sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &raw, nullptr);
    if (rc != SQLITE_OK)
        return legacy::sqliteError(db, rc, path);
    std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt *)> statement(raw, sqlite3_finalize);
    QStringList problems;
    while ((rc = sqlite3_step(raw)) == SQLITE_ROW) {
        const QString line = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(raw, 0)));
        if (line != QLatin1String("ok"))
            problems.append(QStringLiteral("SQLiten eheystarkistus: %1").arg(line));
    }
    if (rc != SQLITE_DONE)
        return legacy::sqliteError(db, rc, path);
    return problems;
}

} // namespace

catalogue::Result<CheckReport> checkCatalogue(sqlite3 *db, const QString &path)
{
    CheckReport report;
    auto integrity = integrityProblems(db, path);
    if (!integrity)
        return integrity.error();
    report.problems = integrity.value();

    auto columns = legacy::filmColumns(db, path);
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

    auto count = legacy::filmCount(db, path);
    if (!count)
        return count.error();
    report.films = count.value();

    // The count the window shows is kept by the file itself; it must agree.
    auto counter = catalogue::FilmCounter::open(path, QStringLiteral("VideoTietokanta"));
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

catalogue::Status backupCatalogue(sqlite3 *db, const QString &target,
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

    auto opened = legacy::openNewFile(copy);
    if (!opened)
        return opened.error();
    sqlite3 *destination = opened.value().get();
    sqlite3_backup *backup = sqlite3_backup_init(destination, "main", db, "main");
    if (!backup)
        return legacy::sqliteError(destination, sqlite3_errcode(destination), absoluteTarget);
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
        return legacy::sqliteError(destination, finished != SQLITE_OK ? finished : rc, absoluteTarget);
    if (const int closed = sqlite3_close(opened.value().release()); closed != SQLITE_OK)
        return legacy::sqliteError(nullptr, closed, absoluteTarget);

    QString why;
    if (!legacy::syncPath(copy, false, &why))
        return targetError(why);
    // Into place without replacing a file that appeared meanwhile.
    if (::renameat2(AT_FDCWD, QFile::encodeName(copy).constData(), AT_FDCWD,
                    QFile::encodeName(absoluteTarget).constData(), RENAME_NOREPLACE) != 0) {
        return targetError(QString::fromLocal8Bit(std::strerror(errno)));
    }
    temporary.setAutoRemove(false);
    legacy::syncPath(targetInfo.absolutePath(), true, &why);
    return {};
}

} // namespace tools
