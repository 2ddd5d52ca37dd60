#pragma once
// The stream that filmikortisto-jet-lukija writes on stdout: one table of a
// Jet file, read by the program that runs the reader. Every field carries its
// length, so any byte (CR, LF, a quote, a NUL) passes unchanged, and a null is
// a marker of its own, kept apart from the empty text:
//
//   FKJET 1\n
//   columns <n>\n
//   <type> <len>:<name>\n            n times; type is libmdb's column type
//   R<field>...<field>\n             one line per row, n fields, each
//                                    N (null) or <len>:<UTF-8 bytes>
//   end <rows>\n                     written only after the last row
//
// A stream without its end line was cut short (the reader died or was
// stopped) and is refused as a whole.

#include <imported_films.h>
#include <store_error.h>

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>
#include <vector>

namespace legacy {

struct JetColumn {
    int type = 0; // libmdb's MDB_* type code
    QString name;
};

using JetRow = std::vector<std::optional<QString>>;

struct JetTable {
    QList<JetColumn> columns;
    std::vector<JetRow> rows;
};

// libmdb's type codes that the program treats specially.
inline constexpr int jetBooleanType = 0x01;
inline constexpr int jetMemoType = 0x0c;

// Parses a whole stream; nullopt when it is malformed or incomplete.
std::optional<JetTable> parseJetStream(const QByteArray &stream);

// Films from the rows of a table read from a Jet file, in the table's order.
catalogue::Result<transfer::ImportedFilms> filmsFromJetTable(const JetTable &table, const QString &sourcePath);

} // namespace legacy
