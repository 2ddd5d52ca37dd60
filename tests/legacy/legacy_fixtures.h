#pragma once
// Helpers for the tests of old Access catalogues and of the command-line
// tool: the Jet fixture files (used read-only, copied into a test's own
// folder before anything may write beside them), damaged copies of them, the
// films their CSV companion says they hold, and the films a catalogue holds as
// the store presents them.

#include <film_record.h>
#include <fixture_folders.h>

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <initializer_list>
#include <utility>
#include <vector>

namespace legacy_fixtures {

// The folder of the Jet fixtures, or the empty text when it is absent
// (REQUIRE_FIXTURES("jet") skips a test then).
QString jetFolder();
// A fixture file's path (in jetFolder()).
QString jetFile(const QString &name);

// Copies a fixture into dir under target; the copy may be written.
QString copyFixture(const QTemporaryDir &dir, const QString &name, const QString &target);

// The reader executable built with the program.
QString readerPath();

QByteArray fileBytes(const QString &path);
bool writeBytes(const QString &path, const QByteArray &bytes);

// An executable shell script in dir standing in for the reader.
QString fakeReader(const QTemporaryDir &dir, const QByteArray &script);

// The films of videotietokanta-jet4.csv, in its order (empty field = null).
std::vector<catalogue::FilmRecord> expectedFilms();

// The films of the catalogue at path in record order, through the store.
std::vector<catalogue::FilmRecord> filmsInCatalogue(const QString &path);

// A new catalogue at path holding films, written by the program's bulk writer.
bool makeCatalogue(const QString &path, const std::vector<catalogue::FilmRecord> &films);

// A film with the given title and other columns set from pairs.
catalogue::FilmRecord film(const QString &title, std::initializer_list<std::pair<catalogue::Field, QString>> others = {},
                           std::optional<int> sp = std::nullopt);

// The names in dir (hidden ones too), sorted.
QStringList folderListing(const QString &dir);

} // namespace legacy_fixtures
