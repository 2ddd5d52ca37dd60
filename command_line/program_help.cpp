// QCommandLineParser begins its help with argv[0] as given, so a program
// started as /usr/bin/filmikortisto-tyokalu would call itself that in its own
// usage line; the line is written again here with the file name only.

#include "program_help.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace command_line {

void useFinnishQtTexts(QCoreApplication &application)
{
    auto *translator = new QTranslator(&application);
    if (translator->load(QLocale(QLocale::Finnish, QLocale::Finland), QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(translator);
}

QCommandLineOption helpOption()
{
    return QCommandLineOption({QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Näyttää tämän ohjeen."));
}

QString usageLine(const QString &rest)
{
    const QString name = QFileInfo(QCoreApplication::arguments().value(0)).fileName();
    // The parser's own wording, so both lines read alike in any translation.
    return QCoreApplication::translate("QCommandLineParser", "Usage: %1").arg(name + QLatin1Char(' ') + rest);
}

QString helpText(const QCommandLineParser &parser)
{
    QString text = parser.helpText();
    const QString started = QCoreApplication::arguments().value(0);
    const qsizetype lineEnd = text.indexOf(QLatin1Char('\n'));
    const QString firstLine = text.left(lineEnd);
    const qsizetype at = firstLine.indexOf(started);
    if (at >= 0 && !started.isEmpty())
        text.replace(at, started.size(), QFileInfo(started).fileName());
    return text;
}

void acceptToolkitOptions(QCommandLineParser &parser)
{
    for (const char *name : {"platform", "platformpluginpath", "platformtheme", "plugin", "display", "geometry",
                             "qwindowgeometry", "qwindowicon", "qwindowtitle", "session", "style", "stylesheet"}) {
        QCommandLineOption option(QString::fromLatin1(name), QString(), QStringLiteral("arvo"));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }
    for (const char *name : {"reverse", "widgetcount"}) {
        QCommandLineOption option(QString::fromLatin1(name));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }
}

QString wrapped(const QString &text, qsizetype width)
{
    QStringList lines;
    for (const QString &paragraph : text.split(QLatin1Char('\n'))) {
        QString line;
        for (const QString &word : paragraph.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            if (!line.isEmpty() && line.size() + 1 + word.size() > width) {
                lines << line;
                line.clear();
            }
            line += (line.isEmpty() ? QString() : QStringLiteral(" ")) + word;
        }
        lines << line;
    }
    return lines.join(QLatin1Char('\n'));
}

QString hanging(const QString &text, qsizetype indent, qsizetype width)
{
    // The first line takes what fits the whole width, the others what fits
    // beside the indent.
    const QString first = wrapped(text, width).section(QLatin1Char('\n'), 0, 0);
    const QString rest = text.simplified().mid(first.size()).trimmed();
    if (rest.isEmpty())
        return first;
    const QString blanks(indent, QLatin1Char(' '));
    return first + QLatin1Char('\n') + blanks + wrapped(rest, width - indent).replace(QLatin1Char('\n'), QLatin1Char('\n') + blanks);
}

} // namespace command_line
