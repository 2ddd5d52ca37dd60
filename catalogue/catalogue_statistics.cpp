// The statistics read from the tally table, the film count and the
// cassettes' use table, in one read transaction.

#include "catalogue_statistics.h"
#include "cassette_schema.h"
#include "catalogue_layout.h"
#include "catalogue_schema.h"
#include "sqlite_support.h"

#include <QFileInfo>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace catalogue {

namespace {

// The people statistics take a path of their own through readGroups(): their query already orders
// and cuts the groups, so sortGroups() is not called for them.
bool isPeople(Statistic statistic) { return statistic == Statistic::Director || statistic == Statistic::Actor; }

// Where a group goes among its statistic's: by decade, by the fixed order of
// the speeds, or the most films first; the groups that are not a value last.
void sortGroups(Statistic statistic, QList<StatisticGroup> &groups)
{
    // Rank 0 is a real value, 1 the unreadable years (set apart only among the decades), 2 the
    // blank group. Ranks are compared before anything else, because a key that is not a number
    // gives 0 from toInt() and would otherwise sort ahead of the decades.
    auto rank = [&](const StatisticGroup &group) {
        if (group.key == QStringView(blankKey))
            return 2;
        return group.key == QStringView(unreadableYearKey) && statistic == Statistic::Decade ? 1 : 0;
    };
    std::stable_sort(groups.begin(), groups.end(), [&](const StatisticGroup &a, const StatisticGroup &b) {
        if (rank(a) != rank(b))
            return rank(a) < rank(b);
        if (statistic == Statistic::Decade)
            return a.key.toInt() < b.key.toInt();
        if (statistic == Statistic::Speed)
            return a.key < b.key; // "0" (normal) before "1" (half)
        // Groups of 7, 12 and 7 films come out as 12, 7, 7, the two equal ones by key, so the
        // order does not hang on the order SQLite returned the rows in.
        if (a.films != b.films)
            return a.films > b.films;
        return a.key < b.key;
    });
}

} // namespace

const QList<StatisticGroup> &CatalogueStatistics::groups(Statistic statistic) const
{
    // The place in statisticTables is also the index into tables, as readAll() fills them. The
    // statistic must be one of that array: Statistic::Loaned, for one, has tallies but no table
    // here.
    const auto found = std::find(statisticTables.begin(), statisticTables.end(), statistic);
    Q_ASSERT(found != statisticTables.end());
    return tables[size_t(found - statisticTables.begin())];
}

// The connection is declared before the statements, so members destroyed in reverse order let go
// of the statements first. open() prepares all of them but dataVersion, which waits for its first
// use.
struct StatisticsSource::Impl {
    QString path;
    sql::Connection db;
    sql::Statement begin, commit, rollback, films, cassettes, total, onLoan, groups, people, dataVersion;

    // The target is assigned only on success; after a failure it is as it was, which lets
    // dataVersion() try again at its next call.
    Status prepare(sql::Statement &statement, const QString &text)
    {
        auto prepared = db.prepare(text);
        if (!prepared)
            return prepared.error();
        statement = std::move(prepared.value());
        return {};
    }
    Status run(sqlite3_stmt *statement)
    {
        sql::StatementUse use(statement);
        const int rc = sqlite3_step(use.get());
        if (rc != SQLITE_DONE && rc != SQLITE_ROW)
            return db.error(rc);
        return {};
    }
    Result<QList<StatisticGroup>> readGroups(Statistic statistic);
    Result<CatalogueStatistics> readAll();
};

Result<QList<StatisticGroup>> StatisticsSource::Impl::readGroups(Statistic statistic)
{
    // Both queries return the same five columns and take the kind as ?1, so one loop reads either;
    // only the people query has a ?2, its LIMIT.
    sql::StatementUse use(isPeople(statistic) ? people.get() : groups.get());
    sqlite3_bind_int(use.get(), 1, int(statistic));
    if (isPeople(statistic))
        sqlite3_bind_int(use.get(), 2, mostFrequentCount);
    QList<StatisticGroup> found;
    int rc;
    while ((rc = sqlite3_step(use.get())) == SQLITE_ROW) {
        StatisticGroup group;
        group.key = sql::columnText(use.get(), 0).value_or(QString());
        group.label = sql::columnText(use.get(), 1).value_or(QString());
        group.films = sqlite3_column_int64(use.get(), 2);
        group.timed = sqlite3_column_int64(use.get(), 3);
        group.minutes = sqlite3_column_int64(use.get(), 4);
        found.append(std::move(group));
    }
    // The loop also ends on an error. Only SQLITE_DONE means every group was read; otherwise the
    // partial list is dropped.
    if (rc != SQLITE_DONE)
        return db.error(rc);
    if (!isPeople(statistic))
        sortGroups(statistic, found);
    return found;
}

Result<CatalogueStatistics> StatisticsSource::Impl::readAll()
{
    CatalogueStatistics figures;
    for (auto [statement, value] : {std::pair{films.get(), &figures.films}, std::pair{cassettes.get(), &figures.cassettes},
                                    std::pair{onLoan.get(), &figures.onLoan}}) {
        auto number = db.readNumber(statement);
        if (!number)
            return number.error();
        *value = number.value();
    }
    {
        // A sum without GROUP BY gives one row even over no tallies, and coalesce makes its null a
        // 0, so anything but a row here is a failure.
        sql::StatementUse use(total.get());
        const int rc = sqlite3_step(use.get());
        if (rc != SQLITE_ROW)
            return db.error(rc);
        figures.timed = sqlite3_column_int64(use.get(), 0);
        figures.minutes = sqlite3_column_int64(use.get(), 1);
    }
    for (size_t i = 0; i < statisticTables.size(); ++i) {
        auto found = readGroups(statisticTables[i]);
        if (!found)
            return found.error();
        figures.tables[i] = std::move(found.value());
    }
    return figures;
}

Result<std::unique_ptr<StatisticsSource>> StatisticsSource::open(const QString &givenPath)
{
    auto d = std::make_unique<Impl>();
    d->path = QFileInfo(givenPath).absoluteFilePath();
    // Without SQLITE_OPEN_CREATE a missing file is an error, not a new empty database.
    auto connection = sql::Connection::open(d->path, SQLITE_OPEN_READONLY);
    if (!connection)
        return connection.error();
    d->db = std::move(connection.value());
    auto layout = readLayout(d->db);
    if (!layout)
        return layout.error();
    // Checked before the statements are prepared: SQLite refuses to prepare a query on a table
    // that does not exist, and the user would get that error instead of this message.
    if (!layout.value().hasStatisticsTables || !layout.value().hasCassetteTables
        || !layout.value().hasDerivedTables) {
        StoreError error;
        error.kind = StoreError::Kind::Other;
        error.path = d->path;
        error.action = StoreError::Action::Reading;
        error.detail = QStringLiteral("Kortisto on ohjelman aiemman version tekemä, eikä siinä vielä ole tilastojen "
                                      "tietoja. Ne tehdään, kun kortisto avataan kirjoitettavana.");
        return error;
    }
    const QString tally = sql::quoted(tallyTable);
    // The column order is what readGroups() reads by number, 0 to 4. The kind is the Statistic's
    // enum value, so renumbering the enum would make these queries miss the tallies already in
    // files.
    const QString groupColumns = u"SELECT key, label, films, timed, minutes FROM "_s + tally + u" WHERE kind = ?1"_s;
    const std::pair<sql::Statement *, QString> statements[] = {
        {&d->begin, u"BEGIN"_s},
        {&d->commit, u"COMMIT"_s},
        {&d->rollback, u"ROLLBACK"_s},
        {&d->films, u"SELECT films FROM "_s + sql::quoted(countTable) + u" WHERE one = 1"_s},
        {&d->cassettes, u"SELECT count(*) FROM "_s + sql::quoted(cassetteUseTable) + u" WHERE films > 0 AND key <> ''"_s},
        // Every film is in one category group, the blank one too.
        {&d->total, u"SELECT coalesce(sum(timed), 0), coalesce(sum(minutes), 0) FROM "_s + tally + u" WHERE kind = "_s
                        + QString::number(int(Statistic::Category))},
        {&d->onLoan, u"SELECT films FROM "_s + tally + u" WHERE kind = "_s + QString::number(int(Statistic::Loaned))
                         + u" AND key = '"_s + QString::fromUtf16(onLoanKey) + u"'"_s},
        {&d->groups, groupColumns},
        {&d->people, groupColumns + u" ORDER BY films DESC, key LIMIT ?2"_s},
    };
    for (const auto &[statement, text] : statements) {
        if (Status s = d->prepare(*statement, text); !s)
            return s.error();
    }
    // The constructor is private, out of make_unique's reach, hence the plain new.
    return std::unique_ptr<StatisticsSource>(new StatisticsSource(std::move(d)));
}

StatisticsSource::StatisticsSource(std::unique_ptr<Impl> impl) : d(std::move(impl)) {}

StatisticsSource::~StatisticsSource()
{
    // Statements first: the connection closes fully only when none is left.
    for (sql::Statement *statement : {&d->begin, &d->commit, &d->rollback, &d->films, &d->cassettes, &d->total,
                                      &d->onLoan, &d->groups, &d->people, &d->dataVersion})
        statement->reset();
}

QString StatisticsSource::path() const { return d->path; }

Result<CatalogueStatistics> StatisticsSource::read()
{
    // A plain BEGIN takes no snapshot yet; the first SELECT in readAll() does, and the later ones
    // see the same state. Without it, a film stored between two queries could be in the film count
    // but not in its category.
    if (Status s = d->run(d->begin.get()); !s)
        return s.error();
    auto figures = d->readAll();
    if (!figures) {
        // Ends the transaction, since SQLite refuses a BEGIN inside an open one and the next
        // read() would fail. The rollback's own result is ignored so that the caller gets the
        // error that stopped the reading.
        d->run(d->rollback.get());
        return figures.error();
    }
    if (Status s = d->run(d->commit.get()); !s)
        return s.error();
    return figures;
}

Result<qint64> StatisticsSource::dataVersion()
{
    // The number has meaning only beside an earlier one from this same connection: a changed value
    // says the figures should be read again, while its size says nothing.
    if (!d->dataVersion) {
        if (Status s = d->prepare(d->dataVersion, u"PRAGMA data_version"_s); !s)
            return s.error();
    }
    return d->db.readNumber(d->dataVersion.get());
}

} // namespace catalogue
