// Search and find next, and the field items of the Etsi menu.
//
// Search asks for a text and finds the next film after the current one whose
// chosen field equals it; find next repeats the last search from the film
// current now. The last search's key and text live in the hidden labels
// Label4 and Label3.

#include "form1.h"

#include "data_control.h"
#include "desktop.h"
#include "search_rules.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPushButton>

namespace main_window {

void Form1::Command3_Click()
{
    searchCommand();
}

void Form1::etsi2_Click()
{
    searchCommand();
}

void Form1::Command5_Click()
{
    findNextCommand();
}

void Form1::seuraava_Click()
{
    findNextCommand();
}

namespace {

search::FindResult findWith(DataControl &data1, QStringView column, const QString &text, bool &failed,
                            catalogue::Status &failure)
{
    const catalogue::Status status = data1.FindNext(column, text);
    if (!status.ok()) {
        failed = true;
        failure = status;
        return {false, false};
    }
    return {true, !data1.NoMatch()};
}

} // namespace

void Form1::searchCommand()
{
    command(5)->setEnabled(true);
    const search::SearchField &field = search::checkedField([this](QStringView item) {
        return action(item.toString())->isChecked();
    });
    desktop_.beep();
    const QString entry = desktop_.inputBox(QString::fromUtf16(field.prompt), QString::fromUtf16(field.title));
    const QString text = search::withoutEndSpaces(entry);
    if (!entry.isEmpty()) {
        command(5)->setEnabled(true);
        action(QStringLiteral("seuraava"))->setEnabled(true);
        bool failed = false;
        catalogue::Status failure;
        search::searchForward(
            field, text,
            [&](QStringView column, const QString &value) { return findWith(*data1_, column, value, failed, failure); },
            desktop_);
        if (failed)
            succeeded(failure);
        label4_->setText(QString::fromUtf16(field.key));
    }
    label3_->setText(text);
    if (entry.isEmpty()) {
        command(5)->setEnabled(false);
        action(QStringLiteral("seuraava"))->setEnabled(false);
    }
}

void Form1::findNextCommand()
{
    const QString text = label3_->text();
    const search::SearchField &field = search::fieldByKey(label4_->text());
    bool failed = false;
    catalogue::Status failure;
    search::searchForward(
        field, text,
        [&](QStringView column, const QString &value) { return findWith(*data1_, column, value, failed, failure); },
        desktop_);
    if (failed)
        succeeded(failure);
}

void Form1::searchField_Click(QAction *item)
{
    for (QAction *other : etsi_->actions())
        if (other->isCheckable())
            other->setChecked(other == item);
}

void Form1::Form1_MouseDown(const QPoint &globalPosition)
{
    etsi_->popup(globalPosition);
}

} // namespace main_window
