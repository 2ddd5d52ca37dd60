// CSV export reads the films with one statement and writes UTF-8 straight from
// SQLite's text, in large blocks; import parses record by record and feeds the
// catalogue's bulk insert, so neither holds the whole catalogue in memory.

#include "csv_transfer.h"
#include "csv_codec.h"
#include "windows_1252.h"

#include <catalogue_schema.h>
#include <column_labels.h>
#include <duplicate_films.h>

#include <film_appender.h>
#include <imported_films.h>

#include <QFileInfo>
#include <QStringDecoder>
#include <QUtf8StringView>

#include <sqlite3.h>

#include <algorithm>

namespace tools {
namespace {

using catalogue::StoreError;

// Moves films between a catalogue and CSV, one row at a time in both directions. Export steps
// through a single ordered query inside a read transaction and gathers rows in a buffer that is
// written out whenever it grows large. Import settles the charset and the separator, maps the
// header to catalogue columns, and then hands the bulk insert a callback that supplies one checked
// film per call. That callback shares the reader, the current record, the conversion buffers and
// the report with the function around it. Errors in the CSV itself carry a finished Finnish
// sentence, made by csvError.
constexpr qsizetype flushAt = 1 << 20;
// 1 << 20 is 1,048,576 bytes, the block size in which restIsUtf8 reads a file through.
constexpr qint64 chunkBytes = 1 << 20;

// Kind::Other with a detail makes fail print the sentence as it is, without the store's own
// wording.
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

    const QByteArray sql = catalogue::filmsInOrderSql(columns.value(), order.value()).toUtf8();

    // One read transaction: the file shows one moment even if the program writes meanwhile.
    if (auto begun = db.execute("BEGIN"); !begun)
        return begun;
    // Ends the read transaction on every way out. It is declared before the statement, so it is
    // destroyed after it: the statement is finalised first and the COMMIT runs with no read of
    // this function pending.
    struct EndRead {
        sqlite3 *db;
        ~EndRead() { sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr); }
    } endRead{db.handle()};

    // The count serves only the progress report. If counting fails, total stays 0, which means not
    // known, and the export goes on.
    qint64 total = 0;
    if (progress) {
        const auto counted = db.filmCount();
        total = counted ? counted.value() : 0;
    }
    sqlite3_stmt *raw = nullptr;
    int rc = sqlite3_prepare_v2(db.handle(), sql.constData(), static_cast<int>(sql.size()), &raw, nullptr);
    if (rc != SQLITE_OK)
        return db.error(rc);
    // Owns the statement from here on; raw stays in use below as a plain pointer to it.
    std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt *)> statement(raw, sqlite3_finalize);

    QByteArray out;
    out.reserve(flushAt + (1 << 16));
    // Writes the buffer and empties it. A device that takes fewer bytes than offered counts as
    // failed.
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
            // The type is asked for before the text, because SQLite leaves the type undefined once
            // a value has been converted.
            const int type = sqlite3_column_type(raw, i);
            // NULL writes nothing between its commas, while an empty text still goes through
            // appendQuoted.
            if (type == SQLITE_NULL)
                continue;
            const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(raw, i));
            // The length is asked for after the text, so it is the byte count of the UTF-8 form
            // just fetched.
            const int length = sqlite3_column_bytes(raw, i);
            // Numbers go out bare in SQLite's own text form; texts and blobs both take the quoted
            // path.
            if (type == SQLITE_INTEGER || type == SQLITE_FLOAT)
                out.append(text, length);
            else
                csv::appendQuoted(out, text, length);
        }
        csv::endRecord(out);
        // Checked only after a complete record, so the buffer may pass flushAt by the length of
        // one row.
        if (out.size() >= flushAt && !flush())
            return writeFailed();
        // The films are counted only when someone listens, and reported after every 8192: at 8192,
        // 16384 and so on.
        if (progress && ++done % 8192 == 0)
            progress(done, total);
    }
    // The low byte of a result code is its primary code. The extended code SQLITE_CORRUPT_VTAB is
    // 267, and 267 & 0xff gives 11, SQLITE_CORRUPT, so every kind of corruption is caught here.
    const bool damaged = (rc & 0xff) == SQLITE_CORRUPT;
    // Damage is tolerated only when the caller gave cutShort to be told of it; any other ending
    // than SQLITE_DONE is an error.
    if (rc != SQLITE_DONE && !(damaged && cutShort))
        return db.error(rc);
    // Writes what is left in the buffer, also after damage, so the films read before the damaged
    // place reach the file.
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

QString separatorName(char separator)
{
    // Anything other than a semicolon or a tab is named as the comma.
    switch (separator) {
    case ';': return QStringLiteral("puolipiste");
    case '\t': return QStringLiteral("sarkain");
    default: return QStringLiteral("pilkku");
    }
}

char separatorByName(const QString &name)
{
    // Case and surrounding blanks do not matter. The tab is also known as a backslash followed by
    // t, two typed characters.
    const QString word = name.trimmed().toLower();
    if (word == QLatin1String("pilkku") || word == QLatin1String(","))
        return ',';
    if (word == QLatin1String("puolipiste") || word == QLatin1String(";"))
        return ';';
    if (word == QLatin1String("sarkain") || word == QLatin1String("tab") || word == QLatin1String("\\t"))
        return '\t';
    return 0;
}

QString unknownHeaderReason(const QStringList &names, char separator)
{
    QStringList known;
    for (const catalogue::ColumnInfo &column : catalogue::columns)
        known << QString::fromUtf16(column.name);
    // A label that differs from a name already listed only in case is not listed again.
    for (const catalogue::ColumnLabel &label : catalogue::columnLabels) {
        if (!known.contains(QString::fromUtf16(label.label), Qt::CaseInsensitive))
            known << QString::fromUtf16(label.label);
    }
    return QStringLiteral("Yksikään otsikkorivin sarakkeista (%1, erottimena %2) ei ole kortiston sarake, joten "
                          "tiedostoa ei tuotu. Tunnetut sarakkeiden nimet (kirjainkoolla ei ole väliä): %3.")
        .arg(names.join(QStringLiteral(" | ")), separatorName(separator), known.join(QStringLiteral(", ")));
}

namespace {

// Whether the rest of a seekable file is UTF-8; the file is read through and
// put back where it was.
bool restIsUtf8(QIODevice &input)
{
    // The reading position is remembered and restored, because the same device is read again as
    // CSV. This needs a seekable input, so importCsv calls it only when the input is not
    // sequential.
    const qint64 start = input.pos();
    // One decoder serves all blocks and keeps its state between them, so a character split across
    // two blocks is not taken for an error.
    QStringDecoder decoder(QStringDecoder::Utf8);
    QByteArray block;
    bool valid = true;
    while (valid && !(block = input.read(chunkBytes)).isEmpty()) {
        const QString text = decoder.decode(block); // decoding happens only when taken as text
        valid = !decoder.hasError();
    }
    input.seek(start);
    return valid;
}

// Whether bytes are UTF-8, a sequence cut at the end by the block allowed.
bool leadIsUtf8(QByteArrayView bytes)
{
    // A UTF-8 character has at most four bytes, so a cut one leaves at most three behind. If a
    // block ends in E2 82, the first two bytes of the euro sign, the check fails with cut 0 and 1
    // and passes with cut 2.
    for (int cut = 0; cut < 4 && cut <= bytes.size(); ++cut) {
        if (QUtf8StringView(bytes.first(bytes.size() - cut)).isValidUtf8())
            return true;
    }
    return false;
}

// A missing value, an empty one and one of white space alone all count as blank.
bool blank(const std::optional<QByteArrayView> &value)
{
    return !value || value->trimmed().isEmpty();
}

} // namespace

// Everything up to the header mapping happens before the insert begins, so a bad header is refused
// with no film stored. After that, appendUtf8Films drives the work by calling next, and any error
// next returns ends the import.
catalogue::Result<CsvImportReport> importCsv(const transfer::CatalogueConnection &db, QIODevice &input,
                                             qint64 inputSize, const ProgressReport &progress,
                                             const CsvImportOptions &options)
{
    const QString &path = db.path();
    CsvImportReport report;
    report.charset = options.charset;
    // A file is read through first, a UTF-8 byte order mark and all;
    // standard input is judged by what it begins with.
    if (report.charset == CsvCharset::Detect && !input.isSequential())
        report.charset = restIsUtf8(input) ? CsvCharset::Utf8 : CsvCharset::Windows1252;
    // The reader is made before the charset of a sequential input is known, since the first bytes
    // can be looked at only through it.
    csv::Reader reader(input, options.separator ? options.separator : ',');
    if (report.charset == CsvCharset::Detect)
        report.charset = leadIsUtf8(reader.leadingBytes()) ? CsvCharset::Utf8 : CsvCharset::Windows1252;
    // A separator the user gave wins; otherwise the reader looks for one. This comes before the
    // header record is taken.
    report.separator = options.separator ? options.separator : reader.detectSeparator();
    const bool utf8 = report.charset == CsvCharset::Utf8;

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
    // Header names become QString here for the mapping; the fields of the films below stay UTF-8
    // bytes.
    QStringList names;
    for (const auto &field : record) {
        QString name;
        if (field && utf8) {
            name = decoder.decode(*field);
            if (decoder.hasError())
                return csvError(path, QStringLiteral("Otsikkorivi ei ole UTF-8-muotoista tekstiä. Anna merkistö "
                                                     "valitsimella --merkisto windows-1252."));
        } else if (field) {
            QByteArray converted;
            appendUtf8FromWindows1252(converted, *field);
            name = QString::fromUtf8(converted);
        }
        if (name.trimmed().isEmpty())
            return csvError(path, QStringLiteral("Otsikkorivillä on nimetön sarake."));
        names.append(name);
    }
    auto mapping = transfer::mapColumns(names, path, transfer::ColumnNaming::StoredOrLabel);
    if (!mapping)
        return mapping.error();
    const transfer::ColumnMapping &map = mapping.value();
    // One known column is enough. With none, the file is refused even when unknown columns are to
    // be kept.
    if (std::none_of(map.fields.begin(), map.fields.end(), [](const auto &field) { return field.has_value(); }))
        return csvError(path, unknownHeaderReason(names, report.separator));

    QStringList keptColumns;
    // Leads from an extra column of the file to its place in film.extras; -1 means it is left out.
    // The option covers all extra columns at once: three of them get 0, 1, 2 when kept, and -1
    // each when skipped.
    std::vector<int> keptIndex(map.extraColumns.size(), -1); // per extra column of the file
    for (qsizetype i = 0; i < map.extraColumns.size(); ++i) {
        if (options.skipUnknownColumns) {
            report.skippedColumns << map.extraColumns[i];
        } else {
            keptIndex[size_t(i)] = int(keptColumns.size());
            keptColumns << map.extraColumns[i];
        }
    }
    report.extraColumns = keptColumns;

    // Empty until lookForDuplicates has run. next uses it without a check, so the finder must be
    // prepared before the first film is asked for.
    std::optional<catalogue::DuplicateFinder> duplicates;
    // Passed to the insert in AppendControl rather than called here; a failure to prepare the
    // finder comes back as an ordinary error.
    auto lookForDuplicates = [&]() -> catalogue::Status {
        auto layout = catalogue::readLayout(db);
        if (!layout)
            return layout.error();
        auto finder = catalogue::DuplicateFinder::prepare(db, layout.value());
        if (!finder)
            return finder.error();
        duplicates.emplace(std::move(finder.value()));
        return {};
    };

    // The fields' bytes go into the catalogue as they are, once checked to be
    // UTF-8; text in Windows-1252 is turned into UTF-8 first.
    std::vector<QByteArray> converted(size_t(names.size()));
    // A second array in the finder's own type, filled anew for each row from film.texts.
    catalogue::DuplicateFinder::Texts texts;
    // Fills film and returns true, or returns false at the end of the file. The loop lets blank
    // rows and skipped duplicates pass without returning. The values are views into record and
    // converted, which the next call overwrites, so a film must be used before another is asked
    // for.
    auto next = [&](transfer::Utf8Film &film) -> catalogue::Result<bool> {
        for (;;) {
            const auto outcome = reader.next(record);
            if (outcome == csv::Reader::Outcome::Error)
                return csvError(path, reader.errorText());
            if (outcome == csv::Reader::Outcome::End)
                return false;
            // A row with nothing in it (spreadsheets end with some) is no film.
            if (std::all_of(record.begin(), record.end(), [](const auto &field) { return !field || field->isEmpty(); })) {
                ++report.blankRows;
                continue;
            }
            // Checked before the loop below, which uses the field number as an index into
            // converted and the column mapping.
            if (record.size() != static_cast<size_t>(names.size())) {
                return csvError(path, QStringLiteral("Rivillä %1 on %2 kenttää, otsikkorivillä %3.")
                                          .arg(QString::number(reader.line()), QString::number(record.size()),
                                               QString::number(names.size())));
            }
            // Cleared for every row, so a catalogue column the file lacks has no value instead of
            // one left in film from before.
            film.texts.fill(std::nullopt);
            film.sp.reset();
            film.extras.assign(keptColumns.size(), std::nullopt);
            for (size_t i = 0; i < record.size(); ++i) {
                // Stays without a value when the record has none for this field, so a missing
                // value and an empty text remain different.
                std::optional<QByteArrayView> value;
                if (record[i] && utf8) {
                    if (!QUtf8StringView(*record[i]).isValidUtf8())
                        return csvError(path, QStringLiteral("Rivi %1 ei ole UTF-8-muotoista tekstiä. Anna merkistö "
                                                             "valitsimella --merkisto windows-1252.")
                                                  .arg(reader.line()));
                    value = QByteArrayView(*record[i]);
                } else if (record[i]) {
                    // Each column has its own buffer, so converting one field does not disturb the
                    // views already taken of the others in the row.
                    converted[i].clear();
                    appendUtf8FromWindows1252(converted[i], *record[i]);
                    value = QByteArrayView(converted[i]);
                }
                // A column outside the catalogue takes two steps: extraIndex gives its place among
                // the file's extra columns, and keptIndex its place among the kept ones. The value
                // is dropped when that is -1.
                if (!map.fields[i]) {
                    if (const int kept = keptIndex[size_t(map.extraIndex[i])]; kept >= 0)
                        film.extras[size_t(kept)] = value;
                } else if (*map.fields[i] == catalogue::Field::Sp) {
                    // The speed is kept apart from the texts, as a value that speedFromLegacy
                    // reads from the field. Its slot in film.texts stays empty.
                    film.sp = transfer::speedFromLegacy(value ? std::optional(catalogue::textFromUtf8(*value)) : std::nullopt);
                } else {
                    film.texts[static_cast<int>(*map.fields[i])] = value;
                }
            }
            std::copy(film.texts.begin(), film.texts.end(), texts.begin());
            // Compares the catalogue's own texts and the speed; extra columns are not passed in,
            // so rows that differ only in those count as equal.
            auto stored = duplicates->isStored(texts, film.sp);
            if (!stored)
                return stored.error();
            if (stored.value()) {
                // Counted whether the row is then stored or skipped.
                ++report.duplicates;
                if (options.skipDuplicates)
                    continue;
            }
            // Reached only by rows that go on to the insert, so skipped duplicates do not add to
            // the untitled count.
            if (blank(film.texts[int(catalogue::Field::Elokuva)]))
                ++report.untitled;
            // The increment stands before the test for a listener, so films are counted even
            // without one. Progress is measured in bytes read, as the number of films in the file
            // is not known in advance.
            if (++report.films % 8192 == 0 && progress)
                progress(reader.bytesRead(), inputSize);
            return true;
        }
    };
    transfer::AppendedFilms appended;
    if (auto stored = transfer::appendUtf8Films(db, keptColumns, next, &appended,
                                                 transfer::AppendControl{options.importedFrom, lookForDuplicates});
        !stored)
        return stored.error();
    // Known only once the insert has succeeded; the error return above gives no report at all.
    report.firstFilm = appended.first;
    report.lastFilm = appended.last;
    if (progress)
        progress(inputSize, inputSize);
    return report;
}

} // namespace tools
