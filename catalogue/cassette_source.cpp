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
// The room search alone binds this one. It counts half minutes in use on the tape, where
// roomWanted counts free ones.
constexpr int continueHalves = 5; // the last use (the search for room)
// The filter's words take this number and those after it, one each, so it must stay the highest of
// the parameters. Three words are bound as ?6, ?7 and ?8.
constexpr int firstWord = 6;

// What a column sorts by, over the names of cassetteSelectSql().
QString sortTerm(CassetteColumn column)
{
    // The length is never written into the text, only its parameter number, so a statement sorted
    // by this term gives the right order only after bindWalk() has bound the default length.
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
    // Half speed doubles the minutes that fit into the same free tape, which changes the figures
    // but not their order, so both columns share one term.
    case CassetteColumn::FreeNormal:
    case CassetteColumn::FreeHalf:
        return freeHalvesSql(defaultLengthParameter);
    case CassetteColumn::Unknown:
        return u"u.unknown"_s;
    case CassetteColumn::Label:
        return u"filmikortisto_cassette_sortkey(coalesce(c.label, ''))"_s;
    case CassetteColumn::Mark:
        // A tape the user has said nothing of has no row in the cassette table, and the left join
        // then gives NULL. Without the coalesce such tapes would sort apart from the unmarked
        // ones.
        return u"coalesce(c.no_overwrite, 0)"_s;
    }
    return u"u.sortkey"_s;
}

} // namespace

// Holds one search at a time beside the fixed lookups. start() sets the mode and prepares the
// walk, and findMore() advances it in slices; whatever must survive from one slice to the next
// lives in the members here.
struct CassetteSource::Impl {
    QString path;
    sql::Connection db;
    int defaultLength = catalogue::defaultTapeLength;

    // How the search walks: the number order resumed after the last tape
    // looked at; another order sorted in one step; the search for room as
    // two walks merged (below).
    enum class Mode { Number, Sorted, Room };
    // A room search goes from OwnLengths to Below, then Rest and Done; Group comes in only when a
    // slice was cut short and the tapes of equal use must be finished first. The number and sorted
    // orders use Below merely as a sign that the search is not over.
    enum class Phase { OwnLengths, Group, Below, Rest, Done };
    Mode mode = Mode::Number;
    Phase phase = Phase::Done;
    Order order;
    std::optional<Room> room;
    QStringList words;
    bool started = false;
    // Together with lastId this is the place of the last tape looked at. The id is needed because
    // two tapes may share a sort key, and the key alone could then skip one of them.
    QByteArray lastKey;
    qint64 lastId = 0;
    qint64 lastHalves = 0;
    sql::Statement walkFirst, walkNext, ownLengths, group, below;
    sql::Statement count, byId, films, ofFilm, dataVersion;

    // The tapes of their own length with room: few, read whole and merged
    // into the walk of the rest by their free time.
    struct Owned {
        qint64 freeHalves;
        qint64 id;
    };
    // In rising order of free time, as the ownLengths statement sorts them; the merge relies on
    // that. nextOwned is the first one not yet handed out.
    std::vector<Owned> owned;
    size_t nextOwned = 0;

    // The member is replaced only when the new text compiles, so an error leaves the statement
    // that was there.
    Status prepare(sql::Statement &statement, const QString &text)
    {
        auto prepared = db.prepare(text);
        if (!prepared)
            return prepared.error();
        statement = std::move(prepared.value());
        return {};
    }
    void bindWalk(sqlite3_stmt *statement) const;
    // Room must be set. A film of 90 minutes needs 180 half minutes of tape at normal speed but 90
    // at half speed, where the tape runs half as fast.
    qint64 neededHalves() const { return room->speed == Speed::Half ? room->minutes : 2 * room->minutes; }
    // The filter as one column: 1 when the tape passes.
    QString passSql() const;
    // Both walks return true when nothing is left and false when they stopped early and can go on.
    // The wanted argument is the size ids should reach, counting what it held before the call.
    Result<bool> walkNumbers(std::vector<qint64> &ids, QElapsedTimer &clock, int budgetMs, size_t wanted);
    Result<bool> walkRoom(std::vector<qint64> &ids, QElapsedTimer &clock, int budgetMs, size_t wanted);
};

// Every word must be found, in any order, in the number or the label. The words go in as
// parameters, so quotes or other signs in the filter cannot alter the SQL. The result is only
// text: bindWalk() has to bind the same words before the statement is stepped.
QString CassetteSource::Impl::passSql() const
{
    if (words.isEmpty())
        return u"1"_s;
    // The number and the label, folded, kept apart so that no word spans both.
    QStringList tests;
    for (int i = 0; i < words.size(); ++i)
        tests << u"instr(filmikortisto_fold(u.number || char(31) || coalesce(c.label, '')), ?"_s
                     + QString::number(firstWord + i) + u") > 0"_s;
    return u"("_s + tests.join(u" AND "_s) + u')';
}

void CassetteSource::Impl::bindWalk(sqlite3_stmt *statement) const
{
    // Serves all the walk statements, though not each of them names every parameter. Binding a
    // number the statement lacks only gives an error code from SQLite, which is ignored here.
    sqlite3_bind_int(statement, defaultLengthParameter, defaultLength);
    if (room)
        sqlite3_bind_int64(statement, roomWanted, neededHalves());
    for (int i = 0; i < words.size(); ++i)
        sql::bindText(statement, firstWord + i, words[i]);
}

Result<bool> CassetteSource::Impl::walkNumbers(std::vector<qint64> &ids, QElapsedTimer &clock, int budgetMs,
                                               size_t wanted)
{
    sqlite3_stmt *statement = started ? walkNext.get() : walkFirst.get();
    sql::StatementUse use(statement);
    bindWalk(statement);
    if (started) {
        // SQLite must take its own copy of the key, since the loop below gives lastKey a new value
        // while the statement is still running.
        sqlite3_bind_blob(statement, continueKey, lastKey.constData(), int(lastKey.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int64(statement, continueId, lastId);
    }
    int rc;
    int steps = 0;
    // Every tape is looked at here, passing or not, so that the time a
    // slice takes is counted however rare the tapes the filter lets by.
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
        // The place is moved on before the filter is tested, so the next slice does not look again
        // at tapes that failed it. The blob is copied at once because SQLite's pointer holds only
        // until the next step.
        lastId = sqlite3_column_int64(statement, 0);
        lastKey = QByteArray(static_cast<const char *>(sqlite3_column_blob(statement, 1)),
                             sqlite3_column_bytes(statement, 1));
        started = true;
        if (sqlite3_column_int(statement, 2) != 0) {
            ids.push_back(lastId);
            // This may have been the last tape; the next call then finds no row and returns true.
            if (ids.size() >= wanted)
                return false;
        }
        // The clock is read at every 64th tape only, to keep its cost down. Even with a budget of
        // 0 a slice thus gets through up to 64 tapes, so the search always moves forward.
        if ((++steps & 63) == 0 && clock.elapsed() >= budgetMs)
            return false;
    }
    if (rc != SQLITE_DONE)
        return db.error(rc);
    return true;
}

// The search for room: the tapes of the default length have as much room as
// their use leaves, so that the fullest first is the walk of the fill index
// from the most use that leaves enough room downwards; the tapes of their
// own length are merged into it by their free time.
Result<bool> CassetteSource::Impl::walkRoom(std::vector<qint64> &ids, QElapsedTimer &clock, int budgetMs,
                                            size_t wanted)
{
    // Hands out the tapes of their own length that have no more free time than the given one, so
    // that at equal free time they come before the tape of default length. With 10 and 40 waiting
    // and a limit of 30, the first goes out and the second stays. It does not heed wanted, so ids
    // may grow past it.
    auto emitOwnedUpTo = [&](qint64 freeHalves) {
        while (nextOwned < owned.size() && owned[nextOwned].freeHalves <= freeHalves)
            ids.push_back(owned[nextOwned++].id);
    };
    // Done once per search and without regard to the budget, as the merge needs the whole sorted
    // list before the first tape can be handed out.
    if (phase == Phase::OwnLengths) {
        sql::StatementUse use(ownLengths.get());
        bindWalk(use.get());
        int rc;
        while ((rc = sqlite3_step(use.get())) == SQLITE_ROW) {
            if (sqlite3_column_int(use.get(), 2) != 0)
                owned.push_back({sqlite3_column_int64(use.get(), 1), sqlite3_column_int64(use.get(), 0)});
        }
        if (rc != SQLITE_DONE)
            return db.error(rc);
        // The Below statement asks for strictly less use, hence the added 1. With a default length
        // of 180 minutes and 90 wanted at normal speed this is 360 - 180 + 1 = 181, so a tape with
        // 180 half minutes used, and exactly 180 free, is still found.
        lastHalves = 2 * qint64(defaultLength) - neededHalves() + 1;
        phase = Phase::Below;
    }
    // Use falls while the sort key rises within equal use, so one row comparison cannot say "after
    // this tape". Group therefore finishes the tapes with the same use as the last one, and Below
    // then takes those with less.
    while (phase == Phase::Group || phase == Phase::Below) {
        sqlite3_stmt *statement = phase == Phase::Group ? group.get() : below.get();
        sql::StatementUse use(statement);
        bindWalk(statement);
        sqlite3_bind_int64(statement, continueHalves, lastHalves);
        if (phase == Phase::Group) {
            sqlite3_bind_blob(statement, continueKey, lastKey.constData(), int(lastKey.size()), SQLITE_TRANSIENT);
            sqlite3_bind_int64(statement, continueId, lastId);
        }
        int rc;
        int steps = 0;
        while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
            lastId = sqlite3_column_int64(statement, 0);
            lastKey = QByteArray(static_cast<const char *>(sqlite3_column_blob(statement, 1)),
                                 sqlite3_column_bytes(statement, 1));
            lastHalves = sqlite3_column_int64(statement, 3);
            if (sqlite3_column_int(statement, 2) != 0) {
                // Free time grows as the walk goes down in use, so the waiting tapes that are
                // fuller have to go out before this one. At a default length of 180 minutes, a use
                // of 300 means a limit of 60.
                emitOwnedUpTo(2 * qint64(defaultLength) - lastHalves);
                ids.push_back(lastId);
            }
            if (ids.size() >= wanted || ((++steps & 63) == 0 && clock.elapsed() >= budgetMs)) {
                // Whichever statement was running, the next slice must begin with the rest of this
                // tape's group; going straight to Below would lose the tapes of the same use that
                // sort after it.
                phase = Phase::Group;
                return false;
            }
        }
        if (rc != SQLITE_DONE)
            return db.error(rc);
        phase = phase == Phase::Group ? Phase::Below : Phase::Rest;
    }
    // What still waits has more free time than any default-length tape that was handed out, or
    // there was none of those, so it all goes last.
    emitOwnedUpTo(std::numeric_limits<qint64>::max());
    return true;
}

Result<std::unique_ptr<CassetteSource>> CassetteSource::open(const QString &givenPath)
{
    auto d = std::make_unique<Impl>();
    d->path = QFileInfo(givenPath).absoluteFilePath();
    auto connection = sql::Connection::open(d->path, SQLITE_OPEN_READONLY);
    if (!connection)
        return connection.error();
    d->db = std::move(connection.value());
    // SQLite looks up functions when a statement is prepared, so this must come before the
    // statements below and in start() that call the program's own.
    registerFunctions(d->db.handle());
    auto layout = readLayout(d->db);
    if (!layout)
        return layout.error();
    // The connection is read only, so the tables cannot be made here, and preparing the statements
    // below would fail without them. The user is told that opening the catalogue for writing makes
    // them.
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
    if (Status s = d->prepare(d->count, u"SELECT count(*) FROM "_s + sql::quoted(cassetteUseTable)); !s)
        return s.error();
    if (Status s = d->prepare(d->byId, cassetteSelectSql() + u" WHERE u.id = ?1"_s); !s)
        return s.error();
    const QString film = u"f."_s;
    auto column = [&](Field field) { return film + sql::quoted(names.columns[int(field)]); };
    // films() reads these columns by position, so the order here and there must change together.
    // The id settles the order of films with the same counter.
    if (Status s = d->prepare(d->films, u"SELECT t.id, "_s + column(Field::Laskuri) + u", "_s + column(Field::Elokuva)
                                            + u", "_s + column(Field::Kesto) + u", "_s + column(Field::Sp) + u" FROM "_s
                                            + sql::quoted(cassetteFilmsTable) + u" AS t JOIN "_s
                                            + sql::quoted(names.table) + u" AS f ON f."_s + sql::quoted(names.id)
                                            + u" = t.id WHERE t.key = ?1 ORDER BY t.counter, t.id"_s);
        !s)
        return s.error();
    // The key is worked out from the film's number as it is written, so different spellings of a
    // number that give the same key lead to the same tape.
    if (Status s = d->prepare(d->ofFilm, u"SELECT u.id FROM "_s + sql::quoted(names.table) + u" AS f JOIN "_s
                                             + sql::quoted(cassetteUseTable) + u" AS u ON u.key = "_s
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
    d->ownLengths.reset();
    d->group.reset();
    d->below.reset();
    d->count.reset();
    d->byId.reset();
    d->films.reset();
    d->ofFilm.reset();
    d->dataVersion.reset();
}

QString CassetteSource::path() const { return d->path; }

// Set this before start(). A room search works out its starting use and its list of own-length
// tapes in its first slice, and a change midway would mix two lengths in one result.
void CassetteSource::setDefaultLength(int minutes) { d->defaultLength = minutes; }
int CassetteSource::defaultLength() const { return d->defaultLength; }

// Drops any search under way and prepares a new one without running it; the tapes come from
// findMore(). When room is given, order has no effect on the result, which then runs from the
// least sufficient free time upwards.
Status CassetteSource::start(const Order &order, const QString &filter, const std::optional<Room> &room)
{
    d->order = order;
    d->room = room;
    d->words = FilmListSource::filterWords(filter);
    d->started = false;
    d->lastKey.clear();
    d->lastId = 0;
    // Stays Done until the statements are being prepared. lastHalves needs no clearing, because
    // the first step of a room search sets it before it is read.
    d->phase = Impl::Phase::Done;
    d->owned.clear();
    d->nextOwned = 0;
    for (sql::Statement *statement : {&d->walkFirst, &d->walkNext, &d->ownLengths, &d->group, &d->below})
        statement->reset();

    const QString pass = d->passSql();
    const QString tapes = sql::quoted(cassetteUseTable) + u" AS u LEFT JOIN "_s + sql::quoted(cassetteTable)
                          + u" AS c ON c.key = u.key"_s;
    Status prepared;
    if (room) {
        d->mode = Impl::Mode::Room;
        const QString free = freeHalvesSql(defaultLengthParameter);
        const QString wanted = u"?"_s + QString::number(roomWanted);
        // A set length means that the cassette row exists, so the mark needs no coalesce here,
        // unlike in the condition for tapes of default length. Tapes marked against recording are
        // left out of both.
        prepared = d->prepare(d->ownLengths, u"SELECT u.id, "_s + free + u", "_s + pass + u" FROM "_s + tapes
                                                 + u" WHERE c.length IS NOT NULL AND c.no_overwrite = 0 AND u.key <> '' "
                                                   u"AND "_s + free + u" >= "_s + wanted + u" ORDER BY "_s + free
                                                 + u", u.sortkey, u.id"_s);
        // The tapes of the default length that are not marked.
        const QString plain = u" AND u.key <> '' AND c.length IS NULL AND coalesce(c.no_overwrite, 0) = 0"_s;
        // walkRoom() reads these by position: id, sort key, filter result, use.
        const QString columns = u"SELECT u.id, u.sortkey, "_s + pass + u", u.halves FROM "_s + tapes;
        const QString halves = u"?"_s + QString::number(continueHalves);
        if (prepared)
            prepared = d->prepare(d->group, columns + u" WHERE u.halves = "_s + halves + u" AND (u.sortkey, u.id) > (?"_s
                                                + QString::number(continueKey) + u", ?"_s + QString::number(continueId)
                                                + u")"_s + plain + u" ORDER BY u.sortkey, u.id"_s);
        if (prepared)
            prepared = d->prepare(d->below, columns + u" WHERE u.halves < "_s + halves + plain
                                                + u" ORDER BY u.halves DESC, u.sortkey, u.id"_s);
        d->phase = Impl::Phase::OwnLengths;
    } else if (order.column == CassetteColumn::Number) {
        d->mode = Impl::Mode::Number;
        const QString direction = order.descending ? u" DESC"_s : QString();
        const QString after = order.descending ? u" < "_s : u" > "_s;
        // Key and id must run in the same direction, since walkNext resumes with one comparison of
        // the pair: greater when rising, less when descending.
        const QString sorted = u" ORDER BY u.sortkey"_s + direction + u", u.id"_s + direction;
        const QString select = u"SELECT u.id, u.sortkey, "_s + pass + u" FROM "_s + tapes;
        prepared = d->prepare(d->walkFirst, select + sorted);
        if (prepared)
            prepared = d->prepare(d->walkNext, select + u" WHERE (u.sortkey, u.id)"_s + after + u"(?"_s
                                                   + QString::number(continueKey) + u", ?"_s
                                                   + QString::number(continueId) + u')' + sorted);
        d->phase = Impl::Phase::Below;
    } else {
        d->mode = Impl::Mode::Sorted;
        const QString direction = order.descending ? u" DESC"_s : QString();
        // Here the filter can stand in WHERE, as this order is not cut into slices and failed
        // tapes need not be counted. Ties fall back to the number and then the id, so the order is
        // the same each time.
        prepared = d->prepare(d->walkFirst, u"SELECT u.id FROM "_s + tapes + u" WHERE "_s + pass + u" ORDER BY "_s
                                                + sortTerm(order.column) + direction + u", u.sortkey"_s + direction
                                                + u", u.id"_s + direction);
        d->phase = Impl::Phase::Below;
    }
    if (!prepared) {
        // Makes findMore() report an ended search instead of stepping a statement that was not
        // prepared.
        d->phase = Impl::Phase::Done;
        return prepared;
    }
    return {};
}

// Appends to ids and returns true once the search is over, also when start() was never called. A
// negative enough means no limit on the number.
Result<bool> CassetteSource::findMore(std::vector<qint64> &ids, int budgetMs, qsizetype enough)
{
    if (d->phase == Impl::Phase::Done)
        return true;
    // With 50 ids already there and enough at 20 the walk stops at 70.
    const size_t wanted = enough < 0 ? std::numeric_limits<size_t>::max() : ids.size() + size_t(enough);
    QElapsedTimer clock;
    clock.start();
    Result<bool> done = true;
    switch (d->mode) {
    case Impl::Mode::Number:
        done = d->walkNumbers(ids, clock, budgetMs, wanted);
        break;
    case Impl::Mode::Room:
        done = d->walkRoom(ids, clock, budgetMs, wanted);
        break;
    // Neither the budget nor enough is heeded: the sort has to be complete before the first row
    // comes out, so the whole result is taken in one call.
    case Impl::Mode::Sorted: {
        // Sorted by SQLite in this one step.
        sql::StatementUse use(d->walkFirst.get());
        d->bindWalk(use.get());
        int rc;
        while ((rc = sqlite3_step(use.get())) == SQLITE_ROW)
            ids.push_back(sqlite3_column_int64(use.get(), 0));
        if (rc != SQLITE_DONE)
            return d->db.error(rc);
        break;
    }
    }
    if (!done)
        return done.error();
    if (done.value())
        d->phase = Impl::Phase::Done;
    return done.value();
}

// Counts all the tapes in the file, whatever filter the search has.
Result<qint64> CassetteSource::cassetteCount()
{
    return d->db.readNumber(d->count.get());
}

// An id that is no longer there gives nullopt and not an error. The row is turned into a Cassette
// while the statement still stands on it.
Result<std::optional<Cassette>> CassetteSource::cassette(qint64 id)
{
    sql::StatementUse use(d->byId.get());
    sqlite3_bind_int64(use.get(), 1, id);
    const int rc = sqlite3_step(use.get());
    if (rc == SQLITE_DONE)
        return std::optional<Cassette>();
    if (rc != SQLITE_ROW)
        return d->db.error(rc);
    return std::optional<Cassette>(cassetteFromRow(use.get()));
}

// Takes the cassette key, not the number as the user writes it. An unknown key gives an empty
// list.
Result<QList<TapeFilm>> CassetteSource::films(const QString &key)
{
    sql::StatementUse use(d->films.get());
    sql::bindText(use.get(), 1, key);
    QList<TapeFilm> films;
    int rc;
    while ((rc = sqlite3_step(use.get())) == SQLITE_ROW) {
        TapeFilm film;
        film.id = sqlite3_column_int64(use.get(), 0);
        // A missing text becomes an empty string here, so the caller cannot tell the two apart.
        film.counter = sql::columnText(use.get(), 1).value_or(QString());
        film.title = sql::columnText(use.get(), 2).value_or(QString());
        film.kesto = sql::columnText(use.get(), 3).value_or(QString());
        film.sp = sql::columnInt(use.get(), 4);
        film.minutes = runningTimeMinutes(film.kesto);
        films << film;
    }
    if (rc != SQLITE_DONE)
        return d->db.error(rc);
    return films;
}

// Gives nullopt both when the film is gone and when no tape matches its number.
Result<std::optional<qint64>> CassetteSource::cassetteOfFilm(qint64 filmId)
{
    sql::StatementUse use(d->ofFilm.get());
    sqlite3_bind_int64(use.get(), 1, filmId);
    const int rc = sqlite3_step(use.get());
    if (rc == SQLITE_DONE)
        return std::optional<qint64>();
    if (rc != SQLITE_ROW)
        return d->db.error(rc);
    return std::optional<qint64>(sqlite3_column_int64(use.get(), 0));
}

// The number changes when another connection has committed to the file, which tells the caller
// that what it has read may be out of date. It means something only against an earlier value from
// this same connection.
Result<qint64> CassetteSource::dataVersion()
{
    if (!d->dataVersion) {
        if (Status s = d->prepare(d->dataVersion, u"PRAGMA data_version"_s); !s)
            return s.error();
    }
    return d->db.readNumber(d->dataVersion.get());
}

} // namespace catalogue
