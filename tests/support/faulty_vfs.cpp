// The failing VFS: a shim whose files hold the real (unix) file behind their
// own header, in the manner of SQLite's test_vfs.c and its fault injection.

#include "faulty_vfs.h"

#include <sqlite3.h>

#include <QFileInfo>
#include <QHashFunctions>

#include <array>
#include <cerrno>
#include <execinfo.h>

namespace faulty_vfs {

namespace {

// The armed failure together with what has happened since: failNth() replaces it whole, injected()
// advances it, and disarm() only switches it off so that the outcome can still be read.
struct Armed {
    bool on = false;
    Operation operation = Operation::Write;
    int n = 0;
    int result = SQLITE_OK;
    bool persistent = false;
    bool fired = false;
    int firedAt = 0; // the call that failed first
    // Where set, the calls to fail are the first from each place not in it
    // (and the place is added), in place of the nth.
    std::unordered_set<std::size_t> *failedSites = nullptr;
    // Indexed by the value of Operation, so its size must follow the number of enumerators.
    std::array<int, 4> calls{};
};
Armed armed;

// The place a call comes from: its return addresses, with detail (a lock's
// level) that the same place may ask differently.
std::size_t siteOfThisCall(int detail)
{
    // The innermost 64 return addresses are hashed with detail as the seed, so deeper stacks that
    // differ only further out count as one place. The addresses hold for this process only, so the
    // hashes must not be kept between processes.
    void *frames[64];
    const int depth = backtrace(frames, int(std::size(frames)));
    return qHashBits(frames, std::size_t(depth) * sizeof frames[0], std::size_t(detail));
}

// Null until install() has run, which also uses it as its mark of being done.
sqlite3_vfs *realVfs = nullptr;
sqlite3_vfs faultyVfs;

// One block of memory, allocated by SQLite with the size install() gives in szOsFile: this header,
// then the real VFS's own file object. SQLite passes back a pointer to base, which can be cast to
// the whole struct because base is at offset 0.
struct FaultyFile {
    sqlite3_file base;  // must come first: SQLite sees this
    sqlite3_file *real; // the unix file, in the memory right after this struct
};

sqlite3_file *realOf(sqlite3_file *file)
{
    return reinterpret_cast<FaultyFile *>(file)->real;
}

// The injected result for this call of operation, or SQLITE_OK. The system
// error is set to match, since the program reads it to tell a full disk from
// other I/O errors.
int injected(Operation operation, int detail = 0)
{
    // Counted before the checks, so calls() also includes calls made while nothing is armed. With
    // n = 3, calls 1 and 2 pass and call 3 fails; call 4 and later pass again, or fail too if
    // persistent.
    const int count = ++armed.calls[static_cast<int>(operation)];
    if (!armed.on || armed.operation != operation)
        return SQLITE_OK;
    // Tested ahead of the place and the count: after the first failure only persistent matters,
    // and no further places are added to failedSites.
    if (armed.fired) {
        if (!armed.persistent)
            return SQLITE_OK;
    } else if (armed.failedSites) {
        // insert() reports false for a place already in the set, which an earlier run has failed;
        // that call passes and the search goes on. A new place is added and failed in one step, so
        // each run adds at most one.
        if (!armed.failedSites->insert(siteOfThisCall(detail)).second)
            return SQLITE_OK;
    } else if (count != armed.n) {
        return SQLITE_OK;
    }
    if (!armed.fired)
        armed.firedAt = count;
    armed.fired = true;
    // The low byte of an extended result is its primary code: SQLITE_IOERR_WRITE is 778, whose low
    // byte is 10 (SQLITE_IOERR), so it gives EIO. SQLITE_BUSY gets EIO as well.
    errno = (armed.result & 0xff) == SQLITE_FULL ? ENOSPC : EIO;
    return armed.result;
}

int fileClose(sqlite3_file *file)
{
    return realOf(file)->pMethods->xClose(realOf(file));
}

int fileRead(sqlite3_file *file, void *buffer, int amount, sqlite3_int64 offset)
{
    if (int rc = injected(Operation::Read))
        return rc;
    return realOf(file)->pMethods->xRead(realOf(file), buffer, amount, offset);
}

int fileWrite(sqlite3_file *file, const void *buffer, int amount, sqlite3_int64 offset)
{
    // An injected failure returns before the real file is reached, so nothing of this write lands
    // on disk, not even a part.
    if (int rc = injected(Operation::Write))
        return rc;
    return realOf(file)->pMethods->xWrite(realOf(file), buffer, amount, offset);
}

int fileTruncate(sqlite3_file *file, sqlite3_int64 size)
{
    return realOf(file)->pMethods->xTruncate(realOf(file), size);
}

int fileSync(sqlite3_file *file, int flags)
{
    if (int rc = injected(Operation::Sync))
        return rc;
    return realOf(file)->pMethods->xSync(realOf(file), flags);
}

int fileSize(sqlite3_file *file, sqlite3_int64 *size)
{
    return realOf(file)->pMethods->xFileSize(realOf(file), size);
}

int fileLock(sqlite3_file *file, int level)
{
    // The level makes a shared and a reserved lock asked through the same stack two places.
    // Unlocking is never failed.
    if (int rc = injected(Operation::Lock, level))
        return rc;
    return realOf(file)->pMethods->xLock(realOf(file), level);
}

int fileUnlock(sqlite3_file *file, int level)
{
    return realOf(file)->pMethods->xUnlock(realOf(file), level);
}

int fileCheckReservedLock(sqlite3_file *file, int *out)
{
    return realOf(file)->pMethods->xCheckReservedLock(realOf(file), out);
}

int fileControl(sqlite3_file *file, int op, void *arg)
{
    return realOf(file)->pMethods->xFileControl(realOf(file), op, arg);
}

int fileSectorSize(sqlite3_file *file)
{
    return realOf(file)->pMethods->xSectorSize(realOf(file));
}

int fileDeviceCharacteristics(sqlite3_file *file)
{
    return realOf(file)->pMethods->xDeviceCharacteristics(realOf(file));
}

int fileShmMap(sqlite3_file *file, int region, int size, int extend, void volatile **out)
{
    return realOf(file)->pMethods->xShmMap(realOf(file), region, size, extend, out);
}

int fileShmLock(sqlite3_file *file, int offset, int n, int flags)
{
    return realOf(file)->pMethods->xShmLock(realOf(file), offset, n, flags);
}

void fileShmBarrier(sqlite3_file *file)
{
    realOf(file)->pMethods->xShmBarrier(realOf(file));
}

int fileShmUnmap(sqlite3_file *file, int deleteFlag)
{
    return realOf(file)->pMethods->xShmUnmap(realOf(file), deleteFlag);
}

// Version 2: no memory-mapped reads, so that every read goes through fileRead.
const sqlite3_io_methods faultyMethods = {
    2,
    fileClose,
    fileRead,
    fileWrite,
    fileTruncate,
    fileSync,
    fileSize,
    fileLock,
    fileUnlock,
    fileCheckReservedLock,
    fileControl,
    fileSectorSize,
    fileDeviceCharacteristics,
    fileShmMap,
    fileShmLock,
    fileShmBarrier,
    fileShmUnmap,
    nullptr,
    nullptr,
};

int vfsOpen(sqlite3_vfs *, sqlite3_filename name, sqlite3_file *file, int flags, int *outFlags)
{
    auto *faulty = reinterpret_cast<FaultyFile *>(file);
    // The real file object starts right after the header, in the extra room that szOsFile asked
    // for.
    faulty->real = reinterpret_cast<sqlite3_file *>(faulty + 1);
    const int rc = realVfs->xOpen(realVfs, name, faulty->real, flags, outFlags);
    // SQLite calls xClose only on a file whose methods are set.
    faulty->base.pMethods = faulty->real->pMethods ? &faultyMethods : nullptr;
    return rc;
}

// This and the functions below pass realVfs in place of the VFS they are given, since a VFS may
// keep data of its own behind that pointer. No failures are injected here: deleting a journal, for
// one, is not a counted operation.
int vfsDelete(sqlite3_vfs *, const char *name, int syncDir)
{
    return realVfs->xDelete(realVfs, name, syncDir);
}

int vfsAccess(sqlite3_vfs *, const char *name, int flags, int *out)
{
    return realVfs->xAccess(realVfs, name, flags, out);
}

int vfsFullPathname(sqlite3_vfs *, const char *name, int size, char *out)
{
    return realVfs->xFullPathname(realVfs, name, size, out);
}

void *vfsDlOpen(sqlite3_vfs *, const char *name)
{
    return realVfs->xDlOpen(realVfs, name);
}

void vfsDlError(sqlite3_vfs *, int size, char *out)
{
    realVfs->xDlError(realVfs, size, out);
}

void (*vfsDlSym(sqlite3_vfs *, void *handle, const char *symbol))(void)
{
    return realVfs->xDlSym(realVfs, handle, symbol);
}

void vfsDlClose(sqlite3_vfs *, void *handle)
{
    realVfs->xDlClose(realVfs, handle);
}

int vfsRandomness(sqlite3_vfs *, int size, char *out)
{
    return realVfs->xRandomness(realVfs, size, out);
}

int vfsSleep(sqlite3_vfs *, int microseconds)
{
    return realVfs->xSleep(realVfs, microseconds);
}

int vfsCurrentTime(sqlite3_vfs *, double *out)
{
    return realVfs->xCurrentTime(realVfs, out);
}

int vfsGetLastError(sqlite3_vfs *, int size, char *out)
{
    return realVfs->xGetLastError(realVfs, size, out);
}

int vfsCurrentTimeInt64(sqlite3_vfs *, sqlite3_int64 *out)
{
    return realVfs->xCurrentTimeInt64(realVfs, out);
}

} // namespace

void install()
{
    // A second pass would find this VFS as the default and store it in realVfs, and every
    // forwarded call would then call itself without end.
    if (realVfs)
        return;
    sqlite3_initialize();
    realVfs = sqlite3_vfs_find(nullptr);
    faultyVfs = sqlite3_vfs{};
    // Version 2 covers the methods up to xCurrentTimeInt64; the system call members of version 3
    // stay null.
    faultyVfs.iVersion = 2;
    // Room for both the header and the real file object; without the second part the real xOpen
    // would write past the block.
    faultyVfs.szOsFile = int(sizeof(FaultyFile)) + realVfs->szOsFile;
    faultyVfs.mxPathname = realVfs->mxPathname;
    faultyVfs.zName = "filmikortisto-faulty";
    faultyVfs.xOpen = vfsOpen;
    faultyVfs.xDelete = vfsDelete;
    faultyVfs.xAccess = vfsAccess;
    faultyVfs.xFullPathname = vfsFullPathname;
    faultyVfs.xDlOpen = vfsDlOpen;
    faultyVfs.xDlError = vfsDlError;
    faultyVfs.xDlSym = vfsDlSym;
    faultyVfs.xDlClose = vfsDlClose;
    faultyVfs.xRandomness = vfsRandomness;
    faultyVfs.xSleep = vfsSleep;
    faultyVfs.xCurrentTime = vfsCurrentTime;
    faultyVfs.xGetLastError = vfsGetLastError;
    faultyVfs.xCurrentTimeInt64 = vfsCurrentTimeInt64;
    // The 1 makes it the default. SQLite keeps the pointer, which is why faultyVfs has static
    // storage.
    sqlite3_vfs_register(&faultyVfs, 1);
}

void installForTest()
{
    install();
    // Qt reads TMPDIR when it looks up the temporary path, so this must run before a test makes
    // its temporary folder.
    if (QFileInfo(QStringLiteral("/dev/shm")).isWritable())
        qputenv("TMPDIR", "/dev/shm");
}

std::span<const Fault> standardFaults()
{
    // Static, so that the returned span stays valid after the call.
    static constexpr Fault faults[] = {
        {"write, disk full", Operation::Write, SQLITE_FULL, false},
        {"write, disk stays full", Operation::Write, SQLITE_FULL, true},
        {"write, I/O error", Operation::Write, SQLITE_IOERR_WRITE, false},
        {"sync, I/O error", Operation::Sync, SQLITE_IOERR_FSYNC, false},
        {"sync, I/O errors from then on", Operation::Sync, SQLITE_IOERR_FSYNC, true},
        {"read, I/O error", Operation::Read, SQLITE_IOERR_READ, false},
        {"lock, busy", Operation::Lock, SQLITE_BUSY, false},
        {"lock, I/O error", Operation::Lock, SQLITE_IOERR_LOCK, false},
    };
    return faults;
}

void failNth(Operation operation, int n, int sqliteResult, bool persistent)
{
    armed = Armed{};
    armed.on = true;
    armed.operation = operation;
    armed.n = n;
    armed.result = sqliteResult;
    armed.persistent = persistent;
}

void disarm()
{
    // fired, firedAt and the counts stay, since fired(), calls() and Trials::disarm() read them
    // afterwards. The set belongs to a Trials object, so the pointer to it is dropped here.
    armed.on = false;
    armed.failedSites = nullptr;
}

bool fired()
{
    return armed.fired;
}

int calls(Operation operation)
{
    return armed.calls[static_cast<int>(operation)];
}

const char *name(Operation operation)
{
    // In the order of Operation, whose value is the index.
    static constexpr const char *names[] = {"write", "sync", "read", "lock"};
    return names[static_cast<int>(operation)];
}

Walk walkFromEnvironment()
{
    return qgetenv("FILMIKORTISTO_FAULT_WALK") == "each-site" ? Walk::FirstAtEachSite : Walk::EveryCall;
}

Trials::Trials(const Fault &fault, Walk walk)
    : fault_(fault), walk_(walk)
{
}

void Trials::arm()
{
    ++runs_;
    // The run's number is the call to fail: a command with five writes takes six runs, and the
    // sixth meets no failure and ends the loop. In the walk by site the number is ignored, as
    // injected() looks at failedSites first.
    failNth(fault_.operation, runs_, fault_.sqliteResult, fault_.persistent);
    // Must follow failNth(), which clears the pointer. The set itself lasts from run to run, and
    // so a place fails only once.
    if (walk_ == Walk::FirstAtEachSite)
        armed.failedSites = &failedSites_;
}

void Trials::disarm()
{
    // The qualified name reaches the free function; a plain disarm() would call this method again.
    faulty_vfs::disarm();
    fired_ = armed.fired;
    failedCall_ = armed.fired ? armed.firedAt : 0;
}

QString Trials::attempt() const
{
    const QLatin1String operation(name(fault_.operation));
    if (!fired_)
        return QStringLiteral("failing %1, none met: ").arg(operation);
    // The failed call's own count, which in the walk by site can differ from the run number: run 2
    // may fail write 7.
    return QStringLiteral("failing %1 %2: ").arg(operation, QString::number(failedCall_));
}

QString Trials::summary() const
{
    const QLatin1String operation(name(fault_.operation));
    return walk_ == Walk::EveryCall ? QStringLiteral("%1 runs, every %2").arg(QString::number(runs_), operation)
                                    : QStringLiteral("%1 runs, the first %2 at each site").arg(QString::number(runs_), operation);
}

} // namespace faulty_vfs
