#pragma once
// The films deleted from the catalogue, kept aside in the same file so that a
// wrong click can be undone. A trigger on VideoTietokanta copies every row it
// loses, whole (the eighteen columns, any extra columns, nulls and empty texts
// as they were), with the time of deletion, into the table
// filmikortisto_deleted, inside the very statement that deletes it: the film is
// always in one of the two tables, never in both and never in neither.
//
// The trigger stays through a bulk import (which drops and remakes only the
// count and key triggers) and is made anew whenever the film table gains a
// column, so that the copy stays whole. The deleted films are not films of the
// catalogue: the count, the search and the window never see them.

#include "catalogue_layout.h"
#include "film_record.h"
#include "store_error.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

struct sqlite3;

namespace catalogue {

inline constexpr char16_t deletedFilmsTable[] = u"filmikortisto_deleted";
inline constexpr char16_t deletedFilmsTrigger[] = u"filmikortisto_keep_deleted";

// Makes the table of deleted films if it is missing, gives it every column
// the film table has, and makes its trigger anew. The caller holds the transaction.
Status keepDeletedFilms(const sql::Connection &db, const CatalogueLayout &layout);

// Gives a table of deleted films made before films were kept for more than
// one reason the column that says why; every film it held was deleted. The
// caller holds the transaction.
Status markWhyFilmsAreKept(const sql::Connection &db, const CatalogueLayout &layout);

// Why a film is among the deleted films.
enum class KeptBecause {
    Deleted,      // removed from the catalogue
    CancelledNew, // a new film cancelled in the window before it was added
};

// The INSERT that keeps a cancelled new film among the deleted films, with
// the time of now; the eighteen columns are bound in Field order (?1 =
// Elokuva ... ?18 = sp).
QString keepCancelledFilmSql(const CatalogueLayout &layout);

struct DeletedFilm {
    qint64 id = 0;        // the deleted film's number, for restoring it
    qint64 filmId = 0;    // the id it had in the catalogue (0 for a cancelled new film)
    QDateTime deletedAt;  // UTC
    KeptBecause reason = KeptBecause::Deleted;
    FilmRecord record;
};

// The deleted films, newest first.
Result<QList<DeletedFilm>> deletedFilms(const sql::Connection &db);

// Puts the deleted films with these numbers back into the catalogue, each as
// a new last film exactly as it was stored, in the order given, and removes
// them from the deleted films; each takes its earlier versions along. All or nothing, in one transaction: an unknown
// number fails the whole restore (NoSuchDeletedFilm, the number in detail).
// Returns the films restored.
Result<QList<DeletedFilm>> restoreDeletedFilms(const sql::Connection &db, const QList<qint64> &ids);

// The deleted films a purge would remove: all of them, or those deleted more
// than olderThanDays days ago; how many, and the number of the newest.
struct DeletedFilmsToPurge {
    qint64 count = 0;
    qint64 newestId = 0; // 0 when there are none
};
Result<DeletedFilmsToPurge> deletedFilmsToPurge(const sql::Connection &db, std::optional<int> olderThanDays);

// Removes deleted films for good: all of them, or those deleted more than
// olderThanDays days ago; with upToId, only those numbered up to it (the ones
// the user was told of, not any deleted since). Their bytes are overwritten
// in the file, so that a name removed does not stay in it; their earlier
// versions go with them. Returns how many went.
Result<qint64> purgeDeletedFilms(const sql::Connection &db, std::optional<int> olderThanDays,
                                 std::optional<qint64> upToId = std::nullopt);

// Removes the deleted films with these numbers for good, as above; all or
// nothing (an unknown number fails the whole purge).
Result<qint64> purgeDeletedFilms(const sql::Connection &db, const QList<qint64> &ids);

} // namespace catalogue
