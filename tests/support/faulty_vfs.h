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

#include <span>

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

} // namespace faulty_vfs
