// The table of saved searches and its reading and writing. Every value is
// bound, never written into SQL; the columns are kept as their choice's text
// (column_choice.h), the empty text for the list's own.

#include "saved_searches.h"
#include "catalogue_schema.h"
#include "list_columns.h"
#include "schema_upgrade.h"
#include "sqlite_support.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace catalogue {

namespace {

// Keeps the saved searches as rows of one table and reads, replaces and removes them. Storing and
// removing each begin a write transaction and then call removeNamed(), which reads the rows with
// readSavedSearches() and deletes those whose folded name matches. A store is therefore a delete
// followed by an insert, and nothing is kept unless commit() is reached.
QString table() { return sql::quoted(QString::fromUtf16(savedSearchesTable)); }

// Both sides of every name comparison must go through this, so that " Sotaelokuvat " and
// "SOTAELOKUVAT" give one key.
QString nameKey(const QString &name) { return foldForSearch(name.trimmed()); }

StoreError refused(const QString &path, const QString &detail, StoreError::Action action)
{
    StoreError error;
    error.kind = StoreError::Kind::Other;
    error.path = path;
    error.detail = detail;
    error.action = action;
    return error;
}

// Runs a statement of no rows with its values bound by bind.
template <typename Bind>
Status run(const sql::Connection &db, const QString &text, Bind bind)
{
    auto statement = db.prepare(text);
    if (!statement)
        return statement.error();
    sql::StatementUse use(statement.value().get());
    bind(use.get());
    // Only SQLITE_DONE counts as success, so a statement that returned a row would be reported as
    // an error too.
    if (const int rc = sqlite3_step(use.get()); rc != SQLITE_DONE)
        return db.error(rc);
    return {};
}

// Removes every row whose name is name with letter case ignored; the caller
// holds the transaction. The names are few: they are compared here, by the
// program's own folding, rather than by a key kept in the file.
Result<int> removeNamed(const sql::Connection &db, const QString &name)
{
    // The whole list is read before the first delete, so no row is removed under a running SELECT.
    // A file without the table gives an empty list, and then no DELETE is prepared against a
    // missing table.
    auto searches = readSavedSearches(db);
    if (!searches)
        return searches.error();
    int removed = 0;
    for (const SavedSearch &search : searches.value()) {
        if (nameKey(search.name) != nameKey(name))
            continue;
        // The row's own spelling is bound, not the caller's, because SQL compares the text
        // exactly: asked to remove "SOTAELOKUVAT", this deletes the row "Sotaelokuvat".
        if (Status s = run(db, u"DELETE FROM "_s + table() + u" WHERE name = ?1"_s,
                           [&](sqlite3_stmt *st) { sql::bindText(st, 1, search.name); });
            !s)
            return s.error();
        ++removed;
    }
    return removed;
}

} // namespace

Status keepSavedSearches(const sql::Connection &db, const CatalogueLayout &)
{
    // An existing table keeps its rows. The primary key only stops names spelled exactly alike;
    // that names differing in letter case stay one is kept by removeNamed() before each insert.
    return db.execute(u"CREATE TABLE IF NOT EXISTS "_s + table()
                      + u" (name TEXT PRIMARY KEY, filter TEXT NOT NULL, sort_column TEXT NOT NULL, "
                        u"descending INTEGER NOT NULL, sort_rules INTEGER NOT NULL, columns TEXT NOT NULL, "
                        u"grouping TEXT NOT NULL, saved_at TEXT NOT NULL)"_s);
}

Result<QList<SavedSearch>> readSavedSearches(const sql::Connection &db)
{
    auto exists = db.hasTable(QString::fromUtf16(savedSearchesTable));
    if (!exists)
        return exists.error();
    if (!exists.value())
        return QList<SavedSearch>();
    auto select =
        db.prepare(u"SELECT name, filter, sort_column, descending, sort_rules, columns, grouping FROM "_s + table());
    if (!select)
        return select.error();
    sql::StatementUse use(select.value().get());
    QList<SavedSearch> searches;
    int rc;
    while ((rc = sqlite3_step(use.get())) == SQLITE_ROW) {
        SavedSearch search;
        search.name = sql::columnText(use.get(), 0).value_or(QString());
        search.filter = sql::columnText(use.get(), 1).value_or(QString());
        search.sortColumn = sql::columnText(use.get(), 2).value_or(QString());
        search.descending = sqlite3_column_int(use.get(), 3) != 0;
        // Bits outside everySortRule are dropped here as well as when storing, so the rest of the
        // program sees only rules it knows.
        search.sortRules = sqlite3_column_int(use.get(), 4) & everySortRule;
        const QString columns = sql::columnText(use.get(), 5).value_or(QString());
        search.columns = columns.isEmpty() ? std::nullopt : ColumnChoice::fromText(columns);
        search.grouping = sql::columnText(use.get(), 6).value_or(QString());
        searches << search;
    }
    // The loop ends on an error as well as on the last row; an error discards the rows read so far
    // rather than passing off a partial list as whole.
    if (rc != SQLITE_DONE)
        return db.error(rc);
    // Names with equal sort keys keep the order in which the SELECT gave them.
    std::stable_sort(searches.begin(), searches.end(), [](const SavedSearch &a, const SavedSearch &b) {
        return listSortKey(a.name) < listSortKey(b.name);
    });
    return searches;
}

Status storeSavedSearch(const sql::Connection &db, const SavedSearch &search)
{
    // The trimmed name is both checked and stored. A name of three spaces becomes empty and is
    // refused before a transaction is begun.
    const QString name = search.name.trimmed();
    if (name.isEmpty())
        return refused(db.path(), QStringLiteral("Haulla ei ole nimeä."), StoreError::Action::Storing);

    sql::WriteTransaction transaction(db);
    if (!transaction.begun())
        return during(StoreError::Action::Storing, transaction.begun().error());
    // The layout is read inside the transaction, so that no other program can change the file
    // between this check and the upgrade or the insert.
    auto layout = readLayout(db);
    if (!layout)
        return layout.error();
    // The upgrade also makes the table when it is missing: a file of version 8 runs steps 9 to 13,
    // and step 9 is keepSavedSearches().
    if (needsUpgrade(layout.value())) {
        if (Status s = upgradeSchema(db, layout.value()); !s)
            return during(StoreError::Action::Storing, s.error());
    }
    // This must come before the insert: a row of the same spelling would break the primary key,
    // and one of other letter case would stay as a second search of that name.
    if (auto removed = removeNamed(db, name); !removed)
        return during(StoreError::Action::Storing, removed.error());
    // Seven values are bound for eight columns, as saved_at is worked out by the SQL itself.
    Status s = run(db,
                   u"INSERT INTO "_s + table()
                       + u" (name, filter, sort_column, descending, sort_rules, columns, grouping, saved_at) "
                         u"VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, "_s
                       + sql::utcTimeSql() + u')',
                   [&](sqlite3_stmt *st) {
                       sql::bindText(st, 1, name);
                       sql::bindText(st, 2, search.filter);
                       sql::bindText(st, 3, search.sortColumn);
                       sqlite3_bind_int(st, 4, search.descending ? 1 : 0);
                       sqlite3_bind_int(st, 5, search.sortRules & everySortRule);
                       sql::bindText(st, 6, search.columns ? search.columns->toText() : QString());
                       sql::bindText(st, 7, search.grouping);
                   });
    if (!s)
        return during(StoreError::Action::Storing, s);
    return during(StoreError::Action::Storing, transaction.commit());
}

Status removeSavedSearch(const sql::Connection &db, const QString &name)
{
    sql::WriteTransaction transaction(db);
    if (!transaction.begun())
        return during(StoreError::Action::Storing, transaction.begun().error());
    // No upgrade is made for a removal. In a file without the table nothing is found, which ends
    // in the refusal below.
    auto removed = removeNamed(db, name);
    if (!removed)
        return during(StoreError::Action::Storing, removed.error());
    // Nothing was deleted here, so leaving without a commit loses nothing.
    if (removed.value() == 0)
        return refused(db.path(), QStringLiteral("Hakua %1 ei ole tallennettu.").arg(name.trimmed()),
                       StoreError::Action::Storing);
    return during(StoreError::Action::Storing, transaction.commit());
}

std::optional<SavedSearch> savedSearchNamed(const QList<SavedSearch> &searches, const QString &name)
{
    // The key sought is folded once, before the loop. The first match is returned as a copy, so it
    // does not depend on the list afterwards.
    const QString key = nameKey(name);
    for (const SavedSearch &search : searches) {
        if (nameKey(search.name) == key)
            return search;
    }
    return std::nullopt;
}

} // namespace catalogue
