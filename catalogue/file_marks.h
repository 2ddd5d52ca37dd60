#pragma once
// Marks that a running program holds on a file to say what it is doing with
// it: copying it (a backup under way), upgrading it, or putting a backup in
// its place. Each is a Linux open file description lock (F_OFD_SETLK) on a
// byte of its own, past every byte SQLite locks, so that it never meets
// SQLite's own locks. A mark goes with the program that holds it, killed or
// not, and stays while another connection of the same program closes the
// file (a POSIX record lock would not). Another program asks whether a mark
// is held without taking it.

#include <QString>

#include <functional>
#include <initializer_list>
#include <optional>
#include <utility>

namespace catalogue {

enum class FileMark {
    Copying,   // a backup's copy being written (its temporary file)
    Upgrading, // a catalogue being upgraded or its derived tables made anew
    Restoring, // a backup being put in a catalogue's place
};

// A file kept open, without a mark: while it is, a program that looks for
// the file's holders (a restore about to begin) sees this one.
class OpenFile {
public:
    OpenFile() = default;
    explicit OpenFile(const QString &path);
    // Owns the descriptor fd (closes it at its end).
    static OpenFile adopting(int fd);
    ~OpenFile();
    OpenFile(OpenFile &&other) noexcept;
    OpenFile &operator=(OpenFile &&other) noexcept;
    OpenFile(const OpenFile &) = delete;
    OpenFile &operator=(const OpenFile &) = delete;
    int descriptor() const { return fd_; }

private:
    int fd_ = -1;
};

// A mark held on an open file until this object ends.
class HeldMark {
public:
    // Takes the mark on the file at path, which it opens for itself; nullopt
    // when another program holds it (or the file cannot be opened).
    static std::optional<HeldMark> take(const QString &path, FileMark mark);

    // The open file's descriptor.
    int descriptor() const { return file_.descriptor(); }
    // Whether the file at path is still the file this mark is held on (a
    // file of that name may have taken its place, or it may be gone).
    bool stillAt(const QString &path) const;

private:
    explicit HeldMark(OpenFile file) : file_(std::move(file)) {}
    OpenFile file_;
};

// Waits while another program holds any of marks on the file at path,
// looking again every 50 ms: the name is opened anew each time, as a backup
// put in the catalogue's place makes it another file. seen is told the mark
// waited for whenever it changes, and nullopt once the wait is over (only
// when there was one). Returns the file as last opened, kept open (not
// open when there is no file of that name).
OpenFile waitWhileMarked(const QString &path, std::initializer_list<FileMark> marks,
                         const std::function<void(std::optional<FileMark>)> &seen);

// Whether another program (or another opening of this one) holds the mark
// on the file open on descriptor fd.
bool markHeld(int fd, FileMark mark);

// The same for the file at path; false when it cannot be opened.
bool markHeld(const QString &path, FileMark mark);

} // namespace catalogue
