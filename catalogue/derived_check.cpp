// The derived data compared with the films. Each table is checked both ways:
// as many rows as films, and every film's row holding what the program makes
// from that film (a count that matches, and no film without its right row,
// give an exact match). The filter index is compared with one made again
// from the films, through FTS5's vocabulary tables, in the order both give
// their entries, so that neither is sorted or held in memory.

#include "derived_check.h"
#include "catalogue_schema.h"
#include "list_columns.h"
#include "list_schema.h"
#include "sqlite_support.h"
#include "statistics_schema.h"

#include <algorithm>
#include <cstring>

using namespace Qt::StringLiterals;

namespace catalogue {

namespace {

constexpr char16_t checkIndex[] = u"filmikortisto_check_filter";
constexpr char16_t checkTally[] = u"filmikortisto_check_tally";

// The check's page cache: the whole file, up to this. The checks read every
// page of the films and of their derived tables several times over; with
// SQLite's default of 2 MB most of those reads go to the disk again.
constexpr qint64 checkCacheBytes = qint64(256) << 20;

Result<qint64> number(const sql::Connection &db, const QString &query)
{
    auto statement = db.prepare(query);
    if (!statement)
        return statement.error();
    return db.readNumber(statement.value().get());
}

// Whether table has as many rows as the films, and no film lacks its row
// under the condition (a correlated test on the film "f").
Result<bool> matchesFilms(const sql::Connection &db, const CatalogueLayout &layout, const QString &table,
                          const QString &rowTest)
{
    const QString films = sql::quoted(layout.table);
    auto counts = number(db, u"SELECT (SELECT count(*) FROM "_s + films + u") = (SELECT count(*) FROM "_s
                                 + sql::quoted(table) + u')');
    if (!counts)
        return counts.error();
    if (counts.value() != 1)
        return false;
    auto lacking = number(db, u"SELECT EXISTS (SELECT 1 FROM "_s + films + u" AS f WHERE NOT EXISTS (SELECT 1 FROM "_s
                                  + sql::quoted(table) + u" AS d WHERE "_s + rowTest + u"))"_s);
    if (!lacking)
        return lacking.error();
    return lacking.value() == 0;
}

// The file's filter index against one made from the films: the same
// (trigram, film, position) entries, in the order the vocabulary gives them.
Result<bool> filterIndexMatches(const sql::Connection &db, const CatalogueLayout &layout)
{
    const QString made = u"temp."_s + sql::quoted(QString::fromUtf16(checkIndex));
    const QString vocabulary = u"temp.filmikortisto_check_vocabulary"_s;
    const QString fileVocabulary = u"temp.filmikortisto_file_vocabulary"_s;
    auto dropAll = [&] {
        db.execute(u"DROP TABLE IF EXISTS "_s + vocabulary + u"; DROP TABLE IF EXISTS "_s + fileVocabulary
                   + u"; DROP TABLE IF EXISTS "_s + made);
    };
    dropAll();
    const QString script =
        createListFilterIndexSql(made) + u"INSERT INTO "_s + made + u" (rowid, "_s + listFilterIndexColumns()
        + u") SELECT "_s + sql::quoted(layout.id) + u", "_s + listFilterTextSql(layout, {}) + u" FROM main."_s
        + sql::quoted(layout.table) + u";\n"_s
        + u"CREATE VIRTUAL TABLE "_s + vocabulary + u" USING fts5vocab(temp, "_s
        + sql::quoted(QString::fromUtf16(checkIndex)) + u", 'instance');\n"_s + u"CREATE VIRTUAL TABLE "_s
        + fileVocabulary + u" USING fts5vocab(main, "_s + sql::quoted(QString::fromUtf16(listFilterIndex))
        + u", 'instance');\n"_s;
    if (Status s = db.execute(script); !s) {
        dropAll();
        return s.error();
    }
    auto walk = [&](const QString &table) { return db.prepare(u"SELECT term, doc, offset FROM "_s + table); };
    auto expected = walk(vocabulary);
    auto found = walk(fileVocabulary);
    Result<bool> result = true;
    if (!expected || !found) {
        result = !expected ? expected.error() : found.error();
    } else {
        sqlite3_stmt *a = expected.value().get();
        sqlite3_stmt *b = found.value().get();
        for (;;) {
            const int ra = sqlite3_step(a);
            const int rb = sqlite3_step(b);
            if (ra != SQLITE_ROW && ra != SQLITE_DONE) {
                result = db.error(ra);
                break;
            }
            if (rb != SQLITE_ROW && rb != SQLITE_DONE) {
                // A filter index that cannot even be read is damaged.
                result = (rb & 0xff) == SQLITE_CORRUPT ? Result<bool>(false) : Result<bool>(db.error(rb));
                break;
            }
            if (ra != rb) {
                result = false;
                break;
            }
            if (ra == SQLITE_DONE)
                break;
            const bool same = sqlite3_column_bytes(a, 0) == sqlite3_column_bytes(b, 0)
                              && std::memcmp(sqlite3_column_blob(a, 0), sqlite3_column_blob(b, 0),
                                             size_t(sqlite3_column_bytes(a, 0))) == 0
                              && sqlite3_column_int64(a, 1) == sqlite3_column_int64(b, 1)
                              && sqlite3_column_int64(a, 2) == sqlite3_column_int64(b, 2);
            if (!same) {
                result = false;
                break;
            }
        }
    }
    expected = sql::Statement();
    found = sql::Statement();
    dropAll();
    return result;
}

// The tallies against ones counted again from the films, in a temporary
// table: every group with its films, timed films and minutes (a group's
// label is its first film's spelling, which an edit may change).
Result<bool> talliesMatch(const sql::Connection &db, const CatalogueLayout &layout)
{
    const QString made = u"temp."_s + sql::quoted(QString::fromUtf16(checkTally));
    const QString drop = u"DROP TABLE IF EXISTS "_s + made;
    db.execute(drop);
    if (Status s = db.execute(tallyTableSql(layout, made)); !s) {
        db.execute(drop);
        return s.error();
    }
    const QString figures = u"SELECT kind, key, films, timed, minutes FROM "_s;
    const QString kept = u"main."_s + sql::quoted(QString::fromUtf16(tallyTable));
    auto differ = number(db, u"SELECT EXISTS ("_s + figures + kept + u" EXCEPT "_s + figures + made + u") OR EXISTS ("_s
                                 + figures + made + u" EXCEPT "_s + figures + kept + u')');
    db.execute(drop);
    if (!differ)
        return differ.error();
    return differ.value() == 0;
}

} // namespace

void useCheckPageCache(const sql::Connection &db)
{
    auto pages = number(db, u"PRAGMA page_count"_s);
    auto pageSize = number(db, u"PRAGMA page_size"_s);
    if (!pages || !pageSize)
        return;
    const qint64 bytes = std::min(pages.value() * pageSize.value(), checkCacheBytes);
    // PRAGMA takes no bound parameters; the number is the program's own. A
    // negative size is in KiB.
    const QString kibibytes = QString::number(-std::max<qint64>(bytes >> 10, 2048));
    db.execute(u"PRAGMA main.cache_size = "_s + kibibytes + u"; PRAGMA temp.cache_size = "_s + kibibytes);
}

Result<QStringList> derivedDataProblems(const sql::Connection &db, const CatalogueLayout &layout)
{
    QStringList problems;
    if (!layout.hasDerivedTables)
        return problems;
    const QString id = sql::quoted(layout.id);

    auto kept = number(db, keptFilmCountSql());
    if (!kept)
        return kept.error();
    auto films = number(db, countRowsSql(layout.table));
    if (!films)
        return films.error();
    if (kept.value() != films.value()) {
        problems << QStringLiteral("Tiedoston pitämä elokuvien määrä %1 ei vastaa taulun elokuvia (%2).")
                        .arg(QString::number(kept.value()), QString::number(films.value()));
    }

    QStringList keyTests{u"d.id = f."_s + id};
    for (const Field field : searchableFields()) {
        keyTests << u"d."_s + sql::quoted(columnName(field)) + u" IS "_s
                        + foldSql(u"f."_s + sql::quoted(layout.columns[int(field)]));
    }
    auto keys = matchesFilms(db, layout, QString::fromUtf16(keysTable), keyTests.join(u" AND "_s));
    if (!keys)
        return keys.error();
    if (!keys.value())
        problems << QStringLiteral("Hakuavaimet eivät vastaa elokuvia: haku ei löytäisi kaikkia elokuvia.");

    auto order = matchesFilms(db, layout, QString::fromUtf16(listOrderTable), u"d.id = f."_s + id);
    if (!order)
        return order.error();
    if (!order.value())
        problems << QStringLiteral("Elokuvaluettelon järjestys ei vastaa elokuvia.");

    // A column's keys, plain and under each combination of its sort rules:
    // one finding per column.
    for (int column = 0; column < listColumnCount; ++column) {
        for (int rules : listKeyVariants(column)) {
            auto sorted =
                matchesFilms(db, layout, listSortTable(column, rules),
                             u"d.key = "_s + listSortKeySql(layout, column, u"f."_s, rules) + u" AND d.id = f."_s + id);
            if (!sorted)
                return sorted.error();
            if (!sorted.value()) {
                problems << QStringLiteral("Elokuvaluettelon sarakkeen %1 järjestysavaimet eivät vastaa elokuvia.")
                                .arg(QString::fromUtf16(listColumns[column].caption));
                break;
            }
        }
    }

    auto filter = filterIndexMatches(db, layout);
    if (!filter)
        return filter.error();
    if (!filter.value())
        problems << QStringLiteral("Elokuvaluettelon suodattimen hakemisto ei vastaa elokuvia: suodatin ei löytäisi "
                                   "kaikkia elokuvia.");

    if (layout.hasStatisticsTables) {
        auto tallies = talliesMatch(db, layout);
        if (!tallies)
            return tallies.error();
        if (!tallies.value())
            problems << QStringLiteral("Tilastojen luvut eivät vastaa elokuvia: tilastot näyttäisivät väärät määrät.");
    }
    return problems;
}

Result<QStringList> copyProblems(const sql::Connection &db)
{
    useCheckPageCache(db);
    QStringList problems;
    auto check = db.prepare(u"PRAGMA integrity_check"_s);
    if (!check)
        return check.error();
    {
        sql::StatementUse use(check.value().get());
        int rc;
        while ((rc = sqlite3_step(use.get())) == SQLITE_ROW) {
            const QString line = sql::columnText(use.get(), 0).value_or(QString());
            if (line != u"ok"_s)
                problems << QStringLiteral("SQLiten eheystarkistus: %1").arg(line);
        }
        if ((rc & 0xff) == SQLITE_CORRUPT || (rc & 0xff) == SQLITE_NOTADB)
            return QStringList{
                QStringLiteral("SQLiten eheystarkistus: %1").arg(QString::fromUtf8(sqlite3_errmsg(db.handle())))};
        if (rc != SQLITE_DONE)
            return db.error(rc);
    }
    auto layout = readLayout(db);
    if (!layout)
        return layout.error();
    auto derived = derivedDataProblems(db, layout.value());
    if (!derived && derived.error().kind != StoreError::Kind::Corrupt)
        return derived.error();
    problems += derived ? derived.value()
                        : QStringList{QStringLiteral("SQLiten eheystarkistus: %1").arg(derived.error().detail)};
    return problems;
}

} // namespace catalogue
