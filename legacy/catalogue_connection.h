#pragma once
// A direct SQLite connection to a catalogue file, for the conversion and for
// the command-line tool's bulk work (imports, exports, checks, backups). It
// opens only what is a catalogue, registers the program's SQL functions so that
// writes keep the film count and the search keys right, and turns SQLite's
// result codes into the store's error values.

#include <store_error.h>

#include <QString>
#include <QStringList>

#include <memory>

struct sqlite3;

namespace legacy {

struct SqliteCloser {
    void operator()(sqlite3 *db) const;
};
using SqliteHandle = std::unique_ptr<sqlite3, SqliteCloser>;

enum class OpenMode {
    ReadOnly,        // an existing catalogue, only read
    ReadWrite,       // an existing catalogue
    CreateIfMissing, // a missing or 0-byte file becomes a new, empty catalogue
};

// Opens the catalogue at path. A file that is not a catalogue is refused
// (an old Access file with Kind::LegacyJet) and left as it was.
catalogue::Result<SqliteHandle> openCatalogue(const QString &path, OpenMode mode);

// Opens (creating it) an SQLite file for a new catalogue; the schema is the caller's.
catalogue::Result<SqliteHandle> openNewFile(const QString &path);

// The error value for SQLite's result code rc on db.
catalogue::StoreError sqliteError(sqlite3 *db, int rc, const QString &path);

// Runs SQL text that binds nothing (fixed statements only).
catalogue::Status execute(sqlite3 *db, const char *sql, const QString &path);

// The columns of VideoTietokanta after the internal id, in table order.
catalogue::Result<QStringList> filmColumns(sqlite3 *db, const QString &path);

// The number of rows in VideoTietokanta, counted.
catalogue::Result<qint64> filmCount(sqlite3 *db, const QString &path);

// The internal id column that keeps the record order.
catalogue::Result<QString> orderColumn(sqlite3 *db, const QString &path);

// A name as an SQL identifier, quoted ("" doubles an embedded quote).
QString quoteIdentifier(const QString &name);

} // namespace legacy
