// filmikortisto-tyokalu: the film catalogue's command-line companion. It
// works on videotietokanta.mdb (in any letter case) in the current folder, as
// the program does, or on the catalogue named with --kortisto (or --luettelo): imports an old
// Access file, exports to and imports from CSV, lists the films on loan,
// checks a catalogue and backs it up while the program may be running.

#include "cassette_commands.h"
#include "command_messages.h"
#include "exchange_commands.h"
#include "film_list_command.h"
#include "loan_commands.h"
#include "recovery_commands.h"
#include "statistics_command.h"
#include "tool_commands.h"

#include <catalogue_location.h>
#include <jet_reader_client.h>
#include <program_help.h>

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>

#include <algorithm>
#include <array>
#include <utility>

namespace {

// One row a command: its line in the tool's help, and its own help, which
// "filmikortisto-tyokalu KOMENTO --help" prints (the description when a row
// has none).
// An option of a command's own: its long name, the name of its value (none
// for an option that is set or not) and its text.
struct CommandOption {
    // A null name marks an unused slot in a command's options array. Code that walks the array
    // tests the name first, so a row can list fewer than six options and leave the rest empty.
    const char16_t *name = nullptr;
    // Three forms decide how the parser treats the option. Null makes it set or not; a plain name
    // such as MIN makes a value compulsory; a name in brackets such as [PAIVAA] makes the value
    // optional, see takesArgument. Alternatives such as utf-8|windows-1252 are only shown in the
    // help: the parser does not check a value against them.
    const char16_t *value = nullptr;
    // The general help puts the options of all the commands in one list, which is why many of
    // these texts end by naming the command they belong to.
    const char16_t *text = nullptr;
};

// The table row drives everything about a command: main looks it up by name, registers its options
// with the parser, builds both kinds of help from it and finally calls its function.
struct Command {
    // Compared exactly, letter case included, with the first positional argument.
    const char16_t *name;
    // Must not be null: a command without arguments has an empty string, because commandHelp reads
    // the first character to see whether there is anything to show. The text is for the help
    // alone; main does not count the arguments, so the command's function receives whatever was
    // typed.
    const char16_t *arguments;
    const char16_t *description;
    // Called once the command line has been accepted. Its return value becomes the exit status of
    // the process, so it should be one of tools::ExitStatus.
    int (*run)(const tools::CommandContext &);
    const char16_t *help = nullptr;
    // The command's own options, if it has any. Several commands may take
    // an option of one name (--korvaa); it means the same for each.
    std::array<CommandOption, 6> options{};
};

// Shared by the rows that can overwrite a file, so that the name, the form and the text of the
// option cannot drift apart between them.
constexpr CommandOption replaceOption{u"korvaa", nullptr,
                                      u"Korvaa olemassa olevan tiedoston (ilman valitsinta sen päälle ei kirjoiteta)."};

// The size must equal the number of rows. With too small a number the table does not compile; with
// too large a one the last rows are filled with null pointers, which the help code would then
// read. The order of the rows is the order of the general help, and for an option that several
// rows share the first row decides how it is registered with the parser.
constexpr std::array<Command, 24> commands{{
    {u"tuo-access", u"TIEDOSTO", u"tuo vanhan Access-tiedoston (taulu VideoTietokanta) elokuvat kortiston loppuun",
     tools::importAccessCommand,
     u"Lukee vanhan Access-tiedoston TIEDOSTO taulun VideoTietokanta ja lisää sen elokuvat kortiston loppuun "
     u"yhtenä kirjoituksena: joko kaikki elokuvat tai, virheen sattuessa, ei yhtään. Access-tiedostoon ei kirjoiteta. "
     u"Kortisto luodaan, jos sitä ei ole. Tuonnin voi perua komennolla peru-tuonti."},
    {u"vie-csv", u"[TIEDOSTO]", u"vie kortiston CSV-tiedostoon (ilman nimeä tai nimellä - vakiotulosteeseen)",
     tools::exportCsvCommand,
     u"Kirjoittaa kortiston kaikki elokuvat CSV-tiedostoon TIEDOSTO kortiston järjestyksessä, sarakkeiden nimet "
     u"ensimmäisellä rivillä. Ilman nimeä tai nimellä - elokuvat kirjoitetaan vakiotulosteeseen. Olemassa olevaa "
     u"tiedostoa ei korvata ilman valitsinta --korvaa, ja silloinkin uusi tulee sen tilalle vasta, kun koko vienti "
     u"on onnistunut.",
     {{replaceOption}}},
    {u"tuo-csv", u"TIEDOSTO", u"tuo CSV-tiedoston elokuvat kortiston loppuun (nimellä - vakiosyötteestä)",
     tools::importCsvCommand,
     u"Lukee CSV-tiedoston TIEDOSTO (nimellä - vakiosyötteestä) ja lisää sen elokuvat kortiston loppuun yhtenä "
     u"kirjoituksena. Ensimmäisellä rivillä ovat sarakkeiden nimet: kortiston sarakkeiden nimet tai ikkunan "
     u"otsikot (esimerkiksi Kasetin numero, Valmistumisvuosi), kirjainkoosta välittämättä. Kenttien erotin "
     u"(pilkku, puolipiste tai sarkain) luetaan otsikkoriviltä, ja tiedosto luetaan UTF-8-muotoisena tai, jos "
     u"se ei ole UTF-8:aa, Windows-1252-muotoisena. Sarakkeet, joita ohjelma ei tunne, säilytetään. Tiedosto, "
     u"jossa ei ole yhtään tunnettua saraketta, hylätään. Virheellinen rivi keskeyttää tuonnin, ja kortisto jää "
     u"ennalleen. Tuonnin voi perua komennolla peru-tuonti.",
     {{{u"erotin", u"pilkku|puolipiste|sarkain", u"Kenttien erotin (komento tuo-csv; oletus: otsikkoriviltä)."},
       {u"merkisto", u"utf-8|windows-1252", u"Tiedoston merkistö (komento tuo-csv; oletus: UTF-8, muuten Windows-1252)."},
       {u"ohita-tuntemattomat", nullptr, u"Jättää tuntemattomat sarakkeet tuomatta (komennot tuo ja tuo-csv)."},
       {u"ohita-kaksoiskappaleet", nullptr,
        u"Jättää tuomatta rivit, jotka ovat joka kentältään samat kuin kortiston elokuva (komento tuo-csv)."}}}},
    {u"tuo", u"TIEDOSTO", u"tuo toisen kokoelmaohjelman (Tellico, GCstar), CSV- tai Access-tiedoston elokuvat",
     tools::importCommand,
     u"Lukee tiedoston TIEDOSTO ja lisää sen elokuvat kortiston loppuun yhtenä kirjoituksena. Tiedoston laji "
     u"tunnistetaan sen sisällöstä, ei nimestä: Tellicon kokoelma (.tc tai sen XML), GCstarin elokuvakokoelma "
     u"(.gcs), CSV-tiedosto (kuten tuo-csv) tai vanha Access-tiedosto (kuten tuo-access). Kokoelman kentät "
     u"viedään kortin kenttiin (nimi, alkuperäinen nimi, ohjaaja, neljä ensimmäistä näyttelijää, lajityyppi, "
     u"kesto, valmistusvuosi, valmistusmaa, muuta tietoa ja laina), ja muut kentät säilytetään sarakkeina "
     u"omilla nimillään. Tulos kertoo, mikä kenttä meni mihin. Virheellinen tai liian suuri tiedosto hylätään, "
     u"ja kortisto jää ennalleen. Tuonnin voi perua komennolla peru-tuonti.",
     {{{u"ohita-tuntemattomat", nullptr, u"Jättää tuntemattomat sarakkeet tuomatta (komennot tuo ja tuo-csv)."}}}},
    {u"lainat", u"", u"luettelee lainassa olevat elokuvat lainaajan mukaan (myös myöhässä olevat tai palautetut)",
     tools::loansCommand,
     u"Tulostaa lainassa olevat elokuvat sarkaimin erotettuina riveinä (lainaaja, päivämäärä, elokuva, kasetin "
     u"numero, päiviä lainassa, myöhässä ja elokuvan tunnus) lainaajan mukaan järjestettyinä. Laina on myöhässä, "
     u"kun se on kestänyt yli laina-ajan (asetus ikkunassa Lainat, oletus 30 päivää). Valitsimella --myohassa vain "
     u"myöhässä olevat, ja lainat --myohassa PAIVAA vain yli PAIVAA päivää kestäneet. Valitsimella --historia "
     u"palautetut lainat uusin ensin (lainaaja, lainapäivä, palautuspäivä, elokuva, kasetin numero ja tunnus). "
     u"Kortistoon ei kirjoiteta.",
     {{{u"myohassa", u"[PAIVAA]", u"Vain myöhässä olevat lainat, tai yli PAIVAA päivää kestäneet (komento lainat)."},
       {u"historia", nullptr, u"Palautetut lainat uusin ensin (komento lainat)."}}}},
    {u"palautettu", u"TUNNUS", u"merkitsee elokuvan TUNNUS palautetuksi ja säilyttää lainan historiassa",
     tools::returnedCommand,
     u"Merkitsee lainassa olevan elokuvan, jonka tunnus (komento lainat) annetaan, palautetuksi: tyhjentää sen "
     u"lainaajan ja lainapäivän ja säilyttää lainan historiassa (lainat --historia). Toimii myös ohjelman ollessa "
     u"käynnissä."},
    {u"lainaa", u"TUNNUS LAINAAJA", u"merkitsee elokuvan TUNNUS lainatuksi lainaajalle LAINAAJA (tänään tai --paiva)",
     tools::lendCommand,
     u"Merkitsee elokuvan, jonka tunnus annetaan, lainatuksi lainaajalle LAINAAJA tänään tai valitsimen --paiva "
     u"päivänä (p.k.vvvv, p.k.vv tai vvvv-kk-pp). Päivä kirjoitetaan siinä muodossa, jota kortiston lainapäivät jo "
     u"enimmäkseen ovat. Lainassa olevaa elokuvaa ei lainata uudelleen ennen kuin se on merkitty palautetuksi. "
     u"Toimii myös ohjelman ollessa käynnissä.",
     {{{u"paiva", u"PVM", u"Lainapäivä, oletus tänään (komento lainaa)."}}}},
    {u"tarkista", u"", u"tarkistaa kortistotiedoston eheyden, taulun, sarakkeet ja elokuvien määrän",
     tools::checkCommand,
     u"Tarkistaa kortistotiedoston eheyden, taulun VideoTietokanta ja sen sarakkeet, elokuvien määrän, hakuavaimet ja "
     u"elokuvaluettelon taulut elokuviin verraten sekä sen, että tiedostossa ovat kaikki ohjelman tekemät osat. "
     u"Paluuarvo on 0, kun kortisto on kunnossa, ja 1, kun tarkistus löysi vikoja. Kortistoon ei kirjoiteta, paitsi "
     u"valitsimella --korjaa: silloin vahingoittuneet hakemistot ja johdetut taulut tehdään uudelleen elokuvista ja "
     u"tulosteessa kerrotaan, mitä korjattiin.",
     {{{u"korjaa", nullptr, u"Tekee vahingoittuneet hakemistot ja johdetut taulut uudelleen elokuvista (komento tarkista)."}}}},
    {u"varmuuskopioi", u"KOHDE", u"tekee luettelosta varmuuskopion uuteen tiedostoon KOHDE (myös ohjelman ollessa käynnissä)",
     tools::backupCommand,
     u"Kopioi kortiston uuteen tiedostoon KOHDE yhtenäisenä kuvana myös silloin, kun ohjelma on käynnissä ja "
     u"kirjoittaa kortistoon. Olemassa olevan tiedoston päälle ei kirjoiteta ilman valitsinta --korvaa; silloinkin "
     u"kopio tulee sen tilalle vasta valmiina.",
     {{replaceOption}}},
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
     u"Automaattisissa varmuuskopioissa ne säilyvät, kunnes kopiot vanhenevat. Päätteessä komento kertoo ensin, "
     u"montako elokuvaa se poistaa, ja kysyy luvan (k/e); ilman päätettä se tarvitsee valitsimen --kylla.",
     {{{u"vanhemmat-kuin", u"PAIVAA", u"Vain yli PAIVAA päivää sitten poistetut (komento tyhjenna-poistetut)."},
       {u"kylla", nullptr, u"Poistaa kysymättä (komento tyhjenna-poistetut)."}}}},
    {u"versiot", u"[TUNNUS]", u"luettelee elokuvan TUNNUS aiemmat versiot (ilman tunnusta kaikkien uusimmat muutokset)",
     tools::filmVersionsCommand,
     u"Luettelee elokuvan, jonka tunnus on TUNNUS, aiemmat versiot sarkaimin erotettuina riveinä uusin ensin: "
     u"version numero, aika, jolloin tiedot korvattiin (paikallista aikaa), elokuva, kasetin numero, ohjaaja ja "
     u"kentät, joissa versio eroaa sen korvanneista tiedoista. Ilman tunnusta komento luettelee kaikkien "
     u"elokuvien 100 uusinta muutosta, ja toisena kenttänä on elokuvan tunnus. Kortisto säilyttää jokaisen "
     u"elokuvan 20 viimeistä versiota ja kaikki alle 90 päivää vanhat; vanhemmat poistetaan päivittäisen "
     u"varmuuskopion yhteydessä. Kortistoon ei kirjoiteta."},
    {u"palauta-versio", u"VERSIO", u"palauttaa elokuvan tiedoiksi aiemman version VERSIO (komento versiot)",
     tools::restoreVersionCommand,
     u"Tallentaa aiemman version VERSIO (komento versiot) tiedot sen elokuvan tiedoiksi yhtenä kirjoituksena. "
     u"Tiedot, jotka elokuvalla oli ennen palautusta, säilyvät uutena versiona, joten palautuksenkin voi perua. "
     u"Poistettua elokuvaa ei voi palauttaa versiosta: palauta se ensin komennolla palauta. Toimii myös ohjelman "
     u"ollessa käynnissä."},
    {u"tuonnit", u"", u"luettelee tuonnit uusin ensin (numero, aika, tiedosto, elokuvat)", tools::importListCommand,
     u"Luettelee komennoilla tuo, tuo-csv ja tuo-access tehdyt tuonnit sarkaimin erotettuina riveinä uusin ensin: "
     u"numero, tuonnin aika, tiedosto, tuotujen elokuvien määrä ja aika, jolloin tuonti peruttiin. Numeron saa komento "
     u"peru-tuonti. Ajat ovat paikallista aikaa. Kortistoon ei "
     u"kirjoiteta."},
    {u"peru-tuonti", u"NUMERO", u"siirtää tuonnin NUMERO muuttamattomat elokuvat poistettujen joukkoon",
     tools::undoImportCommand,
     u"Siirtää tuonnin NUMERO (komento tuonnit) elokuvat poistettujen elokuvien joukkoon yhtenä kirjoituksena. "
     u"Elokuvat, joita on muutettu tuonnin jälkeen, jäävät kortistoon, ja komento kertoo, montako niitä on. "
     u"Siirretyt elokuvat saa takaisin komennolla palauta."},
    {u"luettelo", u"[TIEDOSTO]", u"tulostaa elokuvaluettelon tekstinä, CSV:nä, HTML-sivuna tai PDF:nä",
     tools::filmListCommand, tools::filmListHelp,
     {{{u"haku", u"NIMI", u"Elokuvaluettelo-ikkunassa tallennettu haku NIMI (komento luettelo)."},
       {u"suodatin", u"TEKSTI", u"Vain elokuvat, joissa on jokainen TEKSTIN sana (komento luettelo)."},
       {u"jarjestys", u"SARAKE", u"Järjestys sarakkeen SARAKE mukaan (komento luettelo)."},
       {u"laskeva", nullptr, u"Käänteinen järjestys (komento luettelo)."},
       {u"muoto", u"teksti|csv|html|pdf", u"Tulosteen muoto, oletus teksti (komento luettelo)."},
       replaceOption}}},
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
    {u"vie", u"TIEDOSTO", u"vie kortiston Tellico-kokoelmaksi (.tc) tai XML-tiedostoksi (--muoto tellico|xml)",
     tools::exportCommand,
     u"Kirjoittaa kortiston tiedostoon TIEDOSTO. Muoto tellico on Tellicon videokokoelma (.tc): kortin kentät "
     u"Tellicon kenttinä, näyttelijät, lainat lainaajineen ja omat sarakkeet kenttinä, niin että sen tuonti "
     u"takaisin antaa samat elokuvat. Muoto xml on ohjelman oma XML: kaikki elokuvat kaikkine sarakkeineen, "
     u"kasetit ja lainat. Ilman valitsinta muoto päätellään nimen päätteestä (.tc tai .xml). Olemassa olevaa "
     u"tiedostoa ei korvata ilman valitsinta --korvaa, ja uusi tulee sen tilalle vasta valmiina.",
     {{{u"muoto", u"tellico|xml", u"Tiedoston muoto (komento vie)."}, replaceOption}}},
    {u"tilastot", u"", u"tulostaa kortiston tilastot: määrät, kestot, kategoriat, vuosikymmenet, maat, tekijät",
     tools::statisticsCommand, tools::statisticsHelp,
     {{{u"muoto", u"teksti|csv|html", u"Tulosteen muoto, oletus teksti (komento tilastot)."}}}},
}};

// Starts with a line break, so that the hint stands on a line of its own under the error message
// it is appended to.
const QString helpHint = QStringLiteral("\nOhje: filmikortisto-tyokalu --help");

// Returns the command's own declaration of the option, or null when the command does not take it.
// The pointer is into the constant table, so it stays valid for the whole run and nobody frees it.
const CommandOption *findOption(const Command &command, const QString &name)
{
    for (const CommandOption &option : command.options) {
        // The null test comes first because an unused slot has no name to compare with.
        if (option.name && name == QStringView(option.name))
            return &option;
    }
    return nullptr;
}

// Returns null for an unknown name, and also for an empty one, since no row has an empty name.
// main tells these two cases apart by looking at the name itself.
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
    // Kept as an object so that main's parser and the small parser in commandHelp show the same
    // option, and main can ask whether it was given without repeating its names.
    QCommandLineOption help = command_line::helpOption();
    // Three spellings of one option: -l, --kortisto and --luettelo. The last is also the name of a
    // command, but the two do not collide, because a command is written without dashes. A
    // command's own option must not use these names: the parser refuses a second option with a
    // name it already has.
    QCommandLineOption catalogue{{QStringLiteral("l"), QStringLiteral("kortisto"), QStringLiteral("luettelo")},
                                 QStringLiteral("Kortistotiedosto (oletus: videotietokanta.mdb nykyisessä kansiossa)."),
                                 QStringLiteral("tiedosto")};
};

// An option whose value is in brackets ("[PAIVAA]") may be followed by it as
// the command's argument: to the parser it is set or not.
bool takesArgument(const CommandOption &option)
{
    // For example "lainat --myohassa 14": the parser sees a plain switch, and 14 stays among the
    // positional arguments, so the command gets the option with an empty value and 14 in its
    // arguments. "lainat --myohassa" alone is valid too, which it would not be if the parser
    // demanded a value.
    return option.value && option.value[0] == u'[';
}

// Used both for main's parser and for the parser that formats a command's help, so that the help
// describes the option as it is really parsed.
QCommandLineOption commandOption(const CommandOption &option)
{
    // Without a value name QCommandLineOption is a switch and takes nothing from the command line
    // after it.
    if (!option.value || takesArgument(option))
        return QCommandLineOption(QString::fromUtf16(option.name), QString::fromUtf16(option.text));
    // With a value name the parser insists on a value: "--erotin" as the last word makes parse()
    // fail, and main reports a usage error.
    return QCommandLineOption(QString::fromUtf16(option.name), QString::fromUtf16(option.text),
                              QString::fromUtf16(option.value));
}

// A command's own help: its usage, what it does, and the options it takes.
QString commandHelp(const Command &command, const Options &options)
{
    // Builds the usage text piece by piece. For the command lainat, which has no arguments, it
    // ends up as "[valitsimet] lainat [--myohassa [PAIVAA]] [--historia]".
    QString rest = QStringLiteral("[valitsimet] ") + QString::fromUtf16(command.name);
    if (*command.arguments)
        rest += QLatin1Char(' ') + QString::fromUtf16(command.arguments);
    // This parser never parses anything. It is filled with the common options and this command's
    // own ones just to borrow Qt's layout of an option list; main's parser would list the options
    // of all the commands.
    QCommandLineParser optionsOnly;
    optionsOnly.addOptions({options.help, options.catalogue});
    for (const CommandOption &option : command.options) {
        if (!option.name)
            continue;
        // The usage text shows a value in brackets as it is written in the table, although such an
        // option is added below as a switch. Both strings go to one arg() call, so a percent sign
        // in the first cannot be taken for a place marker.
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

// Builds the part of the general help that lists the commands. It is made from the table, so a new
// row appears here without further work.
QString description()
{
    QString text = QStringLiteral("Filmikortiston komentorivityökalu.\n\nKomennot:\n");
    // The left column of the list, name and arguments. The same function serves for measuring the
    // column and for printing it, so the two cannot disagree.
    auto head = [](const Command &command) {
        return QString::fromUtf16(command.name) + QLatin1Char(' ') + QString::fromUtf16(command.arguments);
    };
    // The descriptions in one column, past the longest command.
    qsizetype width = 24;
    // A first pass over the table, since the column must be known before the first line is
    // written. The longest entry, "palauta-varmuuskopio TIEDOSTO", has 29 characters, which gives
    // a width of 31.
    for (const Command &command : commands)
        width = std::max(width, head(command).size() + 2);
    // Each description wrapped in its column, so that every line fits 80 columns.
    const QString indent(2 + width, QLatin1Char(' '));
    for (const Command &command : commands) {
        // With a width of 31 the indent is 33, two leading spaces included, and 46 columns are
        // left for the description: 33 + 46 = 79.
        const QString column = command_line::wrapped(QString::fromUtf16(command.description), 79 - indent.size());
        // The first line of a description follows the padded command; each line break inside it is
        // replaced with a break and the indent, so the following lines start in the same column.
        // The replacement works on a copy because column is constant.
        text += QStringLiteral("  %1%2\n").arg(head(command).leftJustified(width),
                                               QString(column).replace(QLatin1Char('\n'), QLatin1Char('\n') + indent));
    }
    // The exit statuses described here are those of tools::ExitStatus; a change to one needs a
    // change to the other.
    text += QLatin1Char('\n') + command_line::wrapped(QStringLiteral(
        "CSV-tiedostot ovat UTF-8-muotoisia (RFC 4180), ja niiden ensimmäisellä rivillä ovat sarakkeiden nimet; "
        "tuonti lukee myös Windows-1252-merkistöä ja puolipistettä tai sarkainta kenttien välissä. "
        "Tyhjä kenttä ilman lainausmerkkejä on tyhjä arvo (null), \"\" on tyhjä teksti.\n"
        "Paluuarvo on 0, kun työ onnistui, 1, kun se epäonnistui tai tarkistus löysi vikoja, ja 2, "
        "kun komentorivi oli virheellinen."));
    return text;
}

} // namespace

int main(int argc, char **argv)
{
    // Must exist before the arguments are read from QCoreApplication further down.
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("filmikortisto-tyokalu"));
    // Set before the parser is used, because showVersion() prints this value.
    QCoreApplication::setApplicationVersion(QStringLiteral(PROJECT_VERSION));

    command_line::useFinnishQtTexts(app);

    QCommandLineParser parser;
    parser.setApplicationDescription(description());
    const Options options;
    parser.addOption(options.help);
    parser.addVersionOption();
    parser.addOption(options.catalogue);
    // An option several commands take is added once.
    QStringList ownOptions;
    // All the commands' options are registered before parsing, since the command is not known
    // until the positional arguments have been separated from the options and their values.
    // Whether the chosen command takes a given option is checked after parsing.
    for (const Command &command : commands) {
        for (const CommandOption &option : command.options) {
            // A shared option such as --muoto is registered as the first row declares it. Rows
            // that share a name must therefore agree on whether it takes a value; otherwise the
            // parser would follow the first row and the code at the end of main the command's own
            // row.
            if (option.name && !ownOptions.contains(QString::fromUtf16(option.name))) {
                ownOptions << QString::fromUtf16(option.name);
                parser.addOption(commandOption(option));
            }
        }
    }
    // The two positional arguments are declared for the help text. The parser does not require
    // them, so a missing command is caught separately below.
    parser.addPositionalArgument(QStringLiteral("komento"), QStringLiteral("Tehtävä työ (katso komennot yllä)."));
    parser.addPositionalArgument(QStringLiteral("argumentit"), QStringLiteral("Komennon argumentit."),
                                 QStringLiteral("[argumentit...]"));

    // parse() rather than process(), which would print errors and exit by itself. Here the program
    // keeps its own message, hint and exit status, and in return has to handle --help and
    // --version itself.
    if (!parser.parse(QCoreApplication::arguments())) {
        tools::printError(parser.errorText() + helpHint);
        return tools::UsageError;
    }
    QStringList positional = parser.positionalArguments();
    // value(0) gives an empty string when there are no positional arguments, where indexing the
    // list would be out of bounds.
    const QString name = positional.value(0);
    const Command *command = findCommand(name);
    // Tested before the missing command is reported, so that --help works alone. Help for a
    // command is printed without checking the other options or the arguments.
    if (parser.isSet(options.help)) {
        if (!name.isEmpty() && !command) {
            tools::printError(QStringLiteral("Tuntematon komento %1.").arg(name) + helpHint);
            return tools::UsageError;
        }
        // At this point a null command means that no name was given, since an unknown name has
        // already been refused.
        const QString text = command ? commandHelp(*command, options) : command_line::helpText(parser);
        std::fputs(text.toUtf8().constData(), stdout);
        return tools::Success;
    }
    // showVersion() prints the version and ends the program, so nothing below runs after it.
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
    // Leaves the command's own arguments in the list. It cannot be empty here, because the name
    // was found to be non-empty.
    positional.removeFirst();
    // Without --kortisto, the catalogue the program itself would open here.
    const QString catalogue = parser.isSet(options.catalogue) ? parser.value(options.catalogue)
                                                              : catalogue::locateCatalogue(QDir::currentPath()).path;
    // The initialisers follow the order of the fields in CommandContext: catalogue, reader,
    // arguments, options. The options start empty and are filled in below.
    tools::CommandContext context{catalogue, legacy::installedReaderPath(), positional, {}};
    // A command's own option belongs to the commands that take it only.
    for (const QString &optionName : std::as_const(ownOptions)) {
        // Only options actually given go further, so the presence of a name in context.options
        // tells the command that the option was set, even when its value is empty.
        if (!parser.isSet(optionName))
            continue;
        const CommandOption *own = findOption(*command, optionName);
        // The parser accepts any command's option, so "lainat --korvaa" gets this far. It is
        // refused here, before the command has run, instead of being silently ignored.
        if (!own) {
            QStringList takers;
            // Collects the commands that do take the option, in table order: for --korvaa these
            // are vie-csv, varmuuskopioi, luettelo and vie. The list is never empty, because the
            // option name itself came from the table.
            for (const Command &other : commands) {
                if (findOption(other, optionName))
                    takers << QString::fromUtf16(other.name);
            }
            // Finnish needs a different case form for one command and for several, hence two whole
            // sentences.
            const QString text = takers.size() == 1 ? QStringLiteral("Valitsin --%1 kuuluu komennolle %2.")
                                                    : QStringLiteral("Valitsin --%1 kuuluu komennoille %2.");
            return tools::usage(text.arg(optionName, takers.join(QStringLiteral(", "))));
        }
        // A value is read only for an option that the parser registered with one; a switch, and an
        // option with its value in brackets, is stored with an empty string. When an option is
        // given twice, value() returns the last one.
        context.options.insert(optionName, own->value && !takesArgument(*own) ? parser.value(optionName) : QString());
    }
    return command->run(context);
}
