// Fuzzes the readers behind `filmikortisto-tyokalu tuo`: each input is one
// file, read as Tellico's XML, as GCstar's, and as a file on disk known by its
// content (a zip goes to the Tellico archive reader), then, when it reads,
// imported into an empty catalogue. Promises checked:
//   - every reader ends, with films or a Finnish reason;
//   - a collection read gives each film one value per extra column, and no
//     more films than the input has bytes;
//   - an import of what was read leaves a catalogue that passes the tool's
//     check and holds exactly the films read, or fails saying why with the
//     catalogue as it was.

#include "fuzz_support.h"
#include "imported_catalogue.h"

#include <catalogue_connection.h>
#include <collection_file.h>
#include <exchange_limits.h>
#include <film_appender.h>
#include <gcstar_reader.h>
#include <tellico_reader.h>

using namespace fuzz;

namespace {

QByteArray emptyCatalogue;

void checkRead(const catalogue::Result<exchange::ExchangedCollection> &read, qsizetype inputSize)
{
    if (!read) {
        if (read.error().detail.isEmpty())
            broken("a refused collection is refused with a reason");
        return;
    }
    const auto &films = read.value().films;
    if (qsizetype(films.films.size()) > inputSize)
        broken("no more films than the file has bytes");
    for (const auto &film : films.films) {
        if (film.extras.size() != size_t(films.extraColumns.size()))
            broken("each film has one value per extra column");
    }
}

void importInto(const exchange::ExchangedCollection &collection)
{
    const QString path = scratchFile(QStringLiteral("videotietokanta.mdb"));
    writeFile(path, emptyCatalogue);
    bool imported = false;
    {
        auto db = transfer::CatalogueConnection::open(path, transfer::OpenMode::ReadWrite);
        if (!db)
            broken("the catalogue opens", catalogue::describe(db.error()));
        auto stored = transfer::appendFilms(db.value(), collection.films);
        if (stored)
            imported = true;
        else if (catalogue::describe(stored.error()).isEmpty())
            broken("a failed import says why");
        if (!db.value().close())
            broken("the catalogue closes");
    }
    if (!imported) {
        if (readFile(path) != emptyCatalogue)
            broken("a failed import leaves the catalogue as it was");
        return;
    }
    if (filmsOfSoundCatalogue(path) != qint64(collection.films.films.size()))
        broken("the catalogue holds the films read");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    initialise();
    const QString path = scratchFile(QStringLiteral("template.mdb"));
    {
        auto db = transfer::CatalogueConnection::open(path, transfer::OpenMode::CreateIfMissing);
        if (!db)
            broken("a new catalogue can be made", catalogue::describe(db.error()));
    }
    emptyCatalogue = readFile(path);
    emptyScratch();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = bytesOf(data, size);
    emptyScratch();
    checkRead(exchange::readTellicoXml(bytes, QStringLiteral("kokoelma.xml")), bytes.size());
    checkRead(exchange::readGcstarXml(bytes, QStringLiteral("kokoelma.gcs")), bytes.size());

    const QString path = scratchFile(QStringLiteral("kokoelma"));
    writeFile(path, bytes);
    auto kind = exchange::recogniseCollection(path);
    if (!kind || kind.value() == exchange::CollectionKind::Csv || kind.value() == exchange::CollectionKind::Access)
        return 0;
    auto read = exchange::readCollection(path, kind.value());
    // A zip unpacks to more than it holds, within the reader's bound.
    checkRead(read, kind.value() == exchange::CollectionKind::Tellico ? qsizetype(exchange::largestCollectionXml) : bytes.size());
    if (read)
        importInto(read.value());
    return 0;
}
