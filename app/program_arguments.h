#pragma once
// The program's command line: --help, --version and the catalogue to open.
// It is read before the window system is touched, so that the help and the
// version print on a machine without a display, and a bad option ends the
// program before any file is looked at.

#include <QString>

#include <optional>

namespace app {

enum ExitStatus : int {
    Success = 0,
    Failure = 1,    // the catalogue could not be opened
    UsageError = 2, // the command line was wrong
};

struct ProgramArguments {
    std::optional<int> exitNow; // set when the program is to end with this status
    QString catalogue;          // the folder or file named, or empty for the current folder
};

// Reads argv in an application object of its own (destroyed again before the
// window's is made), printing the help, the version or a Finnish error.
ProgramArguments readProgramArguments(int argc, char **argv);

} // namespace app
