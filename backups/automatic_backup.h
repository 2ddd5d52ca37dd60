#pragma once
// The daily backup run beside the program's window. The program is
// otherwise single-threaded: this thread has its own connection to the
// catalogue, touches no window and no object of the program, and reports a
// failure only to the program's log (standard error); a failed backup leaves
// no file and is tried again at the next start. Ending the program stops a
// copy under way at its next step.

#include <QString>

#include <functional>
#include <thread>

namespace backups {

class AutomaticBackup {
public:
    using Log = std::function<void(const QString &line)>; // called on the backup's thread

    // Starts the backup of the catalogue at cataloguePath into folder.
    explicit AutomaticBackup(const QString &cataloguePath, const QString &folder, Log log);
    // The same into the user's backup folder, logging to standard error.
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
