// Start-up and the two ways out: Quit (Lopeta, Ctrl+Q) and closing the window.
//
// Both ways out store the current film, so that nothing typed is lost: the
// film shown is written when it was changed, and a film begun with Uusi and
// not yet added is stored as a new film when anything was typed into it (and
// dropped when nothing was), never over another film. When storing fails the
// user is told and the window stays open with what was typed.
//
// A close asked by the window manager (its close box, WM_DELETE_WINDOW) can
// arrive before keys typed just before it: with a screen reader active, Qt's
// accessibility bridge holds every key event until the accessibility
// registry has shown it to the screen reader's keyboard listeners, and posts
// it again only then (after at most 100 ms per key), while the close request
// passes at once. Stored at once, the film would lose those keys, and the
// window would go on to deliver them to a card being closed. So such a close
// waits, a bounded time, until no key has arrived for a while, and then
// stores and ends as always.

#include "form1.h"

#include "bound_text_box.h"
#include "data_control.h"
#include "form1_design.h"
#include "half_speed_box.h"
#include "record_card.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QKeyEvent>
#include <QPushButton>
#include <QTimer>

namespace main_window {

namespace {

// Longer than the accessibility bridge holds a key waiting for its registry.
constexpr qint64 keysQuietMs = 250;
// However long the keys go on, the window closes after this.
constexpr qint64 closeWaitsAtMostMs = 3000;
constexpr int settleCheckMs = 25;

qint64 nowMs()
{
    return QDeadlineTimer::current().deadline();
}

// Notes when the last key press or release reached the program, whether the
// window system sent it or the accessibility bridge posted it again.
class KeyTraffic final : public QObject {
public:
    explicit KeyTraffic(QObject *parent) : QObject(parent) { QCoreApplication::instance()->installEventFilter(this); }
    ~KeyTraffic() override { QCoreApplication::instance()->removeEventFilter(this); }

    qint64 lastKeyMs() const { return lastKeyMs_; }

    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease)
            lastKeyMs_ = nowMs();
        return false;
    }

private:
    qint64 lastKeyMs_ = -1;
};

} // namespace

void Form1::start()
{
    data1_->showCurrentRow(true);
    describeCardPosition();
    // The focus goes to the first enabled control of the Tab order.
    for (const FocusStop &stop : focusOrder) {
        QWidget *control = focusStop(stop);
        if (control->isEnabled()) {
            control->setFocus();
            break;
        }
    }
}

bool Form1::storeOnTheWayOut()
{
    using State = catalogue::CatalogueStore::State;
    const State state = data1_->state();
    const bool pending = state == State::PendingNew;
    if (!(filmCount() > 0 || pending) || state == State::Closed)
        return true;
    if (state == State::OnRow || pending) {
        if (!succeeded(data1_->Edit()) || !succeeded(data1_->Update()))
            return false;
    }
    return succeeded(data1_->Close());
}

void Form1::lopeta_Click()
{
    if (!storeOnTheWayOut())
        return;
    ended_ = true;
    form3_->hide();
    QCoreApplication::exit(0);
    close();
}

void Form1::watchKeys()
{
    keyTraffic_ = new KeyTraffic(this);
    closeWhenSettled_ = new QTimer(this);
    closeWhenSettled_->setInterval(settleCheckMs);
    connect(closeWhenSettled_, &QTimer::timeout, this, [this] {
        if (keysHaveSettled())
            close();
    });
}

bool Form1::keysHaveSettled()
{
    const qint64 now = nowMs();
    if (closeAskedAtMs_ < 0)
        closeAskedAtMs_ = now;
    const qint64 lastKey = static_cast<KeyTraffic *>(keyTraffic_)->lastKeyMs();
    const bool quiet = now - closeAskedAtMs_ >= keysQuietMs && (lastKey < 0 || now - lastKey >= keysQuietMs);
    if (quiet || now - closeAskedAtMs_ >= closeWaitsAtMostMs) {
        closeWhenSettled_->stop();
        closeAskedAtMs_ = -1;
        return true;
    }
    closeWhenSettled_->start();
    return false;
}

void Form1::closeEvent(QCloseEvent *event)
{
    // Only the window system's close waits; the program's own close() (the
    // one below, once the keys have settled) goes on at once.
    if (!ended_ && event->spontaneous() && !keysHaveSettled()) {
        event->ignore();
        return;
    }
    if (!ended_) {
        if (!storeOnTheWayOut()) {
            event->ignore();
            return;
        }
        ended_ = true;
    }
    form3_->hide();
    event->accept();
    QCoreApplication::exit(0);
}

} // namespace main_window
