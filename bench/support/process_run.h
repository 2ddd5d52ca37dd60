#pragma once
// Runs a whole program as a user runs it, for timing: started without a
// shell, its standard input and output from and to files, and timed from the
// start to its end, with the peak memory the system counted for it.

#include <QString>
#include <QStringList>

namespace bench {

struct ProcessFigures {
    double seconds = 0;
    double peakMb = 0; // the process's largest resident set
};

// Ends the benchmark when the program cannot start or fails. An empty
// input or output is /dev/null.
ProcessFigures runProcess(const QString &program, const QStringList &arguments, const QString &input = {},
                          const QString &output = {});

} // namespace bench
