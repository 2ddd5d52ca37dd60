// Drawing is limited to a few times a second so that a fast loop does not
// spend its time on the terminal.

#include "progress_meter.h"

#include <cstdio>
#include <unistd.h>

namespace tools {

namespace {
// One terminal, one line: whichever meter drew last owns it.
bool lineOnTerminal = false;
} // namespace

void endProgressLine()
{
    if (!lineOnTerminal)
        return;
    std::fputs("\r\033[K", stderr);
    std::fflush(stderr);
    lineOnTerminal = false;
}

ProgressMeter::ProgressMeter(QString activity) : activity_(std::move(activity)), visible_(::isatty(STDERR_FILENO) == 1)
{
}

ProgressMeter::~ProgressMeter()
{
    endProgressLine();
}

void ProgressMeter::report(qint64 done, qint64 total)
{
    if (!visible_ || (sinceLastDraw_.isValid() && sinceLastDraw_.elapsed() < 200))
        return;
    sinceLastDraw_.start();
    QString line = activity_ + QStringLiteral("… ");
    if (total > 0)
        line += QStringLiteral("%1 %").arg(qMin<qint64>(100, done * 100 / total));
    else
        line += QString::number(done);
    std::fprintf(stderr, "\r\033[K%s", line.toLocal8Bit().constData());
    std::fflush(stderr);
    lineOnTerminal = true;
}

} // namespace tools
