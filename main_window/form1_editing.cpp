// The four commands that change the catalogue: Uusi begins a new film, Lisää
// stores it, Peruuta abandons it and Poista deletes the current film. Changes
// to an existing film need no command: the store writes what the boxes show
// whenever the cursor leaves the film. Each command sets the enabled state of
// the controls it cares about itself, one by one, in its own order.
//
// A store operation that fails is reported and ends the command there: the
// boxes keep what the user typed and the catalogue stays as it was.

#include "form1.h"

#include "bound_text_box.h"
#include "data_control.h"
#include "desktop.h"
#include "search_rules.h"

#include <QAction>
#include <QPushButton>

namespace main_window {

namespace {

const QString addTitleMissing = QStringLiteral("Syötä elokuvan nimi ja paina Lisää.\rElokuvan nimi on pakollinen!");
const QString noticeTitle = QStringLiteral("Huom!");
const QString deleteTitle = QStringLiteral("Poista");

} // namespace

void Form1::Command1_Click()
{
    // A New that the store refuses changes nothing: the two buttons it has
    // disabled by then get back the state they had.
    const bool printEnabled = command(7)->isEnabled();
    const bool nextEnabled = command(5)->isEnabled();
    command(7)->setEnabled(false);
    command(5)->setEnabled(false);
    if ((filmCount() > 0 && !succeeded(data1_->MoveFirst())) || !succeeded(data1_->AddNew())) {
        command(7)->setEnabled(printEnabled);
        command(5)->setEnabled(nextEnabled);
        return;
    }
    for (int number = 1; number <= 17; ++number)
        text_[number]->setFieldText(QString());
    for (int number = 1; number <= 17; ++number)
        text(number)->setEnabled(true);
    text(1)->setFocus();
    command(2)->setEnabled(false);
    command(4)->setEnabled(true);
    data1_->setEnabled(false);
    command(3)->setEnabled(false);
    command(1)->setEnabled(false);
    command(6)->setEnabled(true);
}

void Form1::Command4_Click()
{
    if (text_[1]->fieldText().isEmpty()) {
        desktop_.beep();
        desktop_.messageBox(addTitleMissing, platform::InformationOk, noticeTitle);
        text(1)->setFocus();
        return;
    }
    if (!succeeded(data1_->AddNew()))
        return;
    if (!succeeded(data1_->MoveLast()))
        return;
    command(2)->setEnabled(true);
    command(4)->setEnabled(false);
    command(3)->setEnabled(true);
    command(1)->setEnabled(true);
    command(6)->setEnabled(false);
    command(7)->setEnabled(true);
}

void Form1::Command6_Click()
{
    if (!succeeded(data1_->Refresh()))
        return;
    command(1)->setEnabled(true);
    command(2)->setEnabled(true);
    command(3)->setEnabled(true);
    command(4)->setEnabled(false);
    command(6)->setEnabled(false);
    if (filmCount() > 0)
        data1_->setEnabled(true);
    if (filmCount() == 0) {
        command(2)->setEnabled(false);
        command(3)->setEnabled(false);
    }
    command(7)->setEnabled(true);
    const bool films = filmCount() != 0;
    command(2)->setEnabled(films);
    command(3)->setEnabled(films);
    data1_->setEnabled(films);
    for (int number = 1; number <= 17; ++number)
        text(number)->setEnabled(films);
}

void Form1::Command2_Click()
{
    // Only spaces are removed from the ends, as for a search text: a tab stays.
    const QString title = search::withoutEndSpaces(text_[1]->fieldText()).toUpper();
    desktop_.beep();
    const int answer = desktop_.messageBox(QStringLiteral("Poistetaanko elokuva ") + title + QStringLiteral(" ?"),
                                           platform::StopOkCancelDefaultCancel, deleteTitle);
    if (answer == platform::AnswerOk && succeeded(data1_->Delete())) {
        // Emptying the boxes re-reads the count, but not when the title box
        // was empty already: read it here too, so the count is never stale.
        Text1_Change();
        if (filmCount() > 0)
            succeeded(data1_->MoveFirst());
    }
    if (filmCount() > 0)
        data1_->setEnabled(true);
}

} // namespace main_window
