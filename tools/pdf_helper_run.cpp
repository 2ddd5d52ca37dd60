/*
 * Starts a helper program and judges it by its exit, then copies a finished PDF to standard
 * output. Both functions report their own failure under the caller's headline, so a caller needs
 * just the returned bool.
 */
#include "pdf_helper_run.h"

#include "tool_commands.h"

#include <installed_files.h>

#include <QFile>
#include <QProcess>

#include <cstdio>

namespace tools {

bool runPdfHelper(const QString &helper, const QStringList &arguments, const QString &headline)
{
    QProcess process;
    // The -1 waits without a time limit, where Qt would otherwise give up after 30 seconds.
    process.start(installation::helperPath(helper), arguments);
    if (process.waitForStarted() && process.waitForFinished(-1) && process.exitStatus() == QProcess::NormalExit
        && process.exitCode() == 0)
        return true;
    // The helper's own words say why (its warnings are left out when it succeeds).
    const QString why = QString::fromUtf8(process.readAllStandardError()).trimmed();
    printError(headline + QStringLiteral("\nPDF-tulostetta ei saatu tehdyksi.")
               + (why.isEmpty() ? QString() : QLatin1Char('\n') + why));
    return false;
}

bool copyPdfToStandardOutput(const QString &path, const QString &headline)
{
    QFile written(path);
    QFile out;
    // Comparing the bytes written with the file's size makes a short read or write a failure.
    if (written.open(QIODevice::ReadOnly) && out.open(stdout, QIODevice::WriteOnly)
        && out.write(written.readAll()) == written.size())
        return true;
    printError(headline + QStringLiteral("\nPDF-tulostetta ei voitu kirjoittaa vakiotulosteeseen."));
    return false;
}

} // namespace tools
