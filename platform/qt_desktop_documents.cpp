// Printing a document of pages through the print dialog, and asking for the
// name of a file to save, with Qt's own dialogs.

#include "qt_desktop.h"

#include <QAbstractPrintDialog>
#include <QFileDialog>
#include <QPageLayout>
#include <QPageSize>
#include <QPrintDialog>
#include <QPrinter>

namespace platform {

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
    if (dialog.exec() != QDialog::Accepted)
        return {};
    if (chosen.outputFormat() == QPrinter::PdfFormat && chosen.outputFileName().isEmpty())
        return QStringLiteral("Tiedoston nimeä ei annettu.");
    return print(chosen);
}

QString QtDesktop::saveFileName(QWidget *parent, const QString &title, const QString &suggestedName,
                                const QStringList &filters, QString *chosenFilter)
{
    return QFileDialog::getSaveFileName(parent, title, suggestedName, filters.join(QStringLiteral(";;")),
                                        chosenFilter);
}

} // namespace platform
