#pragma once
// The note the card window shows at start when no daily backup could be made
// since an earlier start: since when, and why. A window of its own over the
// card, never a modal box: the user goes on with the card meanwhile and
// closes the note with Sulje, Esc or the window's frame. It comes back at
// every start until a backup is made; it remembers its place.

#include <backup_failure_notes.h>

#include <QDialog>

class QLabel;

namespace main_window {

class BackupFailureNote final : public QDialog {
    Q_OBJECT
public:
    BackupFailureNote(const backups::BackupFailure &failure, QWidget *parent);

    // What the note says: the time in the user's own time zone.
    static QString text(const backups::BackupFailure &failure);

    // Shows the note over window, or raises the one shown there already.
    static BackupFailureNote *showOver(const backups::BackupFailure &failure, QWidget &window);

    QString shownText() const;

protected:
    void hideEvent(QHideEvent *event) override;

private:
    QLabel *text_ = nullptr;
};

} // namespace main_window
