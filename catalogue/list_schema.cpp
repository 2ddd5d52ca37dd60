// The film list's derived tables and the SQL functions that feed them.

#include "list_schema.h"
#include "list_columns.h"
#include "sqlite_support.h"

#include <sqlite3.h>

#include <string_view>

using namespace Qt::StringLiterals;

namespace catalogue {

namespace {

constexpr char sortKeyFunction[] = "filmikortisto_sortkey";
constexpr char ruleKeyFunction[] = "filmikortisto_rulekey";
constexpr char filterTextFunction[] = "filmikortisto_filtertext";
constexpr char textsVersionFunction[] = "filmikortisto_list_version";
constexpr char hasWordsFunction[] = "filmikortisto_has_words";

std::optional<QString> argumentText(sqlite3_value *value)
{
    if (sqlite3_value_type(value) == SQLITE_NULL)
        return std::nullopt;
    const auto *text = reinterpret_cast<const char *>(sqlite3_value_text(value));
    // A leading U+FEFF is the field's own character, as the list shows it.
    return textFromUtf8(QByteArrayView(text, sqlite3_value_bytes(value)));
}

// filmikortisto_sortkey(column, field values of that list column...)
void sortKeyCall(sqlite3_context *context, int count, sqlite3_value **arguments)
{
    const int column = sqlite3_value_int(arguments[0]);
    if (column < 0 || column >= listColumnCount || count != 1 + listColumns[column].fieldCount) {
        sqlite3_result_error(context, "filmikortisto_sortkey: wrong arguments", -1);
        return;
    }
    std::array<std::optional<QString>, 4> values;
    for (int i = 0; i + 1 < count; ++i)
        values[i] = argumentText(arguments[i + 1]);
    const QByteArray key = listSortKey(joinListFields(column, values));
    sqlite3_result_blob(context, key.constData(), int(key.size()), SQLITE_TRANSIENT);
}

// filmikortisto_rulekey(column, rules, field values of that list column...)
void ruleKeyCall(sqlite3_context *context, int count, sqlite3_value **arguments)
{
    const int column = sqlite3_value_int(arguments[0]);
    const int rules = sqlite3_value_int(arguments[1]);
    if (column < 0 || column >= listColumnCount || count != 2 + listColumns[column].fieldCount
        || (rules & ~listColumns[column].keyRules) != 0 || rules == 0) {
        sqlite3_result_error(context, "filmikortisto_rulekey: wrong arguments", -1);
        return;
    }
    std::array<std::optional<QString>, 4> values;
    for (int i = 0; i + 2 < count; ++i)
        values[i] = argumentText(arguments[i + 2]);
    const QByteArray key = listRuleSortKey(column, rules, values);
    sqlite3_result_blob(context, key.constData(), int(key.size()), SQLITE_TRANSIENT);
}

// filmikortisto_filtertext(the fields of every list column, in the list's order)
void filterTextCall(sqlite3_context *context, int count, sqlite3_value **arguments)
{
    FilmRecord film;
    int argument = 0;
    for (const ListColumn &column : listColumns) {
        for (int i = 0; i < column.fieldCount && argument < count; ++i)
            film.text(column.fields[i]) = argumentText(arguments[argument++]);
    }
    const QByteArray text = listFilterText(film).toUtf8();
    sqlite3_result_text(context, text.constData(), int(text.size()), SQLITE_TRANSIENT);
}

// filmikortisto_has_words(filter text, words joined by filterColumnSeparator):
// 1 when the text holds every word. UTF-8 bytes are compared: one valid
// UTF-8 text holds another exactly when its characters do.
void hasWordsCall(sqlite3_context *context, int, sqlite3_value **arguments)
{
    const auto *text = static_cast<const char *>(sqlite3_value_blob(arguments[0]));
    const std::string_view haystack(text ? text : "", size_t(sqlite3_value_bytes(arguments[0])));
    const auto *words = static_cast<const char *>(sqlite3_value_blob(arguments[1]));
    std::string_view rest(words ? words : "", size_t(sqlite3_value_bytes(arguments[1])));
    constexpr char separator = char(filterColumnSeparator);
    while (!rest.empty()) {
        const size_t end = rest.find(separator);
        const std::string_view word = rest.substr(0, end);
        if (!word.empty() && haystack.find(word) == std::string_view::npos) {
            sqlite3_result_int(context, 0);
            return;
        }
        if (end == std::string_view::npos)
            break;
        rest.remove_prefix(end + 1);
    }
    sqlite3_result_int(context, 1);
}

void textsVersionCall(sqlite3_context *context, int, sqlite3_value **)
{
    const QByteArray version = listTextsVersion().toUtf8();
    sqlite3_result_text(context, version.constData(), int(version.size()), SQLITE_TRANSIENT);
}

int listFieldCount()
{
    int count = 0;
    for (const ListColumn &column : listColumns)
        count += column.fieldCount;
    return count;
}

QString fieldsOf(const CatalogueLayout &layout, const ListColumn &column, const QString &prefix)
{
    QStringList names;
    for (int i = 0; i < column.fieldCount; ++i)
        names << prefix + sql::quoted(layout.columns[int(column.fields[i])]);
    return names.join(u", "_s);
}

} // namespace

QString listSortTable(int column, int rules)
{
    if (rules == 0)
        return QStringLiteral("filmikortisto_sort_%1").arg(column);
    return QStringLiteral("filmikortisto_sort_%1_%2").arg(QString::number(column), QString::number(rules));
}

std::vector<int> listKeyVariants(int column)
{
    std::vector<int> variants{0};
    const int rules = listColumns[column].keyRules;
    // Every combination of the column's rules, each a part of the rules.
    for (int part = 1; part <= rules; ++part) {
        if ((part & ~rules) == 0)
            variants.push_back(part);
    }
    return variants;
}

QStringList listObjectNames()
{
    QStringList names{QString::fromUtf16(listOrderTable), QString::fromUtf16(listFilterIndex),
                      QString::fromUtf16(listMadeTable)};
    for (int column = 0; column < listColumnCount; ++column) {
        for (int rules : listKeyVariants(column))
            names << listSortTable(column, rules);
    }
    return names;
}

QString listSortKeySql(const CatalogueLayout &layout, int column, const QString &prefix, int rules)
{
    if (rules == 0) {
        return QString::fromLatin1(sortKeyFunction) + u'(' + QString::number(column) + u", "_s
               + fieldsOf(layout, listColumns[column], prefix) + u')';
    }
    return QString::fromLatin1(ruleKeyFunction) + u'(' + QString::number(column) + u", "_s + QString::number(rules)
           + u", "_s + fieldsOf(layout, listColumns[column], prefix) + u')';
}

QString listHasWordsSql(const CatalogueLayout &layout, const QString &prefix, int parameter)
{
    return QString::fromLatin1(hasWordsFunction) + u'(' + listFilterTextSql(layout, prefix) + u", ?"_s
           + QString::number(parameter) + u')';
}

QString listFilterTextSql(const CatalogueLayout &layout, const QString &prefix)
{
    QStringList parts;
    for (const ListColumn &column : listColumns)
        parts << fieldsOf(layout, column, prefix);
    return QString::fromLatin1(filterTextFunction) + u'(' + parts.join(u", "_s) + u')';
}

ListSchemaSql listSchemaSql(const CatalogueLayout &layout)
{
    const QString films = sql::quoted(layout.table);
    const QString id = sql::quoted(layout.id);
    const QString order = sql::quoted(QString::fromUtf16(listOrderTable));
    const QString filter = sql::quoted(QString::fromUtf16(listFilterIndex));
    ListSchemaSql out;

    const QString made = sql::quoted(QString::fromUtf16(listMadeTable));
    out.create += u"DROP TABLE IF EXISTS "_s + made + u";\n"_s;
    out.create += u"CREATE TABLE "_s + made + u" (one INTEGER PRIMARY KEY CHECK (one = 1), texts TEXT NOT NULL);\n"_s;
    out.create += u"INSERT INTO "_s + made + u" VALUES (1, "_s + QString::fromLatin1(textsVersionFunction) + u"());\n"_s;
    out.create += u"DROP TABLE IF EXISTS "_s + order + u";\n"_s;
    out.create += u"CREATE TABLE "_s + order + u" (id INTEGER PRIMARY KEY);\n"_s;
    out.create += u"INSERT INTO "_s + order + u" (id) SELECT "_s + id + u" FROM "_s + films + u";\n"_s;
    out.onInsert += u"  INSERT INTO "_s + order + u" (id) VALUES (new."_s + id + u");\n"_s;
    out.onUpdate += u"  UPDATE "_s + order + u" SET id = new."_s + id + u" WHERE id = old."_s + id
                    + u" AND new."_s + id + u" IS NOT old."_s + id + u";\n"_s;
    out.onDelete += u"  DELETE FROM "_s + order + u" WHERE id = old."_s + id + u";\n"_s;

    for (int column = 0; column < listColumnCount; ++column) {
      for (int rules : listKeyVariants(column)) {
        const QString table = sql::quoted(listSortTable(column, rules));
        const QString oldKey = listSortKeySql(layout, column, u"old."_s, rules);
        const QString newKey = listSortKeySql(layout, column, u"new."_s, rules);
        out.create += u"DROP TABLE IF EXISTS "_s + table + u";\n"_s;
        out.create += u"CREATE TABLE "_s + table
                      + u" (key BLOB NOT NULL, id INTEGER NOT NULL, PRIMARY KEY (key, id)) WITHOUT ROWID;\n"_s;
        // In key order, so that the table is written front to back.
        out.create += u"INSERT INTO "_s + table + u" (key, id) SELECT "_s + listSortKeySql(layout, column, {}, rules)
                      + u", "_s + id + u" FROM "_s + films + u" ORDER BY 1, 2;\n"_s;
        out.onInsert += u"  INSERT INTO "_s + table + u" (key, id) VALUES ("_s + newKey + u", new."_s + id + u");\n"_s;
        out.onUpdate += u"  DELETE FROM "_s + table + u" WHERE key = "_s + oldKey + u" AND id = old."_s + id + u";\n"_s;
        out.onUpdate += u"  INSERT INTO "_s + table + u" (key, id) VALUES ("_s + newKey + u", new."_s + id + u");\n"_s;
        out.onDelete += u"  DELETE FROM "_s + table + u" WHERE key = "_s + oldKey + u" AND id = old."_s + id + u";\n"_s;
      }
    }

    out.create += u"DROP TABLE IF EXISTS "_s + filter + u";\n"_s;
    out.create += u"CREATE VIRTUAL TABLE "_s + filter
                  + u" USING fts5(text, content='', columnsize=0, tokenize='trigram case_sensitive 1');\n"_s;
    out.create += u"INSERT INTO "_s + filter + u" (rowid, text) SELECT "_s + id + u", "_s
                  + listFilterTextSql(layout, {}) + u" FROM "_s + films + u";\n"_s;
    const QString remove = u"  INSERT INTO "_s + filter + u" ("_s + filter + u", rowid, text) VALUES ('delete', old."_s
                           + id + u", "_s + listFilterTextSql(layout, u"old."_s) + u");\n"_s;
    const QString add = u"  INSERT INTO "_s + filter + u" (rowid, text) VALUES (new."_s + id + u", "_s
                        + listFilterTextSql(layout, u"new."_s) + u");\n"_s;
    out.onInsert += add;
    out.onUpdate += remove + add;
    out.onDelete += remove;
    return out;
}

void registerListFunctions(sqlite3 *db)
{
    constexpr int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS;
    for (int column = 0; column < listColumnCount; ++column) {
        sqlite3_create_function_v2(db, sortKeyFunction, 1 + listColumns[column].fieldCount, flags, nullptr,
                                   sortKeyCall, nullptr, nullptr, nullptr);
        sqlite3_create_function_v2(db, ruleKeyFunction, 2 + listColumns[column].fieldCount, flags, nullptr,
                                   ruleKeyCall, nullptr, nullptr, nullptr);
    }
    sqlite3_create_function_v2(db, filterTextFunction, listFieldCount(), flags, nullptr, filterTextCall, nullptr,
                               nullptr, nullptr);
    sqlite3_create_function_v2(db, hasWordsFunction, 2, flags, nullptr, hasWordsCall, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, textsVersionFunction, 0, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                               textsVersionCall, nullptr, nullptr, nullptr);
}

} // namespace catalogue
