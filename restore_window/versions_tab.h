#pragma once
// The tab "Aiemmat versiot" of the restore window: the earlier versions of
// the film the card shows, newest first, with the fields each differs in
// from what replaced it; the chosen version beside the film as stored, field
// by field, the fields that differ marked. "Palauta tämä versio" stores the
// version as the film's values (the values it replaces are kept as a
// version too). The tab follows the card as it moves.

#include <film_versions.h>

#include <QWidget>

class QLabel;
class QPushButton;
class QTreeWidget;

namespace restore_window {

class RestoreWindow;

class VersionsTab final : public QWidget {
    Q_OBJECT
public:
    VersionsTab(RestoreWindow &window, QWidget *parent);

    // Shows the versions of the film the card shows now.
    void followCard();

    QLabel &filmLine() const { return *film_; }
    QTreeWidget &versions() const { return *versions_; }
    QTreeWidget &comparison() const { return *comparison_; }
    QPushButton &restoreButton() const { return *palautaVersio_; }
    qint64 filmShown() const { return filmId_; }

private:
    void buildControls();
    void showChosenVersion();
    void palautaVersio_Click();

    RestoreWindow &window_;
    QLabel *film_ = nullptr;
    QTreeWidget *versions_ = nullptr;
    QTreeWidget *comparison_ = nullptr;
    QPushButton *palautaVersio_ = nullptr;
    qint64 filmId_ = 0;
    std::optional<catalogue::FilmRecord> stored_; // the film as the file holds it
    QList<catalogue::FilmVersion> shown_;         // its versions, newest first
};

} // namespace restore_window
