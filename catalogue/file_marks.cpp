// The marks as open file description locks; see file_marks.h.

#include "file_marks.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace catalogue {
namespace {

// SQLite locks the bytes from 1 GiB (its pending byte) to 1 GiB + 512; the
// marks lie a kilobyte past them.
constexpr off_t firstMarkByte = 0x40000000 + 0x400;

struct flock lockOf(FileMark mark, short type)
{
    struct flock lock {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = firstMarkByte + static_cast<off_t>(mark);
    lock.l_len = 1;
    return lock;
}

int openFile(const QString &path, int access)
{
    return ::open(QFile::encodeName(path).constData(), access | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
}

} // namespace

std::optional<HeldMark> HeldMark::take(const QString &path, FileMark mark)
{
    // A write lock, so that one program at a time holds the mark; a file
    // that may only be read holds it as a read lock, which others still see.
    int fd = openFile(path, O_RDWR);
    short type = F_WRLCK;
    if (fd < 0 && errno == EACCES) {
        fd = openFile(path, O_RDONLY);
        type = F_RDLCK;
    }
    if (fd < 0)
        return std::nullopt;
    OpenFile file = OpenFile::adopting(fd);
    struct flock lock = lockOf(mark, type);
    if (::fcntl(fd, F_OFD_SETLK, &lock) != 0)
        return std::nullopt;
    return HeldMark(std::move(file));
}

bool HeldMark::stillAt(const QString &path) const
{
    struct stat held {}, named {};
    if (descriptor() < 0 || ::fstat(descriptor(), &held) != 0 || ::stat(QFile::encodeName(path).constData(), &named) != 0)
        return false;
    return held.st_nlink > 0 && held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

OpenFile::OpenFile(const QString &path) : fd_(openFile(path, O_RDONLY)) {}

OpenFile OpenFile::adopting(int fd)
{
    OpenFile file;
    file.fd_ = fd;
    return file;
}

OpenFile::~OpenFile()
{
    if (fd_ >= 0)
        ::close(fd_);
}

OpenFile::OpenFile(OpenFile &&other) noexcept : fd_(other.fd_)
{
    other.fd_ = -1;
}

OpenFile &OpenFile::operator=(OpenFile &&other) noexcept
{
    if (this != &other) {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = other.fd_;
        other.fd_ = -1;
    }
    return *this;
}

OpenFile waitWhileMarked(const QString &path, std::initializer_list<FileMark> marks,
                         const std::function<void(std::optional<FileMark>)> &seen)
{
    std::optional<FileMark> waited;
    for (;;) {
        OpenFile file(path);
        std::optional<FileMark> held;
        for (FileMark mark : marks) {
            if (file.descriptor() >= 0 && markHeld(file.descriptor(), mark)) {
                held = mark;
                break;
            }
        }
        if (held != waited && (held || waited) && seen)
            seen(held);
        waited = held;
        if (!held)
            return file;
        ::usleep(50 * 1000);
    }
}

bool markHeld(int fd, FileMark mark)
{
    struct flock lock = lockOf(mark, F_WRLCK);
    if (::fcntl(fd, F_OFD_GETLK, &lock) != 0)
        return false;
    return lock.l_type != F_UNLCK;
}

bool markHeld(const QString &path, FileMark mark)
{
    const int fd = openFile(path, O_RDONLY);
    if (fd < 0)
        return false;
    const bool held = markHeld(fd, mark);
    ::close(fd);
    return held;
}

} // namespace catalogue
