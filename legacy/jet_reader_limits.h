#pragma once
// The bounds the Access reader sets on itself before libmdb sees a file. A
// damaged file can make libmdb allocate, loop or write without end; with these
// a hostile file costs at most a bounded amount of memory, processor time and
// output, and the reader ends with ReaderStatus::OverLimit (which the caller
// reports as a damaged file) instead of taking the machine down with it.
//
// The bounds grow with the file (a larger catalogue may need more), between a
// floor that every sound file of the program's size fits in and a ceiling
// that no sound file needs.

#include <cstddef>
#include <cstdint>

namespace legacy::reader_limits {

// Room for one value of a column. A memo holds at most 65,535 characters
// when typed in Access (about 192 KiB in UTF-8); anything reaching the limit
// is refused rather than cut.
inline constexpr std::size_t valueBufferBytes = std::size_t(8) << 20;

struct Limits {
    std::uint64_t addressSpace; // bytes of address space before the columns' buffers
    std::uint64_t bufferRoom;   // most bytes allowBuffers() may add for the columns' value buffers
    std::uint64_t cpuSeconds;   // processor time
    std::uint64_t outputBytes;  // largest file the reader may write (its output, when redirected)
};

// The bounds for an input file of fileSize bytes.
Limits limitsFor(std::uint64_t fileSize);

// Sets the bounds on this process and the handlers that end it with
// ReaderStatus::OverLimit when one is reached. False when the system refused.
bool apply(const Limits &limits);

// Widens the address space by the value buffers of the table's columns, once
// their number is known (at most a ceiling's worth of columns).
void allowBuffers(std::size_t bytes);

} // namespace legacy::reader_limits
