/*
 * Points the descriptor beneath a stdio stream at a file, and finish() points it back and reads
 * the file, closing both it and the saved descriptor, so finish() can run once.
 */
#include "output_capture.h"

#include <QByteArray>
#include <QFile>

#include <unistd.h>

namespace testing {

OutputCapture::OutputCapture(FILE *stream, const QString &path)
    : stream_(stream), file_(std::fopen(QFile::encodeName(path).constData(), "w+"))
{
    std::fflush(stream_);
    saved_ = dup(fileno(stream_));
    dup2(fileno(file_), fileno(stream_));
}

QString OutputCapture::finish()
{
    // Text still in the stream's buffer would otherwise reach the real output.
    std::fflush(stream_);
    dup2(saved_, fileno(stream_));
    close(saved_);
    std::rewind(file_);
    QByteArray text;
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, file_)) > 0;)
        text.append(buffer, qsizetype(n));
    std::fclose(file_);
    return QString::fromUtf8(text);
}

} // namespace testing
