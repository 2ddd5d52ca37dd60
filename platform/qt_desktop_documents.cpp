// Printing a document of pages through the print dialog, and asking for the
// name of a file to save, with Qt's own dialogs.

#include "qt_desktop.h"

#include "file_to_write.h"

#include <QAbstractPrintDialog>
#include <QApplication>
#include <QEvent>
#include <QFileDialog>
#include <QMessageBox>
#include <QPageLayout>
#include <QPageSize>
#include <QPrintDialog>
#include <QPrinter>

namespace platform {

namespace {

// Notes a message box shown over the dialog while it is open.
class DialogQuestionSeen final : public QObject {
public:
    explicit DialogQuestionSeen(QWidget &dialog) : dialog_(dialog) {}
    bool asked = false;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show) {
            if (auto *box = qobject_cast<QMessageBox *>(watched); box && box->parentWidget() == &dialog_)
                asked = true;
        }
        return false;
    }

private:
    QWidget &dialog_;
};

} // namespace

QString QtDesktop::printDocument(QWidget *parent, const std::function<QString(QPrinter &)> &print)
{
    // The current printer, as the setup left it; the document is laid out
    // for A4 in portrait unless the user chooses otherwise in the dialog.
    QPrinter &chosen = printer();
    chosen.setPageSize(QPageSize(QPageSize::A4));
    chosen.setPageOrientation(QPageLayout::Portrait);
    QPrintDialog dialog(&chosen, parent);
    dialog.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintShowPageSize);
    dialog.setWindowTitle(QStringLiteral("Tulosta"));
    // Qt's dialog asks itself about an existing file in some set-ups (not
    // when it lists print queues): a question of its own shown over it
    // counts as the user's answer, and the program does not ask again.
    DialogQuestionSeen seen(dialog);
    qApp->installEventFilter(&seen);
    const int result = dialog.exec();
    qApp->removeEventFilter(&seen);
    if (result != QDialog::Accepted)
        return {};
    if (chosen.outputFormat() != QPrinter::PdfFormat)
        return print(chosen);
    const QString chosenFile = chosen.outputFileName();
    if (chosenFile.isEmpty())
        return QStringLiteral("Tiedoston nimeä ei annettu.");
    const QString target = seen.asked ? chosenFile : fileToWrite(*this, chosenFile);
    if (target.isEmpty())
        return {};
    // A new name is for this print; the dialog's choice stays for the next.
    chosen.setOutputFileName(target);
    const QString failure = print(chosen);
    chosen.setOutputFileName(chosenFile);
    return failure;
}

QString QtDesktop::saveFileName(QWidget *parent, const QString &title, const QString &suggestedName,
                                const QStringList &filters, QString *chosenFilter)
{
    // The caller asks about an existing file itself (fileToWrite), offering a new name too.
    return QFileDialog::getSaveFileName(parent, title, suggestedName, filters.join(QStringLiteral(";;")),
                                        chosenFilter, QFileDialog::DontConfirmOverwrite);
}

QString QtDesktop::existingFolder(QWidget *parent, const QString &title)
{
    return QFileDialog::getExistingDirectory(parent, title);
}

} // namespace platform
