#pragma once
// An SQLite VFS for tests that fails one chosen file operation. It wraps the
// system's default VFS (unix) and, once armed, counts the calls of one kind
// (write, sync, read, lock) over every file SQLite opens through it (the
// catalogue and its journal alike); the Nth call fails with the given result
// code, and with it every later one when the failure is persistent, while
// every other call goes through unchanged.
//
// install() makes it the process's default VFS, so the program's own code
// opens its files through it without knowing: a test arms a failure, runs a
// command, disarms, and checks what the command said and what the file holds.
// A fault test runs its command many times, each run failing one call (see
// Trials below).

#include <QString>

#include <cstddef>
#include <span>
#include <unordered_set>

namespace faulty_vfs {

enum class Operation { Write, Sync, Read, Lock };

// Registers the VFS as the default for every connection opened from now on.
// Safe to call more than once.
void install();

// install(), and the test's temporary folders in memory where the system has
// it (/dev/shm): a fault test writes a fresh catalogue, with full syncs, for
// each of its many runs, and the syncs that matter are the ones that fail.
void installForTest();

// The failures the fault tests run each operation through.
struct Fault {
    const char *name = "";
    Operation operation = Operation::Write;
    int sqliteResult = 0;
    bool persistent = false;
};
std::span<const Fault> standardFaults();

// From now on the nth call (1 = the next) of operation fails with
// sqliteResult (SQLITE_FULL, SQLITE_IOERR_WRITE, SQLITE_BUSY...), and with
// persistent every call after it too. Resets the counts.
void failNth(Operation operation, int n, int sqliteResult, bool persistent = false);

// No call fails any more.
void disarm();

// True once the armed failure has been returned to SQLite.
bool fired();

// The calls of operation counted since the last failNth().
int calls(Operation operation);

const char *name(Operation operation);

// Which calls the runs of a fault test fail, one call a run:
//   EveryCall        the 1st call of the operation, then the 2nd, the 3rd...
//   FirstAtEachSite  the first call made from a place (the call's whole
//                    stack, and for a lock its level) that no earlier run
//                    failed: a loop over a table's pages is failed once, not
//                    once per page, while every statement, commit, rollback
//                    and lock of the command still fails once.
// Both end with the first run that meets no failure, so that every call of
// a run without failures has been failed (EveryCall) or one from its place
// has (FirstAtEachSite). The release build's tests fail every call; the
// sanitizer build's, where each run costs several times more, set
// FILMIKORTISTO_FAULT_WALK=each-site in the environment.
enum class Walk { EveryCall, FirstAtEachSite };

// The walk the environment asks for; EveryCall unless it says each-site.
Walk walkFromEnvironment();

// The runs of one fault test.
//
//     faulty_vfs::Trials trials(fault);
//     do {
//         ...make the files...
//         trials.arm();
//         ...run the command...
//         trials.disarm();
//         ...check, naming trials.attempt() in the messages...
//     } while (trials.fired());
class Trials {
public:
    explicit Trials(const Fault &fault, Walk walk = walkFromEnvironment());

    // Arms this run's failure; counts the run.
    void arm();
    // Disarms it; fired() then says whether the run met it.
    void disarm();
    bool fired() const { return fired_; }

    // The runs so far, this one included.
    int runs() const { return runs_; }
    // "failing write 12: ", the call this run failed (or "failing write, none
    // met: "), to begin the messages of its checks.
    QString attempt() const;
    // "37 runs, every write" or "9 runs, the first write at each site".
    QString summary() const;

private:
    Fault fault_;
    Walk walk_;
    int runs_ = 0;
    bool fired_ = false;
    int failedCall_ = 0;
    std::unordered_set<std::size_t> failedSites_;
};

} // namespace faulty_vfs
