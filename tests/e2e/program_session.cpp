// The program is started with its window on the X server of DISPLAY, on Qt's
// X11 platform even when the test itself was given another one, and found by
// its process id and title, so that nothing else on the display is touched.

#include "program_session.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTest>

namespace e2e {

namespace {

constexpr int toolTimeoutMs = 5000;
constexpr int pollMs = 50;
// Well over the toolkit's 100 ms of showing a button pressed before it acts.
constexpr int buttonPauseMs = 500;

// xdotool matches titles as POSIX extended regular expressions.
QString exactTitlePattern(const QString &title)
{
    QString pattern = QStringLiteral("^");
    for (const QChar c : title) {
        if (QStringLiteral(".^$*+?()[]{}|\\").contains(c))
            pattern += u'\\';
        pattern += c;
    }
    return pattern + u'$';
}

} // namespace

QString whyNoDesktop()
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        return QStringLiteral("DISPLAY is not set: the end-to-end tests need an X server "
                              "(scripts/run-tests.sh starts Xvfb)");
    if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
        return QStringLiteral("xdotool is not installed: the end-to-end tests drive the program with it");
    return {};
}

QString artefactPath(const QString &name)
{
    QString folder = qEnvironmentVariable("FILMIKORTISTO_ARTEFACTS");
    if (folder.isEmpty())
        folder = QDir::tempPath();
    QDir().mkpath(folder);
    return QDir(folder).filePath(name);
}

ProgramSession::ProgramSession(const QString &folder)
    : ProgramSession(folder, QStringLiteral(FILMIKORTISTO_PROGRAM), {})
{
}

ProgramSession::ProgramSession(const QString &folder, const QString &program, const QStringList &arguments)
    : folder_(folder)
{
    process_.setProgram(program);
    process_.setArguments(arguments);
    process_.setWorkingDirectory(folder_);
    process_.setProcessChannelMode(QProcess::MergedChannels);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QStringLiteral("LANG"), QStringLiteral("fi_FI.UTF-8"));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), dataHome_.path());
    // Settings of the session's own, so that what the program remembers
    // (the reminder of late loans shown once a day, a window's place) is the
    // same at every run.
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), dataHome_.filePath(QStringLiteral("asetukset")));
    process_.setProcessEnvironment(environment);
}

ProgramSession::~ProgramSession()
{
    if (process_.state() != QProcess::NotRunning) {
        process_.kill();
        process_.waitForFinished(toolTimeoutMs);
    }
}

void ProgramSession::setEnvironment(const QString &name, const QString &value)
{
    QProcessEnvironment environment = process_.processEnvironment();
    environment.insert(name, value);
    process_.setProcessEnvironment(environment);
}

bool ProgramSession::start()
{
    process_.start();
    return process_.waitForStarted(toolTimeoutMs);
}

bool ProgramSession::xdotool(const QStringList &arguments, QString *out)
{
    QProcess tool;
    // xdotool reads the text to type in the locale's encoding.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    tool.setProcessEnvironment(environment);
    tool.start(QStringLiteral("xdotool"), arguments);
    if (!tool.waitForFinished(toolTimeoutMs)) {
        tool.kill();
        tool.waitForFinished(toolTimeoutMs);
        return false;
    }
    if (out)
        *out = QString::fromLocal8Bit(tool.readAllStandardOutput());
    return tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0;
}

QList<quint64> ProgramSession::shownWindows(const QString &titlePattern)
{
    QString out;
    // xdotool search exits with 1 when it finds nothing; that is an answer too.
    // Without --all it takes windows that meet any one of the conditions.
    xdotool({QStringLiteral("search"), QStringLiteral("--all"), QStringLiteral("--onlyvisible"), QStringLiteral("--pid"),
             QString::number(process_.processId()), QStringLiteral("--name"), titlePattern},
            &out);
    QList<quint64> windows;
    for (const QString &line : out.split(u'\n', Qt::SkipEmptyParts))
        windows.append(line.trimmed().toULongLong());
    return windows;
}

quint64 ProgramSession::waitForWindow(const QString &title, quint64 except, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (isRunning()) {
        for (const quint64 window : shownWindows(exactTitlePattern(title)))
            if (window != except)
                return window;
        if (deadline.hasExpired())
            break;
        QTest::qWait(pollMs);
    }
    return 0;
}

bool ProgramSession::waitUntilGone(quint64 window, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        // The empty pattern matches every title.
        if (!isRunning() || !shownWindows(QString()).contains(window))
            return true;
        if (deadline.hasExpired())
            return false;
        QTest::qWait(pollMs);
    }
}

bool ProgramSession::focus(quint64 window)
{
    return xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), QString::number(window)});
}

bool ProgramSession::activate(quint64 window)
{
    return xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(window)});
}

bool ProgramSession::move(quint64 window, QPoint to)
{
    return xdotool({QStringLiteral("windowmove"), QStringLiteral("--sync"), QString::number(window),
                    QString::number(to.x()), QString::number(to.y())});
}

bool ProgramSession::fillScreen(quint64 window)
{
    const QString id = QString::number(window);
    return xdotool({QStringLiteral("windowmove"), QStringLiteral("--sync"), id, QStringLiteral("0"),
                    QStringLiteral("0"), QStringLiteral("windowsize"), QStringLiteral("--sync"), id,
                    QStringLiteral("100%"), QStringLiteral("100%")});
}

bool ProgramSession::key(const QStringList &keys)
{
    return xdotool(QStringList{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("30")} + keys);
}

bool ProgramSession::pressButton(char accessKey)
{
    if (!key({QStringLiteral("alt+") + QLatin1Char(accessKey)}))
        return false;
    QTest::qWait(buttonPauseMs);
    return true;
}

bool ProgramSession::type(const QString &text)
{
    return xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"),
                    QStringLiteral("--"), text});
}

bool ProgramSession::click(quint64 window, QPoint at)
{
    // Not --sync: that waits for the pointer to move, forever when it is
    // already there. The server keeps the move and the click in order anyway.
    return xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), QString::number(window),
                    QString::number(at.x()), QString::number(at.y()),
                    QStringLiteral("click"), QStringLiteral("1")});
}

bool ProgramSession::screenshot(const QString &file, const QRect &part)
{
    QStringList arguments{QStringLiteral("-window"), QStringLiteral("root")};
    if (!part.isEmpty())
        arguments << QStringLiteral("-crop")
                  << QStringLiteral("%1x%2+%3+%4").arg(part.width()).arg(part.height()).arg(part.x()).arg(part.y());
    QProcess import;
    import.start(QStringLiteral("import"), arguments << file);
    if (!import.waitForFinished(toolTimeoutMs)) {
        import.kill();
        import.waitForFinished(toolTimeoutMs);
        return false;
    }
    return import.exitStatus() == QProcess::NormalExit && import.exitCode() == 0;
}

void ProgramSession::quit()
{
    QVERIFY(key({QStringLiteral("ctrl+q")}));
    QVERIFY2(waitForExit(), "Lopeta (Ctrl+Q) did not end the program");
    QVERIFY2(endedNormally(), qPrintable(output()));
    QCOMPARE(exitCode(), 0);
}

bool ProgramSession::waitForExit(int timeoutMs)
{
    return process_.state() == QProcess::NotRunning || process_.waitForFinished(timeoutMs);
}

bool ProgramSession::endedNormally() const
{
    return process_.state() == QProcess::NotRunning && process_.exitStatus() == QProcess::NormalExit;
}

QString ProgramSession::output()
{
    output_ += process_.readAll();
    return QString::fromLocal8Bit(output_);
}

} // namespace e2e
