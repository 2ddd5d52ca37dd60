// Names and listing of the automatic backups.

#include "backup_files.h"

#include <file_marks.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace backups {
namespace {

const QString dateFormat = QStringLiteral("yyyy-MM-dd");

// "<key>-YYYY-MM-DD.mdb"; the key is everything before the date.
const QRegularExpression &namePattern()
{
    static const QRegularExpression pattern(QStringLiteral("^(.+)-(\\d{4}-\\d{2}-\\d{2})\\.mdb$"));
    return pattern;
}

// The catalogue's full path with its folder's links resolved, so that two
// ways of naming one catalogue give one key (the file itself may be missing).
QString settledPath(const QString &cataloguePath)
{
    const QFileInfo info(cataloguePath);
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    return folder.isEmpty() ? info.absoluteFilePath() : QDir(folder).filePath(info.fileName());
}

} // namespace

QString backupFolder()
{
    QString data = qEnvironmentVariable("XDG_DATA_HOME");
    // The XDG rules ignore a relative path.
    if (data.isEmpty() || QDir::isRelativePath(data))
        data = QDir::homePath() + QStringLiteral("/.local/share");
    return QDir(data).filePath(QStringLiteral("filmikortisto/varmuuskopiot"));
}

QString catalogueKey(const QString &cataloguePath)
{
    const QString path = settledPath(cataloguePath);
    QString folderName = QFileInfo(QFileInfo(path).absolutePath()).fileName();
    if (folderName.isEmpty())
        folderName = QStringLiteral("juuri");
    const QByteArray hash = QCryptographicHash::hash(path.toUtf8(), QCryptographicHash::Sha1).toHex().left(8);
    return folderName + QLatin1Char('-') + QString::fromLatin1(hash);
}

QString backupFileName(const QString &cataloguePath, QDate date)
{
    return catalogueKey(cataloguePath) + QLatin1Char('-') + date.toString(dateFormat) + QStringLiteral(".mdb");
}

std::vector<StoredBackup> storedBackups(const QString &folder, const QString &key)
{
    std::vector<StoredBackup> found;
    const QFileInfoList entries = QDir(folder).entryInfoList({QStringLiteral("*.mdb")}, QDir::Files);
    for (const QFileInfo &entry : entries) {
        const auto match = namePattern().match(entry.fileName());
        if (!match.hasMatch() || (!key.isEmpty() && match.captured(1) != key))
            continue;
        const QDate date = QDate::fromString(match.captured(2), dateFormat);
        if (!date.isValid())
            continue;
        found.push_back({entry.absoluteFilePath(), match.captured(1), date, entry.size(), entry.lastModified()});
    }
    std::sort(found.begin(), found.end(), [](const StoredBackup &a, const StoredBackup &b) {
        return a.date != b.date ? a.date > b.date : a.key < b.key;
    });
    return found;
}

void removeStaleCopies(const QString &folder, const QString &key)
{
    // Compared by hand: a folder's name may hold the wildcards of a name filter.
    const QString prefix = QLatin1Char('.') + key + QLatin1Char('-');
    const QFileInfoList entries = QDir(folder).entryInfoList(QDir::Files | QDir::Hidden);
    for (const QFileInfo &entry : entries) {
        const QString name = entry.fileName();
        if (!name.startsWith(prefix) || !name.contains(QLatin1String(".mdb.kopio-")))
            continue;
        // A copy under way holds its mark; one whose program ended holds
        // none, and goes while this holds it, so that no copy begins under
        // the name meanwhile.
        if (const auto left = catalogue::HeldMark::take(entry.absoluteFilePath(), catalogue::FileMark::Copying))
            QFile::remove(entry.absoluteFilePath());
    }
}

} // namespace backups
