// The tool's output files; see output_file.h. The calls take the names as
// the user gave them, encoded for the file system; no shell is involved.

#include "output_file.h"

#include <durable_files.h>

#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tools {

namespace {

QString systemWords(int code) { return QString::fromLocal8Bit(std::strerror(code)); }

// The mode a file made by an ordinary write would have had.
mode_t newFileMode()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

} // namespace

QString existingFileRefusal()
{
    return QStringLiteral("Tiedosto on jo olemassa, eikä sen päälle kirjoiteta ilman valitsinta --korvaa.");
}

OutputFile::OutputFile(const QString &target, bool replace)
    : target_(QFileInfo(target).absoluteFilePath()), replace_(replace)
{
    const QFileInfo info(target_);
    temporary_.setFileTemplate(QDir(info.absolutePath()).filePath(QLatin1Char('.') + info.fileName()
                                                                  + QStringLiteral(".uusi-XXXXXX")));
}

bool OutputFile::open()
{
    const QFileInfo info(target_);
    if (info.isDir()) {
        error_ = QStringLiteral("Nimellä on kansio.");
        return false;
    }
    if (!replace_ && (info.exists() || info.isSymLink())) {
        error_ = existingFileRefusal();
        return false;
    }
    if (!temporary_.open()) {
        error_ = temporary_.errorString();
        return false;
    }
    return true;
}

bool OutputFile::commit()
{
    const QByteArray temporary = QFile::encodeName(temporary_.fileName());
    const QByteArray target = QFile::encodeName(target_);
    if (!temporary_.flush()) {
        error_ = temporary_.errorString();
        return false;
    }
    // A replaced file keeps its access; a new one gets the usual.
    struct stat existing = {};
    const bool replacing = replace_ && ::stat(target.constData(), &existing) == 0;
    ::fchmod(temporary_.handle(), replacing ? existing.st_mode & 07777 : newFileMode());
    QString why;
    if (!transfer::syncPath(temporary_.fileName(), false, &why)) {
        error_ = why;
        return false;
    }
    temporary_.close();
    int placed = -1;
    if (replace_) {
        placed = ::rename(temporary.constData(), target.constData());
    } else {
        placed = ::renameat2(AT_FDCWD, temporary.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE);
        // A file system without the flag: a hard link refuses an existing name too.
        if (placed != 0 && (errno == EINVAL || errno == ENOSYS)) {
            placed = ::link(temporary.constData(), target.constData());
            if (placed == 0)
                ::unlink(temporary.constData());
        }
    }
    if (placed != 0) {
        error_ = errno == EEXIST ? existingFileRefusal() : systemWords(errno);
        return false;
    }
    temporary_.setAutoRemove(false);
    transfer::syncPath(QFileInfo(target_).absolutePath(), true, &why);
    return true;
}

} // namespace tools
