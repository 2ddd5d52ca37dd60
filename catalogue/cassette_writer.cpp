// The cassette window's writes.

#include "cassette_writer.h"
#include "catalogue_schema.h"
#include "sqlite_support.h"

#include <QFileInfo>

namespace catalogue {

// Opens a read-write connection of its own to the catalogue file and passes each change of a tape
// to changeCassette() on it.
struct CassetteWriter::Impl {
    QString path;
    sql::Connection db;
};

Result<std::unique_ptr<CassetteWriter>> CassetteWriter::open(const QString &givenPath)
{
    auto d = std::make_unique<Impl>();
    d->path = QFileInfo(givenPath).absoluteFilePath();
    auto connection = sql::Connection::open(d->path, SQLITE_OPEN_READWRITE);
    if (!connection)
        return during(StoreError::Action::Opening, connection.error());
    d->db = std::move(connection.value());
    // SQL functions belong to one connection, so this one needs its own registration before a
    // write can fire a trigger that calls filmikortisto_fold.
    registerFunctions(d->db.handle());
    return std::unique_ptr<CassetteWriter>(new CassetteWriter(std::move(d)));
}

CassetteWriter::CassetteWriter(std::unique_ptr<Impl> impl) : d(std::move(impl)) {}
CassetteWriter::~CassetteWriter() = default;

Result<Cassette> CassetteWriter::change(const QString &number, const CassetteChange &change)
{
    return changeCassette(d->db, number, change);
}

} // namespace catalogue
