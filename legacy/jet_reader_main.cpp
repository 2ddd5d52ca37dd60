// filmikortisto-jet-lukija: reads one table of an old Access (Jet) file with
// mdbtools' libmdb and writes it to stdout in the simple stream format of
// jet_stream.h. It runs as a process of its own so that a damaged file that
// makes libmdb crash or loop cannot take the program down with it; the caller
// gives it a time limit, and the reader bounds its own memory, processor time
// and output (jet_reader_limits.h). The file is opened read-only and never
// written.
//
// Usage: filmikortisto-jet-lukija FILE [TABLE]   (TABLE defaults to VideoTietokanta)
// Exit status: see jet_reader_status.h; a short reason goes to stderr.

#include "jet_reader_limits.h"
#include "jet_reader_status.h"

#include <glib.h>
// glib first: mdbtools.h uses its types without including it in C++ builds.
#include <mdbtools.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace {

using legacy::ReaderStatus;

constexpr size_t bindSize = legacy::reader_limits::valueBufferBytes;

int fail(ReaderStatus status, const char *reason)
{
    std::fprintf(stderr, "%s\n", reason);
    return static_cast<int>(status);
}

// Jet keeps the database password in the page-0 header, which libmdb has
// already decoded when mdb_open returns: 20 bytes at 0x42 in Jet 3; 40 bytes
// at 0x42 in Jet 4 and later, further masked with the creation date's whole
// days (the double at 0x72). No password leaves only zeros once unmasked; a
// password is its characters (one byte each in Jet 3, two in Jet 4), none of
// them a control character, then zeros to the end.
// nullopt: the header is damaged (a creation date no file can have, or
// password bytes that are no password), so its password means nothing. Must
// be called while page 0 is in the buffer, before libmdb reads another page.
std::optional<bool> passwordInHeader(const MdbHandle *mdb)
{
    const unsigned char *header = mdb->pg_buf;
    const bool jet3 = mdb->f->jet_version == MDB_VER_JET3;
    const int length = jet3 ? 20 : 40;
    unsigned char mask[4] = {0, 0, 0, 0};
    if (!jet3) {
        double created = 0;
        std::memcpy(&created, header + 0x72, sizeof created);
        // Days since 1899-12-30, up to the year 9999.
        if (!(created >= 0 && created < 2'958'466))
            return std::nullopt;
        const auto days = static_cast<guint32>(created);
        for (int i = 0; i < 4; ++i)
            mask[i] = static_cast<unsigned char>(days >> (8 * i));
    }
    const int unit = jet3 ? 1 : 2;
    bool ended = false; // a zero character seen: only zeros may follow
    int characters = 0;
    for (int i = 0; i < length; i += unit) {
        unsigned code = header[0x42 + i] ^ mask[i % 4];
        if (!jet3)
            code |= unsigned(header[0x42 + i + 1] ^ mask[(i + 1) % 4]) << 8;
        if (code == 0) {
            ended = true;
            continue;
        }
        if (ended || code < 0x20 || code == 0x7f || (code >= 0xd800 && code <= 0xdfff) || code >= 0xfffe)
            return std::nullopt;
        ++characters;
    }
    return characters > 0;
}

bool listsTable(const MdbHandle *mdb, const char *name)
{
    for (guint i = 0; mdb->catalog && i < mdb->catalog->len; ++i) {
        const auto *entry = static_cast<const MdbCatalogEntry *>(g_ptr_array_index(mdb->catalog, i));
        if (entry->object_type == MDB_TABLE && g_ascii_strcasecmp(entry->object_name, name) == 0)
            return true;
    }
    return false;
}

void writeField(FILE *out, const char *bytes, size_t length)
{
    std::fprintf(out, "%zu:", length);
    std::fwrite(bytes, 1, length, out);
}

void writeHex(FILE *out, const unsigned char *bytes, size_t length)
{
    std::string text = "0x";
    static const char digits[] = "0123456789ABCDEF";
    for (size_t i = 0; i < length; ++i) {
        text += digits[bytes[i] >> 4];
        text += digits[bytes[i] & 15];
    }
    writeField(out, text.data(), text.size());
}

struct HandleCloser {
    void operator()(MdbHandle *mdb) const { mdb_close(mdb); }
};

struct TableFreer {
    void operator()(MdbTableDef *table) const { mdb_free_tabledef(table); }
};

} // namespace

int main(int argc, char **argv)
{
    if (argc < 2 || argc > 3)
        return fail(ReaderStatus::Usage, "usage: filmikortisto-jet-lukija FILE [TABLE]");
    const char *tableName = argc == 3 ? argv[2] : "VideoTietokanta";

    // Text comes out as UTF-8 whatever the locale; Jet 3 text is converted
    // from the code page named in the file's header.
    setenv("MDBICONV", "UTF-8", 1);

    struct stat input = {};
    if (::stat(argv[1], &input) != 0 || !S_ISREG(input.st_mode))
        return fail(ReaderStatus::CannotOpen, "cannot open the file");
    if (!legacy::reader_limits::apply(legacy::reader_limits::limitsFor(static_cast<std::uint64_t>(input.st_size))))
        return fail(ReaderStatus::OverLimit, "cannot set the reader's own limits");

    std::unique_ptr<MdbHandle, HandleCloser> mdb(mdb_open(argv[1], MDB_NOFLAGS));
    if (!mdb)
        return fail(ReaderStatus::CannotOpen, "cannot open the file as a Jet database");
    // libmdb opens a file shorter than its first page and decodes whatever its
    // buffer held: nothing in such a header can be trusted.
    if (input.st_size < mdb->fmt->pg_size)
        return fail(ReaderStatus::CannotOpen, "the file is shorter than its header page");
    if (mdb->f->jet_version > MDB_VER_ACCDB_2019)
        return fail(ReaderStatus::Unsupported, "unsupported Jet version");

    // A damaged header can read as a password; only a file whose header and
    // catalogue are otherwise sound is taken to have one.
    const std::optional<bool> password = passwordInHeader(mdb.get());
    if (!password)
        return fail(ReaderStatus::CannotOpen, "the header page is damaged");
    if (!mdb_read_catalog(mdb.get(), MDB_TABLE))
        return fail(ReaderStatus::Damaged, "cannot read the catalogue of tables");
    if (*password)
        return fail(ReaderStatus::Password, "the file has a database password");
    // Freed on every way out, before the handle it belongs to.
    std::unique_ptr<MdbTableDef, TableFreer> ownedTable(
        mdb_read_table_by_name(mdb.get(), const_cast<gchar *>(tableName), MDB_TABLE));
    MdbTableDef *table = ownedTable.get();
    if (!table) {
        // Listed but unreadable (a truncated file, a damaged definition page)
        // is damage, not absence.
        return listsTable(mdb.get(), tableName) ? fail(ReaderStatus::Damaged, "cannot read the table's definition")
                                                : fail(ReaderStatus::NoTable, "no such table");
    }
    if (!mdb_read_columns(table))
        return fail(ReaderStatus::Damaged, "cannot read the table's columns");

    mdb_set_bind_size(mdb.get(), bindSize);
    mdb_set_date_fmt(mdb.get(), "%Y-%m-%d %H:%M:%S");

    const unsigned columnCount = table->num_cols;
    legacy::reader_limits::allowBuffers(size_t(columnCount) * bindSize);
    std::vector<std::unique_ptr<char[]>> values(columnCount);
    std::vector<int> lengths(columnCount, 0);

    std::vector<char> outBuffer(1 << 20);
    FILE *out = stdout;
    std::setvbuf(out, outBuffer.data(), _IOFBF, outBuffer.size());
    std::fprintf(out, "FKJET 1\ncolumns %u\n", columnCount);
    for (unsigned i = 0; i < columnCount; ++i) {
        auto *col = static_cast<MdbColumn *>(g_ptr_array_index(table->columns, i));
        std::fprintf(out, "%d ", col->col_type);
        writeField(out, col->name, std::strlen(col->name));
        std::fputc('\n', out);
        values[i].reset(new char[bindSize]);
        mdb_bind_column(table, static_cast<int>(i + 1), values[i].get(), &lengths[i]);
    }

    std::vector<MdbField> fields(MDB_MAX_COLS);
    std::vector<unsigned char> isNull(columnCount, 0);
    unsigned long rows = 0;
    mdb_rewind_table(table);
    while (mdb_fetch_row(table)) {
        // The bind API gives an empty text and a null alike; the row's own
        // null bitmap tells them apart (and holds the Yes/No values).
        int rowStart = 0;
        size_t rowSize = 0;
        if (mdb_find_row(mdb.get(), static_cast<int>(table->cur_row) - 1, &rowStart, &rowSize) != 0)
            return fail(ReaderStatus::Damaged, "cannot locate a row");
        rowStart &= 0x1fff;
        const int cracked = mdb_crack_row(table, rowStart, rowSize, fields.data());
        if (cracked < 0 || static_cast<unsigned>(cracked) < columnCount)
            return fail(ReaderStatus::Damaged, "cannot decode a row");
        for (unsigned i = 0; i < columnCount; ++i) {
            const int colnum = fields[i].colnum;
            if (colnum < 0 || static_cast<unsigned>(colnum) >= columnCount)
                return fail(ReaderStatus::Damaged, "cannot decode a row");
            isNull[colnum] = fields[i].is_null;
        }

        std::fputc('R', out);
        for (unsigned i = 0; i < columnCount; ++i) {
            auto *col = static_cast<MdbColumn *>(g_ptr_array_index(table->columns, i));
            if (col->col_type == MDB_BOOL) {
                // Yes/No lives in the null bit: set means No.
                writeField(out, isNull[i] ? "0" : "1", 1);
            } else if (isNull[i]) {
                std::fputc('N', out);
            } else if (col->col_type == MDB_OLE) {
                size_t size = 0;
                void *blob = mdb_ole_read_full(mdb.get(), col, &size);
                writeHex(out, static_cast<const unsigned char *>(blob), blob ? size : 0);
                std::free(blob);
            } else {
                const size_t length = lengths[i] > 0 ? static_cast<size_t>(lengths[i]) : 0;
                if (length + 8 >= bindSize)
                    return fail(ReaderStatus::TooLong, "a value is too long");
                writeField(out, values[i].get(), length);
            }
        }
        std::fputc('\n', out);
        ++rows;
    }
    // A truncated or damaged file loses rows silently inside libmdb; the
    // table's own row count catches it.
    if (rows != table->num_rows)
        return fail(ReaderStatus::Damaged, "the table's rows do not match its row count");
    std::fprintf(out, "end %lu\n", rows);
    if (std::fflush(out) != 0)
        return fail(ReaderStatus::OutputFailed, "cannot write the output");
    return static_cast<int>(ReaderStatus::Ok);
}
