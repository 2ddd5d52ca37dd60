// The commands the window hands to other parts of the program: printing, the
// appearance styles, help and About; and the one place where a failed store
// operation becomes a Finnish message.

#include "form1.h"

#include "about_command.h"
#include "apply_style.h"
#include "client_area.h"
#include "bound_text_box.h"
#include "data_control.h"
#include "desktop.h"
#include "half_speed_box.h"
#include "help_command.h"
#include "print_commands.h"
#include "record_card.h"

#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>

namespace main_window {

void Form1::Command7_Click()
{
    // form3_ already holds the text boxes' contents, mirrored by their change handlers as they
    // change; the count and the half-speed state are handed over at the call.
    printing::printCommand(label1_->text(), check2_->checkState(), *form3_, desktop_);
}

void Form1::kirjoittimenasetukset_Click()
{
    printing::printerSetupCommand(desktop_, this);
}

void Form1::Form1_DblClick(const QPoint &globalPosition)
{
    // popup() takes screen coordinates and returns at once, so the choice arrives later through
    // the menu item's action.
    tyyli_->popup(globalPosition);
}

void Form1::styleItem_Click(styles::Style style)
{
    styles::StyleTargets targets;
    targets.form1 = client_;
    targets.check2 = check2_;
    // Controls are numbered from 1 with slot 0 unused, while the targets count from 0: Frame14
    // goes to frames[13], Text17 to texts[16].
    for (int number = 1; number <= 14; ++number)
        targets.frames[number - 1] = frame_[number];
    for (int number = 1; number <= 7; ++number)
        targets.buttons[number - 1] = command_[number];
    for (int number = 1; number <= 17; ++number)
        targets.texts[number - 1] = text(number);
    targets.label1 = label1_;
    targets.data1 = data1_;
    styles::applyStyle(style, targets);
}

void Form1::ohjetiedosto_Click()
{
    help::helpCommand(desktop_);
}

void Form1::tietojaohjelmasta_Click()
{
    help::aboutCommand(desktop_);
}

// The result lets callers chain steps: in Command1_Click a failed MoveFirst is reported once and
// AddNew is not tried.
bool Form1::succeeded(const catalogue::Status &status)
{
    if (status.ok())
        return true;
    // Silent, yet still false, so the caller stops: Command4_Click then skips MoveLast and leaves
    // its buttons unchanged.
    if (status.error().kind == catalogue::StoreError::Kind::EditConflict)
        return false;
    desktop_.beep();
    desktop_.messageBox(catalogue::describe(status.error()), platform::InformationOk,
                        QStringLiteral("Filmikortisto"));
    return false;
}

} // namespace main_window
