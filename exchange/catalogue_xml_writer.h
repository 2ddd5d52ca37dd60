#pragma once
// The catalogue as plain XML of its own (docs/kokoelmat.md): every film with
// every column that has a value (the card's and the extra ones, null left
// out, the empty text as an empty element), the cassettes with their length,
// label and mark, and the loans. For scripts and for keeping; nothing of it
// is another program's format.
//
//   <filmikortisto muoto="1">
//    <elokuvat>
//     <elokuva tunnus="1">
//      <sarake nimi="Elokuva">Tuntematon sotilas</sarake>
//      <sarake nimi="plot" lisa="kylla">...</sarake>
//     </elokuva>
//    </elokuvat>
//    <kasetit>
//     <kasetti numero="12" elokuvia="2" kaytetty="181" tuntematon="0" pituus="240" nimi="..." suojattu="kylla"/>
//    </kasetit>
//    <lainat>
//     <laina elokuva="1" lainaaja="Ville Virtanen" paivamaara="9.3.2024" paiva="2024-03-09"/>
//    </lainat>
//   </filmikortisto>

#include "catalogue_films.h"

#include <QByteArray>

namespace exchange {

struct CatalogueXml {
    QByteArray xml;
    qint64 films = 0;
    qint64 cassettes = 0;
    qint64 loans = 0;
};

catalogue::Result<CatalogueXml> catalogueXmlOf(const transfer::CatalogueConnection &db);

} // namespace exchange
