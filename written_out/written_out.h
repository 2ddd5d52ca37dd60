#pragma once
// What the film list's, the cassettes' and the statistics' writings-out (the
// tool's text and HTML, the windows' exports) share: output handed on in
// pieces, so that a long list is never held whole; a text's width on a
// terminal; and the start of an HTML page. Qt Core only.

#include <QByteArray>
#include <QString>

class QIODevice;

namespace written_out {

// Writes pending out and empties it once it has grown to a piece (64 KiB),
// or at once when always; false when the device took less than all of it.
bool flush(QIODevice &out, QByteArray &pending, bool always = false);

// How many columns of a terminal the text takes (combining marks none).
qsizetype displayWidth(const QString &text);

// The tables of the film list and of the cassettes: full width, a line
// under each row, the headings shaded.
inline constexpr const char16_t *tableStyle =
    u"body { font-family: sans-serif; margin: 2em; }\n"
    u"table { border-collapse: collapse; width: 100%; }\n"
    u"th, td { border-bottom: 1px solid #ccc; padding: 0.3em 0.5em; text-align: left; vertical-align: top; }\n"
    u"th { background: #eee; }\n";

// An HTML page in Finnish and UTF-8 up to its heading: title (plain text,
// escaped here) as the page's title and as its <h1>, style (CSS rules, each
// line ending in a line feed) in its head.
QString htmlPageStart(const QString &title, const QString &style);

} // namespace written_out
