// Search and find next, and the field items of the Etsi menu.
//
// Search asks for a text and finds the next film after the current one whose
// chosen field equals it; find next repeats the last search from the film
// current now. The last search's key and text live in the hidden labels
// Label4 and Label3.
//
// Neither command writes a field itself. A found film is shown as after any
// move: the store first stores what the boxes show for the film being left,
// a new film typed into (a search from the menu may run while one is being
// entered) as a new last film, an untouched one not at all; and the search
// goes on from the film that was current when the new one was begun.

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

// One forward search with the field's columns through Data1, which shows a
// found film in the boxes. Returns the store's failure, if a find failed, for
// the window to report; the search stops there.
catalogue::Status searchThroughData1(DataControl &data1, platform::Desktop &desktop, const search::SearchField &field,
                                     const QString &text)
{
    catalogue::Status failure;
    auto findNext = [&](QStringView column, const QString &value) -> search::FindResult {
        const catalogue::Status status = data1.FindNext(column, value);
        if (!status.ok()) {
            failure = status;
            return {false, false};
        }
        return {true, !data1.NoMatch()};
    };
    search::searchForward(field, text, findNext, desktop);
    return failure;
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
    // An entry of spaces alone is not empty: it searches for the empty text.
    if (!entry.isEmpty()) {
        command(5)->setEnabled(true);
        action(QStringLiteral("seuraava"))->setEnabled(true);
        succeeded(searchThroughData1(*data1_, desktop_, field, text));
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
    // The last search's text as it was stored, and its field by the stored
    // key; the checked item does not count here.
    const QString text = label3_->text();
    const search::SearchField &field = search::fieldByKey(label4_->text());
    succeeded(searchThroughData1(*data1_, desktop_, field, text));
}

// Any of the nine field items, from the bar, the pop-up or its key: only the
// marks change, always leaving exactly this one checked (also when it was
// checked before and the click took its mark away).
void Form1::searchField_Click(QAction *item)
{
    for (QAction *other : etsi_->actions())
        if (other->isCheckable())
            other->setChecked(other == item);
}

// A right-button press on the window's bare surface; the client area has
// already told it apart from a press over a control.
void Form1::Form1_MouseDown(const QPoint &globalPosition)
{
    etsi_->popup(globalPosition);
}

} // namespace main_window
