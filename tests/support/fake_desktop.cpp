/*
 * Records each desktop request in calls and answers it at once, without a user. The boxes first
 * append their call, then run whileModal if it is set, and only then take an answer from the front
 * of their queue. A hook may therefore look at the recorded call, and may still queue the answer
 * to the very box it runs in. callsOf() and everyBoxAfterBeep() read the same list afterwards.
 */
#include "fake_desktop.h"

#include <QPrinter>

namespace testing {

int FakeDesktop::messageBox(const QString &text, int code, const QString &title)
{
    calls.append({DesktopCall::Message, text, code, title, {}});
    if (whileModal)
        whileModal();
    return messageAnswers.isEmpty() ? platform::AnswerOk : messageAnswers.takeFirst();
}

int FakeDesktop::question(const QString &text, const QString &title, const QStringList &answers, int defaultAnswer,
                          int)
{
    // The default answer is kept in code; the escape answer is neither recorded nor used.
    calls.append({DesktopCall::Question, text, defaultAnswer, title, answers});
    if (whileModal)
        whileModal();
    return questionAnswers.isEmpty() ? defaultAnswer : questionAnswers.takeFirst();
}

QString FakeDesktop::inputBox(const QString &prompt, const QString &title)
{
    calls.append({DesktopCall::Input, prompt, 0, title, {}});
    if (whileModal)
        whileModal();
    return inputAnswers.isEmpty() ? QString() : inputAnswers.takeFirst();
}

QString FakeDesktop::inputBoxWithChoices(const QString &prompt, const QString &title, const QStringList &choices)
{
    calls.append({DesktopCall::Input, prompt, 0, title, choices});
    if (whileModal)
        whileModal();
    // Shares inputAnswers with inputBox(), so a test queues the answers of both in the order the
    // boxes will open.
    return inputAnswers.isEmpty() ? QString() : inputAnswers.takeFirst();
}

void FakeDesktop::beep()
{
    calls.append({DesktopCall::Beep, {}, 0, {}, {}});
}

bool FakeDesktop::startDetached(const QString &program, const QStringList &arguments)
{
    calls.append({DesktopCall::Start, program, 0, {}, arguments});
    return startSucceeds;
}

QString FakeDesktop::printWindow(QWidget &window)
{
    calls.append({DesktopCall::Print, {}, 0, {}, {}});
    // Runs before printError is read, so the hook can still decide the result.
    if (onPrint)
        onPrint(window);
    return printError;
}

void FakeDesktop::showPrinterSetup(QWidget *)
{
    calls.append({DesktopCall::PrinterSetup, {}, 0, {}, {}});
}

QString FakeDesktop::printDocument(QWidget *, const std::function<QString(QPrinter &)> &print)
{
    calls.append({DesktopCall::PrintDocument, printDocumentTo, 0, {}, {}});
    // A cancelled dialog returns the empty text, and print is never called.
    if (printDocumentTo.isEmpty())
        return {};
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(printDocumentTo);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageOrientation(QPageLayout::Portrait);
    return print(printer);
}

QString FakeDesktop::saveFileName(QWidget *, const QString &title, const QString &suggestedName,
                                  const QStringList &filters, QString *chosenFilter)
{
    calls.append({DesktopCall::Save, title, 0, suggestedName, filters});
    if (saveAnswers.isEmpty())
        return {};
    const auto [path, filter] = saveAnswers.takeFirst();
    // Written only when an answer was queued; a cancelled dialog leaves the caller's filter as it
    // was.
    if (chosenFilter)
        *chosenFilter = filter;
    return path;
}

platform::ExistingFileAnswer FakeDesktop::askAboutExistingFile(const QString &path, const QString &newName)
{
    calls.append({DesktopCall::ExistingFile, path, 0, newName, {}});
    if (whileModal)
        whileModal();
    return existingFileAnswers.isEmpty() ? platform::ExistingFileAnswer::Cancel : existingFileAnswers.takeFirst();
}

QString FakeDesktop::existingFolder(QWidget *, const QString &title)
{
    calls.append({DesktopCall::Folder, {}, 0, title, {}});
    return folderAnswers.isEmpty() ? QString() : folderAnswers.takeFirst();
}

QList<DesktopCall> FakeDesktop::callsOf(DesktopCall::Kind kind) const
{
    QList<DesktopCall> found;
    for (const DesktopCall &call : calls)
        if (call.kind == kind)
            found.append(call);
    return found;
}

bool FakeDesktop::everyBoxAfterBeep() const
{
    for (qsizetype i = 0; i < calls.size(); ++i) {
        const auto kind = calls[i].kind;
        // The beep must be the call directly before the box. Beep, Message passes; Beep, Message,
        // Message fails at the second message, and a box as the very first call fails too. With no
        // boxes recorded the result is true.
        if ((kind == DesktopCall::Message || kind == DesktopCall::Question || kind == DesktopCall::Input
             || kind == DesktopCall::ExistingFile)
            && (i == 0 || calls[i - 1].kind != DesktopCall::Beep))
            return false;
    }
    return true;
}

} // namespace testing
