#pragma once
// A scripted stand-in for the desktop services. Every call is recorded in
// order, so a test can check that a beep came right before a message; the
// answers of message boxes and input boxes come from queues the test fills
// (an empty queue answers OK, or the empty text).

#include "desktop.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace testing {

struct DesktopCall {
    enum Kind { Beep, Message, Question, Input, Start, Print, PrinterSetup, PrintDocument, Save, ExistingFile, Folder };
    Kind kind;
    QString text;        // message or question text, input prompt, program, or the existing file
    int code = 0;        // message code; a question's default answer
    QString title;       // message, question or input title, or the new name proposed for an existing file
    QStringList arguments; // arguments of a started program; a question's answers

    bool operator==(const DesktopCall &) const = default;
};

class FakeDesktop final : public platform::Desktop {
public:
    int messageBox(const QString &text, int code, const QString &title) override;
    // Answers from questionAnswers; an empty queue chooses the default answer.
    int question(const QString &text, const QString &title, const QStringList &answers, int defaultAnswer,
                 int escapeAnswer) override;
    QString inputBox(const QString &prompt, const QString &title) override;
    // Records an Input call with the choices as its arguments.
    QString inputBoxWithChoices(const QString &prompt, const QString &title, const QStringList &choices) override;
    void beep() override;
    bool startDetached(const QString &program, const QStringList &arguments) override;
    QString printWindow(QWidget &window) override;
    void showPrinterSetup(QWidget *parent) override;
    // Prints into printDocumentTo as a PDF file (A4) when it is set, as the
    // print dialog's printing to a file does; records a PrintDocument call.
    QString printDocument(QWidget *parent, const std::function<QString(QPrinter &)> &print) override;
    // Answers from saveAnswers (path and filter), recording a Save call.
    QString saveFileName(QWidget *parent, const QString &title, const QString &suggestedName,
                         const QStringList &filters, QString *chosenFilter) override;
    // Answers from existingFileAnswers; none left: the user cancels.
    platform::ExistingFileAnswer askAboutExistingFile(const QString &path, const QString &newName) override;
    // Answers from folderAnswers; none left: the user cancels.
    QString existingFolder(QWidget *parent, const QString &title) override;

    QList<DesktopCall> calls;
    QList<int> messageAnswers;     // taken from the front
    QList<int> questionAnswers;    // indexes of answers, taken from the front
    QStringList inputAnswers;      // taken from the front
    bool startSucceeds = true;
    QString printError;            // returned by printWindow
    QString printDocumentTo;       // the PDF file printDocument writes; empty: the user cancels
    QList<QPair<QString, QString>> saveAnswers; // path and filter, from the front; none: cancelled
    QList<platform::ExistingFileAnswer> existingFileAnswers; // from the front
    QStringList folderAnswers; // from the front
    // Runs inside printWindow, while the window is shown; a test may look at it.
    std::function<void(QWidget &)> onPrint;
    // Runs inside messageBox, question and inputBox, as if the user looked at the
    // window behind the modal box before answering.
    std::function<void()> whileModal;

    // The calls of one kind, in order.
    QList<DesktopCall> callsOf(DesktopCall::Kind kind) const;
    // True when every message box, question and input box and every
    // question about an existing file was preceded by a beep.
    bool everyBoxAfterBeep() const;
    void clear() { calls.clear(); }
};

} // namespace testing
