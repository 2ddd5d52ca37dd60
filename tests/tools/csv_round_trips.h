#pragma once
// What the CSV tests share: a catalogue exported as the tool's vie-csv writes
// it, and CSV imported into a catalogue (made when missing) as tuo-csv reads
// a file. A failure is told in place of the bytes, or as the store's error.

#include <catalogue_connection.h>
#include <csv_transfer.h>

#include <QBuffer>
#include <QByteArray>
#include <QString>

namespace csv_tests {

inline QByteArray exportOf(const QString &path)
{
    auto db = transfer::CatalogueConnection::open(path, transfer::OpenMode::ReadOnly);
    if (!db)
        return "open failed: " + catalogue::describe(db.error()).toUtf8();
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    auto written = tools::exportCsv(db.value(), out);
    return written ? out.data() : "export failed: " + catalogue::describe(written.error()).toUtf8();
}

inline catalogue::Result<tools::CsvImportReport> importInto(const QString &path, const QByteArray &csv,
                                                            const tools::CsvImportOptions &options = {})
{
    auto db = transfer::CatalogueConnection::open(path, transfer::OpenMode::CreateIfMissing);
    if (!db)
        return db.error();
    QBuffer in;
    in.setData(csv);
    in.open(QIODevice::ReadOnly);
    return tools::importCsv(db.value(), in, csv.size(), {}, options);
}

} // namespace csv_tests
