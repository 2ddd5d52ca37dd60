// posix_spawn and wait4: wait4 gives the child's own resource use, so the
// peak memory is the child's and not the benchmark's.

#include "process_run.h"
#include "synthetic_catalogue.h"

#include <QFile>

#include <chrono>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

extern char **environ;

namespace bench {

ProcessFigures runProcess(const QString &program, const QStringList &arguments, const QString &input,
                          const QString &output)
{
    const QByteArray file = QFile::encodeName(program);
    // argv holds bare pointers into these byte arrays, so words is filled first and must outlive
    // the spawn. The program's path doubles as the child's argv[0].
    std::vector<QByteArray> words{file};
    for (const QString &argument : arguments)
        words.push_back(argument.toUtf8());
    std::vector<char *> argv;
    for (QByteArray &word : words)
        argv.push_back(word.data());
    // posix_spawn finds the end of the arguments by this null pointer.
    argv.push_back(nullptr);

    const QByteArray in = input.isEmpty() ? QByteArray("/dev/null") : QFile::encodeName(input);
    const QByteArray out = output.isEmpty() ? QByteArray("/dev/null") : QFile::encodeName(output);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Only descriptors 0 and 1 are redirected; the child's error output still goes where the
    // benchmark's own does.
    posix_spawn_file_actions_addopen(&actions, 0, in.constData(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, out.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);

    // Taken before the spawn, so process start-up is part of the time.
    const auto start = std::chrono::steady_clock::now();
    pid_t child = 0;
    const int spawned = posix_spawn(&child, file.constData(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawn returns its error number instead of setting errno, so any nonzero value is a
    // failure.
    if (spawned != 0)
        die(QStringLiteral("cannot start ") + program);
    int status = 0;
    rusage usage{};
    if (wait4(child, &status, 0, &usage) != child)
        die(QStringLiteral("lost ") + program);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // A child ended by a signal counts as failed too.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        die(QStringLiteral("%1 %2 failed").arg(program, arguments.join(u' ')));
    // Linux reports ru_maxrss in KiB: 51200 becomes 50.
    return {seconds, usage.ru_maxrss / 1024.0};
}

} // namespace bench
