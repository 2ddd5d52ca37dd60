// CSV export reads the films with one statement and writes UTF-8 straight from
// SQLite's text, in large blocks; import parses record by record and feeds the
// catalogue's bulk insert, so neither holds the whole catalogue in memory.

#include "csv_transfer.h"
#include "csv_codec.h"

#include <film_appender.h>
#include <imported_films.h>

#include <QFileInfo>
#include <QStringDecoder>
#include <QUtf8StringView>

#include <sqlite3.h>

namespace tools {
namespace {

using catalogue::StoreError;

constexpr qsizetype flushAt = 1 << 20;

StoreError csvError(const QString &path, const QString &detail)
{
    return StoreError{StoreError::Kind::Other, QFileInfo(path).absoluteFilePath(), 0, detail};
}

} // namespace

catalogue::Status exportCsv(const transfer::CatalogueConnection &db, QIODevice &output, const ProgressReport &progress,
                            bool *cutShort)
{
    auto columns = db.filmColumns();
    if (!columns)
        return columns.error();
    auto order = db.orderColumn();
    if (!order)
        return order.error();

    QStringList quoted;
    for (const QString &name : columns.value())
        quoted.append(transfer::quoteIdentifier(name));
    const QByteArray sql = QStringLiteral("SELECT %1 FROM VideoTietokanta ORDER BY %2")
                               .arg(quoted.join(QLatin1Char(',')), transfer::quoteIdentifier(order.value()))
                               .toUtf8();

    // One read transaction: the file shows one moment even if the program writes meanwhile.
    if (auto begun = db.execute("BEGIN"); !begun)
        return begun;
    struct EndRead {
        sqlite3 *db;
        ~EndRead() { sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr); }
    } endRead{db.handle()};

    qint64 total = 0;
    if (progress) {
        const auto counted = db.filmCount();
        total = counted ? counted.value() : 0;
    }
    sqlite3_stmt *raw = nullptr;
    int rc = sqlite3_prepare_v2(db.handle(), sql.constData(), static_cast<int>(sql.size()), &raw, nullptr);
    if (rc != SQLITE_OK)
        return db.error(rc);
    std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt *)> statement(raw, sqlite3_finalize);

    QByteArray out;
    out.reserve(flushAt + (1 << 16));
    auto flush = [&]() -> bool {
        const bool ok = output.write(out) == out.size();
        out.clear();
        return ok;
    };
    auto writeFailed = [&] {
        return csvError(db.path(), QStringLiteral("CSV-tiedostoon kirjoittaminen epäonnistui: %1").arg(output.errorString()));
    };

    for (int i = 0; i < columns.value().size(); ++i) {
        if (i > 0)
            out.append(',');
        const QByteArray name = columns.value().at(i).toUtf8();
        csv::appendMinimal(out, name.constData(), name.size());
    }
    csv::endRecord(out);

    const int columnCount = static_cast<int>(columns.value().size());
    qint64 done = 0;
    while ((rc = sqlite3_step(raw)) == SQLITE_ROW) {
        for (int i = 0; i < columnCount; ++i) {
            if (i > 0)
                out.append(',');
            const int type = sqlite3_column_type(raw, i);
            if (type == SQLITE_NULL)
                continue;
            const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(raw, i));
            const int length = sqlite3_column_bytes(raw, i);
            if (type == SQLITE_INTEGER || type == SQLITE_FLOAT)
                out.append(text, length);
            else
                csv::appendQuoted(out, text, length);
        }
        csv::endRecord(out);
        if (out.size() >= flushAt && !flush())
            return writeFailed();
        if (progress && ++done % 8192 == 0)
            progress(done, total);
    }
    const bool damaged = (rc & 0xff) == SQLITE_CORRUPT;
    if (rc != SQLITE_DONE && !(damaged && cutShort))
        return db.error(rc);
    if (!flush())
        return writeFailed();
    if (damaged) {
        *cutShort = true;
        return {};
    }
    if (progress)
        progress(total, total);
    return {};
}

catalogue::Result<CsvImportReport> importCsv(const transfer::CatalogueConnection &db, QIODevice &input,
                                             qint64 inputSize, const ProgressReport &progress)
{
    const QString &path = db.path();
    csv::Reader reader(input);
    csv::Record record;
    const auto headerOutcome = reader.next(record);
    if (headerOutcome == csv::Reader::Outcome::Error)
        return csvError(path, reader.errorText());
    if (headerOutcome == csv::Reader::Outcome::End)
        return csvError(path, QStringLiteral("CSV-tiedosto on tyhjä: siinä ei ole otsikkoriviä."));

    // Each field is decoded on its own; the reader has already taken the
    // file's byte order mark, so a U+FEFF at a field's start is the value's.
    QStringDecoder decoder(QStringDecoder::Utf8,
                           QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
    QStringList names;
    for (const auto &field : record) {
        const QString name = field ? decoder.decode(*field) : QString();
        if (decoder.hasError())
            return csvError(path, QStringLiteral("Otsikkorivi ei ole UTF-8-muotoista tekstiä."));
        if (name.trimmed().isEmpty())
            return csvError(path, QStringLiteral("Otsikkorivillä on nimetön sarake."));
        names.append(name);
    }
    auto mapping = transfer::mapColumns(names, path);
    if (!mapping)
        return mapping.error();
    const transfer::ColumnMapping &map = mapping.value();

    CsvImportReport report;
    report.extraColumns = map.extraColumns;
    // The fields' bytes go into the catalogue as they are, once checked to be UTF-8.
    auto next = [&](transfer::Utf8Film &film) -> catalogue::Result<bool> {
        const auto outcome = reader.next(record);
        if (outcome == csv::Reader::Outcome::Error)
            return csvError(path, reader.errorText());
        if (outcome == csv::Reader::Outcome::End)
            return false;
        if (record.size() != static_cast<size_t>(names.size())) {
            return csvError(path, QStringLiteral("Rivillä %1 on %2 kenttää, otsikkorivillä %3.")
                                      .arg(QString::number(reader.line()), QString::number(record.size()),
                                           QString::number(names.size())));
        }
        film.texts.fill(std::nullopt);
        film.sp.reset();
        film.extras.assign(map.extraColumns.size(), std::nullopt);
        for (size_t i = 0; i < record.size(); ++i) {
            std::optional<QByteArrayView> value;
            if (record[i]) {
                if (!QUtf8StringView(*record[i]).isValidUtf8())
                    return csvError(path, QStringLiteral("Rivi %1 ei ole UTF-8-muotoista tekstiä.").arg(reader.line()));
                value = QByteArrayView(*record[i]);
            }
            if (!map.fields[i])
                film.extras[map.extraIndex[i]] = value;
            else if (*map.fields[i] == catalogue::Field::Sp)
                film.sp = transfer::speedFromLegacy(value ? std::optional(catalogue::textFromUtf8(*value)) : std::nullopt);
            else
                film.texts[static_cast<int>(*map.fields[i])] = value;
        }
        if (++report.films % 8192 == 0 && progress)
            progress(reader.bytesRead(), inputSize);
        return true;
    };
    if (auto stored = transfer::appendUtf8Films(db, map.extraColumns, next); !stored)
        return stored.error();
    if (progress)
        progress(inputSize, inputSize);
    return report;
}

} // namespace tools
