/*
 * Runs a child process to its end or to a time limit and gathers its exit status and both output
 * streams into a Run. runTool() is the same run with the program fixed to toolPath(), and
 * describe() words a Run for a failure message.
 */
#include "program_runs.h"

#include <QProcess>
#include <QProcessEnvironment>

namespace testing {

Run runProgram(const QString &program, const QStringList &arguments, const QString &folder,
               const Variables &environment, const std::optional<QByteArray> &input)
{
    QProcess process;
    process.setWorkingDirectory(folder);
    if (!environment.isEmpty()) {
        QProcessEnvironment variables = QProcessEnvironment::systemEnvironment();
        for (const auto &[name, value] : environment)
            variables.insert(name, value);
        process.setProcessEnvironment(variables);
    }
    process.start(program, arguments);
    if (!process.waitForStarted())
        return {};
    if (input) {
        process.write(*input);
        process.closeWriteChannel();
    }
    // The limit is 60 000 ms. After kill() a second wait lets the process end before its output is
    // collected.
    const bool finished = process.waitForFinished(60'000);
    if (!finished) {
        process.kill();
        process.waitForFinished();
    }
    Run run;
    // A crash also counts as finished, so exitStatus() is asked too before exitCode() is believed.
    run.exitCode = finished && process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.outBytes = process.readAllStandardOutput();
    run.out = QString::fromUtf8(run.outBytes);
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

Run runTool(const QStringList &arguments, const QString &folder, const Variables &environment,
            const std::optional<QByteArray> &input)
{
    return runProgram(toolPath(), arguments, folder, environment, input);
}

QString toolPath()
{
    return QStringLiteral(FILMIKORTISTO_TYOKALU);
}

QString describe(const Run &run)
{
    // One arg() call fills all three places in a single pass, so a "%1" inside the program's
    // output stays as it is.
    return QStringLiteral("status %1\n%2%3").arg(QString::number(run.exitCode), run.out, run.err);
}

} // namespace testing
