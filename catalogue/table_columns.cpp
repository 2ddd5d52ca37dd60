// Reading a table's columns and comparing their names, for the tables that
// keep whole copies of films.

#include "table_columns.h"
#include "sqlite_support.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace catalogue {

bool sameColumn(const QString &a, const QString &b)
{
    return sqlite3_stricmp(a.toUtf8().constData(), b.toUtf8().constData()) == 0;
}

bool containsColumn(const QStringList &names, const QString &name)
{
    return std::any_of(names.begin(), names.end(), [&](const QString &other) { return sameColumn(other, name); });
}

Result<QStringList> columnsOf(sqlite3 *db, const QString &table, const QString &path)
{
    auto info = sql::prepare(db, u"SELECT name FROM pragma_table_info(?1)"_s, path);
    if (!info)
        return info.error();
    sql::StatementUse use(info.value().get());
    sql::bindText(use.get(), 1, table);
    QStringList names;
    int rc;
    while ((rc = sqlite3_step(use.get())) == SQLITE_ROW)
        names << sql::columnText(use.get(), 0).value_or(QString());
    if (rc != SQLITE_DONE)
        return sql::errorFrom(db, rc, path);
    return names;
}

Result<bool> hasTable(sqlite3 *db, const QString &table, const QString &path)
{
    auto found = sql::prepare(db, u"SELECT 1 FROM sqlite_schema WHERE type = 'table' AND name = ?1"_s, path);
    if (!found)
        return found.error();
    sql::StatementUse use(found.value().get());
    sql::bindText(use.get(), 1, table);
    const int rc = sqlite3_step(use.get());
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        return sql::errorFrom(db, rc, path);
    return rc == SQLITE_ROW;
}

QStringList quotedAll(const QStringList &names, const QString &prefix)
{
    QStringList quoted;
    for (const QString &name : names)
        quoted << prefix + sql::quoted(name);
    return quoted;
}

Result<QStringList> copiedFilmColumns(sqlite3 *db, const QString &filmTable, const QString &filmId,
                                      const QStringList &ownColumns, const QString &path)
{
    auto names = columnsOf(db, filmTable, path);
    if (!names)
        return names;
    QStringList kept;
    for (const QString &name : names.value()) {
        if (!sameColumn(name, filmId) && !containsColumn(ownColumns, name))
            kept << name;
    }
    return kept;
}

Status keepFilmCopyColumns(sqlite3 *db, const QString &table, const QString &ownDefinitions,
                           const QStringList &filmColumns, const QString &path)
{
    auto kept = columnsOf(db, table, path);
    if (!kept)
        return kept.error();
    if (kept.value().isEmpty()) {
        const QStringList definitions = QStringList{ownDefinitions} + quotedAll(filmColumns);
        return sql::exec(db, u"CREATE TABLE "_s + sql::quoted(table) + u" ("_s + definitions.join(u", "_s) + u')',
                         path);
    }
    QString script;
    for (const QString &name : filmColumns) {
        if (!containsColumn(kept.value(), name))
            script += u"ALTER TABLE "_s + sql::quoted(table) + u" ADD COLUMN "_s + sql::quoted(name) + u";\n"_s;
    }
    return script.isEmpty() ? Status{} : sql::exec(db, script, path);
}

} // namespace catalogue
