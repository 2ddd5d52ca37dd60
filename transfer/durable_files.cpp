// POSIX file calls behind the crash-safe conversion and backup. Names are encoded with
// QFile::encodeName and passed to the calls directly; no shell is involved.

#include "durable_files.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace transfer {
namespace {

QString systemWords(int code) { return QString::fromLocal8Bit(std::strerror(code)); }

// Copies source to a new file target (O_EXCL: never over another file), flushed.
bool copyExclusive(const QByteArray &source, const QByteArray &target, int *code)
{
    // On failure code holds the errno of the step that failed, which keepUnderNewName reads to
    // choose between trying the next number and giving up.
    const int in = ::open(source.constData(), O_RDONLY | O_CLOEXEC);
    if (in < 0) {
        *code = errno;
        return false;
    }
    const int out = ::open(target.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (out < 0) {
        *code = errno;
        ::close(in);
        return false;
    }
    bool ok = true;
    char buffer[1 << 16];
    for (;;) {
        const ssize_t got = ::read(in, buffer, sizeof buffer);
        if (got == 0)
            break;
        if (got < 0) {
            if (errno == EINTR)
                continue;
            ok = false;
            break;
        }
        // A write may take fewer bytes than asked, so the rest is sent from where it stopped; an
        // interrupted call is simply repeated.
        for (ssize_t written = 0; written < got;) {
            const ssize_t put = ::write(out, buffer + written, got - written);
            if (put < 0 && errno == EINTR)
                continue;
            if (put <= 0) {
                ok = false;
                break;
            }
            written += put;
        }
        if (!ok)
            break;
    }
    // The bytes must be on the disk before the copy counts as made.
    if (ok && ::fsync(out) != 0)
        ok = false;
    *code = ok ? 0 : errno;
    ::close(in);
    // Closing can still report a failed write; it sets the code only when nothing failed earlier,
    // so the first cause is kept.
    if (::close(out) != 0 && ok) {
        ok = false;
        *code = errno;
    }
    // A partial copy must not stay behind under a name that looks like a kept file.
    if (!ok)
        ::unlink(target.constData());
    return ok;
}

QString numberedName(const QString &base, int number)
{
    if (number == 1)
        return base;
    const int dot = base.lastIndexOf(QLatin1Char('.'));
    const int slash = base.lastIndexOf(QLatin1Char('/'));
    // Without a suffix in the last path part the number goes at the end: "/a.b/film" gives
    // "/a.b/film.2", and a name with only a leading dot, "/a/.jet", gives "/a/.jet.2".
    if (dot <= slash + 1)
        return base + QLatin1Char('.') + QString::number(number);
    return base.left(dot) + QLatin1Char('.') + QString::number(number) + base.mid(dot);
}

} // namespace

// Flushing a folder makes the names in it durable, which flushing the file alone does not promise.
// The error text is written only on failure.
bool syncPath(const QString &path, bool isFolder, QString *error)
{
    // fsync needs no write access: a catalogue that keeps a read-only
    // original's rights is flushed through a read-only descriptor.
    const int fd = ::open(QFile::encodeName(path).constData(),
                          (isFolder ? O_RDONLY | O_DIRECTORY : O_RDONLY) | O_CLOEXEC);
    if (fd < 0) {
        *error = systemWords(errno);
        return false;
    }
    const bool ok = ::fsync(fd) == 0;
    if (!ok)
        *error = systemWords(errno);
    ::close(fd);
    return ok;
}

QString keepUnderNewName(const QString &original, const QString &base, QString *error)
{
    const QByteArray source = QFile::encodeName(original);
    for (int number = 1; number < 10'000; ++number) {
        const QString name = numberedName(base, number);
        const QByteArray target = QFile::encodeName(name);
        // The link call itself tests whether the name is free, so no other program can take it
        // between a check and the creation.
        if (::link(source.constData(), target.constData()) == 0)
            return name;
        int code = errno;
        if (code == EEXIST)
            continue;
        // These codes say that a hard link cannot be made here, not that the name is taken, so the
        // same name is tried with a copy.
        if (code == EPERM || code == EXDEV || code == EOPNOTSUPP || code == EMLINK || code == ENOSYS) {
            if (copyExclusive(source, target, &code))
                return name;
            // Another program may have taken the name since the link attempt; the next number is
            // tried.
            if (code == EEXIST)
                continue;
        }
        *error = systemWords(code);
        return QString();
    }
    *error = systemWords(EEXIST);
    return QString();
}

} // namespace transfer
