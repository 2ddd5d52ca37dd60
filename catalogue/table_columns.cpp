// Reading a table's columns and comparing their names, for the tables that
// keep whole copies of films.

#include "table_columns.h"
#include "sqlite_support.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace catalogue {

bool sameColumn(const QString &a, const QString &b)
{
    // The temporary UTF-8 arrays live until the whole expression ends, so both pointers stay valid
    // through the call. "Nimi" matches "NIMI", but "Ä" does not match "ä".
    return sqlite3_stricmp(a.toUtf8().constData(), b.toUtf8().constData()) == 0;
}

bool containsColumn(const QStringList &names, const QString &name)
{
    return std::any_of(names.begin(), names.end(), [&](const QString &other) { return sameColumn(other, name); });
}

Result<QStringList> columnsOf(const sql::Connection &db, const QString &table)
{
    auto info = db.prepare(u"SELECT name FROM pragma_table_info(?1)"_s);
    if (!info)
        return info.error();
    sql::StatementUse use(info.value().get());
    sql::bindText(use.get(), 1, table);
    QStringList names;
    int rc;
    while ((rc = sqlite3_step(use.get())) == SQLITE_ROW)
        names << sql::columnText(use.get(), 0).value_or(QString());
    // The loop also ends on an error; without this test a partly read list would pass for the
    // whole table, and keepFilmCopyColumns would add columns already there.
    if (rc != SQLITE_DONE)
        return db.error(rc);
    return names;
}

QStringList quotedAll(const QStringList &names, const QString &prefix)
{
    QStringList quoted;
    for (const QString &name : names)
        quoted << prefix + sql::quoted(name);
    return quoted;
}

Result<QStringList> copiedFilmColumns(const sql::Connection &db, const QString &filmTable, const QString &filmId,
                                      const QStringList &ownColumns)
{
    auto names = columnsOf(db, filmTable);
    if (!names)
        return names;
    QStringList kept;
    for (const QString &name : names.value()) {
        if (!sameColumn(name, filmId) && !containsColumn(ownColumns, name))
            kept << name;
    }
    return kept;
}

Status keepFilmCopyColumns(const sql::Connection &db, const QString &table, const QString &ownDefinitions,
                           const QStringList &filmColumns)
{
    auto kept = columnsOf(db, table);
    if (!kept)
        return kept.error();
    // An SQLite table has at least one column, so an empty list means there is no such table yet.
    if (kept.value().isEmpty()) {
        // ownDefinitions goes in as one element although it may hold several definitions: "a
        // INTEGER, b TEXT" with film columns X and Y joins to four columns, the copy's own first.
        const QStringList definitions = QStringList{ownDefinitions} + quotedAll(filmColumns);
        return db.execute(u"CREATE TABLE "_s + sql::quoted(table) + u" ("_s + definitions.join(u", "_s) + u')');
    }
    QString script;
    // Columns are only added, after those present; one the film table no longer has stays with its
    // values.
    for (const QString &name : filmColumns) {
        if (!containsColumn(kept.value(), name))
            script += u"ALTER TABLE "_s + sql::quoted(table) + u" ADD COLUMN "_s + sql::quoted(name) + u";\n"_s;
    }
    return script.isEmpty() ? Status{} : db.execute(script);
}

} // namespace catalogue
