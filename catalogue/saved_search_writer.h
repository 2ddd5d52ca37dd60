#pragma once
// Stores and removes the film list's saved searches from the list window,
// through a connection of its own to the catalogue file: each change one
// write transaction that waits for another program's lock as the store's
// writes do, with its errors as values.

#include "saved_searches.h"

#include <memory>

namespace catalogue {

class SavedSearchWriter {
public:
    static Result<std::unique_ptr<SavedSearchWriter>> open(const QString &path);
    ~SavedSearchWriter();
    SavedSearchWriter(const SavedSearchWriter &) = delete;
    SavedSearchWriter &operator=(const SavedSearchWriter &) = delete;

    // See storeSavedSearch() and removeSavedSearch().
    Status store(const SavedSearch &search);
    Status remove(const QString &name);

private:
    struct Impl;
    explicit SavedSearchWriter(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> d;
};

} // namespace catalogue
