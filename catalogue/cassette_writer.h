#pragma once
// Stores what the user says of a tape (its length, label and mark) from the
// cassette window, through a connection of its own to the catalogue file:
// each change one write transaction that waits for another program's lock
// as the store's writes do, with its errors as values.

#include "cassette_schema.h"

#include <memory>

namespace catalogue {

class CassetteWriter {
public:
    static Result<std::unique_ptr<CassetteWriter>> open(const QString &path);
    ~CassetteWriter();
    CassetteWriter(const CassetteWriter &) = delete;
    CassetteWriter &operator=(const CassetteWriter &) = delete;

    // See changeCassette().
    Result<Cassette> change(const QString &number, const CassetteChange &change);

private:
    struct Impl;
    explicit CassetteWriter(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> d;
};

} // namespace catalogue
