/*
 * Helpers for writing text output: a buffer handed to a device in pieces, a count of terminal
 * columns, and the opening of an HTML page.
 */
#include "written_out.h"

#include <QIODevice>

namespace written_out {

namespace {

constexpr qsizetype flushAt = 1 << 16;

} // namespace

bool flush(QIODevice &out, QByteArray &pending, bool always)
{
    if (!always && pending.size() < flushAt)
        return true;
    const bool written = out.write(pending) == pending.size();
    // Emptied even after a short write, so a false result can't be retried with the same buffer.
    pending.clear();
    return written;
}

qsizetype displayWidth(const QString &text)
{
    qsizetype width = 0;
    // Composing first merges a letter with its mark where Unicode has a single character; a
    // surrogate pair counts once, by its high half.
    for (QChar c : text.normalized(QString::NormalizationForm_C))
        width += c.category() == QChar::Mark_NonSpacing || c.isLowSurrogate() ? 0 : 1;
    return width;
}

QString htmlPageStart(const QString &title, const QString &style)
{
    // Both values go into one arg call, so a "%2" inside the title stays as text.
    return QStringLiteral("<!DOCTYPE html>\n<html lang=\"fi\">\n<head>\n<meta charset=\"utf-8\">\n<title>%1</title>\n"
                          "<style>\n%2</style>\n</head>\n<body>\n<h1>%1</h1>\n")
        .arg(title.toHtmlEscaped(), style);
}

} // namespace written_out
