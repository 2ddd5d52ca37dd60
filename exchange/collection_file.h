#pragma once
// Knowing a collection file by its content, whatever its name says: a zip
// archive is a Tellico file (.tc), XML is Tellico's or GCstar's by its root
// element, an old Access file by its header, an SQLite database is refused
// (a catalogue is opened, not imported), and anything else is taken for CSV.

#include "exchanged_collection.h"

#include <QString>

namespace exchange {

enum class CollectionKind {
    Tellico,    // a .tc zip archive
    TellicoXml, // Tellico's XML unpacked
    Gcstar,
    Access,     // an old Access catalogue: the tool's Access import
    Csv,        // the tool's CSV import
};

// Fails, with a Finnish reason, for a file that cannot be read, an SQLite
// database and XML of an unknown kind.
catalogue::Result<CollectionKind> recogniseCollection(const QString &path);

// The name of the kind for messages: "Tellico", "GCstar".
QString kindName(CollectionKind kind);

// Reads a Tellico or GCstar file whole, within the bounds of exchange_limits.h.
catalogue::Result<ExchangedCollection> readCollection(const QString &path, CollectionKind kind);

} // namespace exchange
