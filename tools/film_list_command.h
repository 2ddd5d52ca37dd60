#pragma once
// filmikortisto-tyokalu luettelo: the film list as the program's list window
// shows it (the same filter, the same sort order), written as aligned text
// for a terminal, as CSV in the form of vie-csv, as one HTML page or as a PDF
// printout, to a file or to standard output.

#include "tool_commands.h"

namespace tools {

int filmListCommand(const CommandContext &context);

inline constexpr const char16_t *filmListHelp =
    u"Tulostaa kortiston elokuvat samoin kuin ohjelman Elokuvaluettelo-ikkuna: valitsimella --suodatin vain "
    u"elokuvat, joiden jossakin luettelon sarakkeessa on jokainen annetuista sanoista (kirjainkoosta "
    u"välittämättä), valitsimella --jarjestys sarakkeen mukaan suomalaisessa aakkosjärjestyksessä (numerot "
    u"arvonsa mukaan, tyhjät viimeisinä, henkilöt sukunimen mukaan, nimet ilman artikkelia, lainapäivät "
    u"päivämäärän mukaan) ja valitsimella --laskeva käänteisessä järjestyksessä; muuten luettelon järjestyksessä. "
    u"SARAKE on luettelon sarakkeen otsikko (\"Kasetin numero\", Valmistumisvuosi ...) tai kentän nimi "
    u"(Elokuva, Alkuperäinen, Ohjaaja, Näyttelijät1, Kategoria, ValmVuosi, Numero, Lainassa ...) kirjainkoosta "
    u"välittämättä. Muoto teksti (oletus) tasaa sarakkeet päätteelle ja katkaisee pitkät arvot merkkiin …, csv on "
    u"vie-csv:n muoto, html yksi itsenäinen HTML-sivu ja pdf tulosteen muoto. Ilman TIEDOSTOA tuloste menee "
    u"vakiotulosteeseen (PDF ei päätteelle). Valitsimella --haku luettelo tehdään Elokuvaluettelo-ikkunassa "
    u"tallennetun haun NIMI mukaan (sen suodatin, järjestys ja säännöt; nimen kirjainkoosta välittämättä); "
    u"samalla annetut --suodatin, --jarjestys ja --laskeva menevät haun omien edelle. Kortistoon ei kirjoiteta.";

} // namespace tools
