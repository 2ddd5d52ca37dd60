#pragma once
// The second, independent opening of the catalogue that only reads how many
// films are stored. The window re-reads the count at every keystroke in the
// title box, so a read must cost the same at any catalogue size: the file
// keeps its film count up to date in a table of its own, and a read is one
// indexed lookup in a fresh read transaction.

#include "store_error.h"

#include <QString>

#include <memory>

namespace catalogue {

class FilmCounter {
public:
    // Opens the file at path, exactly as named (the program resolves the
    // catalogue's name once, with catalogue_location.h), and its table, named
    // without regard to letter case ("VIDEOtietokanta"). Read-only.
    static Result<std::unique_ptr<FilmCounter>> open(const QString &path, const QString &table);
    ~FilmCounter();

    // The number of films stored at this moment; a pending new film does not count.
    Result<qint64> recordCount();

private:
    struct Impl;
    explicit FilmCounter(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> d;
};

} // namespace catalogue
