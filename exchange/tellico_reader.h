#pragma once
// Reads a Tellico video collection (tellico_format.h) into films: the card's
// columns by the table of field mappings, the first four actors into the
// four actor boxes, a loan into the borrower and the day, and every other
// field into an extra column of the field's name. A film whose cast does not
// fit the four boxes (more actors, or their roles) keeps the whole cast in
// the extra column "cast" too.

#include "exchanged_collection.h"

#include <QByteArray>

namespace exchange {

// path names the file in errors. Fails, with a Finnish reason in detail, on
// anything that is not a sound Tellico video collection within the bounds.
catalogue::Result<ExchangedCollection> readTellicoXml(const QByteArray &xml, const QString &path);

// A .tc file: its tellico.xml, read as above.
catalogue::Result<ExchangedCollection> readTellicoFile(const QString &path);

} // namespace exchange
