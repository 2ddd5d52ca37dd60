#pragma once
// A session bus of the test's own with the accessibility bus on it, as a
// desktop session has: a private dbus-daemon and at-spi-bus-launcher. A
// program started with environment() speaks to screen readers there, and
// accessible_tree.py reads what they hear. Both are stopped again when the
// object goes.

#include <QProcess>
#include <QString>

namespace e2e {

class AccessibilityBus {
public:
    AccessibilityBus();
    ~AccessibilityBus();
    AccessibilityBus(const AccessibilityBus &) = delete;
    AccessibilityBus &operator=(const AccessibilityBus &) = delete;

    // Why the bus could not be had (a program missing, a start failed), or
    // the empty text when it runs.
    QString failure() const { return failure_; }
    // The session bus's address (DBUS_SESSION_BUS_ADDRESS).
    QString address() const { return address_; }

    // The accessible objects of the running application named application,
    // one "role<TAB>name" line each, depth first; waits up to timeoutMs for
    // its main window (frame) to appear.
    QStringList accessibleTree(const QString &application, int timeoutMs = 15000);

private:
    QString start(); // the failure, or the empty text

    QProcess daemon_;
    QProcess launcher_;
    QString address_;
    QString failure_;
};

} // namespace e2e
