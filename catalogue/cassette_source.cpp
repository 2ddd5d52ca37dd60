// The cassette window's searches over the file's cassette tables.

#include "cassette_source.h"
#include "cassette_schema.h"
#include "catalogue_layout.h"
#include "catalogue_schema.h"
#include "film_list_source.h"
#include "list_columns.h"
#include "running_time.h"
#include "sqlite_support.h"

#include <QElapsedTimer>
#include <QFileInfo>

#include <limits>

using namespace Qt::StringLiterals;

namespace catalogue {

namespace {

// Parameters of the walk statements.
constexpr int continueKey = 1;   // the last sort key (number order)
constexpr int continueId = 2;    // the last id (number order)
constexpr int defaultLengthParameter = 3;
constexpr int roomWanted = 4;    // free half minutes wanted
constexpr int firstWord = 5;

QString quotedName(const char16_t *name) { return sql::quoted(QString::fromUtf16(name)); }

// What a column sorts by, over the names of cassetteSelectSql().
QString sortTerm(CassetteColumn column)
{
    const QString length = u"coalesce(c.length, ?"_s + QString::number(defaultLengthParameter) + u')';
    switch (column) {
    case CassetteColumn::Number:
        return u"u.sortkey"_s;
    case CassetteColumn::Films:
        return u"u.films"_s;
    case CassetteColumn::Used:
        return u"u.halves"_s;
    case CassetteColumn::Length:
        return length;
    case CassetteColumn::FreeNormal:
    case CassetteColumn::FreeHalf:
        return freeHalvesSql(defaultLengthParameter);
    case CassetteColumn::Unknown:
        return u"u.unknown"_s;
    case CassetteColumn::Label:
        return u"filmikortisto_cassette_sortkey(coalesce(c.label, ''))"_s;
    case CassetteColumn::Mark:
        return u"coalesce(c.no_overwrite, 0)"_s;
    }
    return u"u.sortkey"_s;
}

} // namespace

struct CassetteSource::Impl {
    QString path;
    sql::Connection db;
    int defaultLength = catalogue::defaultTapeLength;

    Order order;
    std::optional<Room> room;
    QStringList words;
    bool done = true;
    bool started = false;
    QByteArray lastKey;
    qint64 lastId = 0;
    sql::Statement walkFirst, walkNext;
    sql::Statement count, byId, films, ofFilm, dataVersion;

    Status prepare(sql::Statement &statement, const QString &text)
    {
        auto prepared = sql::prepare(db.get(), text, path);
        if (!prepared)
            return prepared.error();
        statement = std::move(prepared.value());
        return {};
    }
    void bindWalk(sqlite3_stmt *statement) const;
};

void CassetteSource::Impl::bindWalk(sqlite3_stmt *statement) const
{
    sqlite3_bind_int(statement, defaultLengthParameter, defaultLength);
    if (room)
        sqlite3_bind_int64(statement, roomWanted, room->speed == Speed::Half ? room->minutes : 2 * room->minutes);
    for (int i = 0; i < words.size(); ++i)
        sql::bindText(statement, firstWord + i, words[i]);
}

Result<std::unique_ptr<CassetteSource>> CassetteSource::open(const QString &givenPath)
{
    auto d = std::make_unique<Impl>();
    d->path = QFileInfo(givenPath).absoluteFilePath();
    auto connection = sql::openConnection(d->path, SQLITE_OPEN_READONLY);
    if (!connection)
        return connection.error();
    d->db = std::move(connection.value());
    registerFunctions(d->db.get());
    auto layout = readLayout(d->db.get(), d->path);
    if (!layout)
        return layout.error();
    if (!layout.value().hasCassetteTables) {
        StoreError error;
        error.kind = StoreError::Kind::Other;
        error.path = d->path;
        error.action = StoreError::Action::Reading;
        error.detail = QStringLiteral("Kortisto on ohjelman aiemman version tekemä, eikä siinä vielä ole kasettien "
                                      "tietoja. Ne tehdään, kun kortisto avataan kirjoitettavana.");
        return error;
    }
    const CatalogueLayout &names = layout.value();
    if (Status s = d->prepare(d->count, u"SELECT count(*) FROM "_s + quotedName(cassetteUseTable)); !s)
        return s.error();
    if (Status s = d->prepare(d->byId, cassetteSelectSql() + u" WHERE u.id = ?1"_s); !s)
        return s.error();
    const QString film = u"f."_s;
    auto column = [&](Field field) { return film + sql::quoted(names.columns[int(field)]); };
    if (Status s = d->prepare(d->films, u"SELECT t.id, "_s + column(Field::Laskuri) + u", "_s + column(Field::Elokuva)
                                            + u", "_s + column(Field::Kesto) + u", "_s + column(Field::Sp) + u" FROM "_s
                                            + quotedName(cassetteFilmsTable) + u" AS t JOIN "_s
                                            + sql::quoted(names.table) + u" AS f ON f."_s + sql::quoted(names.id)
                                            + u" = t.id WHERE t.key = ?1 ORDER BY t.counter, t.id"_s);
        !s)
        return s.error();
    if (Status s = d->prepare(d->ofFilm, u"SELECT u.id FROM "_s + sql::quoted(names.table) + u" AS f JOIN "_s
                                             + quotedName(cassetteUseTable) + u" AS u ON u.key = "_s
                                             + u"filmikortisto_cassette_key("_s + column(Field::Numero)
                                             + u") WHERE f."_s + sql::quoted(names.id) + u" = ?1"_s);
        !s)
        return s.error();
    return std::unique_ptr<CassetteSource>(new CassetteSource(std::move(d)));
}

CassetteSource::CassetteSource(std::unique_ptr<Impl> impl) : d(std::move(impl)) {}

CassetteSource::~CassetteSource()
{
    // Statements first: the connection closes fully only when none is left.
    d->walkFirst.reset();
    d->walkNext.reset();
    d->count.reset();
    d->byId.reset();
    d->films.reset();
    d->ofFilm.reset();
    d->dataVersion.reset();
}

QString CassetteSource::path() const { return d->path; }

void CassetteSource::setDefaultLength(int minutes) { d->defaultLength = minutes; }
int CassetteSource::defaultLength() const { return d->defaultLength; }

Status CassetteSource::start(const Order &order, const QString &filter, const std::optional<Room> &room)
{
    d->order = order;
    d->room = room;
    d->words = FilmListSource::filterWords(filter);
    d->started = false;
    d->lastKey.clear();
    d->lastId = 0;
    d->done = true;
    d->walkFirst.reset();
    d->walkNext.reset();

    QString where = u" WHERE 1"_s;
    // The number and the label, folded, kept apart so that no word spans both.
    for (int i = 0; i < d->words.size(); ++i)
        where += u" AND instr(filmikortisto_fold(u.number || char(31) || coalesce(c.label, '')), ?"_s
                 + QString::number(firstWord + i) + u") > 0"_s;
    // A parameter a statement does not name is bound in vain, and harmlessly.
    if (room) {
        where += u" AND u.key <> '' AND coalesce(c.no_overwrite, 0) = 0 AND "_s + freeHalvesSql(defaultLengthParameter)
                 + u" >= ?"_s + QString::number(roomWanted);
    }
    const QString select = cassetteSelectSql();
    Status prepared;
    if (room) {
        prepared = d->prepare(d->walkFirst, select + where + u" ORDER BY "_s + freeHalvesSql(defaultLengthParameter)
                                                + u", u.sortkey, u.id"_s);
    } else if (order.column == CassetteColumn::Number) {
        const QString direction = order.descending ? u" DESC"_s : QString();
        const QString after = order.descending ? u" < "_s : u" > "_s;
        const QString sorted = u" ORDER BY u.sortkey"_s + direction + u", u.id"_s + direction;
        prepared = d->prepare(d->walkFirst, select + where + sorted);
        if (prepared)
            prepared = d->prepare(d->walkNext, select + where + u" AND (u.sortkey, u.id)"_s + after + u"(?"_s
                                                   + QString::number(continueKey) + u", ?"_s
                                                   + QString::number(continueId) + u')' + sorted);
    } else {
        const QString direction = order.descending ? u" DESC"_s : QString();
        prepared = d->prepare(d->walkFirst, select + where + u" ORDER BY "_s + sortTerm(order.column) + direction
                                                + u", u.sortkey"_s + direction + u", u.id"_s + direction);
    }
    if (!prepared)
        return prepared;
    d->done = false;
    return {};
}

Result<bool> CassetteSource::findMore(std::vector<qint64> &ids, int budgetMs, qsizetype enough)
{
    if (d->done)
        return true;
    const size_t wanted = enough < 0 ? std::numeric_limits<size_t>::max() : ids.size() + size_t(enough);
    QElapsedTimer clock;
    clock.start();
    sqlite3_stmt *statement = d->started && d->walkNext ? d->walkNext.get() : d->walkFirst.get();
    // Only the number order is resumed; the others run to their end now.
    const bool resumable = bool(d->walkNext);
    sql::StatementUse use(statement);
    d->bindWalk(statement);
    if (statement == d->walkNext.get()) {
        sqlite3_bind_blob(statement, continueKey, d->lastKey.constData(), int(d->lastKey.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int64(statement, continueId, d->lastId);
    }
    int rc;
    int steps = 0;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
        d->lastId = sqlite3_column_int64(statement, 0);
        ids.push_back(d->lastId);
        if (resumable) {
            d->lastKey = QByteArray(static_cast<const char *>(sqlite3_column_blob(statement, 9)),
                                    sqlite3_column_bytes(statement, 9));
            d->started = true;
            if (ids.size() >= wanted || ((++steps & 63) == 0 && clock.elapsed() >= budgetMs))
                return false;
        }
    }
    if (rc != SQLITE_DONE)
        return sql::errorFrom(d->db.get(), rc, d->path);
    d->done = true;
    return true;
}

Result<qint64> CassetteSource::cassetteCount()
{
    return sql::readNumber(d->db.get(), d->count.get(), d->path);
}

Result<std::optional<Cassette>> CassetteSource::cassette(qint64 id)
{
    sql::StatementUse use(d->byId.get());
    sqlite3_bind_int64(use.get(), 1, id);
    const int rc = sqlite3_step(use.get());
    if (rc == SQLITE_DONE)
        return std::optional<Cassette>();
    if (rc != SQLITE_ROW)
        return sql::errorFrom(d->db.get(), rc, d->path);
    return std::optional<Cassette>(cassetteFromRow(use.get()));
}

Result<QList<TapeFilm>> CassetteSource::films(const QString &key)
{
    sql::StatementUse use(d->films.get());
    sql::bindText(use.get(), 1, key);
    QList<TapeFilm> films;
    int rc;
    while ((rc = sqlite3_step(use.get())) == SQLITE_ROW) {
        TapeFilm film;
        film.id = sqlite3_column_int64(use.get(), 0);
        film.counter = sql::columnText(use.get(), 1).value_or(QString());
        film.title = sql::columnText(use.get(), 2).value_or(QString());
        film.kesto = sql::columnText(use.get(), 3).value_or(QString());
        film.sp = sql::columnInt(use.get(), 4);
        film.minutes = runningTimeMinutes(film.kesto);
        films << film;
    }
    if (rc != SQLITE_DONE)
        return sql::errorFrom(d->db.get(), rc, d->path);
    return films;
}

Result<std::optional<qint64>> CassetteSource::cassetteOfFilm(qint64 filmId)
{
    sql::StatementUse use(d->ofFilm.get());
    sqlite3_bind_int64(use.get(), 1, filmId);
    const int rc = sqlite3_step(use.get());
    if (rc == SQLITE_DONE)
        return std::optional<qint64>();
    if (rc != SQLITE_ROW)
        return sql::errorFrom(d->db.get(), rc, d->path);
    return std::optional<qint64>(sqlite3_column_int64(use.get(), 0));
}

Result<qint64> CassetteSource::dataVersion()
{
    if (!d->dataVersion) {
        if (Status s = d->prepare(d->dataVersion, u"PRAGMA data_version"_s); !s)
            return s.error();
    }
    return sql::readNumber(d->db.get(), d->dataVersion.get(), d->path);
}

} // namespace catalogue
