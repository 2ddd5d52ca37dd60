/*
 * Turns the command line into either an exit status or the name of the catalogue to open. An
 * application object that lives only during the reading supplies the arguments to the parser. The
 * outcomes are tried in a fixed order: a parse error, the help, the version, too many names, and
 * last the name itself. Texts are printed here, so the caller has only to return exitNow when it
 * is set.
 */
#include "program_arguments.h"

#include <program_help.h>

#include <QCommandLineParser>
#include <QCoreApplication>

#include <cstdio>

namespace app {

namespace {

// Begins with a line break, so that the hint stands on a line of its own below the error it is
// added to.
const QString helpHint = QStringLiteral("\nOhje: filmikortisto --help");

void printError(const QString &text)
{
    std::fputs(QStringLiteral("filmikortisto: %1\n").arg(text).toUtf8().constData(), stderr);
}

QString description()
{
    return command_line::wrapped(QStringLiteral(
        "Filmikortisto: videokaseteille tallennettujen elokuvien kortisto.\n\n"
        "Ilman argumenttia ohjelma avaa nykyisen kansion kortiston videotietokanta.mdb "
        "(valikosta käynnistettynä kotikansion kortiston). Jos kortistoa ei ole, ohjelma luo uuden, "
        "tyhjän kortiston ja kertoo, mihin se luotiin. Vanha Access-muotoinen kortisto muunnetaan "
        "avattaessa, ja alkuperäinen säilyy tiedostona, jonka nimen loppuun on lisätty .jet.\n\n"
        "Paluuarvo on 0, kun ohjelma lopetettiin, 1, kun kortistoa ei voitu avata, ja 2, kun "
        "komentorivi oli virheellinen."));
}

} // namespace

ProgramArguments readProgramArguments(int argc, char **argv)
{
    // The window's application object reads the toolkit's own options
    // (-platform, -style...) and needs a display; this one needs neither.
    QCoreApplication reader(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Filmikortisto"));
    QCoreApplication::setApplicationVersion(QStringLiteral(PROJECT_VERSION));
    command_line::useFinnishQtTexts(reader);

    QCommandLineParser parser;
    // -platform is one option, not the letters p, l, a...
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.setApplicationDescription(description());
    const QCommandLineOption help = command_line::helpOption();
    parser.addOption(help);
    const QCommandLineOption version = parser.addVersionOption();
    parser.addPositionalArgument(
        QStringLiteral("KORTISTO"),
        QStringLiteral("Kansio, jonka kortisto videotietokanta.mdb avataan, tai avattava kortistotiedosto."),
        QStringLiteral("[KORTISTO]"));
    command_line::acceptToolkitOptions(parser);

    // parse() only reports failure, whereas process() would print its own message and end the
    // program. This way the error gets the program's prefix and hint, and the status is
    // UsageError.
    if (!parser.parse(QCoreApplication::arguments())) {
        printError(parser.errorText() + helpHint);
        return {UsageError, {}};
    }
    // Tested before the count of names, so "--help a b" prints the help and ends with 0 instead of
    // complaining of two catalogues.
    if (parser.isSet(help)) {
        std::fputs(command_line::helpText(parser).toUtf8().constData(), stdout);
        return {Success, {}};
    }
    if (parser.isSet(version)) {
        std::fputs(QStringLiteral("Filmikortisto %1\n").arg(QCoreApplication::applicationVersion()).toUtf8().constData(),
                   stdout);
        return {Success, {}};
    }
    const QStringList positional = parser.positionalArguments();
    if (positional.size() > 1) {
        printError(QStringLiteral("Anna vain yksi kortisto.") + helpHint);
        return {UsageError, {}};
    }
    // value(0) gives an empty string when no name was given, which chosenCatalogue takes as the
    // current folder.
    return {std::nullopt, positional.value(0)};
}

} // namespace app
