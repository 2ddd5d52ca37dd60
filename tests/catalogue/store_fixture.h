#pragma once
// Helpers shared by the catalogue store's tests: a fresh catalogue in a
// temporary folder built by the real store, films stored through the cursor,
// and a look at the file through a plain SQLite connection of the test's own
// (what is really on disk, not what the store believes).

#include "catalogue_store.h"
#include "film_counter.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

namespace fixture {

inline constexpr char16_t fileName[] = u"videotietokanta.mdb";

QString cataloguePath(const QTemporaryDir &dir);

// Opens the store; on failure warns with the Finnish message and returns null.
std::unique_ptr<catalogue::CatalogueStore> open(const QString &path);
std::unique_ptr<catalogue::FilmCounter> openCounter(const QString &path);

// Stores one film per title through the cursor, in that order.
bool storeFilms(catalogue::CatalogueStore &store, const QStringList &titles);

// A catalogue at path holding one film per title, closed again.
bool makeCatalogue(const QString &path, const QStringList &titles);

// The titles as the file holds them, in record order; a null shows as "<null>".
QStringList titlesOnDisk(const QString &path);

// The film count through a fresh second opening.
qint64 countOnDisk(const QString &path);

QByteArray fileBytes(const QString &path);

// The first value of the first row a query of the test's own gives through a
// plain connection, as text; "<none>" when it gives no row.
QString sqlValue(const QString &path, const char *query);

// The eighteen columns of a film as the catalogue's file names them, in
// order, for files made as another tool would make them.
const QStringList &columnNames();

// Leaves at target (and target-journal) what an interrupted write to the
// catalogue at source leaves behind: every title changed to "Kesken" and the
// write stopped half-way, its journal hot. source itself stays as it was.
bool makeInterruptedWrite(const QString &source, const QString &target);

} // namespace fixture
