#pragma once
// filmikortisto-tyokalu tilastot: the collection at a glance, as the
// program's Tilastot window shows it.

#include "tool_commands.h"

namespace tools {

int statisticsCommand(const CommandContext &context);

inline constexpr const char16_t *statisticsHelp =
    u"Tulostaa kortiston tilastot: elokuvien ja kasettien määrän, elokuvien keston yhteensä ja lainassa olevien "
    u"elokuvien määrän sekä elokuvat kategorioittain, vuosikymmenittäin, valmistusmaittain, kuvan laadun ja "
    u"nopeuden mukaan ja 20 yleisintä ohjaajaa ja näyttelijää. Ryhmässä ovat elokuvat, joiden tieto on sama "
    u"(välilyönnit alusta ja lopusta ja kirjainkoko eivät merkitse). Muoto teksti (oletus) tasaa sarakkeet "
    u"päätteelle, csv antaa luvut ja minuutit rivi riviltä ja html yhden HTML-sivun. Tuloste menee "
    u"vakiotulosteeseen. Kortistoon ei kirjoiteta.";

} // namespace tools
