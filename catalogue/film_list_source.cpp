// The film list's searches over the file. A search is a walk in the list's
// order over one of the list's tables, resumed after the last film it found:
//
//   record order, no word       the order table, by id
//   record order, long words    the trigram index, which yields ids in order
//   record order, short words   the film table, by id
//   a list column               its sort key table, by (key, id); with words,
//                               the films that pass are first gathered (in
//                               slices, by id: from the index for long words,
//                               from the film table for short ones) and the
//                               walk keeps those
//
// A sorted walk of short words alone first walks the sort key table testing
// each film, for the first screen at once, and gathers the rest after it: the
// gathering reads the film table front to back, which is many times quicker
// than reaching each film from the sort key table's order.
//
// The words are tested in SQL on the film's texts of the columns searched,
// by one call that takes every word (listHasWordsSql), so that a filter of
// any number of words is one test; only words of exactly three letters
// looked for in every column are found exactly by the index and need none.
// The index's trigram tokenizer reads U+FFFE and U+FFFF as U+FFFD, so a word
// holding any of the three is tested too. Each slice runs its statement from
// where the last one stopped and resets it at the end, so that no read lock
// outlives the slice.

#include "film_list_source.h"
#include "catalogue_layout.h"
#include "catalogue_schema.h"
#include "list_columns.h"
#include "list_schema.h"
#include "group_values_scan.h"
#include "passing_count.h"
#include "schema_upgrade.h"
#include "sort_rules.h"
#include "sqlite_support.h"
#include "statistics_schema.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QSet>

#include <algorithm>
#include <limits>
#include <tuple>

using namespace Qt::StringLiterals;

namespace catalogue {

namespace {

constexpr int minimumIndexedLength = 3; // the trigram index finds no shorter word
// Trigrams looked up in the index at most; the words are tested on the texts
// anyway (an FTS5 query of a few hundred terms is too deep for it, and a few
// trigrams of the longest words narrow the films as far as the index can).
constexpr int maximumIndexedTrigrams = 24;

// Parameters of the walk statements.
constexpr int continueKey = 1; // the last key (sorted walks) or the last id
constexpr int continueId = 2;  // the last id (sorted walks)
constexpr int matchQuery = 3;  // the index's query
constexpr int testedWordsParameter = 4; // the words tested on the film's texts
constexpr int groupParameter = 5;       // the key of the statistic's group the films are in

// Where each character of the text begins, and its end: a character outside
// the basic plane is two UTF-16 units.
std::vector<qsizetype> characterStarts(const QString &text)
{
    std::vector<qsizetype> starts;
    for (qsizetype at = 0; at < text.size(); ++at) {
        starts.push_back(at);
        if (text[at].isHighSurrogate() && at + 1 < text.size() && text[at + 1].isLowSurrogate())
            ++at;
    }
    starts.push_back(text.size());
    return starts;
}

qsizetype characterCount(const QString &text)
{
    return qsizetype(characterStarts(text).size()) - 1;
}

// Characters the trigram index takes for one another.
bool indexConfuses(const QString &word)
{
    return word.contains(QChar(0xfffd)) || word.contains(QChar(0xfffe)) || word.contains(QChar(0xffff));
}

// The index's query for the words: every distinct trigram of each, the
// longest words first, each a quoted string (quotes doubled), all required.
QString matchExpression(const QStringList &words, bool *complete)
{
    QStringList quoted;
    QSet<QString> seen;
    *complete = true;
    for (const QString &word : words) {
        // Cut from the text itself (QString::fromUcs4 would take a leading
        // U+FEFF for a byte order mark and drop it).
        const std::vector<qsizetype> starts = characterStarts(word);
        for (size_t at = 0; at + minimumIndexedLength < starts.size(); ++at) {
            QString trigram = word.mid(starts[at], starts[at + minimumIndexedLength] - starts[at]);
            if (seen.contains(trigram))
                continue;
            if (quoted.size() == maximumIndexedTrigrams) {
                *complete = false;
                return quoted.join(u" AND "_s);
            }
            seen.insert(trigram);
            quoted << u'"' + trigram.replace(u'"', u"\"\""_s) + u'"';
        }
    }
    return quoted.join(u" AND "_s);
}

} // namespace

struct FilmListSource::Impl {
    QString path;
    sql::Connection db;
    CatalogueLayout layout;
    bool hasListTables = false;

    // First (sorted walks of short words alone), then Gather, then Walk; or Walk alone.
    enum class Phase { First, Gather, Walk, Done };
    Order order;
    int searched = everyListColumn;
    QString indexQuery;      // the trigrams looked up in the index; empty for none
    QStringList testedWords; // tested on each film's texts; empty for none
    std::optional<Group> group; // the films of one group only
    Phase phase = Phase::Done;
    sql::Statement gather, walkFirst, walkNext;
    bool walkMatches = false; // the walk binds the index's query
    bool walkTests = false;   // the walk tests the words
    bool blanksPending = false; // the walk's blank keys come after the rest, in a walk of their own
    bool walkingBlanks = false;
    bool started = false; // the walk has found a film to continue from
    QByteArray lastKey;
    qint64 lastId = 0;
    qint64 lastGathered = 0;
    std::vector<qint64> hits; // the films that pass, by id, for a sorted walk
    bool keepHitsOnly = false;
    std::optional<qint64> passing; // how many films pass, once known
    // Counting them beside a walk that tests every film (passing_count.h).
    std::unique_ptr<PassingCount> countAhead;
    sql::Statement count, filmById, dataVersion;
    sql::Statement groupFields; // of groupField
    int groupField = -1;

    QString films() const { return sql::quoted(layout.table); }
    QString filmId() const { return u"f."_s + sql::quoted(layout.id); }
    // The tests made on each film the walk passes, and whether there are any
    // (the film table is joined only for them).
    QString tests() const
    {
        QString tests;
        if (!testedWords.isEmpty())
            tests += u" AND "_s + listHasWordsSql(layout, u"f."_s, testedWordsParameter, searched);
        if (group)
            tests += u" AND "_s + statisticTestSql(layout, group->statistic, u"f."_s, groupParameter);
        return tests;
    }
    bool testsFilms() const { return !testedWords.isEmpty() || group.has_value(); }
    void bindTests(sqlite3_stmt *statement) const
    {
        if (!testedWords.isEmpty())
            sql::bindText(statement, testedWordsParameter, testedWords.join(filterColumnSeparator));
        if (group)
            sql::bindText(statement, groupParameter, group->key);
    }
    Status prepareWalk();
    Status prepareGather();
    Status prepareSortedWalk(bool joined);
    int keyVariant() const;
    bool blanksLast() const;
    Result<bool> runGather(QElapsedTimer &clock, int budgetMs);
    Result<bool> runWalk(std::vector<qint64> &ids, QElapsedTimer &clock, int budgetMs, size_t enough);
    Status prepare(sql::Statement &statement, const QString &text);
    void startCountAhead();
    // The smallest and the largest id of a film; (1, 0) for none.
    Result<std::pair<qint64, qint64>> idRange();
};

Result<std::pair<qint64, qint64>> FilmListSource::Impl::idRange()
{
    auto range = db.prepare(u"SELECT min("_s + sql::quoted(layout.id) + u"), max("_s + sql::quoted(layout.id)
                            + u") FROM "_s + films());
    if (!range)
        return range.error();
    sql::StatementUse use(range.value().get());
    const int rc = sqlite3_step(use.get());
    if (rc != SQLITE_ROW)
        return db.error(rc);
    if (sqlite3_column_type(use.get(), 0) == SQLITE_NULL)
        return std::pair<qint64, qint64>(1, 0);
    return std::pair(sqlite3_column_int64(use.get(), 0), sqlite3_column_int64(use.get(), 1));
}

Status FilmListSource::Impl::prepare(sql::Statement &statement, const QString &text)
{
    auto prepared = db.prepare(text);
    if (!prepared)
        return prepared.error();
    statement = std::move(prepared.value());
    return {};
}

// Films below this many are walked within a slice or two: their count is
// not worth a thread.
constexpr qint64 countAheadFrom = 4096;

// A search that tests films and has no index query to narrow them walks
// every film before it knows how many pass: they are counted beside it.
void FilmListSource::Impl::startCountAhead()
{
    countAhead.reset();
    if (!testsFilms() || !indexQuery.isEmpty())
        return;
    auto range = idRange();
    if (!range)
        return;
    PassingCount::Query query;
    std::tie(query.firstId, query.lastId) = range.value();
    if (query.lastId - query.firstId + 1 < countAheadFrom)
        return;
    query.path = path;
    query.countSql = u"SELECT count(*) FROM "_s + films() + u" AS f WHERE "_s + filmId() + u" >= ?1 AND "_s
                     + filmId() + u" < ?2"_s + tests();
    if (!testedWords.isEmpty())
        query.texts.emplace_back(testedWordsParameter, testedWords.join(filterColumnSeparator));
    if (group)
        query.texts.emplace_back(groupParameter, group->key);
    countAhead = PassingCount::start(std::move(query));
}

Status FilmListSource::Impl::prepareWalk()
{
    const bool down = order.descending;
    const QString after = down ? u" < "_s : u" > "_s;
    const QString direction = down ? u" DESC"_s : QString();

    gather.reset();
    walkFirst.reset();
    walkNext.reset();
    walkMatches = false;
    walkTests = testsFilms();
    blanksPending = false;
    walkingBlanks = false;
    hits.clear();
    keepHitsOnly = false;
    passing.reset();

    if (!hasListTables) {
        // Film by film over the film table itself.
        const QString base = u"SELECT "_s + filmId() + u" FROM "_s + films() + u" AS f WHERE 1"_s + tests();
        if (order.column < 0) {
            return prepare(walkNext, base + u" AND "_s + filmId() + after + u"?1 ORDER BY "_s + filmId() + direction);
        }
        const QString key = listSortKeySql(layout, order.column, u"f."_s, keyVariant());
        const QString blanksAfter = blanksLast() ? key + u" = x'', "_s : QString();
        return prepare(walkFirst, base + u" ORDER BY "_s + blanksAfter + key + direction + u", "_s + filmId()
                                      + direction);
    }

    const QString filter = sql::quoted(QString::fromUtf16(listFilterIndex));
    if (order.column < 0) {
        if (indexQuery.isEmpty() && !testsFilms()) {
            const QString ids = sql::quoted(QString::fromUtf16(listOrderTable));
            return prepare(walkNext, u"SELECT o.id FROM "_s + ids + u" AS o WHERE o.id"_s + after + u"?1 ORDER BY o.id"_s
                                         + direction);
        }
        if (indexQuery.isEmpty()) {
            return prepare(walkNext, u"SELECT "_s + filmId() + u" FROM "_s + films() + u" AS f WHERE "_s + filmId()
                                         + after + u"?1"_s + tests() + u" ORDER BY "_s + filmId() + direction);
        }
        walkMatches = true;
        const QString hit = filter + u".rowid"_s;
        const QString joined =
            !testsFilms() ? QString() : u" CROSS JOIN "_s + films() + u" AS f ON "_s + filmId() + u" = "_s + hit;
        return prepare(walkNext, u"SELECT "_s + hit + u" FROM "_s + filter + joined + u" WHERE "_s + filter
                                     + u" MATCH ?3 AND "_s + hit + after + u"?1"_s + tests() + u" ORDER BY "_s + hit
                                     + direction);
    }

    blanksPending = blanksLast();
    if (indexQuery.isEmpty() && !testsFilms())
        return prepareSortedWalk(false);
    if (Status s = prepareGather(); !s)
        return s;
    // Short words or a group alone: the first screen from the sort key
    // table, the films tested as they go past; the rest after gathering.
    if (indexQuery.isEmpty()) {
        phase = Phase::First;
        return prepareSortedWalk(true);
    }
    phase = Phase::Gather;
    return {};
}

// The films that pass, by id: the index's hits (tested on the texts when
// the index alone cannot tell), or every film tested.
Status FilmListSource::Impl::prepareGather()
{
    if (indexQuery.isEmpty()) {
        return prepare(gather, u"SELECT "_s + filmId() + u" FROM "_s + films() + u" AS f WHERE "_s + filmId()
                                   + u" > ?1"_s + tests() + u" ORDER BY "_s + filmId());
    }
    const QString filter = sql::quoted(QString::fromUtf16(listFilterIndex));
    const QString hit = filter + u".rowid"_s;
    const QString joined =
        !testsFilms() ? QString() : u" CROSS JOIN "_s + films() + u" AS f ON "_s + filmId() + u" = "_s + hit;
    return prepare(gather, u"SELECT "_s + hit + u" FROM "_s + filter + joined + u" WHERE "_s + filter
                               + u" MATCH ?3 AND "_s + hit + u" > ?1"_s + tests() + u" ORDER BY "_s + hit);
}

// The walk of a sort key table over the keys walked now (the blank ones or
// the rest); joined, it tests each film's texts itself.
Status FilmListSource::Impl::prepareSortedWalk(bool joined)
{
    const bool down = order.descending;
    const QString after = down ? u" < "_s : u" > "_s;
    const QString direction = down ? u" DESC"_s : QString();
    walkMatches = false;
    walkTests = joined && testsFilms();
    const QString keys =
        walkingBlanks ? u" AND s.key = x''"_s : (blanksPending ? u" AND s.key > x''"_s : QString());
    const QString test = walkTests ? tests() : QString();
    const QString select = u"SELECT s.key, s.id FROM "_s + sql::quoted(listSortTable(order.column, keyVariant()))
                           + u" AS s"_s
                           + (walkTests ? u" CROSS JOIN "_s + films() + u" AS f ON "_s + filmId() + u" = s.id"_s
                                        : QString());
    const QString sorted = u" ORDER BY s.key"_s + direction + u", s.id"_s + direction;
    if (Status s = prepare(walkFirst, select + u" WHERE 1"_s + keys + test + sorted); !s)
        return s;
    return prepare(walkNext, select + u" WHERE (s.key, s.id)"_s + after + u"(?1, ?2)"_s + keys + test + sorted);
}

int FilmListSource::Impl::keyVariant() const
{
    return order.column >= 0 ? order.rules & listColumns[order.column].keyRules : 0;
}

// Blank keys are the smallest: walked on their own after the rest when the
// order is ascending; a descending order has them last anyway.
bool FilmListSource::Impl::blanksLast() const
{
    return order.column >= 0 && (order.rules & BlanksLast) && !order.descending;
}

Result<bool> FilmListSource::Impl::runGather(QElapsedTimer &clock, int budgetMs)
{
    sql::StatementUse use(gather.get());
    sqlite3_bind_int64(use.get(), continueKey, lastGathered);
    if (!indexQuery.isEmpty())
        sql::bindText(use.get(), matchQuery, indexQuery);
    bindTests(use.get());
    int rc;
    int steps = 0;
    while ((rc = sqlite3_step(use.get())) == SQLITE_ROW) {
        lastGathered = sqlite3_column_int64(use.get(), 0);
        hits.push_back(lastGathered);
        if ((++steps & 255) == 0 && clock.elapsed() >= budgetMs)
            return false;
    }
    if (rc != SQLITE_DONE)
        return db.error(rc);
    return true;
}

Result<bool> FilmListSource::Impl::runWalk(std::vector<qint64> &ids, QElapsedTimer &clock, int budgetMs,
                                           size_t enough)
{
    const bool sorted = order.column >= 0;
    sqlite3_stmt *statement = (sorted && !started) || !walkNext ? walkFirst.get() : walkNext.get();
    sql::StatementUse use(statement);
    if (statement == walkNext.get()) {
        if (sorted) {
            sqlite3_bind_blob(statement, continueKey, lastKey.constData(), int(lastKey.size()), SQLITE_TRANSIENT);
            sqlite3_bind_int64(statement, continueId, lastId);
        } else {
            sqlite3_bind_int64(statement, continueKey,
                               started ? lastId
                                       : (order.descending ? std::numeric_limits<qint64>::max()
                                                           : std::numeric_limits<qint64>::min()));
        }
    }
    if (walkMatches)
        sql::bindText(statement, matchQuery, indexQuery);
    if (walkTests)
        bindTests(statement);

    // A sorted walk of a file without the list's tables cannot be resumed:
    // it runs to its end in this one step.
    const bool resumable = statement == walkNext.get() || hasListTables;
    int rc;
    int steps = 0;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
        const int idColumn = sorted && hasListTables ? 1 : 0;
        const qint64 id = sqlite3_column_int64(statement, idColumn);
        if (sorted && hasListTables) {
            lastKey = QByteArray(static_cast<const char *>(sqlite3_column_blob(statement, 0)),
                                 sqlite3_column_bytes(statement, 0));
        }
        lastId = id;
        started = true;
        if (!keepHitsOnly || std::binary_search(hits.begin(), hits.end(), id)) {
            ids.push_back(id);
            if (resumable && ids.size() >= enough)
                return false;
        }
        if (resumable && (++steps & 63) == 0 && clock.elapsed() >= budgetMs)
            return false;
    }
    if (rc != SQLITE_DONE)
        return db.error(rc);
    return true;
}

Result<std::unique_ptr<FilmListSource>> FilmListSource::open(const QString &givenPath)
{
    auto d = std::make_unique<Impl>();
    d->path = QFileInfo(givenPath).absoluteFilePath();
    auto connection = sql::Connection::open(d->path, SQLITE_OPEN_READONLY);
    if (!connection)
        return connection.error();
    d->db = std::move(connection.value());
    registerFunctions(d->db.handle());
    auto layout = readLayout(d->db);
    if (!layout)
        return layout.error();
    d->layout = layout.value();
    // Tables an earlier version made would sort and find by its texts.
    d->hasListTables = listTablesCurrent(d->layout);

    const QString columnsRead = [&] {
        QStringList names;
        for (const QString &name : d->layout.columns)
            names << sql::quoted(name);
        return names.join(u", "_s);
    }();
    if (Status s = d->prepare(d->filmById, u"SELECT "_s + columnsRead + u" FROM "_s + d->films() + u" WHERE "_s
                                               + sql::quoted(d->layout.id) + u" = ?1"_s);
        !s)
        return s.error();
    const QString countSql = d->layout.hasDerivedTables
                                 ? u"SELECT films FROM "_s + sql::quoted(QString::fromUtf16(countTable)) + u" WHERE one = 1"_s
                                 : u"SELECT count(*) FROM "_s + d->films();
    if (Status s = d->prepare(d->count, countSql); !s)
        return s.error();
    return std::unique_ptr<FilmListSource>(new FilmListSource(std::move(d)));
}

FilmListSource::FilmListSource(std::unique_ptr<Impl> impl) : d(std::move(impl)) {}

FilmListSource::~FilmListSource()
{
    d->countAhead.reset();
    // Statements first: the connection closes fully only when none is left.
    d->gather.reset();
    d->walkFirst.reset();
    d->walkNext.reset();
    d->count.reset();
    d->filmById.reset();
    d->dataVersion.reset();
    d->groupFields.reset();
}

QString FilmListSource::path() const { return d->path; }

QStringList FilmListSource::filterWords(const QString &filter)
{
    // Every white space separates words (a tab or a line break pasted in
    // too); other control characters (the column separator among them) are
    // left out. A word given twice is searched once.
    QStringList words;
    QSet<QString> seen;
    QString word;
    auto endWord = [&] {
        if (word.isEmpty())
            return;
        QString folded = foldForSearch(word);
        word.clear();
        if (!seen.contains(folded)) {
            seen.insert(folded);
            words << std::move(folded);
        }
    };
    for (const QChar c : filter) {
        if (c.isSpace())
            endWord();
        else if (c.category() != QChar::Other_Control)
            word += c;
    }
    endWord();
    return words;
}

Status FilmListSource::start(const Order &order, const QString &filter, int searchedColumns,
                             const std::optional<Group> &group)
{
    d->order = order;
    d->group = group;
    d->searched = searchedColumns & everyListColumn;
    d->indexQuery.clear();
    d->testedWords.clear();
    QStringList words = filterWords(filter);
    if (d->hasListTables && !words.isEmpty()) {
        // The longest words narrow the index's hits the most.
        std::stable_sort(words.begin(), words.end(),
                         [](const QString &a, const QString &b) { return characterCount(a) > characterCount(b); });
        QStringList indexed;
        bool exact = (d->searched & indexedListColumns()) == indexedListColumns();
        for (const QString &word : words) {
            const qsizetype length = characterCount(word);
            if (length >= minimumIndexedLength)
                indexed << word;
            exact = exact && length == minimumIndexedLength && !indexConfuses(word);
        }
        bool complete = true;
        d->indexQuery = matchExpression(indexed, &complete);
        if (!exact || !complete)
            d->testedWords = words;
    } else {
        d->testedWords = words;
    }
    d->started = false;
    d->lastKey.clear();
    d->lastId = std::numeric_limits<qint64>::min();
    d->lastGathered = std::numeric_limits<qint64>::min();
    d->phase = Impl::Phase::Walk;
    d->countAhead.reset();
    if (Status s = d->prepareWalk(); !s) {
        d->phase = Impl::Phase::Done;
        return s;
    }
    d->startCountAhead();
    return {};
}

Result<bool> FilmListSource::findMore(std::vector<qint64> &ids, int budgetMs, qsizetype enough)
{
    const size_t wanted = enough < 0 ? std::numeric_limits<size_t>::max() : ids.size() + size_t(enough);
    QElapsedTimer clock;
    clock.start();
    if (d->phase == Impl::Phase::Gather) {
        auto gathered = d->runGather(clock, budgetMs);
        if (!gathered)
            return gathered.error();
        if (!gathered.value())
            return false;
        d->passing = qint64(d->hits.size());
        d->countAhead.reset();
        d->keepHitsOnly = true;
        // Resumed after the films the first walk found, if any.
        if (Status s = d->prepareSortedWalk(false); !s)
            return s.error();
        d->phase = d->hits.empty() ? Impl::Phase::Done : Impl::Phase::Walk;
        if (d->phase == Impl::Phase::Done || clock.elapsed() >= budgetMs)
            return d->phase == Impl::Phase::Done;
    }
    while (d->phase == Impl::Phase::Walk || d->phase == Impl::Phase::First) {
        auto walked = d->runWalk(ids, clock, budgetMs, wanted);
        if (!walked)
            return walked.error();
        if (!walked.value()) {
            // The first screen found: the rest is gathered first.
            if (d->phase == Impl::Phase::First)
                d->phase = Impl::Phase::Gather;
            return false;
        }
        if (!d->blanksPending || !d->hasListTables) {
            d->phase = Impl::Phase::Done;
            d->countAhead.reset();
            break;
        }
        // The blanks, from the start of their keys.
        d->blanksPending = false;
        d->walkingBlanks = true;
        d->started = false;
        if (Status s = d->prepareSortedWalk(d->phase == Impl::Phase::First); !s)
            return s.error();
        if (clock.elapsed() >= budgetMs) {
            if (d->phase == Impl::Phase::First)
                d->phase = Impl::Phase::Gather;
            return false;
        }
    }
    return true;
}

std::optional<qint64> FilmListSource::passingCount() const
{
    if (!d->passing && d->countAhead)
        return d->countAhead->count();
    return d->passing;
}

bool FilmListSource::finished() const { return d->phase == Impl::Phase::Done; }

Result<qint64> FilmListSource::filmCount()
{
    return d->db.readNumber(d->count.get());
}

Result<std::optional<FilmListSource::GroupFields>> FilmListSource::groupFields(qint64 id, Field field)
{
    if (!d->groupFields || d->groupField != int(field)) {
        d->groupFields.reset();
        if (Status s = d->prepare(d->groupFields, u"SELECT "_s + sql::quoted(d->layout.columns[int(field)]) + u", "_s
                                                      + sql::quoted(d->layout.columns[int(Field::Kesto)]) + u" FROM "_s
                                                      + d->films() + u" WHERE "_s + sql::quoted(d->layout.id)
                                                      + u" = ?1"_s);
            !s)
            return s.error();
        d->groupField = int(field);
    }
    sql::StatementUse use(d->groupFields.get());
    sqlite3_bind_int64(use.get(), 1, id);
    const int rc = sqlite3_step(use.get());
    if (rc == SQLITE_DONE)
        return std::optional<GroupFields>();
    if (rc != SQLITE_ROW)
        return sql::errorFrom(d->db.handle(), rc, d->path);
    return std::optional<GroupFields>(GroupFields{sql::columnText(use.get(), 0), sql::columnText(use.get(), 1)});
}

Result<std::unique_ptr<GroupValuesScan>> FilmListSource::scanGroupValues(Field field)
{
    auto range = d->idRange();
    if (!range)
        return range.error();
    GroupValuesScan::Query query;
    query.path = d->path;
    const QString id = sql::quoted(d->layout.id);
    query.sql = u"SELECT "_s + id + u", "_s + sql::quoted(d->layout.columns[int(field)]) + u", "_s
                + sql::quoted(d->layout.columns[int(Field::Kesto)]) + u" FROM "_s + d->films() + u" WHERE "_s + id
                + u" >= ?1 AND "_s + id + u" < ?2 ORDER BY "_s + id;
    std::tie(query.firstId, query.lastId) = range.value();
    return GroupValuesScan::start(std::move(query));
}

Result<qint64> FilmListSource::largestFilmId()
{
    auto range = d->idRange();
    if (!range)
        return range.error();
    return std::max<qint64>(range.value().second, 0);
}

Result<QList<SavedSearch>> FilmListSource::savedSearches()
{
    return readSavedSearches(d->db);
}

Result<qint64> FilmListSource::dataVersion()
{
    if (!d->dataVersion) {
        if (Status s = d->prepare(d->dataVersion, u"PRAGMA data_version"_s); !s)
            return s.error();
    }
    return d->db.readNumber(d->dataVersion.get());
}

Result<std::optional<FilmRecord>> FilmListSource::film(qint64 id)
{
    sql::StatementUse use(d->filmById.get());
    sqlite3_bind_int64(use.get(), 1, id);
    const int rc = sqlite3_step(use.get());
    if (rc == SQLITE_DONE)
        return std::optional<FilmRecord>();
    if (rc != SQLITE_ROW)
        return d->db.error(rc);
    FilmRecord film;
    for (int i = 0; i < textFieldCount; ++i)
        film.texts[i] = sql::columnText(use.get(), i);
    film.sp = sql::columnInt(use.get(), int(Field::Sp));
    return std::optional<FilmRecord>(std::move(film));
}

} // namespace catalogue
