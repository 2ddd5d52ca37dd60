#pragma once
// The desktop services the program talks to through one small interface:
// modal message boxes, questions and input boxes, the beep, starting another
// program, printing a window and the printer setup dialog, the question before
// an existing file is written over. The program uses QtDesktop;
// tests use a scripted double that records every call, so that a test can
// check a message's text, code and title and the beep that comes before it.

#include <QString>
#include <QStringList>

#include <functional>

class QPrinter;
class QWidget;

namespace platform {

// Message box codes, as the program's users' platform numbered them: the
// sum of a button set, an icon and a default button.
enum MessageCode : int {
    InformationOk = 64,          // information icon, one OK button
    WarningOk = 48,              // warning (exclamation) icon, one OK button
    StopOkCancelDefaultCancel = 273, // stop icon, OK and Cancel, Cancel default
};

// Answers of a message box.
enum MessageAnswer : int {
    AnswerOk = 1,
    AnswerCancel = 2,
};

// What the user wants done with a file the program is about to write that is
// there already.
enum class ExistingFileAnswer {
    Replace, // write over it
    NewName, // write the proposed new name instead
    Cancel,  // write nothing
};

class Desktop {
public:
    virtual ~Desktop() = default;

    // Shows a modal message box and returns the button pressed (AnswerOk,
    // AnswerCancel). Lines inside the text are separated by one carriage
    // return (character 13).
    virtual int messageBox(const QString &text, int code, const QString &title) = 0;

    // Shows a modal question with one button per answer, in the order given,
    // and returns the index of the answer chosen. Enter chooses
    // defaultAnswer; Esc and the box's close button choose escapeAnswer.
    // Lines are separated as in messageBox().
    virtual int question(const QString &text, const QString &title, const QStringList &answers,
                         int defaultAnswer, int escapeAnswer) = 0;

    // Shows a modal input box with one empty line of entry. Returns the text
    // entered, or the empty text when the user cancels.
    virtual QString inputBox(const QString &prompt, const QString &title) = 0;

    // The same with choices offered in the line of entry (a list to open,
    // and typing completes from them); any other text may be typed too.
    virtual QString inputBoxWithChoices(const QString &prompt, const QString &title, const QStringList &choices) = 0;

    // The system's default warning sound.
    virtual void beep() = 0;

    // Starts a program without waiting for it, with an argument list (no
    // shell). Returns false when it could not be started.
    virtual bool startDetached(const QString &program, const QStringList &arguments) = 0;

    // Prints the whole client area of a shown window as one image on one page
    // of the current printer. Returns the empty text on success, otherwise a
    // Finnish description of what went wrong.
    virtual QString printWindow(QWidget &window) = 0;

    // Shows the modal printer setup dialog (printer, paper, orientation). Its
    // choices become the current printer for the rest of the run.
    virtual void showPrinterSetup(QWidget *parent) = 0;

    // Shows the modal print dialog over parent for a document of pages (a
    // printer, or the dialog's printing to a PDF file); when the user prints,
    // calls print with the chosen printer. Returns the empty text when the
    // document was printed or the user cancelled, otherwise a Finnish
    // description of what went wrong.
    virtual QString printDocument(QWidget *parent, const std::function<QString(QPrinter &)> &print) = 0;

    // Shows the modal dialog that asks for the name of a file to save, with
    // the given filters ("CSV-tiedosto (*.csv)"). Returns the path chosen, or
    // the empty text when the user cancelled; *chosenFilter is set to the
    // filter chosen.
    virtual QString saveFileName(QWidget *parent, const QString &title, const QString &suggestedName,
                                 const QStringList &filters, QString *chosenFilter) = 0;

    // Shows the modal question for a file the program is about to write
    // that exists already: replace it, write newName (a name no file has)
    // instead, or write nothing.
    virtual ExistingFileAnswer askAboutExistingFile(const QString &path, const QString &newName) = 0;

    // Shows the modal dialog that asks for a folder (a USB stick, say).
    // Returns the folder chosen, or the empty text when the user cancelled.
    virtual QString existingFolder(QWidget *parent, const QString &title) = 0;
};

} // namespace platform
