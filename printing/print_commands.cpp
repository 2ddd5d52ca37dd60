// The print and printer setup commands, step by step as the user sees them.

#include "print_commands.h"

#include "desktop.h"
#include "record_card.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QScreen>
#include <QWindow>

namespace printing {

namespace {

// The film counter shows the number of films in decimal digits; anything
// else (its design caption before the first count) counts as no films.
qint64 filmCountOf(const QString &caption)
{
    bool ok = false;
    const qint64 count = caption.trimmed().toLongLong(&ok);
    return ok ? count : 0;
}

// Lets the window system map and maximise the card before its picture is
// taken, so that the whole card is printed at the size it has on the screen.
// A desktop that never reports the window exposed must not hang the print.
// The user's clicks and keys wait meanwhile: a second click on the print
// button must not start a print inside this one.
void waitUntilShown(QWidget &card)
{
    constexpr auto windowEventsOnly = QEventLoop::ExcludeUserInputEvents;
    constexpr qint64 patienceMs = 2000;
    QElapsedTimer waited;
    waited.start();
    const auto exposed = [&card] {
        return card.windowHandle() && card.windowHandle()->isExposed();
    };
    while (!exposed() && waited.elapsed() < patienceMs)
        QCoreApplication::processEvents(windowEventsOnly, 50);
    // The maximised size and the layout requests it causes arrive as events.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents(windowEventsOnly);
}

// Shows the card maximised. Without a window manager nobody maximises a
// window, and the card would be printed cut at its restored size; then the
// card covers the screen's working area itself, as a maximised window would.
void showWholeCard(QWidget &card)
{
    card.showMaximized();
    waitUntilShown(card);
    if (card.rect().contains(card.childrenRect()))
        return;
    if (const QScreen *screen = card.screen()) {
        card.setGeometry(screen->availableGeometry());
        card.setWindowState(card.windowState() | Qt::WindowMaximized); // still maximised
        waitUntilShown(card);
    }
}

} // namespace

void printCommand(const QString &filmCountCaption, Qt::CheckState check2, RecordCard &card,
                  platform::Desktop &desktop)
{
    if (filmCountOf(filmCountCaption) == 0) {
        desktop.beep();
        desktop.messageBox(QString::fromUtf16(emptyCatalogueMessage), platform::InformationOk,
                           QString::fromUtf16(messageTitle));
        return;
    }
    if (check2 == Qt::Checked)
        card.setSpeedMark(QString::fromUtf16(longPlayMark));
    if (check2 == Qt::Unchecked)
        card.setSpeedMark(QString::fromUtf16(standardPlayMark));
    // A film whose speed is not known (the box greyed: added with Uusi and
    // never clicked, or imported without a value) carries no mark; neither
    // the slot's design text "Laskuri" nor the mark of another film printed
    // before it.
    if (check2 == Qt::PartiallyChecked)
        card.setSpeedMark(QString());

    showWholeCard(card);
    const QString failure = desktop.printWindow(card);
    card.hide();

    if (!failure.isEmpty()) {
        desktop.beep();
        desktop.messageBox(QString::fromUtf16(printFailedFirstLine) + QLatin1Char('\r') + failure,
                           platform::InformationOk, QString::fromUtf16(messageTitle));
    }
}

void printerSetupCommand(platform::Desktop &desktop, QWidget *mainWindow)
{
    desktop.showPrinterSetup(mainWindow);
}

} // namespace printing
