#pragma once
// A direct SQLite connection to a catalogue file, for moving films in and out
// in bulk (the conversion of old Access files, imports, exports, checks,
// backups). It opens only what is a catalogue, registers the program's SQL
// functions so that writes keep the film count and the search keys right, and
// gives SQLite's result codes as the store's error values, as every
// connection of the program does. The connection knows its file, so every
// error it gives names that file.

#include <sqlite_support.h>
#include <store_error.h>

#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

namespace transfer {

enum class OpenMode {
    ReadOnly,        // an existing catalogue, only read
    ReadWrite,       // an existing catalogue
    CreateIfMissing, // a missing or 0-byte file becomes a new, empty catalogue
    NewFile,         // an SQLite file for a new catalogue, created; the schema is the caller's
};

class CatalogueConnection : public catalogue::sql::Connection {
public:
    // Opens the catalogue at path. A file that is not a catalogue is refused
    // (an old Access file with Kind::LegacyJet) and left as it was.
    static catalogue::Result<CatalogueConnection> open(const QString &path, OpenMode mode);

    OpenMode mode() const { return mode_; }

    // The columns of VideoTietokanta after the internal id, in table order.
    catalogue::Result<QStringList> filmColumns() const;

    // The number of rows in VideoTietokanta, counted.
    catalogue::Result<qint64> filmCount() const;

    // The internal id column that keeps the record order.
    catalogue::Result<QString> orderColumn() const;

    // For an import that failed: closes the connection and, when this opening
    // made the file and it is still that file and holds no film, removes it,
    // so that the folder is as it was. A file another program made, or has
    // stored films in meanwhile, stays.
    void discardIfCreated();

private:
    CatalogueConnection(catalogue::sql::Connection db, OpenMode mode)
        : catalogue::sql::Connection(std::move(db)), mode_(mode)
    {
    }

    OpenMode mode_;
    std::optional<std::pair<quint64, quint64>> createdFile_; // device and inode of the file this opening made
};

} // namespace transfer
