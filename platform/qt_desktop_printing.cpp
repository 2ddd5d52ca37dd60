// Printing a window and the printer setup dialog, with Qt's print support.

#include "qt_desktop.h"

#include <QPageSetupDialog>
#include <QPainter>
#include <QPicture>
#include <QPrinter>
#include <QWidget>

namespace platform {

QString QtDesktop::printWindow(QWidget &window)
{
    QPrinter &out = printer();
    QPicture picture;
    {
        QPainter recorder(&picture);
        window.render(&recorder);
    }
    QPainter painter;
    if (!painter.begin(&out))
        return QStringLiteral("Tulostinta ei voitu avata.");
    const QRectF page = out.pageRect(QPrinter::DevicePixel);
    const QSize size = window.size();
    const double scale = std::min(page.width() / size.width(), page.height() / size.height());
    painter.scale(scale, scale);
    painter.drawPicture(0, 0, picture);
    if (!painter.end())
        return QStringLiteral("Tulostus epäonnistui.");
    return QString();
}

void QtDesktop::showPrinterSetup(QWidget *parent)
{
    QPageSetupDialog dialog(&printer(), parent);
    dialog.exec();
}

} // namespace platform
