#pragma once
// The catalogue opened on a thread of its own while the program's event loop
// runs, and the window shown when that takes more than a second: during an
// upgrade of this start "Päivitetään kortistoa… N %" with a bar, or what
// another program is doing that the opening waits for (upgrading the
// catalogue, putting a backup in its place). There is no cancel: the upgrade
// is one transaction, so the file is as it was until it is committed, and an
// upgrade cut short would only begin again at the next start.

#include "catalogue_store.h"

#include <QWidget>

#include <chrono>
#include <memory>

class QLabel;
class QProgressBar;

namespace app {

class OpeningWindow final : public QWidget {
    Q_OBJECT
public:
    OpeningWindow();

    // Shows what the opening is doing: its own upgrade's percent (or -1),
    // or the other program it waits for.
    void showState(catalogue::OtherProgram waitingFor, int percent);

    QString text() const;
    int percent() const;

protected:
    void closeEvent(QCloseEvent *event) override; // refused: there is no cancel

private:
    QLabel *text_ = nullptr;
    QProgressBar *bar_ = nullptr;
};

// CatalogueStore::open(path, how) on a thread of its own; the window shows
// once delay has passed without the opening having ended.
catalogue::Result<std::unique_ptr<catalogue::CatalogueStore>>
openWithProgress(const QString &path, catalogue::CatalogueStore::Opened *how,
                 std::chrono::milliseconds delay = std::chrono::seconds(1));

} // namespace app
