#pragma once
// The second, independent opening of the catalogue that only reads how many
// films are stored. The window re-reads the count at every keystroke in the
// title box, so a read must cost the same at any catalogue size: the file
// keeps its film count up to date in a table of its own, and a read is one
// indexed lookup in a fresh read transaction. It also tells where a film
// stands in the record order, for the navigator's "Elokuva 25 / 493".

#include "store_error.h"

#include <QString>

#include <memory>
#include <utility>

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
    // Where the stored film with that id stands in the record order, counted
    // from 1: the number of films stored up to and including it. The count
    // walks the films before it, so its cost grows with the catalogue; the
    // window reads it only when asked (filmsBetween() serves a short step).
    Result<qint64> placeOf(qint64 id);
    // The number of films stored with an id above after and at most upTo:
    // what a move from one film to another passes, at a cost that grows
    // with the films passed alone.
    Result<qint64> filmsBetween(qint64 after, qint64 upTo);
    // The ids of the first and the last film (0 and 0 with no films).
    Result<std::pair<qint64, qint64>> firstAndLastId();

private:
    struct Impl;
    explicit FilmCounter(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> d;
};

} // namespace catalogue
