#pragma once
// Errors of the catalogue store as values. The store never shows anything;
// the window layer turns an error into a Finnish message (describe()), and the
// command-line tool prints the same text.

#include <QString>

#include <optional>
#include <utility>
#include <variant>

namespace catalogue {

struct StoreError {
    enum class Kind {
        NotACatalogue, // a file that is not a film catalogue (random bytes, other database)
        LegacyJet,     // an old Access (Jet or ACE) file
        IsDirectory,   // the name is a folder
        NotRegularFile, // the name is a pipe, a device or a socket
        WriteAheadLog, // a write-ahead log (otherPath) lies beside the file; never opened with one
        HotJournal,    // the journal of an interrupted write (otherPath) is there and cannot be rolled back now
        ForeignJournal, // a journal that did not fit the file was set aside (as otherPath), the file as it was
        NotReadable,   // the user may not read the file
        ReadOnly,      // a write refused: read-only file or folder
        DiskFull,      // a write refused: no room on the disk
        Locked,        // another program holds the file past the wait
        Corrupt,       // the file is damaged
        IoError,       // the disk or the file system failed to read or write
        FileGone,      // the file was removed or moved away while in use
        TooNew,        // written by a newer version of the program
        NoCurrentRow,  // an operation that needs a current film had none
        FilmDeleted,   // another program deleted the current film, whose edits could not be stored
        EditConflict,  // another program changed a field typed into here (CatalogueStore::conflict())
        Closed,        // the cursor was closed
        UnknownColumn, // findNext named a column that is not searched
        Other,         // anything else SQLite or the file system reported
    };
    // What the program was doing: the message's first line says it.
    enum class Action {
        Unknown,  // not said; the kind decides (a file refused is an opening)
        Opening,
        Reading,
        Storing,
        Deleting,
    };
    Kind kind = Kind::Other;
    QString path;      // the catalogue file concerned, full path
    int sqliteCode = 0; // SQLite's extended result code, 0 when none
    QString detail;    // SQLite's own words when sqliteCode is set; else the program's
                       // or the system's (for NotACatalogue and UnknownColumn what
                       // exactly is missing), for the message's last line
    Action action = Action::Unknown;
    QString otherPath = {}; // a second file the message names, full path (see the kinds)
};

// The Finnish message for an error: what failed, naming the file; why, in a
// sentence of its own for each common cause, and what became of the file.
// SQLite's English words appear only for the rest, on a last line "Tekninen
// syy: ...". Lines are joined by a carriage return (character 13) alone, as in
// every message of the program; a terminal needs them turned into line feeds.
QString describe(const StoreError &error);

// The cause alone, as describe() words it: the sentence of the error's kind,
// and SQLite's words on a line "Tekninen syy: ..." where no sentence says the
// cause. For messages of their own about a work that uses the store (the
// conversion of an old Access file).
QString describeCause(const StoreError &error);

// The outcome of an operation that returns nothing: success, or an error.
class Status {
public:
    Status() = default;
    Status(StoreError error) : error_(std::move(error)) {}
    bool ok() const { return !error_; }
    explicit operator bool() const { return ok(); }
    const StoreError &error() const { return *error_; }

private:
    std::optional<StoreError> error_;
};

// The outcome of an operation that returns a T: the value, or an error.
template <typename T>
class Result {
public:
    Result(T value) : state_(std::move(value)) {}
    Result(StoreError error) : state_(std::move(error)) {}
    bool ok() const { return state_.index() == 0; }
    explicit operator bool() const { return ok(); }
    T &value() { return std::get<0>(state_); }
    const T &value() const { return std::get<0>(state_); }
    const StoreError &error() const { return std::get<1>(state_); }
    Status status() const { return ok() ? Status() : Status(error()); }

private:
    std::variant<T, StoreError> state_;
};

// The error with its action set, unless it says already what failed.
inline StoreError during(StoreError::Action action, StoreError error)
{
    if (error.action == StoreError::Action::Unknown)
        error.action = action;
    return error;
}

inline Status during(StoreError::Action action, const Status &status)
{
    return status.ok() ? status : Status(during(action, status.error()));
}

// The error as one of the file at path (a full path): a check of a copy
// reports what it finds as the copied file's.
inline StoreError aboutFile(const QString &path, StoreError error)
{
    error.path = path;
    return error;
}

} // namespace catalogue
