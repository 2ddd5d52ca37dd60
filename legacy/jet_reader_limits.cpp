// The reader's own bounds (see jet_reader_limits.h). Every way a bound is
// met ends the process with ReaderStatus::OverLimit and one line on stderr:
// the processor-time and file-size signals, glib's failed allocation (which
// libmdb's allocations go through), an abort right after a failed allocation
// (glib's thread and slice code end so, with errno still ENOMEM) and a failed
// allocation of the reader's own.

#include "jet_reader_limits.h"
#include "jet_reader_status.h"
#include "sanitizer_build.h"

#include <glib.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <new>
#include <sys/resource.h>
#include <unistd.h>

namespace legacy::reader_limits {
namespace {

constexpr std::uint64_t mebibyte = std::uint64_t(1) << 20;

// libmdb holds the catalogue, the table's definition and a memo or OLE value
// in memory at a time, each at most a part of the file.
constexpr std::uint64_t addressFloor = 256 * mebibyte;
constexpr std::uint64_t addressPerFileByte = 8;
constexpr std::uint64_t addressCeiling = 4096 * mebibyte;
// Room for the value buffers of an Access table's at most 255 columns.
constexpr std::uint64_t buffersCeiling = 256 * std::uint64_t(valueBufferBytes);

// Reading a sound file takes well under a second per mebibyte.
constexpr std::uint64_t cpuFloorSeconds = 5;
constexpr std::uint64_t cpuCeilingSeconds = 600;
constexpr std::uint64_t cpuGraceSeconds = 2; // between the signal and the kernel's kill

// The output is the file's text in UTF-8 with a length per field: a few
// times the file at most.
constexpr std::uint64_t outputFloor = 64 * mebibyte;
constexpr std::uint64_t outputPerFileByte = 16;
constexpr std::uint64_t outputCeiling = std::uint64_t(64) << 30;

void endOverLimit(const char *reason)
{
    // Only async-signal-safe calls: this also runs in a signal handler.
    (void)!::write(STDERR_FILENO, reason, std::strlen(reason));
    ::_exit(static_cast<int>(ReaderStatus::OverLimit));
}

void onLimitSignal(int signal)
{
    endOverLimit(signal == SIGXCPU ? "the file took more processor time than the reader allows\n"
                                   : "the output grew past the size the reader allows\n");
}

void onGlibMessage(const gchar *domain, GLogLevelFlags level, const gchar *message, gpointer data)
{
    // glib ends the process after a fatal message; its failed allocation is
    // the memory bound met.
    if ((level & G_LOG_LEVEL_ERROR) && message && std::strstr(message, "failed to allocate"))
        endOverLimit("the file needed more memory than the reader allows\n");
    g_log_default_handler(domain, level, message, data);
}

void onAbort(int)
{
    // Any other abort goes on as one (abort() raises the signal again).
    if (errno == ENOMEM)
        endOverLimit("the file needed more memory than the reader allows\n");
}

void onNewFailure() { endOverLimit("the file needed more memory than the reader allows\n"); }

// Sets a bound, never above one the reader was started with.
bool setLimit(int resource, std::uint64_t soft, std::uint64_t hard)
{
    rlimit limit{};
    if (::getrlimit(resource, &limit) != 0)
        return false;
    const rlim_t startedWith = limit.rlim_max;
    limit.rlim_max = std::min<rlim_t>(startedWith, static_cast<rlim_t>(hard));
    limit.rlim_cur = std::min<rlim_t>(limit.rlim_max, static_cast<rlim_t>(soft));
    return ::setrlimit(resource, &limit) == 0;
}

std::uint64_t within(std::uint64_t value, std::uint64_t floor, std::uint64_t ceiling)
{
    return std::clamp(value, floor, ceiling);
}

} // namespace

Limits limitsFor(std::uint64_t fileSize)
{
    Limits limits;
    limits.addressSpace = within(addressFloor + addressPerFileByte * fileSize, addressFloor, addressCeiling);
    limits.bufferRoom = buffersCeiling;
    limits.cpuSeconds = within(cpuFloorSeconds + fileSize / mebibyte, cpuFloorSeconds, cpuCeilingSeconds);
    limits.outputBytes = within(outputFloor + outputPerFileByte * fileSize, outputFloor, outputCeiling);
    return limits;
}

bool apply(const Limits &limits)
{
    struct sigaction action = {};
    action.sa_handler = onLimitSignal;
    sigemptyset(&action.sa_mask);
    struct sigaction abortAction = action;
    abortAction.sa_handler = onAbort;
    if (::sigaction(SIGXCPU, &action, nullptr) != 0 || ::sigaction(SIGXFSZ, &action, nullptr) != 0
        || ::sigaction(SIGABRT, &abortAction, nullptr) != 0)
        return false;
    g_log_set_default_handler(onGlibMessage, nullptr);
    std::set_new_handler(onNewFailure);

    bool ok = setLimit(RLIMIT_CPU, limits.cpuSeconds, limits.cpuSeconds + cpuGraceSeconds)
              && setLimit(RLIMIT_FSIZE, limits.outputBytes, limits.outputBytes);
#ifndef FILMIKORTISTO_ADDRESS_SANITIZER
    // The hard bound leaves room for allowBuffers() to widen the soft one.
    ok = ok && setLimit(RLIMIT_AS, limits.addressSpace, limits.addressSpace + limits.bufferRoom);
#endif
    return ok;
}

void allowBuffers(std::size_t bytes)
{
#ifndef FILMIKORTISTO_ADDRESS_SANITIZER
    rlimit limit{};
    if (::getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return;
    limit.rlim_cur = std::min<rlim_t>(limit.rlim_cur + bytes, limit.rlim_max);
    ::setrlimit(RLIMIT_AS, &limit);
#else
    (void)bytes;
#endif
}

} // namespace legacy::reader_limits
