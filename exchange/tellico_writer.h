#pragma once
// Writes a catalogue as a Tellico video collection (tellico_format.h): each
// film an entry, the card's columns as Tellico's fields by the table of field
// mappings (the columns Tellico has no field for as fields the collection
// declares), the actor boxes as the cast, each loan under its borrower, and
// the extra columns as fields of their names. What Tellico makes of it reads
// back into the same films (tellico_reader.h).

#include "catalogue_films.h"

#include <QByteArray>
#include <QDate>

namespace exchange {

struct TellicoExport {
    QByteArray xml;
    qint64 films = 0;
    qint64 loans = 0;
    QStringList skippedColumns; // extra columns whose names cannot be Tellico's fields, or are fields written from the card
};

// today is the loan day written for a loan without a day the card can read
// (Tellico needs one).
catalogue::Result<TellicoExport> tellicoXmlOf(const transfer::CatalogueConnection &db, const QDate &today);

// The same as a .tc file's bytes: a zip holding the XML as tellico.xml.
catalogue::Result<TellicoExport> tellicoFileOf(const transfer::CatalogueConnection &db, const QDate &today);

} // namespace exchange
