#pragma once
// The restore window "Palauta": everything that can be taken back, in three
// tabs. "Poistetut" lists the deleted films and the new films cancelled in
// the card (and, below, the imports, each of which can be taken back);
// "Aiemmat versiot" shows the card's film's earlier versions beside the film
// as stored, following the card as it moves; "Varmuuskopiot" lists the daily
// backups, restores one in the catalogue's place, makes one at once and
// copies one to a folder the user picks.
//
// Every write goes as the card's own writes do: what is typed into the card
// is stored first, the write is one transaction, and the card, its count and
// the other windows then show the catalogue as it now is. The result of each
// action is said in the status line at the bottom.
//
// The window belongs to the card window (stays above it), opens beside it
// the first time, and remembers its place and its tab between runs.

#include <QWidget>

#include <functional>
#include <memory>

class QLabel;
class QTabWidget;

namespace catalogue {
class RestoreSource;
}
namespace platform {
class Desktop;
}

namespace restore_window {

class BackupsTab;
class CardAccess;
class DeletedTab;
class VersionsTab;

class RestoreWindow final : public QWidget {
    Q_OBJECT
public:
    // backupFolder: where the daily backups are kept.
    RestoreWindow(std::unique_ptr<catalogue::RestoreSource> source, const QString &backupFolder, CardAccess &card,
                  platform::Desktop &desktop, QWidget *parent);
    ~RestoreWindow() override;

    // The card moved to another film: the earlier versions follow it.
    void cardMoved();
    // The card window wrote the catalogue: the lists show it as it now is.
    void catalogueChanged();

    QTabWidget &tabs() const { return *tabs_; }
    DeletedTab &deletedTab() const { return *deleted_; }
    VersionsTab &versionsTab() const { return *versions_; }
    BackupsTab &backupsTab() const { return *backups_; }
    QString statusLine() const;

    // For the tabs: the catalogue's opening (null while a backup takes its
    // place), the card, the desktop's boxes.
    catalogue::RestoreSource *source() const { return source_.get(); }
    const QString &cataloguePath() const { return path_; }
    CardAccess &card() const { return card_; }
    platform::Desktop &desktop() const { return desktop_; }

    // The status line says text; a failure beeps first.
    void report(const QString &text);
    void reportFailure(const QString &text);
    // Before a write: the card stores what is typed into it. False (and the
    // reason said) when the write may not go ahead.
    bool beginWrite();
    // After a write: the card and every list show the catalogue as it now is.
    void endWrite();
    // A backup takes the catalogue's place: every opening lets go of the
    // file while work runs, and opens it again after; work says what to
    // report. The card shows the catalogue as it then is.
    void withCatalogueReleased(const std::function<void()> &work);

protected:
    bool event(QEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void buildControls();
    void restoreSettings();
    void saveSettings() const;
    void placeOnScreen();
    void reloadAll();

    std::unique_ptr<catalogue::RestoreSource> source_;
    QString path_;
    CardAccess &card_;
    platform::Desktop &desktop_;
    QTabWidget *tabs_ = nullptr;
    DeletedTab *deleted_ = nullptr;
    VersionsTab *versions_ = nullptr;
    BackupsTab *backups_ = nullptr;
    QLabel *status_ = nullptr;
    bool placed_ = false; // given its place: remembered, or beside the card once
    bool stale_ = false;  // the catalogue changed while the window was hidden
};

} // namespace restore_window
