// Fuzzes the CSV reader and the import behind `filmikortisto-tyokalu tuo-csv`.
// Each input is one CSV file. It is first read record by record, then
// imported into an empty catalogue (the bulk path, which drops the per-film
// triggers for the run) and into one that already holds films. Promises
// checked:
//   - the reader ends, with the end of the file or a Finnish error, and never
//     yields more records than the file has bytes;
//   - a failed import leaves the catalogue byte for byte as it was and says
//     why in Finnish;
//   - an import that succeeds leaves a catalogue that passes the tool's own
//     check and holds the films it had plus the films the import reported.

#include "fuzz_support.h"
#include "imported_catalogue.h"

#include <catalogue_connection.h>
#include <csv_codec.h>
#include <csv_transfer.h>
#include <film_appender.h>
#include <imported_films.h>

#include <QBuffer>

using namespace fuzz;

namespace {

struct Template {
    QByteArray bytes;
    qint64 films = 0;
};
Template emptyCatalogue, catalogueWithFilms;

Template makeTemplate(const QStringList &titles)
{
    const QString path = scratchFile(QStringLiteral("template.mdb"));
    {
        auto db = transfer::CatalogueConnection::open(path, transfer::OpenMode::CreateIfMissing);
        if (!db)
            broken("a new catalogue can be made", catalogue::describe(db.error()));
        transfer::ImportedFilms films;
        for (const QString &title : titles) {
            catalogue::FilmRecord record;
            record.text(catalogue::Field::Elokuva) = title;
            films.films.push_back(transfer::ImportedFilm{record, {}});
        }
        if (!titles.isEmpty() && !transfer::appendFilms(db.value(), films))
            broken("films can be added to a new catalogue");
    }
    Template made{readFile(path), qint64(titles.size())};
    emptyScratch();
    return made;
}

void readWhole(const QByteArray &csv)
{
    QByteArray copy = csv;
    QBuffer input(&copy);
    input.open(QIODevice::ReadOnly);
    csv::Reader reader(input);
    csv::Record record;
    for (qsizetype records = 0;; ++records) {
        if (records > csv.size() + 1)
            broken("the reader gives no more records than the file has bytes");
        const auto outcome = reader.next(record);
        if (outcome == csv::Reader::Outcome::End)
            return;
        if (outcome == csv::Reader::Outcome::Error) {
            if (reader.errorText().isEmpty())
                broken("a refused CSV file is refused with a reason");
            return;
        }
    }
}

void importInto(const Template &before, const QByteArray &csv)
{
    const QString path = scratchFile(QStringLiteral("videotietokanta.mdb"));
    emptyScratch();
    writeFile(path, before.bytes);

    bool imported = false;
    qint64 importedFilms = 0;
    {
        auto db = transfer::CatalogueConnection::open(path, transfer::OpenMode::ReadWrite);
        if (!db)
            broken("the catalogue opens", catalogue::describe(db.error()));
        QByteArray copy = csv;
        QBuffer input(&copy);
        input.open(QIODevice::ReadOnly);
        auto report = tools::importCsv(db.value(), input, csv.size());
        if (report) {
            imported = true;
            importedFilms = report.value().films;
        } else if (catalogue::describe(report.error()).isEmpty()) {
            broken("a failed import says why");
        }
        if (!db.value().close())
            broken("the catalogue closes");
    }

    if (!imported) {
        if (readFile(path) != before.bytes)
            broken("a failed import leaves the catalogue as it was");
        return;
    }
    if (const qint64 films = filmsOfSoundCatalogue(path); films != before.films + importedFilms)
        broken("the catalogue holds the films it had and the ones imported",
               QStringLiteral("%1 + %2 != %3").arg(before.films).arg(importedFilms).arg(films));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    initialise();
    emptyCatalogue = makeTemplate({});
    catalogueWithFilms = makeTemplate({QStringLiteral("Ääliöt"), QStringLiteral("Kummeli")});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray csv = bytesOf(data, size);
    readWhole(csv);
    importInto(emptyCatalogue, csv);
    importInto(catalogueWithFilms, csv);
    return 0;
}
