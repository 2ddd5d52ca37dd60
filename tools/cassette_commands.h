/*
 * Declares the entry points of three cassette commands, each taking the parsed command line and
 * returning an exit status, and holds their Finnish help texts. The texts repeat option words,
 * formats and sheet names that the commands compare against, so a change in one must be made in
 * the other.
 */
#pragma once
// filmikortisto-tyokalu kasetit and kasetti: the cassettes of the catalogue
// as the program's Kasetit window shows them, and one cassette's films and
// what is known of the tape, which kasetti also changes.

#include "tool_commands.h"

namespace tools {

int cassettesCommand(const CommandContext &context);
int cassetteCommand(const CommandContext &context);
int labelsCommand(const CommandContext &context);

// The 180 minutes are written out by hand, while the command asks cassettes::defaultTapeLength();
// a new default has to be changed here too.
inline constexpr const char16_t *cassettesHelp =
    u"Tulostaa kortiston kasetit numerojärjestyksessä: kunkin kasetin elokuvien määrän, käytetyn ajan, pituuden, "
    u"vapaan ajan normaali- ja puolinopeudella, tuntemattomien kestojen määrän, nimen ja merkinnän \"ei saa "
    u"nauhoittaa päälle\". Kasetti on elokuvat, joiden kasetin numero on sama (välilyönnit alusta ja lopusta ja "
    u"kirjainkoko eivät merkitse). Valitsimella --vapaata vain kasetit, joilla on vähintään MIN minuuttia vapaata "
    u"(valitsimella --puolinopeus puolinopeudella), täysin ensin, ilman kasetteja, joille ei saa nauhoittaa. "
    u"Kasetin pituus on sille annettu tai oletuspituus (180 minuuttia, ellei ohjelman asetuksissa muuta). Muoto "
    u"teksti (oletus) tasaa sarakkeet päätteelle, csv antaa minuutit lukuina ja html yhden HTML-sivun; pdf "
    u"tulostaa kasettien hakemiston PDF-muodossa. Ilman TIEDOSTOA tuloste menee vakiotulosteeseen. Kortistoon ei kirjoiteta.";

// The words oletus, kylla and ei are the values that cassetteCommand recognises after trimming and
// without regard to case.
inline constexpr const char16_t *cassetteHelp =
    u"Tulostaa kasetin NUMERO tiedot ja sen elokuvat laskurin mukaisessa järjestyksessä (laskuri, elokuva, kesto, "
    u"nopeus). Valitsimella --pituus asettaa kasetin pituuden minuutteina normaalinopeudella (E-180 on 180; "
    u"oletus palauttaa oletuspituuden), valitsimella --nimi kasetin nimen ja valitsimella --suojattu merkinnän "
    u"\"ei saa nauhoittaa päälle\" (kylla tai ei). Muutokset tallennetaan yhtenä kirjoituksena; ne säilyvät, "
    u"vaikka kasetin elokuvat poistettaisiin.";

// The four sheet names also stand in two usage messages of labelsCommand, while the names really
// accepted come from cassettes::labelSheet; a new sheet has to be added to all of them.
inline constexpr const char16_t *labelsHelp =
    u"Tulostaa kasettien tarrat PDF-tiedostoon TIEDOSTO A4-arkeille. ARKKI on vhs-selka (VHS-selkä 147 × 19 mm: "
    u"kasetin numero suurena ja elokuvien nimet), vhs-etiketti (VHS-etiketti 78 × 46 mm) tai yleinen (Yleinen "
    u"70 × 37 mm, 3 × 8: numero, nimi, elokuvat laskurin, keston ja nopeuden kanssa sekä vapaa aika) tai oma "
    u"(ohjelman Kasetit-ikkunassa annettu arkki). Valitsimella --alkaen tulostus alkaa arkin tarrasta N, kun arkista "
    u"on jo käytetty osa. Valitsimella --kasetit vain luetellut kasetit: numeroita ja välejä pilkuin erotettuina "
    u"(1-20,37,K-3); muuten kaikki kasetit numerojärjestyksessä. Teksti ei koskaan mene tarran yli: liian pitkä "
    u"rivi pienennetään ja katkaistaan merkkiin …. Kortistoon ei kirjoiteta.";

} // namespace tools
