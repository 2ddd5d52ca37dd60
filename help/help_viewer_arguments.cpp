/*
 * Turns the viewer's command line into either an exit status or the options and files the viewer
 * goes on with. A temporary QCoreApplication supplies the arguments and the Qt texts while a
 * parser is set up and run. A parse error, the help and the version are printed here and come back
 * with exitNow set, which main returns before it makes its QApplication. Otherwise exitNow is
 * empty and main takes over with the check flag and the file names.
 */
#include "help_viewer_arguments.h"

#include <program_help.h>

#include <QCommandLineParser>
#include <QCoreApplication>

#include <cstdio>

namespace help {

namespace {

const QString helpHint = QStringLiteral("\nOhje: filmikortisto-ohje --help");

void printError(const QString &text)
{
    std::fputs(QStringLiteral("filmikortisto-ohje: %1\n").arg(text).toUtf8().constData(), stderr);
}

} // namespace

HelpViewerArguments readHelpViewerArguments(int argc, char **argv)
{
    // The window's application object needs a display; this one does not.
    QCoreApplication reader(argc, argv);
    // The name and version are set before the parser is used, because the version printed below is
    // read back from the application object.
    QCoreApplication::setApplicationName(QStringLiteral("Filmikortiston ohje"));
    QCoreApplication::setApplicationVersion(QStringLiteral(PROJECT_VERSION));
    command_line::useFinnishQtTexts(reader);

    QCommandLineParser parser;
    // -platform is one option, not the letters p, l, a...
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.setApplicationDescription(command_line::wrapped(QStringLiteral(
        "Filmikortiston ohjeen näyttäjä: näyttää ohjetiedoston omassa ikkunassaan. Filmikortisto käynnistää "
        "sen valikosta Ohje → Ohjetiedosto.\n\n"
        "Paluuarvo on 0, kun ikkuna suljettiin, 1, kun tiedostoa ei voitu avata, ja 2, kun komentorivi oli "
        "virheellinen.")));
    const QCommandLineOption helpOption = command_line::helpOption();
    parser.addOption(helpOption);
    const QCommandLineOption versionOption = parser.addVersionOption();
    QCommandLineOption checkOption(QStringLiteral("check"));
    checkOption.setFlags(QCommandLineOption::HiddenFromHelp);
    parser.addOption(checkOption);
    parser.addPositionalArgument(QStringLiteral("TIEDOSTO"), QStringLiteral("Näytettävä ohjetiedosto."));
    command_line::acceptToolkitOptions(parser);

    // parse() is used rather than process(), which would print and end the program by itself; here
    // the status goes back to main. Errors are handled first, so an unknown option together with
    // --help gives status 2 and no help.
    if (!parser.parse(QCoreApplication::arguments())) {
        printError(parser.errorText() + helpHint);
        return {2, false, {}};
    }
    if (parser.isSet(helpOption)) {
        std::fputs(command_line::helpText(parser).toUtf8().constData(), stdout);
        return {0, false, {}};
    }
    if (parser.isSet(versionOption)) {
        std::fputs(QStringLiteral("filmikortisto-ohje %1\n").arg(QCoreApplication::applicationVersion()).toUtf8().constData(),
                   stdout);
        return {0, false, {}};
    }
    // The number of files is not checked here: none or several are passed on, and main refuses
    // unless there is exactly one.
    return {std::nullopt, parser.isSet(checkOption), parser.positionalArguments()};
}

} // namespace help
