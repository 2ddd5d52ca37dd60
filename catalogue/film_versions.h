#pragma once
// The earlier versions of the films, kept in the same file so that an edit
// stored over a film can be taken back. A trigger on VideoTietokanta copies
// the row as it was, whole (the eighteen columns, any extra columns, nulls
// and empty texts as they were), with the time and the film's id, into
// filmikortisto_versions whenever an UPDATE changes any of its values: inside
// the very statement that changes it, whoever writes (the window, the tool,
// another program). A write of the same values keeps nothing.
//
// The trigger is plain SQL (no function of the program's), so that every
// writer keeps the versions alike. Like the deleted films' trigger it is made
// anew whenever the film table gains a column.
//
// Which versions stay: the last keptVersionsPerFilm of each film, and every
// version younger than keptVersionDays; the daily backup removes the rest
// (pruneFilmVersions), after it has copied them into the backup.

#include "catalogue_layout.h"
#include "film_record.h"
#include "store_error.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>
#include <vector>

struct sqlite3;

namespace catalogue {

inline constexpr char16_t filmVersionsTable[] = u"filmikortisto_versions";
inline constexpr char16_t filmVersionsTrigger[] = u"filmikortisto_keep_version";
inline constexpr char16_t filmVersionsIndex[] = u"filmikortisto_versions_by_film";

inline constexpr int keptVersionsPerFilm = 20;
inline constexpr int keptVersionDays = 90;

// Makes the table of versions and its index if they are missing, gives the
// table every column the film table has, and makes its trigger anew. The
// caller holds the transaction.
Status keepFilmVersions(const sql::Connection &db, const CatalogueLayout &layout);

struct FilmVersion {
    qint64 id = 0;       // the version's number, for restoring it
    qint64 filmId = 0;   // the film it is a version of
    QDateTime replacedAt; // UTC: when the film's values stopped being these
    FilmRecord record;   // the values the film had until then
};

// A film's earlier versions, newest first; none in a file without the table.
Result<QList<FilmVersion>> filmVersions(const sql::Connection &db, qint64 filmId);

// The newest versions of all films, newest first, at most limit of them.
Result<QList<FilmVersion>> latestVersions(const sql::Connection &db, int limit);

// One version by its number; NoSuchVersion-like error (the number in detail)
// for a number the file does not hold.
Result<FilmVersion> filmVersion(const sql::Connection &db, qint64 versionId);

// The film as the catalogue now holds it; nullopt when it is not there.
Result<std::optional<FilmRecord>> storedFilm(const sql::Connection &db, qint64 filmId);

// The fields in which two values of a film look different (a null and an
// empty text look alike), in Field order.
std::vector<Field> changedFields(const FilmRecord &earlier, const FilmRecord &later);

struct RestoredVersion {
    FilmVersion version;  // the version whose values the film now has
    bool changed = false; // false: the film had those values already
};

// Stores the version's values (every column it kept) as its film's values,
// in one transaction; the values the film had are kept as a version of
// their own by the trigger, so that the restore too can be undone. Fails,
// leaving the file as it was, when the number is unknown or the film is no
// longer in the catalogue (deleted: the detail says to restore it first).
Result<RestoredVersion> restoreFilmVersion(const sql::Connection &db, qint64 versionId);

// Removes the versions the rule no longer keeps: older than keptVersionDays
// at now and not among the last keptVersionsPerFilm of their film. Writes
// nothing (and leaves the file's time as it was) when there are none.
// Returns how many went.
Result<qint64> pruneFilmVersions(const sql::Connection &db, const QDateTime &now);

// For the deleted films: a film restored under a new id takes its versions
// along; a film purged for good takes them with it (their bytes overwritten
// where the connection has secure_delete on). Both run inside the caller's
// transaction and do nothing in a file without the table.
Status moveFilmVersions(const sql::Connection &db, qint64 fromFilm, qint64 toFilm);
Status removeFilmVersions(const sql::Connection &db, const QList<qint64> &filmIds);

} // namespace catalogue
