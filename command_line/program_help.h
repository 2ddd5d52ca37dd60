#pragma once
// The help of a command-line program, through QCommandLineParser: Qt's own
// texts of the parser in Finnish, a help option with a Finnish text, and a
// usage line that names the program by the name it is known by rather than
// by the path it was started from.

#include <QCommandLineOption>
#include <QString>

class QCommandLineParser;
class QCoreApplication;

namespace command_line {

// Loads Qt's Finnish translation (the parser's headings, --version's text,
// its error messages) into application.
void useFinnishQtTexts(QCoreApplication &application);

// -h, --help, with a Finnish text.
QCommandLineOption helpOption();

// "Käyttö: NAME rest", NAME being the file name of the running program.
QString usageLine(const QString &rest);

// parser's help text, its usage line naming the program by name.
QString helpText(const QCommandLineParser &parser);

// The toolkit's own options, which a window's application object takes out of
// the command line itself: added to parser unlisted, so that a program that
// reads its command line first does not take them for mistakes. The first
// ones take a value (-platform offscreen), the last two none.
void acceptToolkitOptions(QCommandLineParser &parser);

// text broken as wrapped() does, each line after the first indented by indent
// blanks (a usage line, or a description in a column beside its name).
QString hanging(const QString &text, qsizetype indent, qsizetype width = 79);

// text broken into lines of at most width characters at blanks (a longer
// word stands on a line of its own); line breaks in text are kept.
QString wrapped(const QString &text, qsizetype width = 79);

} // namespace command_line
