/*
 * Runs the PDF programs as child processes and waits up to a minute for each. Text and page count
 * are read from standard output through a shared helper, while the picture is written to disk by
 * the program itself. A failure comes back as an empty text, -1 or false.
 */
#include "pdf_tools.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

namespace testing {

namespace {

QString run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    // The wait also fails when the program could not start. An empty result can mean a failure or
    // a program that printed nothing.
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

} // namespace

bool havePdfTools()
{
    for (const char *tool : {"pdftotext", "pdfinfo", "pdftoppm"})
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
            return false;
    return true;
}

QString pdfText(const QString &pdf)
{
    return run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
}

int pdfPageCount(const QString &pdf)
{
    const QString info = run(QStringLiteral("pdfinfo"), {pdf});
    // Multiline lets ^ match at each line start: "Pages:   12" gives 12, and the empty text of a
    // failed run gives -1.
    const auto match = QRegularExpression(QStringLiteral("^Pages:\\s+(\\d+)"),
                                          QRegularExpression::MultilineOption).match(info);
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

bool pdfToPng(const QString &pdf, const QString &pngPath)
{
    // pdftoppm adds ".png" to the root it is given.
    QString root = pngPath;
    // Expects a four-character ending: card.png becomes card, and -singlefile keeps a page number
    // out of the name, so the picture lands at pngPath.
    root.chop(4);
    QProcess process;
    process.start(QStringLiteral("pdftoppm"),
                  {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("150"),
                   QStringLiteral("-singlefile"), pdf, root});
    return process.waitForFinished(60000) && process.exitCode() == 0 && QFileInfo::exists(pngPath);
}

} // namespace testing
