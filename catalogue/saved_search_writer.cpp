// The list window's writes of saved searches.

#include "saved_search_writer.h"
#include "catalogue_schema.h"
#include "sqlite_support.h"

#include <QFileInfo>

namespace catalogue {

// Opens a read-write connection to the catalogue and hands each change of a saved search to
// storeSavedSearch() or removeSavedSearch(), which run their own transactions on it. An object
// comes only from open(), so both calls have an open connection to work on.
struct SavedSearchWriter::Impl {
    QString path;
    sql::Connection db;
};

Result<std::unique_ptr<SavedSearchWriter>> SavedSearchWriter::open(const QString &givenPath)
{
    auto d = std::make_unique<Impl>();
    d->path = QFileInfo(givenPath).absoluteFilePath();
    auto connection = sql::Connection::open(d->path, SQLITE_OPEN_READWRITE);
    // There is no second, read-only try here, as this class does nothing but write.
    if (!connection)
        return during(StoreError::Action::Opening, connection.error());
    d->db = std::move(connection.value());
    // An upgrade before a write makes the derived tables with the program's functions.
    registerFunctions(d->db.handle());
    return std::unique_ptr<SavedSearchWriter>(new SavedSearchWriter(std::move(d)));
}

SavedSearchWriter::SavedSearchWriter(std::unique_ptr<Impl> impl) : d(std::move(impl)) {}
SavedSearchWriter::~SavedSearchWriter() = default;

Status SavedSearchWriter::store(const SavedSearch &search)
{
    return storeSavedSearch(d->db, search);
}

Status SavedSearchWriter::remove(const QString &name)
{
    return removeSavedSearch(d->db, name);
}

} // namespace catalogue
