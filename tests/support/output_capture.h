#pragma once
// What a command run in the test's own process writes to stdout or stderr:
// the stream is sent to a file from construction until finish().

#include <QString>

#include <cstdio>

namespace testing {

class OutputCapture {
public:
    OutputCapture(FILE *stream, const QString &path);
    OutputCapture(const OutputCapture &) = delete;
    OutputCapture &operator=(const OutputCapture &) = delete;

    // Gives the stream back and returns what was written to it.
    QString finish();

private:
    FILE *stream_;
    FILE *file_;
    int saved_ = -1;
};

} // namespace testing
