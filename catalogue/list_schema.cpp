// The film list's derived tables and the SQL functions that feed them.

#include "list_schema.h"
#include "catalogue_schema.h"
#include "list_columns.h"
#include "sqlite_support.h"

#include <sqlite3.h>

#include <string_view>

using namespace Qt::StringLiterals;

namespace catalogue {

namespace {

// The sort key, rule key and filter text names are written into the statements that listSchemaSql
// makes for the triggers. A file whose triggers call an old name cannot have its films changed
// once the name is no longer registered.
constexpr char sortKeyFunction[] = "filmikortisto_sortkey";
constexpr char ruleKeyFunction[] = "filmikortisto_rulekey";
constexpr char filterTextFunction[] = "filmikortisto_filtertext";
constexpr char textsVersionFunction[] = "filmikortisto_list_version";
constexpr char hasWordsFunction[] = "filmikortisto_has_words";

// Keeps NULL apart from the empty text. Any other type is read as text, so a stored number 1
// arrives as "1", the form speedMark compares with.
std::optional<QString> argumentText(sqlite3_value *value)
{
    if (sqlite3_value_type(value) == SQLITE_NULL)
        return std::nullopt;
    // The text is asked for before its length: sqlite3_value_text may convert the value, and
    // sqlite3_value_bytes then gives the length of the converted form.
    const auto *text = reinterpret_cast<const char *>(sqlite3_value_text(value));
    // A leading U+FEFF is the field's own character, as the list shows it.
    return textFromUtf8(QByteArrayView(text, sqlite3_value_bytes(value)));
}

// filmikortisto_sortkey(column, field values of that list column...)
void sortKeyCall(sqlite3_context *context, int count, sqlite3_value **arguments)
{
    const int column = sqlite3_value_int(arguments[0]);
    // SQLite checks the argument count only against the counts registered, which several columns
    // share, so the count is checked again for this column: the four actors of column 3 need five
    // arguments. The error stops the statement, so no wrong key is stored.
    if (column < 0 || column >= listColumnCount || count != 1 + listColumns[column].fieldCount) {
        sqlite3_result_error(context, "filmikortisto_sortkey: wrong arguments", -1);
        return;
    }
    std::array<std::optional<QString>, 4> values;
    for (int i = 0; i + 1 < count; ++i)
        values[i] = argumentText(arguments[i + 1]);
    const QByteArray key = listSortKey(joinListFields(column, values));
    // SQLITE_TRANSIENT makes SQLite copy the bytes before key goes out of scope. For blank values
    // constData() still points at something, so the result is an empty blob and not NULL, which
    // the key column (NOT NULL) would refuse.
    sqlite3_result_blob(context, key.constData(), int(key.size()), SQLITE_TRANSIENT);
}

// filmikortisto_rulekey(column, rules, field values of that list column...)
void ruleKeyCall(sqlite3_context *context, int count, sqlite3_value **arguments)
{
    const int column = sqlite3_value_int(arguments[0]);
    const int rules = sqlite3_value_int(arguments[1]);
    // The rules must be a part of the column's own keyRules, as only such parts have a table.
    // Rules of 0 are refused because filmikortisto_sortkey makes the plain key.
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

// filmikortisto_filtertext(column, that list column's fields): the column's
// text as the filter searches it, folded.
void filterTextCall(sqlite3_context *context, int count, sqlite3_value **arguments)
{
    const int column = sqlite3_value_int(arguments[0]);
    if (column < 0 || column >= listColumnCount || count != 1 + listColumns[column].fieldCount) {
        sqlite3_result_error(context, "filmikortisto_filtertext: wrong arguments", -1);
        return;
    }
    std::array<std::optional<QString>, 4> values;
    for (int i = 0; i + 1 < count; ++i)
        values[i] = argumentText(arguments[i + 1]);
    // Joins first and folds after, so the separators between fields are part of the text searched.
    const QByteArray text = foldForSearch(joinListFields(column, values)).toUtf8();
    sqlite3_result_text(context, text.constData(), int(text.size()), SQLITE_TRANSIENT);
}

// Whether a Latin-1 value (UTF-8 bytes) is only white space as QChar::isSpace
// reads it: tab to carriage return, space, U+0085 and U+00A0.
bool latin1Blank(std::string_view value)
{
    for (size_t i = 0; i < value.size(); ++i) {
        const auto c = static_cast<unsigned char>(value[i]);
        if (c == ' ' || (c >= '\t' && c <= '\r'))
            continue;
        // U+0085 and U+00A0 take two bytes in UTF-8, 0xc2 and then 0x85 or 0xa0. The extra step
        // passes over the second byte, which would otherwise be judged alone and make the value
        // count as not blank.
        if (c == 0xc2 && i + 1 < value.size()
            && (static_cast<unsigned char>(value[i + 1]) == 0x85 || static_cast<unsigned char>(value[i + 1]) == 0xa0)) {
            ++i;
            continue;
        }
        return false;
    }
    return true;
}

// Appends a field's value folded (foldForSearch) to out, after the
// separator when out already holds a value of the column; a blank value
// adds nothing, as the list's column text leaves it out.
void appendFolded(sqlite3_value *value, std::string_view separator, bool first, QByteArray &out)
{
    if (sqlite3_value_type(value) == SQLITE_NULL)
        return;
    const auto *bytes = reinterpret_cast<const char *>(sqlite3_value_text(value));
    const int size = sqlite3_value_bytes(value);
    // The buffer keeps its memory between calls, as this runs for field after field of film after
    // film. Its content means nothing beyond the call.
    thread_local QByteArray folded;
    // When foldLatin1 does not take the value, it goes the longer way through QString and
    // foldForSearch. Both ways must fold alike and leave out the same blank values, or a word
    // would be found or missed according to the other characters in its field.
    if (!foldLatin1(bytes, size, folded)) {
        const QString text = textFromUtf8(QByteArrayView(bytes, size));
        if (text.trimmed().isEmpty())
            return;
        folded = foldForSearch(text).toUtf8();
    } else if (latin1Blank(std::string_view(folded.constData(), size_t(size)))) {
        return;
    }
    if (!first)
        out.append(separator.data(), qsizetype(separator.size()));
    out += folded;
}

// filmikortisto_has_words(words joined by filterColumnSeparator, then for each
// list column searched its number and its fields): 1 when every word occurs
// in the folded text of some of those columns. UTF-8 bytes are compared: one
// valid UTF-8 text holds another exactly when its characters do.
void hasWordsCall(sqlite3_context *context, int count, sqlite3_value **arguments)
{
    // The columns' texts, each ended by the separator, which no word holds.
    thread_local QByteArray texts;
    texts.clear();
    constexpr char separator = char(filterColumnSeparator);
    for (int argument = 1; argument < count;) {
        const int column = sqlite3_value_int(arguments[argument++]);
        // The number of arguments is free here, so each column's fields are checked to lie within
        // count before they are read.
        if (column < 0 || column >= listColumnCount || argument + listColumns[column].fieldCount > count) {
            sqlite3_result_error(context, "filmikortisto_has_words: wrong arguments", -1);
            return;
        }
        const ListColumn &design = listColumns[column];
        if (design.fields[0] == Field::Sp) {
            const auto mark = argumentText(arguments[argument++]);
            texts += foldForSearch(speedMark(mark.value_or(QString()))).toUtf8();
        } else {
            const QByteArray between = QString::fromUtf16(design.separator).toUtf8();
            const qsizetype start = texts.size();
            // Whether a separator is due is told by whether the text has grown since start, not by
            // i: if the first actor is blank, the second still comes first and gets no comma
            // before it.
            for (int i = 0; i < design.fieldCount; ++i)
                appendFolded(arguments[argument++], std::string_view(between.constData(), size_t(between.size())),
                             texts.size() == start, texts);
        }
        texts += separator;
    }
    const std::string_view haystack(texts.constData(), size_t(texts.size()));
    const auto *words = static_cast<const char *>(sqlite3_value_blob(arguments[0]));
    std::string_view rest(words ? words : "", size_t(sqlite3_value_bytes(arguments[0])));
    while (!rest.empty()) {
        const size_t end = rest.find(separator);
        // When no separator is left, end is npos and substr gives all the rest, the last word. Two
        // separators in a row give an empty word, which is passed over.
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

// The names come in the order of the column's fields, which is the order joinListFields reads the
// values in. The prefix stands outside the quotes: "old." and "new." for triggers, empty for a
// plain SELECT.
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
    // Variant 0, the plain key, comes first and is there for every column. For rules made of the
    // bits 1 and 4 (5 together), the loop keeps 1, 4 and 5 and drops 2 and 3, which hold the
    // foreign bit 2.
    std::vector<int> variants{0};
    const int rules = listColumns[column].keyRules;
    // Every combination of the column's rules, each a part of the rules.
    for (int part = 1; part <= rules; ++part) {
        if ((part & ~rules) == 0)
            variants.push_back(part);
    }
    return variants;
}

// Must name the same tables as listSchemaSql creates. The side tables that FTS5 makes for its
// index are not among them.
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

// Leaves out the half-speed column: its marks are two letters long, and a trigram index holds
// nothing of a text under three characters. Of the 14 columns the last is dropped, so bits 0 to 12
// are set, which is 8191.
int indexedListColumns()
{
    int columns = 0;
    for (int column = 0; column < listColumnCount; ++column) {
        if (listColumns[column].fields[0] != Field::Sp)
            columns |= 1 << column;
    }
    return columns;
}

// Writes the arguments in the order hasWordsCall reads them: the words' parameter, then each
// column's number followed by its fields. For parameter 1 and columns 4 (bit 2 alone) that is ?1,
// 2 and the director's field. Unlike the index, it can take the half-speed column too.
QString listHasWordsSql(const CatalogueLayout &layout, const QString &prefix, int parameter, int columns)
{
    QStringList parts{u'?' + QString::number(parameter)};
    for (int column = 0; column < listColumnCount; ++column) {
        if (columns & (1 << column))
            parts << QString::number(column) << fieldsOf(layout, listColumns[column], prefix);
    }
    return QString::fromLatin1(hasWordsFunction) + u'(' + parts.join(u", "_s) + u')';
}

// Gives one call per indexed column, in the same order as listFilterIndexColumns names them (text0
// to text12). The INSERT statements pair the two lists by position, so both must go by
// indexedListColumns.
QString listFilterTextSql(const CatalogueLayout &layout, const QString &prefix)
{
    QStringList parts;
    for (int column = 0; column < listColumnCount; ++column) {
        if (indexedListColumns() & (1 << column)) {
            parts << QString::fromLatin1(filterTextFunction) + u'(' + QString::number(column) + u", "_s
                         + fieldsOf(layout, listColumns[column], prefix) + u')';
        }
    }
    return parts.join(u", "_s);
}

QString listFilterIndexColumns()
{
    QStringList names;
    for (int column = 0; column < listColumnCount; ++column) {
        if (indexedListColumns() & (1 << column))
            names << u"text"_s + QString::number(column);
    }
    return names.join(u", "_s);
}

// The table name goes in as given, so the caller quotes it. With content='' the index keeps no
// texts, and a row can be removed only by giving its old texts again. With detail=none it knows
// which films hold a trigram but not where, so a film with all the trigrams of a word need not
// hold the word. Case is left alone because the texts come already folded.
QString createListFilterIndexSql(const QString &table)
{
    return u"CREATE VIRTUAL TABLE "_s + table + u" USING fts5("_s + listFilterIndexColumns()
           + u", content='', columnsize=0, detail=none, tokenize='trigram case_sensitive 1');\n"_s;
}

// Makes the script that builds the tables from the films already there, and beside it the
// statements that keep them in step, meant for the bodies of insert, update and delete triggers on
// the films table. A table added to one part needs its statements in the others. Each table is
// dropped before it is created, so the script can be run over old ones.
ListSchemaSql listSchemaSql(const CatalogueLayout &layout)
{
    const QString films = sql::quoted(layout.table);
    const QString id = sql::quoted(layout.id);
    const QString order = sql::quoted(QString::fromUtf16(listOrderTable));
    const QString filter = sql::quoted(QString::fromUtf16(listFilterIndex));
    ListSchemaSql out;

    const QString made = sql::quoted(QString::fromUtf16(listMadeTable));
    out.create += u"DROP TABLE IF EXISTS "_s + made + u";\n"_s;
    // The CHECK holds the table to one row. The version is written by the same script that makes
    // the keys, so it tells what they were made with.
    out.create += u"CREATE TABLE "_s + made + u" (one INTEGER PRIMARY KEY CHECK (one = 1), texts TEXT NOT NULL);\n"_s;
    out.create += u"INSERT INTO "_s + made + u" VALUES (1, "_s + QString::fromLatin1(textsVersionFunction) + u"());\n"_s;
    out.create += u"DROP TABLE IF EXISTS "_s + order + u";\n"_s;
    out.create += u"CREATE TABLE "_s + order + u" (id INTEGER PRIMARY KEY);\n"_s;
    out.create += u"INSERT INTO "_s + order + u" (id) SELECT "_s + id + u" FROM "_s + films + u";\n"_s;
    out.onInsert += u"  INSERT INTO "_s + order + u" (id) VALUES (new."_s + id + u");\n"_s;
    // The last condition makes this touch nothing unless the film's id itself changes.
    out.onUpdate += u"  UPDATE "_s + order + u" SET id = new."_s + id + u" WHERE id = old."_s + id
                    + u" AND new."_s + id + u" IS NOT old."_s + id + u";\n"_s;
    out.onDelete += u"  DELETE FROM "_s + order + u" WHERE id = old."_s + id + u";\n"_s;

    // A sort key table is made in a temporary one first and copied whole:
    // SQLite copies a table of the same shape page by page, filling each
    // page, where rows inserted one by one leave every page an eighth empty.
    const QString keysShape = u" (key BLOB NOT NULL, id INTEGER NOT NULL, PRIMARY KEY (key, id)) WITHOUT ROWID;\n"_s;
    const QString building = u"temp.filmikortisto_sort_building"_s;
    for (int column = 0; column < listColumnCount; ++column) {
      for (int rules : listKeyVariants(column)) {
        const QString table = sql::quoted(listSortTable(column, rules));
        const QString oldKey = listSortKeySql(layout, column, u"old."_s, rules);
        const QString newKey = listSortKeySql(layout, column, u"new."_s, rules);
        out.create += u"DROP TABLE IF EXISTS "_s + table + u";\n"_s;
        out.create += u"CREATE TABLE "_s + table + keysShape;
        out.create += u"DROP TABLE IF EXISTS "_s + building + u";\n"_s;
        out.create += u"CREATE TABLE "_s + building + keysShape;
        // Sorted by key and id, the rows arrive in the order of the primary key, so each is added
        // at the end and the pages fill up.
        out.create += u"INSERT INTO "_s + building + u" (key, id) SELECT "_s
                      + listSortKeySql(layout, column, {}, rules) + u", "_s + id + u" FROM "_s + films
                      + u" ORDER BY 1, 2;\n"_s;
        // The copy by pages also needs a bare SELECT * and an empty target; a WHERE or ORDER BY
        // here would turn it into row by row.
        out.create += u"INSERT INTO "_s + table + u" SELECT * FROM "_s + building + u";\n"_s;
        out.create += u"DROP TABLE "_s + building + u";\n"_s;
        out.onInsert += u"  INSERT INTO "_s + table + u" (key, id) VALUES ("_s + newKey + u", new."_s + id + u");\n"_s;
        // The old row goes first. When an update leaves this column's fields alone, the old and
        // new key are the same, and inserting first would break the primary key. The old key is
        // worked out again from the old values, so the function must give the same bytes as when
        // the row was stored.
        out.onUpdate += u"  DELETE FROM "_s + table + u" WHERE key = "_s + oldKey + u" AND id = old."_s + id + u";\n"_s;
        out.onUpdate += u"  INSERT INTO "_s + table + u" (key, id) VALUES ("_s + newKey + u", new."_s + id + u");\n"_s;
        out.onDelete += u"  DELETE FROM "_s + table + u" WHERE key = "_s + oldKey + u" AND id = old."_s + id + u";\n"_s;
      }
    }

    out.create += u"DROP TABLE IF EXISTS "_s + filter + u";\n"_s;
    out.create += createListFilterIndexSql(filter);
    const QString texts = listFilterIndexColumns();
    out.create += u"INSERT INTO "_s + filter + u" (rowid, "_s + texts + u") SELECT "_s + id + u", "_s
                  + listFilterTextSql(layout, {}) + u" FROM "_s + films + u";\n"_s;
    // This is FTS5's own delete command: the column named like the table takes the word 'delete',
    // and the texts after it must be those that were indexed, or entries of the film stay behind.
    const QString remove = u"  INSERT INTO "_s + filter + u" ("_s + filter + u", rowid, "_s + texts
                           + u") VALUES ('delete', old."_s + id + u", "_s + listFilterTextSql(layout, u"old."_s)
                           + u");\n"_s;
    const QString add = u"  INSERT INTO "_s + filter + u" (rowid, "_s + texts + u") VALUES (new."_s + id + u", "_s
                        + listFilterTextSql(layout, u"new."_s) + u");\n"_s;
    out.onInsert += add;
    // Removal comes before adding because both work on the same rowid, and a later removal would
    // hit the new entries as well.
    out.onUpdate += remove + add;
    out.onDelete += remove;
    return out;
}

// Must run on a connection before the script of listSchemaSql or any change to the films, since
// the triggers call these functions.
void registerListFunctions(sqlite3 *db)
{
    // SQLITE_INNOCUOUS lets triggers call the functions even where the connection's settings bar
    // the schema from functions not so marked. SQLITE_DETERMINISTIC holds because the results
    // depend on the arguments and on a collator made once for the run.
    constexpr int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS;
    for (int column = 0; column < listColumnCount; ++column) {
        // Columns with equally many fields register the same name and count again, which just
        // replaces the earlier entry with the same function. The sort key ends up with 2, 3 and 5
        // arguments, and any other count fails when the statement is prepared.
        sqlite3_create_function_v2(db, sortKeyFunction, 1 + listColumns[column].fieldCount, flags, nullptr,
                                   sortKeyCall, nullptr, nullptr, nullptr);
        sqlite3_create_function_v2(db, ruleKeyFunction, 2 + listColumns[column].fieldCount, flags, nullptr,
                                   ruleKeyCall, nullptr, nullptr, nullptr);
        sqlite3_create_function_v2(db, filterTextFunction, 1 + listColumns[column].fieldCount, flags, nullptr,
                                   filterTextCall, nullptr, nullptr, nullptr);
    }
    sqlite3_create_function_v2(db, hasWordsFunction, -1, flags, nullptr, hasWordsCall, nullptr, nullptr, nullptr);
    // Not marked innocuous: the building script calls it directly, and none of the trigger
    // statements do.
    sqlite3_create_function_v2(db, textsVersionFunction, 0, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                               textsVersionCall, nullptr, nullptr, nullptr);
}

} // namespace catalogue
