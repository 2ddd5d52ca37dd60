// Start-up and the two ways out: Quit (Lopeta, Ctrl+Q) and closing the window.
//
// Both ways out store the current film, so that nothing typed is lost: the
// film shown is written when it was changed, and a film begun with Uusi and
// not yet added is stored as a new film when anything was typed into it (and
// dropped when nothing was), never over another film. When storing fails the
// user is told and the window stays open with what was typed.

#include "form1.h"

#include "bound_text_box.h"
#include "data_control.h"
#include "form1_design.h"
#include "half_speed_box.h"
#include "record_card.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QPushButton>

namespace main_window {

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

void Form1::closeEvent(QCloseEvent *event)
{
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
