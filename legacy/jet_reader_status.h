#pragma once
// The exit statuses of filmikortisto-jet-lukija, shared by the reader and the
// program that runs it, so that each failure gets its own Finnish message.

namespace legacy {

enum class ReaderStatus : int {
    Ok = 0,
    Usage = 2,        // wrong arguments
    CannotOpen = 3,   // libmdb does not take the file as a Jet database
    Unsupported = 4,  // a Jet or ACE version libmdb does not read
    Password = 5,     // the file is protected with a database password
    NoTable = 6,      // the file has no table of that name
    Damaged = 7,      // the table could not be read whole
    TooLong = 8,      // a value longer than the reader can pass on whole
    OutputFailed = 9, // writing to the caller failed
    OverLimit = 10,   // the file made the reader reach its own bound of memory, time or output
};

} // namespace legacy
