#pragma once
// Telling whether a film about to be imported is in the catalogue already:
// equal in every field to a stored film, a null and an empty text counting
// as the same (a spreadsheet writes no quotes, the window stores empty
// texts). Only the films stored when the finder was made count, so that two
// equal rows of one import are not each other's duplicates. The search goes
// through the case-folded title key and its index, so that it costs the same
// at any catalogue size; a file without the keys (made by another tool,
// keys not made yet) is scanned.

#include "catalogue_layout.h"
#include "sqlite_support.h"
#include "store_error.h"

#include <QByteArrayView>

#include <array>
#include <optional>

namespace catalogue {

class DuplicateFinder {
public:
    // Reads the catalogue's newest film now; the caller holds the transaction.
    static Result<DuplicateFinder> prepare(const sql::Connection &db, const CatalogueLayout &layout);

    // The film's text values as UTF-8, in Field order, and its half-speed flag.
    using Texts = std::array<std::optional<QByteArrayView>, textFieldCount>;
    Result<bool> isStored(const Texts &texts, std::optional<int> sp);

private:
    DuplicateFinder() = default;

    const sql::Connection *db_ = nullptr;
    qint64 newestId_ = 0; // 0: the catalogue was empty, nothing is a duplicate
    sql::Statement byTitle_;   // films whose title key is ?20
    sql::Statement untitled_;  // films without a title
};

} // namespace catalogue
