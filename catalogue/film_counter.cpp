// The film counter: its own read-only connection to the catalogue file, kept
// open between reads. Each read is one step of a kept statement, a read
// transaction of its own, so it sees every write that has been committed,
// by this program or another.

#include "film_counter.h"
#include "catalogue_layout.h"
#include "catalogue_schema.h"
#include "sqlite_support.h"

#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace catalogue {

struct FilmCounter::Impl {
    QString path;
    sql::Connection db;
    sql::Statement count;
    sql::Statement place;
    sql::Statement between;
    sql::Statement ends;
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
    auto connection = sql::Connection::open(d->path, SQLITE_OPEN_READONLY);
    if (!connection)
        return connection.error();
    d->db = std::move(connection.value());

    auto layout = readLayout(d->db);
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
        sqlText = keptFilmCountSql();
    else // a file that may not be written and so never got its count table
        sqlText = countRowsSql(layout.value().table);
    auto statement = d->db.prepare(sqlText);
    if (!statement)
        return statement.error();
    d->count = std::move(statement.value());
    // The record order is the id's order; the ids of a table are its row
    // keys, so the count walks one range of the table's own tree.
    const QString id = sql::quoted(layout.value().id);
    const QString films = sql::quoted(layout.value().table);
    const std::pair<sql::Statement *, QString> others[] = {
        {&d->place, u"SELECT count(*) FROM "_s + films + u" WHERE "_s + id + u" <= ?1"_s},
        {&d->between, u"SELECT count(*) FROM "_s + films + u" WHERE "_s + id + u" > ?1 AND "_s + id + u" <= ?2"_s},
        {&d->ends, u"SELECT min("_s + id + u"), max("_s + id + u") FROM "_s + films},
    };
    for (const auto &[kept, text] : others) {
        auto prepared = d->db.prepare(text);
        if (!prepared)
            return prepared.error();
        *kept = std::move(prepared.value());
    }
    return std::unique_ptr<FilmCounter>(new FilmCounter(std::move(d)));
}

FilmCounter::FilmCounter(std::unique_ptr<Impl> impl) : d(std::move(impl)) {}

FilmCounter::~FilmCounter()
{
    d->count.reset();
    d->place.reset();
    d->between.reset();
    d->ends.reset();
}

Result<qint64> FilmCounter::recordCount()
{
    return d->db.readNumber(d->count.get());
}

} // namespace catalogue

namespace catalogue {

Result<qint64> FilmCounter::placeOf(qint64 id)
{
    sqlite3_bind_int64(d->place.get(), 1, id);
    return d->db.readNumber(d->place.get());
}

Result<qint64> FilmCounter::filmsBetween(qint64 after, qint64 upTo)
{
    sqlite3_bind_int64(d->between.get(), 1, after);
    sqlite3_bind_int64(d->between.get(), 2, upTo);
    return d->db.readNumber(d->between.get());
}

Result<std::pair<qint64, qint64>> FilmCounter::firstAndLastId()
{
    sql::StatementUse use(d->ends.get());
    const int rc = sqlite3_step(d->ends.get());
    if (rc != SQLITE_ROW)
        return d->db.error(rc);
    return std::pair<qint64, qint64>(sqlite3_column_int64(d->ends.get(), 0), sqlite3_column_int64(d->ends.get(), 1));
}

} // namespace catalogue
