// filmikortisto-tyokalu: the film catalogue's command-line companion. It
// works on videotietokanta.mdb (in any letter case) in the current folder, as
// the program does, or on the catalogue named with --luettelo: imports an old
// Access file, exports to and imports from CSV, lists the films on loan,
// checks a catalogue and backs it up while the program may be running.

#include "tool_commands.h"

#include <catalogue_location.h>
#include <jet_reader_client.h>

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QTranslator>

#include <array>

namespace {

struct Command {
    const char16_t *name;
    const char16_t *arguments;
    const char16_t *description;
    int (*run)(const tools::CommandContext &);
};

constexpr std::array<Command, 6> commands{{
    {u"tuo-access", u"TIEDOSTO", u"tuo vanhan Access-tiedoston (taulu VideoTietokanta) elokuvat luettelon loppuun",
     tools::importAccessCommand},
    {u"vie-csv", u"[TIEDOSTO]", u"vie luettelon CSV-tiedostoon (ilman nimeä tai nimellä - vakiotulosteeseen)",
     tools::exportCsvCommand},
    {u"tuo-csv", u"TIEDOSTO", u"tuo CSV-tiedoston elokuvat luettelon loppuun (nimellä - vakiosyötteestä)",
     tools::importCsvCommand},
    {u"lainat", u"", u"luettelee lainassa olevat elokuvat lainaajan mukaan", tools::loansCommand},
    {u"tarkista", u"", u"tarkistaa luettelotiedoston eheyden, taulun, sarakkeet ja elokuvien määrän",
     tools::checkCommand},
    {u"varmuuskopioi", u"KOHDE", u"tekee luettelosta varmuuskopion uuteen tiedostoon KOHDE (myös ohjelman ollessa käynnissä)",
     tools::backupCommand},
}};

QString description()
{
    QString text = QStringLiteral("Filmikortiston elokuvaluettelon työkalu.\n\nKomennot:\n");
    for (const Command &command : commands) {
        const QString head = QString::fromUtf16(command.name) + QLatin1Char(' ') + QString::fromUtf16(command.arguments);
        text += QStringLiteral("  %1%2\n").arg(head.leftJustified(24), QString::fromUtf16(command.description));
    }
    text += QStringLiteral(
        "\nCSV-tiedostot ovat UTF-8-muotoisia (RFC 4180), ja niiden ensimmäisellä rivillä ovat sarakkeiden nimet. "
        "Tyhjä kenttä ilman lainausmerkkejä on tyhjä arvo (null), \"\" on tyhjä teksti.\n"
        "Paluuarvo on 0, kun työ onnistui, 1, kun se epäonnistui tai tarkistus löysi vikoja, ja 2, "
        "kun komentorivi oli virheellinen.");
    return text;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("filmikortisto-tyokalu"));
    QCoreApplication::setApplicationVersion(QStringLiteral(PROJECT_VERSION));

    // Qt's own texts of the help (headings, --help, --version) in Finnish.
    QTranslator qtTexts;
    if (qtTexts.load(QLocale(QLocale::Finnish, QLocale::Finland), QStringLiteral("qtbase"), QStringLiteral("_"),
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(&qtTexts);

    QCommandLineParser parser;
    parser.setApplicationDescription(description());
    // Qt's own help option has no Finnish text; this one does.
    const QCommandLineOption helpOption({QStringLiteral("h"), QStringLiteral("help")},
                                        QStringLiteral("Näyttää tämän ohjeen."));
    parser.addOption(helpOption);
    parser.addVersionOption();
    const QCommandLineOption catalogueOption(
        {QStringLiteral("l"), QStringLiteral("luettelo")},
        QStringLiteral("Luettelotiedosto (oletus: videotietokanta.mdb nykyisessä kansiossa)."),
        QStringLiteral("tiedosto"));
    parser.addOption(catalogueOption);
    parser.addPositionalArgument(QStringLiteral("komento"), QStringLiteral("Tehtävä työ (katso komennot yllä)."));
    parser.addPositionalArgument(QStringLiteral("argumentit"), QStringLiteral("Komennon argumentit."),
                                 QStringLiteral("[argumentit...]"));

    if (!parser.parse(QCoreApplication::arguments())) {
        tools::printError(parser.errorText() + QStringLiteral("\nOhje: filmikortisto-tyokalu --help"));
        return tools::UsageError;
    }
    if (parser.isSet(helpOption)) {
        std::fputs(parser.helpText().toUtf8().constData(), stdout);
        return tools::Success;
    }
    if (parser.isSet(QStringLiteral("version"))) {
        parser.showVersion();
    }

    QStringList positional = parser.positionalArguments();
    if (positional.isEmpty()) {
        tools::printError(QStringLiteral("Anna komento.\nOhje: filmikortisto-tyokalu --help"));
        return tools::UsageError;
    }
    const QString name = positional.takeFirst();
    for (const Command &command : commands) {
        if (name == QStringView(command.name)) {
            // Without --luettelo, the catalogue the program itself would open here.
            const QString catalogue = parser.isSet(catalogueOption)
                                          ? parser.value(catalogueOption)
                                          : catalogue::locateCatalogue(QDir::currentPath()).path;
            const tools::CommandContext context{catalogue, legacy::installedReaderPath(), positional};
            return command.run(context);
        }
    }
    tools::printError(QStringLiteral("Tuntematon komento %1.\nOhje: filmikortisto-tyokalu --help").arg(name));
    return tools::UsageError;
}
