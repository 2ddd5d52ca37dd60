#pragma once
// The help viewer's command line: --help, --version, --check and the help
// file. It is read before the window system is touched, so that the help and
// the version print on a machine without a display.

#include <QStringList>

#include <optional>

namespace help {

struct HelpViewerArguments {
    std::optional<int> exitNow; // set when the viewer is to end with this status
    bool check = false;         // show the file, write what is shown, quit (the tests)
    QStringList files;          // the arguments that are not options: the help file
};

// Reads argv in an application object of its own (destroyed again before the
// window's is made), printing the help, the version or a Finnish error.
HelpViewerArguments readHelpViewerArguments(int argc, char **argv);

} // namespace help
