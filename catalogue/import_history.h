#pragma once
// The imports made into the catalogue, so that one can be taken back. Every
// tuo-csv or tuo-access run that stores films is recorded, inside its own
// transaction, as one row of filmikortisto_imports: when, from which file,
// and the ids of its first and last film (an import's films are stored one
// after another under the write lock, and ids are never given again, so the
// range holds that import's films and no other).
//
// A trigger notes every film of an import whose values are changed later
// (the window's Update, the tool), in filmikortisto_import_edits: undoing
// the import leaves those films where they are, since what the user typed
// into them must not be lost. Undoing moves the others to the deleted films
// (the deleted-films trigger keeps them whole), from where palauta brings
// them back.

#include "catalogue_layout.h"
#include "store_error.h"

#include <QDateTime>
#include <QList>
#include <QString>

namespace catalogue {

inline constexpr char16_t importsTable[] = u"filmikortisto_imports";
inline constexpr char16_t importEditsTable[] = u"filmikortisto_import_edits";
inline constexpr char16_t importEditTrigger[] = u"filmikortisto_note_import_edit";

// Makes the two tables if they are missing and the trigger anew, for the
// columns as the file spells them. The caller holds the transaction.
Status keepImportHistory(const sql::Connection &db, const CatalogueLayout &layout);

// Records an import of films first..last (count of them) from source. The
// caller holds the import's transaction.
Status recordImport(const sql::Connection &db, const QString &source, qint64 first, qint64 last, qint64 count);

struct ImportRecord {
    qint64 id = 0;        // the number peru-tuonti takes
    QDateTime importedAt; // UTC
    QString source;
    qint64 films = 0;     // stored by the import
    qint64 firstFilm = 0, lastFilm = 0;
    QDateTime undoneAt;   // UTC; invalid while not undone
};

// The imports, newest first; none in a file without the table.
Result<QList<ImportRecord>> importRecords(const sql::Connection &db);

struct UndoneImport {
    qint64 moved = 0;  // films moved to the deleted films
    qint64 edited = 0; // films left because they were changed since the import
};

// Moves the films of import id that are still in the catalogue and were not
// changed since to the deleted films, and marks the import undone; all in
// one transaction. An unknown id fails with the number in detail.
Result<UndoneImport> undoImport(const sql::Connection &db, qint64 id);

} // namespace catalogue
