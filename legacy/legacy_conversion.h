#pragma once
// Converting an old Access catalogue at start-up. When videotietokanta.mdb
// is still a Jet or ACE file, the program reads its table VideoTietokanta
// (through the reader process), writes a complete new catalogue beside it,
// keeps the original as videotietokanta.mdb.jet and puts the new catalogue in
// its place. At any moment, a crash included, the name holds either the
// original or the complete new catalogue.

#include "jet_reader_client.h"

#include <jet_file.h>

#include <store_error.h>

#include <QString>
#include <QStringList>

namespace legacy {

struct ConversionReport {
    qint64 films = 0;
    QString originalMovedTo; // full path of the original, kept under its new name
    QStringList extraColumns; // columns the program does not use, kept in the new catalogue
};

// Converts the Jet file at path in place. On failure the original is left byte
// for byte as it was, and nothing half-written is left beside it.
catalogue::Result<ConversionReport> convertLegacyCatalogue(const QString &path, const QString &readerExecutable,
                                                           int timeLimitMs = defaultReaderTimeLimitMs);

// The information message after a conversion (lines joined by a carriage return).
QString describeConversion(const ConversionReport &report);

// The error message when a conversion failed (lines joined by a carriage return).
QString describeConversionFailure(const catalogue::StoreError &error);

} // namespace legacy
