#pragma once
// Exporting a catalogue to CSV and importing CSV into a catalogue (the form is
// described in csv_codec.h). Export writes the columns of VideoTietokanta in
// table order (the eighteen, then any extra columns) and the films in record
// order; import appends the films in the file's order, in one transaction.
// Import also takes what spreadsheets write: a semicolon or a tab between
// fields, Windows-1252 text, the window's labels as column names.

#include <catalogue_connection.h>
#include <store_error.h>

#include <QIODevice>
#include <QStringList>

#include <functional>

namespace tools {

// Reports progress: done out of total (total 0 when not known).
using ProgressReport = std::function<void(qint64 done, qint64 total)>;

// With cutShort given, a damaged part of the file ends the export without an
// error: the films read before it are written and *cutShort is set.
catalogue::Status exportCsv(const transfer::CatalogueConnection &db, QIODevice &output,
                            const ProgressReport &progress = {}, bool *cutShort = nullptr);

// How a file's bytes are read as text.
enum class CsvCharset {
    Detect,      // UTF-8 when the file is, otherwise Windows-1252
    Utf8,
    Windows1252, // what a spreadsheet on Windows saves
};

struct CsvImportOptions {
    char separator = 0;                      // 0: the one the header line uses (comma, semicolon or tab)
    CsvCharset charset = CsvCharset::Detect;
    bool skipUnknownColumns = false;         // leave out the columns the program does not know
    bool skipDuplicates = false;             // leave out rows equal to a film already stored
    QString importedFrom;                    // when set, the import is recorded under this file's name
};

struct CsvImportReport {
    qint64 films = 0;           // films stored
    QStringList extraColumns;   // columns of the file the program does not use, kept
    QStringList skippedColumns; // such columns left out
    qint64 untitled = 0;        // films stored without a title
    qint64 duplicates = 0;      // rows equal in every field to a film stored before
    qint64 blankRows = 0;       // rows with nothing in them, left out
    char separator = ',';       // as used
    CsvCharset charset = CsvCharset::Utf8; // as used
    qint64 firstFilm = 0;       // the ids of the films stored, when any
    qint64 lastFilm = 0;
};

// The file refused because none of its header names is a column of the
// catalogue: the Finnish reason lists the names the import knows.
QString unknownHeaderReason(const QStringList &names, char separator);

// inputSize (bytes, 0 when not known) scales the progress.
catalogue::Result<CsvImportReport> importCsv(const transfer::CatalogueConnection &db, QIODevice &input,
                                             qint64 inputSize = 0, const ProgressReport &progress = {},
                                             const CsvImportOptions &options = {});

// "pilkku", "puolipiste", "sarkain"; and back (0 for an unknown word).
QString separatorName(char separator);
char separatorByName(const QString &name);

} // namespace tools
