#pragma once
// The catalogue's CSV form (RFC 4180, UTF-8): a header row of column names,
// then one record per film, records ended by CR LF. A field holding a comma,
// a double quote, CR or LF is quoted, a quote inside doubled; CR LF inside a
// quoted field is part of the value.
//
// Null and the empty text are told apart by the quotes: an empty field
// without quotes is null, "" is the empty text. The writer therefore quotes
// every text value, so that export, import and export again give the same
// bytes. Numbers (the half-speed flag) are written bare.
//
// The reader takes records ended by CR LF or a lone LF (files written by other
// programs), skips a UTF-8 byte order mark, and refuses a quote left open.
// Fields are separated by a comma unless told otherwise: a spreadsheet set to
// Finnish writes a semicolon, and some write a tab; detectSeparator() reads
// which one the header line uses. The reader hands over bytes; what they
// mean (UTF-8, Windows-1252) is the caller's.

#include <QByteArray>
#include <QByteArrayView>
#include <QIODevice>
#include <QString>

#include <optional>
#include <vector>

namespace csv {

// Appends one field, quoted.
void appendQuoted(QByteArray &out, const char *utf8, qsizetype length);
// Appends one field, quoted only where it must be (header names).
void appendMinimal(QByteArray &out, const char *utf8, qsizetype length);
inline void endRecord(QByteArray &out) { out.append("\r\n", 2); }

using Record = std::vector<std::optional<QByteArray>>; // nullopt: empty and unquoted

class Reader {
public:
    explicit Reader(QIODevice &input, char separator = ',');

    // Before the first record: the separator the header line uses most, of
    // comma, semicolon and tab outside quotes (a comma when it has none),
    // which the reader then takes.
    char detectSeparator();
    char separator() const { return separator_; }

    // Before the first record: the bytes read ahead so far, from the start of
    // the file (at most a block), for a look at what the file holds.
    QByteArrayView leadingBytes();

    enum class Outcome { Record, End, Error };
    // Reads the next record into record.
    Outcome next(Record &record);

    QString errorText() const { return error_; } // Finnish, naming the line
    qint64 line() const { return recordLine_; }  // line where the last record began
    qint64 bytesRead() const { return consumed_; }

private:
    bool fill();

    bool fillLeadingBlock();

    QIODevice &input_;
    char separator_;
    QByteArray buffer_;
    qsizetype pos_ = 0;
    qint64 consumed_ = 0;
    qint64 lineNumber_ = 1;
    qint64 recordLine_ = 0;
    bool atStart_ = true;
    bool eof_ = false;
    QString error_;
};

} // namespace csv
