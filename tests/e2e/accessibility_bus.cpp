// The launcher is asked for the accessibility bus's address until it answers,
// so that the program started afterwards finds the bus at once.

#include "accessibility_bus.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTest>

namespace e2e {

namespace {

// Runs a private dbus-daemon and the accessibility launcher as child processes for as long as the
// object lives. The constructor does all the starting through start(), whose text is kept as the
// failure; accessibleTree() later gives the daemon's address to a Python script and returns the
// lines it prints. Callers check failure() first, since the address is set before the launcher is
// known to work.
constexpr int startMs = 10000;
const QString launcherPath = QStringLiteral("/usr/libexec/at-spi-bus-launcher");

// Searches /usr/bin only, not PATH, so another python3 found earlier there is not taken. Empty
// when there is none, which start() reports.
QString systemPython()
{
    // The accessibility bindings are Debian's, for Debian's own interpreter.
    return QStandardPaths::findExecutable(QStringLiteral("python3"), {QStringLiteral("/usr/bin")});
}

} // namespace

// start() uses daemon_, launcher_ and address_, so failure_ must stay declared after them in the
// class: members are initialised in that order.
AccessibilityBus::AccessibilityBus() : failure_(start())
{
}

// Returns at the first failure without cleaning up; the destructor stops whatever was already
// started.
QString AccessibilityBus::start()
{
    if (QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")).isEmpty())
        return QStringLiteral("dbus-daemon is not installed");
    if (!QFile::exists(launcherPath))
        return QStringLiteral("at-spi2-core is not installed (") + launcherPath + u')';
    if (systemPython().isEmpty())
        return QStringLiteral("/usr/bin/python3 is not installed");

    // With --nofork the daemon stays the direct child that the destructor can stop, and the
    // address comes on its standard output, read below.
    daemon_.start(QStringLiteral("dbus-daemon"),
                  {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
    if (!daemon_.waitForStarted(startMs) || !daemon_.waitForReadyRead(startMs))
        return QStringLiteral("dbus-daemon did not start");
    address_ = QString::fromLocal8Bit(daemon_.readLine()).trimmed();

    // Points the launcher at the private bus instead of the session bus the test may have
    // inherited.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), address_);
    launcher_.setProcessEnvironment(environment);
    launcher_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    launcher_.start(launcherPath, {QStringLiteral("--launch-immediately")});
    if (!launcher_.waitForStarted(startMs))
        return QStringLiteral("at-spi-bus-launcher did not start");

    const QDeadlineTimer deadline(startMs);
    for (;;) {
        QProcess ask;
        ask.setProcessEnvironment(environment);
        // --print-reply makes dbus-send wait for the answer and fail on an error; without it, exit
        // code 0 would only mean that the message was sent.
        ask.start(QStringLiteral("dbus-send"),
                  {QStringLiteral("--session"), QStringLiteral("--print-reply"), QStringLiteral("--dest=org.a11y.Bus"),
                   QStringLiteral("/org/a11y/bus"), QStringLiteral("org.a11y.Bus.GetAddress")});
        if (ask.waitForFinished(startMs) && ask.exitCode() == 0)
            return {};
        // Checked after the attempt, so at least one is made; one begun just before the 10 seconds
        // are up may still run its own 10.
        if (deadline.hasExpired())
            return QStringLiteral("the accessibility bus did not come up");
        QTest::qWait(100);
    }
}

AccessibilityBus::~AccessibilityBus()
{
    // The launcher goes first, as it is a client of the daemon's bus. Processes that never started
    // are skipped.
    for (QProcess *process : {&launcher_, &daemon_}) {
        if (process->state() != QProcess::NotRunning) {
            process->terminate();
            if (!process->waitForFinished(startMs)) {
                process->kill();
                process->waitForFinished(startMs);
            }
        }
    }
}

QStringList AccessibilityBus::accessibleTree(const QString &application, int timeoutMs)
{
    QProcess reader;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), address_);
    reader.setProcessEnvironment(environment);
    reader.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // The script gets whole seconds, rounded down: 15000 becomes 15, anything under 1000 becomes
    // 0.
    reader.start(systemPython(), {QStringLiteral(ACCESSIBLE_TREE_SCRIPT), application,
                                  QString::number(timeoutMs / 1000)});
    // The extra 30 seconds let the script's own waiting run out first. A timeout and a failed
    // script both give an empty list.
    if (!reader.waitForFinished(timeoutMs + 30000)) {
        reader.kill();
        reader.waitForFinished();
        return {};
    }
    if (reader.exitCode() != 0)
        return {};
    return QString::fromUtf8(reader.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
}

} // namespace e2e
