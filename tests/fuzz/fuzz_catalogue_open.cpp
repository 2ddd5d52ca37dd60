// Fuzzes opening a catalogue file: the program's store and its film counter
// on any bytes, with or without a journal beside them. An input is the
// catalogue's bytes, optionally followed by the line "\n--journal--\n" and the
// bytes of videotietokanta.mdb-journal. When the store opens the file, the
// target walks it, searches it, adds a film and removes it, as a user would.
// Promises checked:
//   - every failure is an error value with a Finnish description, never a
//     crash or a hang;
//   - a file that is refused while no journal lies beside it is left byte for
//     byte as it was;
//   - a film added and stored is found again by its title, unless the file
//     fails SQLite's integrity check (a damaged index answers searches
//     wrongly, and the store does not check the whole file at every opening).

#include "fuzz_support.h"

#include <catalogue_store.h>
#include <film_counter.h>

#include <sqlite3.h>

using namespace fuzz;
using catalogue::CatalogueStore;
using catalogue::Field;

namespace {

const QByteArray journalMark = QByteArrayLiteral("\n--journal--\n");

bool passesIntegrityCheck(const QString &path)
{
    sqlite3 *db = nullptr;
    bool ok = false;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt *statement = nullptr;
        ok = sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &statement, nullptr) == SQLITE_OK
             && sqlite3_step(statement) == SQLITE_ROW
             && qstrcmp(reinterpret_cast<const char *>(sqlite3_column_text(statement, 0)), "ok") == 0;
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return ok;
}

void useTheStore(CatalogueStore &store, const QString &path)
{
    // Walk a bounded number of rows: a damaged file may hold very many.
    for (int row = 0; row < 64 && store.moveNext().ok(); ++row) {
    }
    (void)store.findNext(u"elokuva", QStringLiteral("Ääliöt"));
    (void)store.findNext(u"kategoria", QStringLiteral("draama"));
    (void)store.moveFirst();

    if (auto counter = catalogue::FilmCounter::open(path, QStringLiteral("VideoTietokanta")))
        (void)counter.value()->recordCount();

    if (store.isReadOnly() || !store.addNew())
        return;
    const QString title = QStringLiteral("Sumuinen ranta");
    store.setShownText(Field::Elokuva, title);
    store.setShownText(Field::Kategoria, QStringLiteral("Draama"));
    if (!store.update())
        return;
    if (!store.moveFirst())
        return;
    if (store.loaded().shown(Field::Elokuva) != title) {
        if (!store.findNext(u"elokuva", title.toUpper()))
            return;
        if (store.noMatch() && passesIntegrityCheck(path))
            broken("a film added and stored is found by its title");
    }
    (void)store.remove();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    initialise();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input = bytesOf(data, size);
    const qsizetype mark = input.indexOf(journalMark);
    const QByteArray bytes = mark < 0 ? input : input.left(mark);
    const QString path = scratchFile(QStringLiteral("videotietokanta.mdb"));
    emptyScratch();
    writeFile(path, bytes);
    if (mark >= 0)
        writeFile(path + QStringLiteral("-journal"), input.mid(mark + journalMark.size()));

    CatalogueStore::Opened how{};
    auto opened = CatalogueStore::open(path, &how);
    if (!opened) {
        if (catalogue::describe(opened.error()).isEmpty())
            broken("a refused file is refused with a reason");
        if (mark < 0 && !bytes.isEmpty() && readFile(path) != bytes)
            broken("a refused file is left as it was", catalogue::describe(opened.error()));
        return 0;
    }
    useTheStore(*opened.value(), path);
    (void)opened.value()->close();
    return 0;
}
