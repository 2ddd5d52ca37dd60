#pragma once
// One run of the real program on the test X server, driven the way a user
// drives it: xdotool's synthetic keyboard and mouse (XTEST) on the windows the
// program shows. Every wait is bounded; when a case fails half-way, the
// session kills the program as it goes out of scope, so that no run outlives
// its case.

#include <QPoint>
#include <QRect>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace e2e {

// Why the real desktop cannot be used here (no DISPLAY, no xdotool), or the
// empty text when it can.
QString whyNoDesktop();

// Where a case leaves its screenshots: $FILMIKORTISTO_ARTEFACTS, or the
// temporary folder.
QString artefactPath(const QString &name);

class ProgramSession {
public:
    // The program runs in folder, where it opens or creates its catalogue.
    explicit ProgramSession(const QString &folder);
    // Another program of the build (the help viewer), or the program with arguments.
    ProgramSession(const QString &folder, const QString &program, const QStringList &arguments);
    ~ProgramSession();
    ProgramSession(const ProgramSession &) = delete;
    ProgramSession &operator=(const ProgramSession &) = delete;

    // Set before start().
    void setEnvironment(const QString &name, const QString &value);
    bool start();
    bool isRunning() const { return process_.state() == QProcess::Running; }

    // A shown window of the program whose title is exactly title, other than
    // `except`; 0 when none shows within timeoutMs or the program has ended.
    quint64 waitForWindow(const QString &title, quint64 except = 0, int timeoutMs = 10000);
    // True once no shown window of the program bears that id.
    bool waitUntilGone(quint64 window, int timeoutMs = 10000);

    // Gives the window the keyboard. Without a window manager nobody else
    // does, also not when a dialog closes and its owner comes back.
    bool focus(quint64 window);
    // Asks the window manager to raise the window and give it the keyboard,
    // as a click on its task bar entry does (needs a window manager).
    bool activate(quint64 window);
    // Moves the window's top left corner to the point on the screen.
    bool move(quint64 window, QPoint to);
    // Places the main window over the whole screen, as a window manager does
    // for a window that asks to open maximised.
    bool fillScreen(quint64 window);

    bool key(const QStringList &keys);
    // Presses a button by its access key (Alt and the underlined letter) and
    // waits for it to act: a button shows itself pressed for a moment first,
    // and keys typed in that moment still go where the focus was.
    bool pressButton(char accessKey);
    bool type(const QString &text);
    // A left click at a point given in the window's own pixels.
    bool click(quint64 window, QPoint at);
    // The whole screen, dialogs included, as an image file (ImageMagick's
    // import); only the part given, when one is.
    bool screenshot(const QString &file, const QRect &part = {});

    // Lopeta (Ctrl+Q): the program must end at once, normally, with status 0.
    // A failed check fails the running test case.
    void quit();

    // Waits for the program to end by itself; false when it does not.
    bool waitForExit(int timeoutMs = 10000);
    bool endedNormally() const;
    int exitCode() const { return process_.exitCode(); }
    // Everything the program wrote on stdout and stderr, for failure messages.
    QString output();

private:
    bool xdotool(const QStringList &arguments, QString *out = nullptr);
    QList<quint64> shownWindows(const QString &titlePattern);

    QString folder_;
    QTemporaryDir dataHome_; // the program's data folder (its daily backups), apart from the user's
    QProcess process_;
    QByteArray output_;
};

} // namespace e2e
