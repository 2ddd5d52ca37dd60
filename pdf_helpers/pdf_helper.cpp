/*
 * Sets up a process that writes a PDF, and reports its failure as a UTF-8 message plus an exit
 * status.
 */
#include "pdf_helper.h"

#include <QPdfWriter>

#include <cstdio>

namespace pdf_helpers {

void chooseOffscreenPlatform()
{
    // A variable set but empty also gets offscreen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

int failed(const char *helper, const QString &text)
{
    const QString line = QStringLiteral("%1: %2\n").arg(QString::fromLatin1(helper), QString(text).replace(u'\r', u'\n'));
    std::fputs(line.toUtf8().constData(), stderr);
    return 1;
}

void preparePdf(QPdfWriter &pdf, const QString &title)
{
    pdf.setResolution(300);
    pdf.setTitle(title);
}

} // namespace pdf_helpers
