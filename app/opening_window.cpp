// The opening on its own thread and the window beside it; see opening_window.h.

#include "opening_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLabel>
#include <QProgressBar>
#include <QTimer>
#include <QVBoxLayout>

#include <mutex>
#include <thread>

namespace app {
namespace {

// What the opening's thread has told, read by the window's.
struct OpeningState {
    // The mutex guards the fields below and also openWithProgress's opened, which the opening's
    // thread fills in under the same lock as ended.
    std::mutex mutex;
    catalogue::OtherProgram waitingFor = catalogue::OtherProgram::None;
    int percent = -1; // -1 before an upgrade of this start begins
    bool ended = false;
};

// Waiting for another program comes before a percentage: with Upgrading and 40 the text tells of
// the other program, and with None and 40 it reads "Päivitetään kortistoa… 40 %". A percent of 0
// already counts as an upgrade, and only a negative one gives the general text.
QString describe(catalogue::OtherProgram waitingFor, int percent)
{
    switch (waitingFor) {
    case catalogue::OtherProgram::Upgrading:
        return QStringLiteral("Toinen ohjelma päivittää kortistoa. Odotetaan, että päivitys valmistuu…");
    case catalogue::OtherProgram::Restoring:
        return QStringLiteral("Toinen ohjelma palauttaa kortiston tilalle varmuuskopiota. Odotetaan, että palautus "
                              "valmistuu…");
    case catalogue::OtherProgram::None:
        break;
    }
    if (percent >= 0)
        return QStringLiteral("Päivitetään kortistoa… %1 %").arg(QString::number(percent));
    return QStringLiteral("Avataan kortistoa…");
}

} // namespace

OpeningWindow::OpeningWindow()
{
    setWindowTitle(QStringLiteral("Filmikortisto"));
    auto *layout = new QVBoxLayout(this);
    text_ = new QLabel(describe(catalogue::OtherProgram::None, -1), this);
    text_->setAccessibleName(QStringLiteral("Tila"));
    text_->setMinimumWidth(fontMetrics().averageCharWidth() * 60);
    text_->setWordWrap(true);
    layout->addWidget(text_);
    bar_ = new QProgressBar(this);
    bar_->setRange(0, 100);
    bar_->setTextVisible(false);
    bar_->setAccessibleName(QStringLiteral("Edistyminen"));
    bar_->hide();
    layout->addWidget(bar_);
}

// Called again at every look of openWithProgress's timer, so the label and its accessible
// description are written only when the text differs from the one shown.
void OpeningWindow::showState(catalogue::OtherProgram waitingFor, int percent)
{
    const QString text = describe(waitingFor, percent);
    if (text_->text() != text) {
        text_->setText(text);
        text_->setAccessibleDescription(text);
    }
    // The bar belongs to this program's own upgrade. While another program is waited for it is
    // hidden, even if a percent is known.
    const bool upgrading = waitingFor == catalogue::OtherProgram::None && percent >= 0;
    bar_->setVisible(upgrading);
    if (upgrading)
        bar_->setValue(percent);
}

QString OpeningWindow::text() const
{
    return text_->text();
}

int OpeningWindow::percent() const
{
    // isVisible() is also false while the window itself is not shown, so this gives -1 until
    // show() has been called, whatever showState was told.
    return bar_->isVisible() ? bar_->value() : -1;
}

void OpeningWindow::closeEvent(QCloseEvent *event)
{
    // An ignored close event leaves the window on the screen. openWithProgress takes it away by
    // destroying it, not by closing it.
    event->ignore();
}

catalogue::Result<std::unique_ptr<catalogue::CatalogueStore>>
openWithProgress(const QString &path, catalogue::CatalogueStore::Opened *how, std::chrono::milliseconds delay)
{
    // The callbacks and the thread hold references to this and the other locals, so the function
    // must not return before the thread is joined.
    OpeningState state;
    catalogue::OpeningFeedback feedback;
    feedback.waitingFor = [&state](catalogue::OtherProgram other) {
        std::lock_guard lock(state.mutex);
        state.waitingFor = other;
    };
    feedback.upgraded = [&state](int percent) {
        std::lock_guard lock(state.mutex);
        state.percent = percent;
    };

    // Empty until the opening's thread stores its result, whether that is a catalogue or an error.
    std::optional<catalogue::Result<std::unique_ptr<catalogue::CatalogueStore>>> opened;
    catalogue::CatalogueStore::Opened found = catalogue::CatalogueStore::Opened::Existing;
    std::thread opening([&] {
        // The opening runs without the lock, so that the timer below can read the state meanwhile.
        // Only storing the result and setting ended are done under it.
        auto result = catalogue::CatalogueStore::open(path, &found, feedback);
        std::lock_guard lock(state.mutex);
        opened.emplace(std::move(result));
        state.ended = true;
    });

    // Made only when it is to be shown, and only in a program with windows.
    std::unique_ptr<OpeningWindow> window;
    // Under a plain QCoreApplication the cast gives null: the loop still waits for the opening,
    // but no widget is made.
    const bool withWindows = qobject_cast<QApplication *>(QCoreApplication::instance()) != nullptr;
    QEventLoop loop;
    QElapsedTimer waited;
    waited.start();
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, &loop, [&] {
        std::lock_guard lock(state.mutex);
        // The end is looked for before the delay, so an opening that has finished by this look
        // never makes a window appear for a moment.
        if (state.ended) {
            loop.quit();
            return;
        }
        if (!window && withWindows && waited.elapsed() >= delay.count()) {
            window = std::make_unique<OpeningWindow>();
            window->showState(state.waitingFor, state.percent);
            window->show();
        }
        if (window)
            window->showState(state.waitingFor, state.percent);
    });
    look.start(20);
    // Timers and painting go on during the loop, but key presses and mouse clicks are held back,
    // so the user cannot act on other windows of the program before the catalogue is open.
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    // A std::thread must be joined before it is destroyed, or the program is terminated. The join
    // also makes found and opened readable here without the lock, as nothing writes them any more.
    opening.join();
    window.reset();
    if (how)
        *how = found;
    return std::move(*opened);
}

} // namespace app
