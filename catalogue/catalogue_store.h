#pragma once
// The film catalogue as a cursor over the table VideoTietokanta: the store
// behind the main window's record navigator. Rows stay on disk; the store
// holds the current row and what the window shows for it, nothing more.
//
// Cursor states
//
//   NoRow       No current row: the table is empty, or the current row was
//               just deleted. position() is where the cursor stands in the
//               record order (the id of the deleted row, or 0); moves start
//               from there.
//   OnRow       A stored row is current. loaded() holds its values as stored;
//               shown() holds what the window shows for it.
//   PendingNew  A new row begun with addNew() and not yet stored. loaded() is
//               the blank row; position() is the row that was current when
//               addNew() was called (or where NoRow stood; after addNew() on
//               a pending row, the row that pending row was stored as).
//   Closed      close() was called; every operation fails with Closed.
//
// Transitions
//
//   any      -> PendingNew  addNew()   (leaves the current row first)
//   any      -> OnRow       moveFirst(), moveLast(), moveNext(), movePrevious(),
//                           moveTo() a stored film, findNext() on a hit
//                           (each leaves the current row first)
//   OnRow    -> NoRow       remove()
//   any      -> OnRow/NoRow refresh()  (discards the edits and a pending row;
//                           a pending row with anything typed is kept
//                           among the deleted films, marked cancelled)
//   OnRow/PendingNew -> OnRow  update()  (stores what is shown; a blank
//                           pending row is dropped and the cursor goes back
//                           to position(): OnRow there, or NoRow if it is gone)
//   any      -> Closed      close()
//   (any film lent or returned with changeLoan() leaves the state as it is;
//   the current film's two loan boxes then show what was stored)
//
// Leaving a row stores what is shown for it: an OnRow whose shown() differs
// from loaded() is written back; a PendingNew is inserted as the new last row
// unless shown() is blank, in which case it is dropped.
//
// Another program (or another window) may write the same film meanwhile. An
// OnRow writes back only the fields whose shown() value differs from
// loaded(), the ones typed into here; the others keep what the file holds
// then, so that edits of different fields by two programs both stay. When a
// field typed into here was also changed in the file since the store read
// the film (to another value than the one typed), nothing is written: the
// operation fails with EditConflict, conflict() tells the fields with both
// values, and after settleConflict() the operation may be run again. A film
// that another program deleted is not written either (FilmDeleted); after
// settleDeletedFilm() what was typed is stored as a new film, or dropped. A move that has no
// target (next at the last row, previous at the first, a findNext that finds
// nothing) leaves the cursor, its state and the shown values as they were and
// writes nothing.
//
// Every write is one transaction. A write that fails leaves the file as it
// was and the cursor where it was, with shown() intact, so that nothing the
// user typed is lost; the operation returns the error.
//
// The record order is the order rows were stored in: a newly stored row is
// always last, also after a restart and after other rows were deleted.

#include "film_record.h"
#include "opening_feedback.h"
#include "store_error.h"

#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace catalogue {

struct LoanChange;

// The fields of a refused write: typed into here, and changed by another
// program since the store read the film.
struct EditConflict {
    qint64 filmId = 0;
    FilmRecord read;           // the film as the store read it (loaded())
    FilmRecord mine;           // what the window shows for it (shown())
    FilmRecord stored;         // the film as the file holds it now
    std::vector<Field> fields; // the fields in conflict, in Field order
};

class CatalogueStore {
public:
    enum class State { NoRow, OnRow, PendingNew, Closed };

    // How open() found the file.
    enum class Opened {
        Existing, // an existing catalogue
        Created,  // there was no file (or an empty one): a new, empty catalogue
    };

    // Opens the catalogue file at path, shared and writable (read-only when
    // the file may not be written: writes then fail with ReadOnly). A missing
    // or 0-byte file becomes a new, empty catalogue. Any other file that is
    // not a catalogue is refused and left byte for byte as it was. The first
    // row becomes current. An opening that meets another program putting a
    // backup in the file's place, or upgrading it, waits until it is done
    // (telling feedback) and then opens the file as it is; its own upgrade's
    // progress goes to feedback too.
    static Result<std::unique_ptr<CatalogueStore>> open(const QString &path, Opened *how = nullptr,
                                                        const OpeningFeedback &feedback = {});

    ~CatalogueStore();
    CatalogueStore(const CatalogueStore &) = delete;
    CatalogueStore &operator=(const CatalogueStore &) = delete;

    State state() const;
    QString path() const;
    bool isReadOnly() const;

    // The values of the current row as stored (the blank row for a pending
    // row and for NoRow).
    const FilmRecord &loaded() const;
    // What the window shows for the current row.
    const FilmRecord &shown() const;

    // The window reports what a bound box shows. A text equal to what the
    // loaded value shows keeps the loaded value (so a null stays null and an
    // empty text stays empty); any other text replaces it, the empty text
    // becoming null. Ignored with no row (NoRow, Closed) and for Field::Sp.
    void setShownText(Field field, const QString &text);
    void setShownSpeed(std::optional<int> sp);

    Status addNew();
    Status moveFirst();
    Status moveLast();
    Status moveNext();
    Status movePrevious();
    // Makes the stored film with that id current (the film list's choice).
    // A film no longer there is no target: NoCurrentRow, and nothing changes.
    Status moveTo(qint64 id);
    // Removes the current row at once (OnRow only; NoCurrentRow otherwise).
    Status remove();
    // Checks that there is a row to edit (OnRow or PendingNew).
    Status edit();
    // Stores what is shown in the current row; a pending row is inserted
    // (dropped when blank) and becomes the current row.
    Status update();
    // Closes the file without storing what is shown (quitting stores it first
    // with edit() and update()). Closing a closed store does nothing.
    Status close();
    // Discards a pending row and unsaved edits, reads the table again and makes
    // its first row current. A pending row that is not blank is kept among
    // the deleted films as a cancelled new film first (unless the file may
    // not be written); when that fails, nothing changes.
    Status refresh();

    // Lends or returns the film with that id (loan_history.h), in a write of
    // its own, wherever the cursor is. When it is the current film, loaded()
    // and shown() take its two loan boxes as stored, and whatever else is
    // typed into it stays typed. A refused change writes nothing.
    Status changeLoan(const LoanChange &change);

    // Makes current the first row after position() whose column (named
    // without regard to case, "elokuva", "näyttelijät1") equals text. Letter
    // case is ignored for every letter (ä and Ä are the same letter, a and ä
    // are not); the whole value must equal the text; the text is taken
    // literally. Never tests the current row and never wraps. On a miss,
    // noMatch() is true and nothing changes. An unknown or unsearchable
    // column is an error (UnknownColumn).
    Status findNext(QStringView column, const QString &text);
    bool noMatch() const;

    // After an operation that failed with EditConflict: the conflict it met.
    // Empty otherwise.
    const std::optional<EditConflict> &conflict() const;

    enum class Settle {
        KeepMine,   // the typed values are stored over the other program's
        TakeStored, // the fields in conflict show the stored values
    };
    // Settles the last conflict, at the film where it was met: the film as
    // the file held it becomes loaded(), and shown() keeps the typed values
    // (or, for the fields in conflict, takes the stored ones); fields that
    // nothing was typed into show the stored values. The refused operation
    // can then be run again, and meets a conflict only if the file changed
    // once more.
    void settleConflict(Settle how);

    // After an operation that failed with FilmDeleted: the film as the store
    // read it, which another program has deleted since. Empty otherwise.
    const std::optional<FilmRecord> &deletedFilm() const;

    enum class DeletedFilm {
        StoreAsNew, // what is shown becomes a new film, pending
        Discard,    // what was typed is dropped
    };
    // Settles the last refusal of a film another program deleted, at that
    // film: StoreAsNew makes what is shown a pending new film (the refused
    // operation, run again, stores it as the new last film); Discard leaves
    // the film as read, with nothing typed, so that the operation run again
    // writes nothing. The cursor stays where the film was.
    void settleDeletedFilm(DeletedFilm how);

    enum class Reread {
        Same,    // nothing to show anew (or something is typed: left alone)
        Changed, // the current film, or with NoRow a first film, as the file now holds it
        Deleted, // the film was deleted: the cursor is on the next film (the last
                 // when it was the last; NoRow when none is left)
    };
    // Reads the current film again from the file, for a window that comes
    // back into use: another program may have changed or deleted it. Only
    // when nothing is typed into it (shown() equals loaded()); a pending new
    // film is left alone too.
    Result<Reread> rereadCurrent();

    // Internal: the id of the row the cursor stands at (see the states).
    qint64 position() const;

    // How many writes this store has committed; grows with every one, so
    // that a reader of the file can tell when to read it again.
    qint64 writeCount() const;

private:
    struct Impl;
    explicit CatalogueStore(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> d;
};

} // namespace catalogue
