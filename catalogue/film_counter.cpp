// The film counter: its own read-only connection to the catalogue file, kept
// open between reads. Each read is one step of a kept statement, a read
// transaction of its own, so it sees every write that has been committed,
// by this program or another.

#include "film_counter.h"
#include "catalogue_layout.h"
#include "sqlite_support.h"

#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace catalogue {

struct FilmCounter::Impl {
    QString path;
    sql::Connection db;
    sql::Statement count;
    sql::Statement place;
};

Result<std::unique_ptr<FilmCounter>> FilmCounter::open(const QString &givenPath, const QString &table)
{
    auto d = std::make_unique<Impl>();
    d->path = QFileInfo(givenPath).absoluteFilePath();
    if (QFileInfo(d->path).isDir()) {
        StoreError error;
        error.kind = StoreError::Kind::IsDirectory;
        error.path = d->path;
        return error;
    }
    auto connection = sql::openConnection(d->path, SQLITE_OPEN_READONLY);
    if (!connection)
        return connection.error();
    d->db = std::move(connection.value());

    auto layout = readLayout(d->db.get(), d->path);
    if (!layout)
        return layout.error();
    QString sqlText;
    if (table.compare(layout.value().table, Qt::CaseInsensitive) != 0) {
        StoreError error;
        error.kind = StoreError::Kind::NotACatalogue;
        error.path = d->path;
        error.detail = QStringLiteral("Tiedostossa ei ole taulua %1.").arg(table);
        return error;
    }
    if (layout.value().hasDerivedTables)
        sqlText = u"SELECT films FROM "_s + sql::quoted(QString::fromUtf16(countTable)) + u" WHERE one = 1"_s;
    else // a file that may not be written and so never got its count table
        sqlText = u"SELECT count(*) FROM "_s + sql::quoted(layout.value().table);
    auto statement = sql::prepare(d->db.get(), sqlText, d->path);
    if (!statement)
        return statement.error();
    d->count = std::move(statement.value());
    // The record order is the id's order; the ids of a table are its row
    // keys, so the count walks one range of the table's own tree.
    const QString id = sql::quoted(layout.value().id);
    auto place = sql::prepare(d->db.get(),
                              u"SELECT count(*) FROM "_s + sql::quoted(layout.value().table) + u" WHERE "_s + id
                                  + u" <= ?1"_s,
                              d->path);
    if (!place)
        return place.error();
    d->place = std::move(place.value());
    return std::unique_ptr<FilmCounter>(new FilmCounter(std::move(d)));
}

FilmCounter::FilmCounter(std::unique_ptr<Impl> impl) : d(std::move(impl)) {}

FilmCounter::~FilmCounter()
{
    d->count.reset();
    d->place.reset();
}

Result<qint64> FilmCounter::recordCount()
{
    return sql::readNumber(d->db.get(), d->count.get(), d->path);
}

} // namespace catalogue

namespace catalogue {

Result<qint64> FilmCounter::placeOf(qint64 id)
{
    sqlite3_bind_int64(d->place.get(), 1, id);
    return sql::readNumber(d->db.get(), d->place.get(), d->path);
}

} // namespace catalogue
