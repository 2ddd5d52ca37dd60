#pragma once
// The daily backup run beside the program's window. The program is
// otherwise single-threaded: this thread has its own connection to the
// catalogue and touches no window and no object of the program. It reports
// a failure to the program's log (standard error) and notes it in the
// backups' notes, which the window reads at the next start; a failed backup
// leaves no file and is tried again at the next start. Ending the program stops a
// copy under way at its next step.
//
// The copy waits a few seconds after the start and then runs at a lowered
// priority, so that opening the window, showing the first film and the
// user's first keystrokes have the machine to themselves.

#include "backup_failure_notes.h"

#include <QString>

#include <chrono>
#include <functional>
#include <thread>

namespace backups {

class AutomaticBackup {
public:
    using Log = std::function<void(const QString &line)>; // called on the backup's thread

    // How long the program's backup waits before it begins.
    static constexpr std::chrono::milliseconds programDelay{3000};

    // Starts the backup of the catalogue at cataloguePath into folder, to
    // begin after delay; its failure or success is noted in notes.
    AutomaticBackup(const QString &cataloguePath, const QString &folder, Log log, std::chrono::milliseconds delay,
                    BackupFailureNotes notes);
    // The program's: into the user's backup folder after programDelay, logging
    // to standard error and noting in the program's notes.
    explicit AutomaticBackup(const QString &cataloguePath);
    ~AutomaticBackup();
    AutomaticBackup(const AutomaticBackup &) = delete;
    AutomaticBackup &operator=(const AutomaticBackup &) = delete;

    // Waits until the backup has ended (for tests and the benchmark).
    void wait();

private:
    std::jthread thread_;
};

} // namespace backups
