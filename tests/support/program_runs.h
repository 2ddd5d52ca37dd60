#pragma once
// Running filmikortisto-tyokalu, or another program, from a test as a user
// runs it from a shell, and what it left behind: its exit status and its
// output. A run that does not start, crashes or is still going after a minute
// (it is then killed) has the exit status -1.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

namespace testing {

struct Run {
    int exitCode = -1;
    QString out; // standard output, read as UTF-8
    QString err; // standard error, read as UTF-8
    QByteArray outBytes; // standard output as written, for what is no text (a PDF)
};

// Variables set over the test's own environment for one run.
using Variables = QList<std::pair<QString, QString>>;

// program run in folder (empty: the test's own working folder); input, when
// given, is written to its standard input, which is then closed; without it
// standard input stays open.
Run runProgram(const QString &program, const QStringList &arguments, const QString &folder = {},
               const Variables &environment = {}, const std::optional<QByteArray> &input = std::nullopt);

// filmikortisto-tyokalu of this build, the same way.
Run runTool(const QStringList &arguments, const QString &folder = {}, const Variables &environment = {},
            const std::optional<QByteArray> &input = std::nullopt);

// The path of filmikortisto-tyokalu of this build.
QString toolPath();

// The run's exit status and output, for a failing check's message.
QString describe(const Run &run);

} // namespace testing
