// The fixture helpers. The expected films are read with the program's own CSV
// reader: the fixture's convention (empty unquoted field = null) is the
// program's.

#include "legacy_fixtures.h"

#include <catalogue_store.h>
#include <csv_codec.h>
#include <catalogue_connection.h>
#include <film_appender.h>
#include <imported_films.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTest>

namespace legacy_fixtures {

QString jetFolder() { return testing::fixtureFolder("jet"); }

QString jetFile(const QString &name) { return QDir(jetFolder()).filePath(name); }

// Returns a null string when the copy fails, for instance when the fixture is absent.
QString copyFixture(const QTemporaryDir &dir, const QString &name, const QString &target)
{
    const QString path = dir.filePath(target);
    // QFile::copy() does not overwrite, so a file left at the target by an earlier call would make
    // the copy fail.
    QFile::remove(path);
    if (!QFile::copy(jetFile(name), path))
        return QString();
    // QFile::copy() hands on the source's permissions. A fixture checked out read-only would give
    // a copy that a test could not damage or convert.
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return path;
}

QString readerPath() { return QStringLiteral(FILMIKORTISTO_JET_READER); }

// A file that cannot be opened gives the same empty array as an empty file.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Truncate drops the tail of a longer old file, and a short write counts as failure.
bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// The script is given without its first line, which is added here. The execute permission is what
// lets the path be started like the real reader.
QString fakeReader(const QTemporaryDir &dir, const QByteArray &script)
{
    const QString path = dir.filePath(QStringLiteral("fake-reader.sh"));
    writeBytes(path, "#!/bin/sh\n" + script);
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return path;
}

std::vector<catalogue::FilmRecord> expectedFilms()
{
    QFile file(jetFile(QStringLiteral("videotietokanta-jet4.csv")));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    csv::Reader reader(file);
    csv::Record header;
    if (reader.next(header) != csv::Reader::Outcome::Record)
        return {};
    std::vector<catalogue::FilmRecord> films;
    csv::Record record;
    while (reader.next(record) == csv::Reader::Outcome::Record) {
        catalogue::FilmRecord film;
        // Values are matched to columns by position in the header row, so the order of the CSV's
        // columns does not matter. The shorter of the two rows sets the bound.
        for (size_t i = 0; i < record.size() && i < header.size(); ++i) {
            const auto field = catalogue::fieldByName(QString::fromUtf8(*header[i]));
            std::optional<QString> value;
            if (record[i])
                value = QString::fromUtf8(*record[i]);
            // Speed is not a text column and has to be picked out before text() is used. It goes
            // through the legacy rule, so "-1" becomes 1 and "2" becomes null. A header name that
            // is no known field is skipped.
            if (field == catalogue::Field::Sp)
                film.sp = transfer::speedFromLegacy(value);
            else if (field)
                film.text(*field) = value;
        }
        films.push_back(film);
    }
    return films;
}

std::vector<catalogue::FilmRecord> filmsInCatalogue(const QString &path)
{
    auto opened = catalogue::CatalogueStore::open(path);
    if (!opened) {
        qWarning("%s", qPrintable(catalogue::describe(opened.error())));
        return {};
    }
    auto &store = *opened.value();
    std::vector<catalogue::FilmRecord> films;
    // moveNext at the last film leaves the cursor where it is.
    qint64 previous = -1;
    // An unchanged position therefore means that the last film has been taken already; without
    // this test it would be added again without end.
    while (store.state() == catalogue::CatalogueStore::State::OnRow && store.position() != previous) {
        previous = store.position();
        films.push_back(store.loaded());
        if (!store.moveNext())
            break;
    }
    return films;
}

bool makeCatalogue(const QString &path, const std::vector<catalogue::FilmRecord> &films)
{
    auto db = transfer::CatalogueConnection::open(path, transfer::OpenMode::CreateIfMissing);
    if (!db) {
        qWarning("%s", qPrintable(catalogue::describe(db.error())));
        return false;
    }
    transfer::ImportedFilms imported;
    for (const auto &record : films)
        imported.films.push_back(transfer::ImportedFilm{record, {}});
    auto stored = transfer::appendFilms(db.value(), imported);
    if (!stored)
        qWarning("%s", qPrintable(catalogue::describe(stored.error())));
    return stored.ok();
}

// The pairs are applied after the title and in order, so a pair for Elokuva replaces the title and
// the last of two pairs for one field wins.
catalogue::FilmRecord film(const QString &title, std::initializer_list<std::pair<catalogue::Field, QString>> others,
                           std::optional<int> sp)
{
    catalogue::FilmRecord record;
    record.text(catalogue::Field::Elokuva) = title;
    for (const auto &[field, value] : others)
        record.text(field) = value;
    record.sp = sp;
    return record;
}

QStringList folderListing(const QString &dir)
{
    return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace legacy_fixtures
