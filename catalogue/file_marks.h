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

#include <optional>

namespace catalogue {

enum class FileMark {
    Copying,   // a backup's copy being written (its temporary file)
    Upgrading, // a catalogue being upgraded or its derived tables made anew
    Restoring, // a backup being put in a catalogue's place
};

// A mark held on an open file until this object ends.
class HeldMark {
public:
    HeldMark() = default;
    ~HeldMark();
    HeldMark(HeldMark &&other) noexcept;
    HeldMark &operator=(HeldMark &&other) noexcept;
    HeldMark(const HeldMark &) = delete;
    HeldMark &operator=(const HeldMark &) = delete;

    // Takes the mark on the file at path, which it opens for itself; nullopt
    // when another program holds it (or the file cannot be opened).
    static std::optional<HeldMark> take(const QString &path, FileMark mark);

    // The open file's descriptor (-1 when none).
    int descriptor() const { return fd_; }
    // Whether the file at path is still the file this mark is held on (a
    // file of that name may have taken its place, or it may be gone).
    bool stillAt(const QString &path) const;

private:
    explicit HeldMark(int fd) : fd_(fd) {}
    int fd_ = -1;
};

// Whether another program (or another opening of this one) holds the mark
// on the file open on descriptor fd.
bool markHeld(int fd, FileMark mark);

// The same for the file at path; false when it cannot be opened.
bool markHeld(const QString &path, FileMark mark);

} // namespace catalogue
