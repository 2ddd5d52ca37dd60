// The fuzz targets' shared helpers.

#include "fuzz_support.h"

#include <QDir>
#include <QFile>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>

#include <unistd.h>

namespace fuzz {

namespace {

// A function-local static is built at its first use; the path stays empty until initialise() sets
// it.
QString &scratchPath()
{
    static QString path;
    return path;
}

void dropMessage(QtMsgType, const QMessageLogContext &, const QString &) {}

} // namespace

void initialise()
{
    qInstallMessageHandler(dropMessage);
    const QString base = QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm") : QDir::tempPath();
    scratchPath() = QStringLiteral("%1/filmikortisto-fuzz-%2").arg(base).arg(getpid());
    // A process that ended without cleaning up may have had the same process number, so its folder
    // goes first.
    QDir(scratchPath()).removeRecursively();
    if (!QDir().mkpath(scratchPath()))
        broken("a scratch folder can be made", scratchPath());
    // The static path was built before this handler is registered, so at exit it is destroyed
    // after the handler has used it.
    std::atexit([] { QDir(scratchPath()).removeRecursively(); });
}

const QString &scratch()
{
    return scratchPath();
}

QString scratchFile(const QString &name)
{
    return scratchPath() + u'/' + name;
}

// Files go, the folder and any subfolders stay. The Hidden and System flags add dot files and
// broken links to the listing.
void emptyScratch()
{
    QDir dir(scratchPath());
    for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System))
        dir.remove(name);
}

// A file that cannot be opened reads the same as an empty one.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        broken("the scratch folder can be written", path);
}

QByteArray bytesOf(const uint8_t *data, size_t size)
{
    return QByteArray(reinterpret_cast<const char *>(data), qsizetype(size));
}

void broken(const char *promise, const QString &detail)
{
    std::fprintf(stderr, "\nBROKEN PROMISE: %s\n%s\n", promise, qPrintable(detail));
    std::fflush(stderr);
    // abort() runs no atexit handlers, so the scratch folder is left behind.
    std::abort();
}

} // namespace fuzz
