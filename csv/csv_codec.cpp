// Writing and reading CSV fields. The reader is a small state machine over a
// buffer refilled from the device, so a file of any size is read in bounded
// memory.

#include "csv_codec.h"

#include <cstring>

namespace csv {
namespace {

// Turns values into CSV fields and the bytes of a device back into records. The writing functions
// append one field and no separator, so the caller puts those in between. Reader works on buffer_
// from pos_ onwards; fill() drops the used bytes, adds a block and sets pos_ to 0, so positions
// and pointers taken before it no longer hold. consumed_ and lineNumber_ count over the whole
// input and are untouched by a refill. detectSeparator() and leadingBytes() look ahead without
// moving pos_, which is why they belong before the first next().
bool needsQuotes(const char *utf8, qsizetype length)
{
    // A bare empty field reads back as null, so the empty text needs its quotes.
    if (length == 0)
        return true;
    for (qsizetype i = 0; i < length; ++i) {
        const char c = utf8[i];
        // Of the separators only the comma is tested; a semicolon or a tab passes bare.
        if (c == ',' || c == '"' || c == '\r' || c == '\n')
            return true;
    }
    return false;
}

// Bytes asked of the device in one read, 1,048,576, and the buffer size at which the search for
// the end of the header line gives up.
constexpr qsizetype chunkSize = 1 << 20;

} // namespace

// Each run is copied up to and including its quote, and then the quote is added once more: a"b
// becomes "a""b". A length of zero leaves just the pair of quotes.
void appendQuoted(QByteArray &out, const char *utf8, qsizetype length)
{
    out.append('"');
    const char *end = utf8 + length;
    for (const char *p = utf8; p < end;) {
        const char *quote = static_cast<const char *>(std::memchr(p, '"', end - p));
        if (!quote) {
            out.append(p, end - p);
            break;
        }
        out.append(p, quote - p + 1);
        out.append('"');
        p = quote + 1;
    }
    out.append('"');
}

void appendMinimal(QByteArray &out, const char *utf8, qsizetype length)
{
    if (needsQuotes(utf8, length))
        appendQuoted(out, utf8, length);
    else
        out.append(utf8, length);
}

Reader::Reader(QIODevice &input, char separator) : input_(input), separator_(separator) {}

// Reads until the buffer holds a whole first line or a block, whichever comes first.
bool Reader::fillLeadingBlock()
{
    while (!eof_ && buffer_.size() < chunkSize && !buffer_.contains('\n'))
        fill();
    return !buffer_.isEmpty();
}

// The view points into buffer_ and holds only until the buffer next changes. A byte order mark is
// left out of the view but stays in the buffer, where next() skips and counts it.
QByteArrayView Reader::leadingBytes()
{
    fillLeadingBlock();
    // A block or more: what the first reads brought, which a pipe may give in parts.
    while (!eof_ && buffer_.size() < chunkSize && fill()) {
    }
    QByteArrayView bytes(buffer_);
    if (atStart_ && bytes.startsWith("\xEF\xBB\xBF"))
        bytes = bytes.sliced(3);
    return bytes;
}

// Counts over the first line only. In Nimi;Vuosi;"Kesto, min" there are two semicolons, and the
// comma is not counted because it stands in quotes, so the semicolon wins. One tab against one
// comma gives the tab.
char Reader::detectSeparator()
{
    fillLeadingBlock();
    int commas = 0, semicolons = 0, tabs = 0;
    bool inQuotes = false;
    for (const char c : QByteArrayView(buffer_)) {
        // A doubled quote flips the flag twice and so leaves it as it was.
        if (c == '"')
            inQuotes = !inQuotes;
        else if (inQuotes)
            continue;
        else if (c == '\n' || c == '\r')
            break;
        else if (c == ',')
            ++commas;
        else if (c == ';')
            ++semicolons;
        else if (c == '\t')
            ++tabs;
    }
    // A tie goes to the rarer character in names: tab, then semicolon.
    if (tabs > 0 && tabs >= semicolons && tabs >= commas)
        separator_ = '\t';
    else if (semicolons > 0 && semicolons >= commas)
        separator_ = ';';
    else
        separator_ = ',';
    return separator_;
}

bool Reader::fill()
{
    if (eof_)
        return false;
    // The byte at pos_ and those after it are kept and move to the start, which lets next() ask
    // for one more byte without losing its place.
    buffer_.remove(0, pos_);
    pos_ = 0;
    const qsizetype kept = buffer_.size();
    buffer_.resize(kept + chunkSize);
    const qint64 got = input_.read(buffer_.data() + kept, chunkSize);
    // read() may bring fewer bytes than asked, or -1, so the buffer is cut back to what came. Both
    // 0 and -1 set eof_, after which the device is not read again.
    buffer_.resize(kept + (got > 0 ? got : 0));
    if (got <= 0)
        eof_ = true;
    return got > 0;
}

// Each turn of the main loop handles one mark or one run of text and then looks again. End is
// returned only when no byte is left for a new record; an empty line is a record of one null
// field.
Reader::Outcome Reader::next(Record &record)
{
    record.clear();
    if (pos_ >= buffer_.size() && !fill())
        return Outcome::End;
    if (atStart_) {
        atStart_ = false;
        // A pipe may bring the byte order mark in parts, so three bytes are gathered before the
        // test; in a shorter file the failing fill() ends the loop.
        while (buffer_.size() < 3 && fill()) {
        }
        if (buffer_.startsWith("\xEF\xBB\xBF")) {
            pos_ = 3;
            consumed_ = 3;
        }
        if (pos_ >= buffer_.size() && !fill())
            return Outcome::End;
    }

    recordLine_ = lineNumber_;
    QByteArray field;
    bool quoted = false;     // this field began with a quote
    bool inQuotes = false;   // inside the quotes now
    bool fieldStarted = false;

    auto finishField = [&] {
        // The line a,,"" gives a, null and the empty text. QByteArray("") stands in for a cleared
        // field because that one would be a null QByteArray.
        if (!quoted && field.isEmpty())
            record.emplace_back(std::nullopt);
        else
            record.emplace_back(field.isEmpty() ? QByteArray("") : field);
        field.clear();
        quoted = inQuotes = fieldStarted = false;
    };
    auto fail = [&](const QString &text) {
        error_ = text;
        return Outcome::Error;
    };

    for (;;) {
        if (pos_ >= buffer_.size() && !fill()) {
            // End of the file: the last record may lack its line end.
            if (inQuotes)
                return fail(QStringLiteral("Rivillä %1 alkanut lainausmerkki jää sulkematta.").arg(recordLine_));
            finishField();
            break;
        }
        const char c = buffer_.at(pos_);
        if (inQuotes) {
            if (c == '"') {
                // A doubled quote or the closing one; look at the next byte.
                if (pos_ + 1 >= buffer_.size() && !eof_) {
                    // The quote is the last byte at hand. After fill() it is looked at again, now
                    // with a byte behind it or with eof_ set, so the loop cannot stay here.
                    fill();
                    continue;
                }
                if (pos_ + 1 < buffer_.size() && buffer_.at(pos_ + 1) == '"') {
                    field.append('"');
                    pos_ += 2;
                    consumed_ += 2;
                } else {
                    // quoted stays set, so that text between the closing quote and the next
                    // separator or line end is refused further down.
                    inQuotes = false;
                    ++pos_;
                    ++consumed_;
                }
                continue;
            }
            // Copy the run up to the next quote at once.
            const char *start = buffer_.constData() + pos_;
            const char *end = buffer_.constData() + buffer_.size();
            const char *quote = static_cast<const char *>(std::memchr(start, '"', end - start));
            const char *stop = quote ? quote : end;
            field.append(start, stop - start);
            // Line feeds inside a value move the count too, so that later messages name the right
            // line of the file; CR LF counts once.
            for (const char *p = start; p < stop; ++p)
                lineNumber_ += *p == '\n';
            consumed_ += stop - start;
            pos_ += stop - start;
            continue;
        }
        if (c == separator_) {
            finishField();
            ++pos_;
            ++consumed_;
            continue;
        }
        if (c == '\r' || c == '\n') {
            if (c == '\r') {
                if (pos_ + 1 >= buffer_.size() && !eof_) {
                    fill();
                    continue;
                }
                // A CR as the very last byte of the file is refused as well.
                if (pos_ + 1 >= buffer_.size() || buffer_.at(pos_ + 1) != '\n')
                    return fail(QStringLiteral("Rivillä %1 on rivinvaihtomerkki CR lainausmerkkien ulkopuolella.").arg(lineNumber_));
                ++pos_;
                ++consumed_;
            }
            ++pos_;
            ++consumed_;
            ++lineNumber_;
            finishField();
            break;
        }
        if (c == '"') {
            if (fieldStarted || quoted)
                return fail(QStringLiteral("Rivillä %1 on lainausmerkki kentän keskellä.").arg(lineNumber_));
            quoted = inQuotes = fieldStarted = true;
            ++pos_;
            ++consumed_;
            continue;
        }
        if (quoted)
            return fail(QStringLiteral("Rivillä %1 on tekstiä lainausmerkkien jälkeen.").arg(lineNumber_));
        // A bare run up to the next separator.
        const char *start = buffer_.constData() + pos_;
        const char *end = buffer_.constData() + buffer_.size();
        const char *p = start;
        // Stopping at a quote sends ab"c to the test above. The run is at least one byte long,
        // since c was none of these marks, so the loop moves on.
        while (p < end && *p != separator_ && *p != '\r' && *p != '\n' && *p != '"')
            ++p;
        field.append(start, p - start);
        fieldStarted = true;
        consumed_ += p - start;
        pos_ += p - start;
    }
    return Outcome::Record;
}

} // namespace csv
