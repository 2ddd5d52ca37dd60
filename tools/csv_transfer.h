#pragma once
// Exporting a catalogue to CSV and importing CSV into a catalogue (the form is
// described in csv_codec.h). Export writes the columns of VideoTietokanta in
// table order (the eighteen, then any extra columns) and the films in record
// order; import appends the films in the file's order, in one transaction.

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

struct CsvImportReport {
    qint64 films = 0;
    QStringList extraColumns; // columns of the file the program does not use
};

// inputSize (bytes, 0 when not known) scales the progress.
catalogue::Result<CsvImportReport> importCsv(const transfer::CatalogueConnection &db, QIODevice &input,
                                             qint64 inputSize = 0, const ProgressReport &progress = {});

} // namespace tools
