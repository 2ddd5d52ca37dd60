// filmikortisto-tyokalu: the film catalogue's command-line companion. It
// works on videotietokanta.mdb (in any letter case) in the current folder, as
// the program does, or on the catalogue named with --kortisto (or --luettelo): imports an old
// Access file, exports to and imports from CSV, lists the films on loan,
// checks a catalogue and backs it up while the program may be running.

#include "cassette_commands.h"
#include "recovery_commands.h"
#include "film_list_command.h"
#include "tool_commands.h"

#include <catalogue_location.h>
#include <jet_reader_client.h>
#include <program_help.h>

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>

#include <algorithm>
#include <array>

namespace {

// One row a command: its line in the tool's help, and its own help, which
// "filmikortisto-tyokalu KOMENTO --help" prints (the description when a row
// has none).
// An option of a command's own: its long name, the name of its value (none
// for an option that is set or not) and its text.
struct CommandOption {
    const char16_t *name = nullptr;
    const char16_t *value = nullptr;
    const char16_t *text = nullptr;
};

struct Command {
    const char16_t *name;
    const char16_t *arguments;
    const char16_t *description;
    int (*run)(const tools::CommandContext &);
    const char16_t *help = nullptr;
    // The command's own options, if it has any.
    std::array<CommandOption, 4> options{};
};

constexpr std::array<Command, 15> commands{{
    {u"tuo-access", u"TIEDOSTO", u"tuo vanhan Access-tiedoston (taulu VideoTietokanta) elokuvat kortiston loppuun",
     tools::importAccessCommand,
     u"Lukee vanhan Access-tiedoston TIEDOSTO taulun VideoTietokanta ja lisää sen elokuvat kortiston loppuun "
     u"yhtenä kirjoituksena: joko kaikki elokuvat tai, virheen sattuessa, ei yhtään. Access-tiedostoon ei kirjoiteta. "
     u"Kortisto luodaan, jos sitä ei ole."},
    {u"vie-csv", u"[TIEDOSTO]", u"vie kortiston CSV-tiedostoon (ilman nimeä tai nimellä - vakiotulosteeseen)",
     tools::exportCsvCommand,
     u"Kirjoittaa kortiston kaikki elokuvat CSV-tiedostoon TIEDOSTO kortiston järjestyksessä, sarakkeiden nimet "
     u"ensimmäisellä rivillä. Ilman nimeä tai nimellä - elokuvat kirjoitetaan vakiotulosteeseen. Olemassa olevan "
     u"tiedoston tilalle kirjoitetaan uusi vasta, kun koko vienti on onnistunut."},
    {u"tuo-csv", u"TIEDOSTO", u"tuo CSV-tiedoston elokuvat kortiston loppuun (nimellä - vakiosyötteestä)",
     tools::importCsvCommand,
     u"Lukee CSV-tiedoston TIEDOSTO (nimellä - vakiosyötteestä) ja lisää sen elokuvat kortiston loppuun yhtenä "
     u"kirjoituksena. Ensimmäisellä rivillä ovat sarakkeiden nimet; sarakkeet, joita ohjelma ei tunne, säilytetään. "
     u"Virheellinen rivi keskeyttää tuonnin, ja kortisto jää ennalleen."},
    {u"lainat", u"", u"luettelee lainassa olevat elokuvat lainaajan mukaan", tools::loansCommand,
     u"Tulostaa lainassa olevat elokuvat sarkaimin erotettuina riveinä (lainaaja, päivämäärä, elokuva, kasetin "
     u"numero) lainaajan mukaan järjestettyinä. Kortistoon ei kirjoiteta."},
    {u"tarkista", u"", u"tarkistaa kortistotiedoston eheyden, taulun, sarakkeet ja elokuvien määrän",
     tools::checkCommand,
     u"Tarkistaa kortistotiedoston eheyden, taulun VideoTietokanta ja sen sarakkeet sekä elokuvien määrän. "
     u"Paluuarvo on 0, kun kortisto on kunnossa, ja 1, kun tarkistus löysi vikoja. Kortistoon ei kirjoiteta."},
    {u"varmuuskopioi", u"KOHDE", u"tekee kortistosta varmuuskopion uuteen tiedostoon KOHDE (myös ohjelman ollessa käynnissä)",
     tools::backupCommand,
     u"Kopioi kortiston uuteen tiedostoon KOHDE yhtenäisenä kuvana myös silloin, kun ohjelma on käynnissä ja "
     u"kirjoittaa kortistoon. Olemassa olevan tiedoston päälle ei kirjoiteta."},
    {u"varmuuskopiot", u"", u"luettelee kortiston automaattiset päivittäiset varmuuskopiot uusin ensin",
     tools::backupListCommand,
     u"Luettelee ohjelman kortistosta tekemät automaattiset varmuuskopiot (päivä, koko ja tiedosto) uusin ensin. "
     u"Ohjelma tekee varmuuskopion kerran päivässä käynnistyessään, jos kortisto on muuttunut, kansioon "
     u"$XDG_DATA_HOME/filmikortisto/varmuuskopiot (tavallisesti ~/.local/share/filmikortisto/varmuuskopiot) ja "
     u"säilyttää seitsemän viimeisen päivän ja neljän viimeisen viikon kopiot."},
    {u"palauta-varmuuskopio", u"TIEDOSTO", u"palauttaa varmuuskopion TIEDOSTO kortiston tilalle (aiempi säilyy)",
     tools::restoreBackupCommand,
     u"Palauttaa varmuuskopion TIEDOSTO kortiston tilalle. Nykyinen kortisto säilytetään ensin uudella nimellä "
     u"(videotietokanta.mdb.ennen-palautusta) samassa kansiossa. Ei palauta, kun kortisto on avoinna ohjelmassa: "
     u"sulje Filmikortisto ensin."},
    {u"poistetut", u"", u"luettelee poistetut elokuvat uusin ensin (tunnus, poistoaika, nimi, kasetti, ohjaaja, syy)",
     tools::deletedFilmsCommand,
     u"Luettelee kortistosta poistetut elokuvat, jotka on säilytetty palauttamista varten, sarkaimin erotettuina "
     u"riveinä uusin ensin: tunnus, poistoaika, elokuva, kasetin numero, ohjaaja ja syy (poistettu, tai peruttu "
     u"uusi elokuva, kun uuden elokuvan lisääminen peruttiin ikkunassa). Kortistoon ei kirjoiteta."},
    {u"palauta", u"TUNNUS...", u"palauttaa poistetut elokuvat kortiston viimeisiksi elokuviksi",
     tools::restoreDeletedCommand,
     u"Palauttaa poistetut elokuvat, joiden tunnukset (komento poistetut) annetaan, kortiston viimeisiksi "
     u"elokuviksi täsmälleen sellaisina kuin ne poistettiin, ja poistaa ne poistettujen joukosta. Kaikki "
     u"palautetaan yhtenä kirjoituksena: tuntematon tunnus jättää kortiston ennalleen. Toimii myös ohjelman "
     u"ollessa käynnissä."},
    {u"tyhjenna-poistetut", u"", u"poistaa poistetut elokuvat lopullisesti (--vanhemmat-kuin PAIVAA: vain vanhat)", tools::purgeDeletedCommand,
     u"Poistaa säilytetyt poistetut elokuvat lopullisesti, myös tiedoston sisältä (esimerkiksi lainaajan nimen, "
     u"jonka ei pidä jäädä). Valitsimella --vanhemmat-kuin vain ne, jotka poistettiin yli PAIVAA päivää sitten. "
     u"Automaattisissa varmuuskopioissa ne säilyvät, kunnes kopiot vanhenevat.",
     {{{u"vanhemmat-kuin", u"PAIVAA", u"Vain yli PAIVAA päivää sitten poistetut (komento tyhjenna-poistetut)."}}}},
    {u"luettelo", u"[TIEDOSTO]", u"tulostaa elokuvaluettelon tekstinä, CSV:nä, HTML-sivuna tai PDF:nä",
     tools::filmListCommand, tools::filmListHelp,
     {{{u"suodatin", u"TEKSTI", u"Vain elokuvat, joissa on jokainen TEKSTIN sana (komento luettelo)."},
       {u"jarjestys", u"SARAKE", u"Järjestys sarakkeen SARAKE mukaan (komento luettelo)."},
       {u"laskeva", nullptr, u"Käänteinen järjestys (komento luettelo)."},
       {u"muoto", u"teksti|csv|html|pdf", u"Tulosteen muoto, oletus teksti (komento luettelo)."}}}},
    {u"kasetit", u"[TIEDOSTO]", u"luettelee kasetit: elokuvat, käytetty ja vapaa aika, nimi ja merkintä",
     tools::cassettesCommand, tools::cassettesHelp,
     {{{u"vapaata", u"MIN", u"Vain kasetit, joilla on vähintään MIN minuuttia vapaata (komento kasetit)."},
       {u"puolinopeus", nullptr, u"Vapaa aika puolinopeudella (komento kasetit)."},
       {u"muoto", u"teksti|csv|html|pdf", u"Tulosteen muoto, oletus teksti (komennot luettelo ja kasetit)."}}}},
    {u"kasetti", u"NUMERO", u"näyttää kasetin elokuvat ja tiedot ja muuttaa pituuden, nimen tai merkinnän",
     tools::cassetteCommand, tools::cassetteHelp,
     {{{u"pituus", u"MIN", u"Kasetin pituus minuutteina normaalinopeudella tai oletus (komento kasetti)."},
       {u"nimi", u"TEKSTI", u"Kasetin nimi (komento kasetti)."},
       {u"suojattu", u"kylla|ei", u"Ei saa nauhoittaa päälle: kylla tai ei (komento kasetti)."}}}},
    {u"tarrat", u"TIEDOSTO.pdf", u"tulostaa kasettien selkä- tai etikettitarrat A4-arkeille PDF-tiedostoon",
     tools::labelsCommand, tools::labelsHelp,
     {{{u"arkki", u"NIMI", u"Tarra-arkki: vhs-selka, vhs-etiketti, yleinen tai oma (komento tarrat)."},
       {u"alkaen", u"N", u"Ensimmäisen arkin tarrasta N alkaen (komento tarrat)."},
       {u"kasetit", u"1-20,37", u"Vain nämä kasetit (komento tarrat)."}}}},
}};

const QString helpHint = QStringLiteral("\nOhje: filmikortisto-tyokalu --help");

const Command *findCommand(const QString &name)
{
    for (const Command &command : commands) {
        if (name == QStringView(command.name))
            return &command;
    }
    return nullptr;
}

// The options every command takes, with their texts.
struct Options {
    QCommandLineOption help = command_line::helpOption();
    QCommandLineOption catalogue{{QStringLiteral("l"), QStringLiteral("kortisto"), QStringLiteral("luettelo")},
                                 QStringLiteral("Kortistotiedosto (oletus: videotietokanta.mdb nykyisessä kansiossa)."),
                                 QStringLiteral("tiedosto")};
};

QCommandLineOption commandOption(const CommandOption &option)
{
    if (!option.value)
        return QCommandLineOption(QString::fromUtf16(option.name), QString::fromUtf16(option.text));
    return QCommandLineOption(QString::fromUtf16(option.name), QString::fromUtf16(option.text),
                              QString::fromUtf16(option.value));
}

// A command's own help: its usage, what it does, and the options it takes.
QString commandHelp(const Command &command, const Options &options)
{
    QString rest = QStringLiteral("[valitsimet] ") + QString::fromUtf16(command.name);
    if (*command.arguments)
        rest += QLatin1Char(' ') + QString::fromUtf16(command.arguments);
    QCommandLineParser optionsOnly;
    optionsOnly.addOptions({options.help, options.catalogue});
    for (const CommandOption &option : command.options) {
        if (!option.name)
            continue;
        rest += option.value ? QStringLiteral(" [--%1 %2]").arg(QString::fromUtf16(option.name),
                                                                 QString::fromUtf16(option.value))
                             : QStringLiteral(" [--%1]").arg(QString::fromUtf16(option.name));
        optionsOnly.addOption(commandOption(option));
    }
    // That parser's help is its usage line, then the options.
    const QString optionLines = optionsOnly.helpText().section(QLatin1Char('\n'), 1);
    return command_line::hanging(command_line::usageLine(rest), 4) + QStringLiteral("\n\n")
        + command_line::wrapped(QString::fromUtf16(command.help ? command.help : command.description)) + QLatin1Char('\n')
        + optionLines;
}

QString description()
{
    QString text = QStringLiteral("Filmikortiston komentorivityökalu.\n\nKomennot:\n");
    auto head = [](const Command &command) {
        return QString::fromUtf16(command.name) + QLatin1Char(' ') + QString::fromUtf16(command.arguments);
    };
    // The descriptions in one column, past the longest command.
    qsizetype width = 24;
    for (const Command &command : commands)
        width = std::max(width, head(command).size() + 2);
    // Each description wrapped in its column, so that every line fits 80 columns.
    const QString indent(2 + width, QLatin1Char(' '));
    for (const Command &command : commands) {
        const QString column = command_line::wrapped(QString::fromUtf16(command.description), 79 - indent.size());
        text += QStringLiteral("  %1%2\n").arg(head(command).leftJustified(width),
                                               QString(column).replace(QLatin1Char('\n'), QLatin1Char('\n') + indent));
    }
    text += QLatin1Char('\n') + command_line::wrapped(QStringLiteral(
        "CSV-tiedostot ovat UTF-8-muotoisia (RFC 4180), ja niiden ensimmäisellä rivillä ovat sarakkeiden nimet. "
        "Tyhjä kenttä ilman lainausmerkkejä on tyhjä arvo (null), \"\" on tyhjä teksti.\n"
        "Paluuarvo on 0, kun työ onnistui, 1, kun se epäonnistui tai tarkistus löysi vikoja, ja 2, "
        "kun komentorivi oli virheellinen."));
    return text;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("filmikortisto-tyokalu"));
    QCoreApplication::setApplicationVersion(QStringLiteral(PROJECT_VERSION));

    command_line::useFinnishQtTexts(app);

    QCommandLineParser parser;
    parser.setApplicationDescription(description());
    const Options options;
    parser.addOption(options.help);
    parser.addVersionOption();
    parser.addOption(options.catalogue);
    // Commands may share an option's name (--muoto); the parser knows each name once.
    QStringList known;
    for (const Command &command : commands) {
        for (const CommandOption &option : command.options) {
            if (option.name && !known.contains(QString::fromUtf16(option.name))) {
                known << QString::fromUtf16(option.name);
                parser.addOption(commandOption(option));
            }
        }
    }
    parser.addPositionalArgument(QStringLiteral("komento"), QStringLiteral("Tehtävä työ (katso komennot yllä)."));
    parser.addPositionalArgument(QStringLiteral("argumentit"), QStringLiteral("Komennon argumentit."),
                                 QStringLiteral("[argumentit...]"));

    if (!parser.parse(QCoreApplication::arguments())) {
        tools::printError(parser.errorText() + helpHint);
        return tools::UsageError;
    }
    QStringList positional = parser.positionalArguments();
    const QString name = positional.value(0);
    const Command *command = findCommand(name);
    if (parser.isSet(options.help)) {
        if (!name.isEmpty() && !command) {
            tools::printError(QStringLiteral("Tuntematon komento %1.").arg(name) + helpHint);
            return tools::UsageError;
        }
        const QString text = command ? commandHelp(*command, options) : command_line::helpText(parser);
        std::fputs(text.toUtf8().constData(), stdout);
        return tools::Success;
    }
    if (parser.isSet(QStringLiteral("version")))
        parser.showVersion();

    if (name.isEmpty()) {
        tools::printError(QStringLiteral("Anna komento.") + helpHint);
        return tools::UsageError;
    }
    if (!command) {
        tools::printError(QStringLiteral("Tuntematon komento %1.").arg(name) + helpHint);
        return tools::UsageError;
    }
    positional.removeFirst();
    // Without --kortisto, the catalogue the program itself would open here.
    const QString catalogue = parser.isSet(options.catalogue) ? parser.value(options.catalogue)
                                                              : catalogue::locateCatalogue(QDir::currentPath()).path;
    tools::CommandContext context{catalogue, legacy::installedReaderPath(), positional, {}, {}};
    // A command's own option belongs to the commands that have it only.
    auto hasOption = [](const Command &which, const QString &optionName) {
        return std::any_of(which.options.begin(), which.options.end(), [&](const CommandOption &option) {
            return option.name && optionName == QStringView(option.name);
        });
    };
    for (const Command &other : commands) {
        for (const CommandOption &option : other.options) {
            const QString optionName = QString::fromUtf16(option.name);
            if (!option.name || !parser.isSet(optionName) || context.options.contains(optionName))
                continue;
            if (!hasOption(*command, optionName)) {
                tools::printError(QStringLiteral("Valitsin --%1 kuuluu komennolle %2.")
                                      .arg(optionName, QString::fromUtf16(other.name))
                                  + helpHint);
                return tools::UsageError;
            }
            const QString value = option.value ? parser.value(optionName) : QString();
            if (!context.option)
                context.option = value;
            context.options.insert(optionName, value);
        }
    }
    return command->run(context);
}
