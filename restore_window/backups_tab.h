#pragma once
// The tab "Varmuuskopiot" of the restore window: the daily backups of the
// catalogue, newest first, with their day, size and film count, and when
// the newest was taken. "Palauta varmuuskopio…" puts the chosen one in the
// catalogue's place after a question (the catalogue as it was is kept
// beside it under a new name) and the program goes on with the restored
// catalogue; "Tee varmuuskopio nyt" takes today's backup at once; "Kopioi…"
// copies the chosen backup into a folder the user picks (a USB stick).

#include <QWidget>

class QLabel;
class QPushButton;
class QTreeWidget;

namespace restore_window {

class RestoreWindow;

class BackupsTab final : public QWidget {
    Q_OBJECT
public:
    BackupsTab(RestoreWindow &window, QWidget *parent);

    void setFolder(const QString &folder) { folder_ = folder; }
    const QString &folder() const { return folder_; }
    // Reads the backup folder again, keeping the choice.
    void reload();

    QLabel &lastLine() const { return *last_; }
    QTreeWidget &backups() const { return *backups_; }
    QPushButton &restoreButton() const { return *palautaVarmuuskopio_; }
    QPushButton &backupNowButton() const { return *teeNyt_; }
    QPushButton &copyButton() const { return *kopioi_; }

private:
    void buildControls();
    void enableButtons();
    QString chosenBackup() const;

    void palautaVarmuuskopio_Click();
    void teeNyt_Click();
    void kopioi_Click();

    RestoreWindow &window_;
    QString folder_;
    QLabel *last_ = nullptr;
    QTreeWidget *backups_ = nullptr;
    QPushButton *palautaVarmuuskopio_ = nullptr;
    QPushButton *teeNyt_ = nullptr;
    QPushButton *kopioi_ = nullptr;
};

} // namespace restore_window
