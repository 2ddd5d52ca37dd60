// Printing a window and the printer setup dialog, with Qt's print support.
//
// A window is printed as it is drawn on the screen: its painting is recorded
// into a QPicture and played back on the printer, so that texts stay texts
// (sharp on paper, searchable in a PDF) instead of one screen-sized bitmap.
// The printer works at screen resolution, so the picture's fonts keep their
// size; the whole window is then scaled to fit the printable area of the page.

#include "qt_desktop.h"

#include "file_to_write.h"

#include <QAbstractPrintDialog>
#include <QDialogButtonBox>
#include <QLibrary>
#include <QPageLayout>
#include <QPainter>
#include <QPicture>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QWidget>

#include <algorithm>
#include <optional>

namespace platform {

namespace {

inline constexpr const char16_t *setupDialogTitle = u"Kirjoittimen Asetukset";

// Why nothing can be printed yet, or the empty text. Without any printer Qt
// falls back to writing a PDF file but has no file name to write to.
QString missingPrinter(const QPrinter &printer)
{
    if (printer.outputFormat() == QPrinter::PdfFormat) {
        if (printer.outputFileName().isEmpty())
            return QStringLiteral("Kirjoitinta ei ole asennettu.");
        return {};
    }
    if (printer.printerName().isEmpty()) {
        if (QPrinterInfo::availablePrinterNames().isEmpty())
            return QStringLiteral("Kirjoitinta ei ole asennettu.");
        return QStringLiteral("Kirjoitinta ei ole valittu. Valitse kirjoitin kohdasta "
                              "Tiedosto, Kirjoittimen Asetukset.");
    }
    if (QPrinterInfo::printerInfo(printer.printerName()).isNull())
        return QStringLiteral("Kirjoitinta %1 ei löydy.").arg(printer.printerName());
    return {};
}

// The choices the setup dialog can change. Qt's dialog switches the printer
// to the first queue of its list as soon as it opens, so a cancelled dialog
// has to put the earlier choices back.
struct PrinterChoices {
    QPrinter::OutputFormat format;
    QString printerName;
    QString fileName;
    QPageLayout layout;
    int copies;
    bool collate;
    QPrinter::DuplexMode duplex;
    QPrinter::ColorMode colour;

    static PrinterChoices of(const QPrinter &printer)
    {
        return {printer.outputFormat(), printer.printerName(), printer.outputFileName(),
                printer.pageLayout(),   printer.copyCount(),   printer.collateCopies(),
                printer.duplex(),       printer.colorMode()};
    }

    void restore(QPrinter &printer) const
    {
        printer.setOutputFormat(format);
        if (format == QPrinter::NativeFormat)
            printer.setPrinterName(printerName);
        printer.setOutputFileName(fileName);
        printer.setPageLayout(layout);
        printer.setCopyCount(copies);
        printer.setCollateCopies(collate);
        printer.setDuplex(duplex);
        printer.setColorMode(colour);
    }
};

// What the print spooler answered to the job just handed over, or the empty
// text when it took it. Qt does not pass the answer on, but libcups keeps the
// status of the last request of this thread, and Qt's print engine has just
// made that request on this thread.
QString spoolerRefusal()
{
    using LastError = int (*)();
    using LastErrorText = const char *(*)();
    const auto lastError = reinterpret_cast<LastError>(
        QLibrary::resolve(QStringLiteral("cups"), 2, "cupsLastError"));
    const auto lastErrorText = reinterpret_cast<LastErrorText>(
        QLibrary::resolve(QStringLiteral("cups"), 2, "cupsLastErrorString"));
    constexpr int firstIppError = 0x0400; // IPP_STATUS_ERROR_BAD_REQUEST
    if (!lastError || lastError() < firstIppError)
        return {};
    return lastErrorText ? QString::fromLocal8Bit(lastErrorText()) : QStringLiteral("tuntematon syy");
}

QString destinationOf(const QPrinter &printer)
{
    return printer.outputFormat() == QPrinter::PdfFormat
               ? QStringLiteral("tiedostoon %1").arg(printer.outputFileName())
               : QStringLiteral("kirjoittimelle %1").arg(printer.printerName());
}

} // namespace

QString QtDesktop::printWindow(QWidget &window)
{
    QPrinter &out = printer();
    if (const QString missing = missingPrinter(out); !missing.isEmpty())
        return missing;

    // Printing to a file: a file there already is replaced only when the
    // user says so; a new name is for this print, the setup keeps its own.
    const QString chosenFile = out.outputFileName();
    struct RestoreFileName {
        QPrinter &printer;
        QString name;
        ~RestoreFileName() { printer.setOutputFileName(name); }
    };
    std::optional<RestoreFileName> restore;
    if (out.outputFormat() == QPrinter::PdfFormat) {
        const QString target = fileToWrite(*this, chosenFile);
        if (target.isEmpty())
            return {};
        if (target != chosenFile) {
            restore.emplace(RestoreFileName{out, chosenFile});
            out.setOutputFileName(target);
        }
    }

    if (out.docName().isEmpty())
        out.setDocName(QStringLiteral("Filmikortisto")); // the job's name in the print queue

    QPicture picture;
    {
        QPainter recorder(&picture);
        window.render(&recorder);
    }

    QPainter painter;
    if (!painter.begin(&out))
        return QStringLiteral("Tulostusta %1 ei voitu aloittaa.").arg(destinationOf(out));
    const QRectF page = out.pageLayout().paintRectPixels(out.resolution());
    const QSize size = window.size();
    const double scale = std::min(page.width() / size.width(), page.height() / size.height());
    painter.scale(scale, scale);
    painter.drawPicture(0, 0, picture);
    const bool finished = painter.end();
    if (!finished || out.printerState() == QPrinter::Error || out.printerState() == QPrinter::Aborted)
        return QStringLiteral("Tulostus %1 ei onnistunut.").arg(destinationOf(out));
    if (out.outputFormat() == QPrinter::NativeFormat) {
        if (const QString refusal = spoolerRefusal(); !refusal.isEmpty())
            return QStringLiteral("Kirjoitin %1 ei ottanut tulostustyötä vastaan (%2).")
                .arg(out.printerName(), refusal);
    }
    return {};
}

// Qt's print dialog is the only one on this platform that offers the choice
// of printer; with the page range, selection, current page and collation
// turned off and its Properties button for paper and orientation, it serves
// as the setup dialog. Accepting it stores the choices in the printer that
// printWindow uses; cancelling leaves the printer as it was.
void QtDesktop::showPrinterSetup(QWidget *parent)
{
    const PrinterChoices before = PrinterChoices::of(printer());
    QPrintDialog dialog(&printer(), parent);
    dialog.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintShowPageSize);
    dialog.setWindowTitle(QString::fromUtf16(setupDialogTitle));
    // The dialog only chooses; its OK button must not promise a print.
    if (auto *buttons = dialog.findChild<QDialogButtonBox *>()) {
        if (QPushButton *ok = buttons->button(QDialogButtonBox::Ok))
            ok->setText(QStringLiteral("OK"));
    }
    if (dialog.exec() != QDialog::Accepted)
        before.restore(printer());
}

} // namespace platform
