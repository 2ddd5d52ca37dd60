// The catalogue file's schema: the film table, the derived tables that keep
// the film count and the search keys, the triggers that keep them right, and
// the program's SQL function that folds texts for the search.

#include "catalogue_schema.h"
#include "catalogue_layout.h"
#include "cassette_schema.h"
#include "derived_objects.h"
#include "list_columns.h"
#include "list_schema.h"
#include "schema_upgrade.h"
#include "sqlite_support.h"
#include "statistics_schema.h"

#include <QSet>

#include <algorithm>

#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace catalogue {

namespace {

// Builds the SQL that makes the film table and the tables derived from it, runs it, and reads back
// from an existing file which names and parts it has. A CatalogueLayout carries the names between
// these steps: createdLayout() gives those of a new file, readLayout() those found in an old one,
// and derivedSql() turns either into scripts that the create functions run. The scripts and the
// film triggers call the fold function, so registerFunctions() must have been called on a
// connection before it creates derived tables or writes films.
constexpr char16_t idColumn[] = u"filmikortisto_id";
constexpr char foldFunctionName[] = "filmikortisto_fold";

// Trigger names; with the two tables and an index per key column they are
// what a file must hold for its count and keys to be trusted.
constexpr std::array<const char16_t *, 3> triggerNames{
    u"filmikortisto_insert", u"filmikortisto_update", u"filmikortisto_delete"};

// The number is the column's position in searchableFields(), counted from 0, so a change in the
// order of the searchable columns gives existing index names to other columns.
QString keyIndexName(int index)
{
    return QStringLiteral("filmikortisto_keys_%1").arg(index);
}

void foldFunction(sqlite3_context *context, int, sqlite3_value **arguments)
{
    // NULL stays NULL, so that a film without a value is not given an empty text as its key.
    if (sqlite3_value_type(arguments[0]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    // The text is asked for before its size: sqlite3_value_text may convert the value to UTF-8,
    // and the byte count must be that of the converted text.
    const auto *text = reinterpret_cast<const char *>(sqlite3_value_text(arguments[0]));
    const int size = sqlite3_value_bytes(arguments[0]);
    // Most values are Finnish or other western text: folded without Qt.
    thread_local QByteArray latin1;
    if (foldLatin1(text, size, latin1)) {
        // The input's size serves for the result because the Latin-1 folding keeps every
        // character's byte length. SQLite has to take a copy (SQLITE_TRANSIENT), as the next call
        // on this thread overwrites the buffer.
        sqlite3_result_text(context, latin1.constData(), size, SQLITE_TRANSIENT);
        return;
    }
    const QByteArray folded = foldForSearch(textFromUtf8(QByteArrayView(text, size))).toUtf8();
    sqlite3_result_text(context, folded.constData(), int(folded.size()), SQLITE_TRANSIENT);
}

StoreError columnClash(const QString &name, const QString &path)
{
    StoreError error;
    error.kind = StoreError::Kind::Other;
    error.path = path;
    error.detail = QStringLiteral("Sarake %1 on taulussa jo.").arg(name);
    return error;
}

// Runs body inside a savepoint, so that it is one transaction on its own and
// nests inside a caller's.
template <typename Body>
Status inSavepoint(const sql::Connection &db, Body body)
{
    // Outside a transaction the savepoint opens one and its release commits it; inside a caller's
    // transaction the release only merges the work into that one, and the caller decides.
    if (Status s = db.execute(QStringLiteral("SAVEPOINT filmikortisto_schema")); !s)
        return s;
    Status result = body();
    if (result.ok())
        result = db.execute(QStringLiteral("RELEASE filmikortisto_schema"));
    // After some errors SQLite rolls the whole transaction back by itself. The savepoint is then
    // gone and autocommit is on again, so there is nothing left to undo.
    if (!result.ok() && !sqlite3_get_autocommit(db.handle())) {
        // ROLLBACK TO undoes the work but leaves the savepoint open, so the RELEASE must follow.
        // The outcome of both is not looked at, and the caller gets the error that came first.
        sqlite3_exec(db.handle(), "ROLLBACK TO filmikortisto_schema; RELEASE filmikortisto_schema", nullptr, nullptr,
                     nullptr);
    }
    return result;
}

} // namespace

// Text made only of Latin-1 characters (ASCII, and the two-byte sequences of
// U+0080 to U+00FF) is already in NFC, and its case folding is the plain one
// (A-Z and U+00C0 to U+00DE but U+00D7 to their small letters).
bool foldLatin1(const char *text, int size, QByteArray &out)
{
    // Each folded character takes as many bytes as the original, so the result can be written in
    // place by index. When the function returns false, out holds a half-done text that must not be
    // used.
    out.resize(size);
    char *to = out.data();
    for (int i = 0; i < size; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            to[i] = char(c >= 'A' && c <= 'Z' ? c + 0x20 : c);
            continue;
        }
        // In UTF-8 the lead bytes C2 and C3 cover exactly U+0080 to U+00FF. Any other lead byte,
        // or one with no byte after it, sends the text to the slower folding through Qt.
        if ((c != 0xc2 && c != 0xc3) || i + 1 == size)
            return false;
        const auto d = static_cast<unsigned char>(text[i + 1]);
        // Two characters of the range fold to something outside it or longer, and are left to Qt:
        // the micro sign (C2 B5) becomes the Greek mu, and ß (C3 9F) becomes "ss".
        if (d < 0x80 || d > 0xbf || (c == 0xc2 && d == 0xb5) || (c == 0xc3 && d == 0x9f))
            return false;
        to[i] = char(c);
        // Capitals and small letters lie 0x20 apart in the second byte: Ä is C3 84 and becomes C3
        // A4. The multiplication sign (C3 97) lies among the capitals but has no small form, so it
        // is kept.
        to[i + 1] = char(c == 0xc3 && d <= 0x9e && d != 0x97 ? d + 0x20 : d);
        ++i;
    }
    return true;
}

// The result follows the order of the columns table. Exactly searchableCount columns must be
// marked searchable there: the array has a fixed size, and the loop does not check n against it.
std::array<Field, searchableCount> searchableFields()
{
    std::array<Field, searchableCount> fields{};
    int n = 0;
    for (const ColumnInfo &column : columns) {
        if (column.searchable)
            fields[n++] = column.field;
    }
    return fields;
}

int searchableIndex(Field field)
{
    const auto fields = searchableFields();
    for (int i = 0; i < searchableCount; ++i) {
        if (fields[i] == field)
            return i;
    }
    return -1;
}

void registerFunctions(sqlite3 *db)
{
    // SQLITE_DETERMINISTIC holds because the result depends on the argument alone.
    // SQLITE_INNOCUOUS lets the film triggers call the function even on a connection where the
    // schema is not trusted.
    sqlite3_create_function_v2(db, foldFunctionName, 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS,
                               nullptr, foldFunction, nullptr, nullptr, nullptr);
    registerListFunctions(db);
    registerCassetteFunctions(db);
    registerStatisticsFunctions(db);
}

// Composing comes first, so that an A followed by a combining diaeresis becomes Ä and then ä, the
// same key as for a text typed with the single letter. foldLatin1() must give the same result for
// the texts it accepts, or keys and search words would not meet.
QString foldForSearch(const QString &text)
{
    return text.normalized(QString::NormalizationForm_C).toCaseFolded();
}

// The expression goes into the SQL as it stands, so a column name must be quoted by the caller.
QString foldSql(const QString &expression)
{
    return QString::fromLatin1(foldFunctionName) + u'(' + expression + u')';
}

CatalogueLayout createdLayout()
{
    CatalogueLayout layout;
    layout.table = QString::fromUtf16(catalogueTable);
    layout.id = QString::fromUtf16(idColumn);
    for (const ColumnInfo &column : columns)
        layout.columns[int(column.field)] = QString::fromUtf16(column.name);
    layout.hasDerivedTables = true;
    layout.hasCassetteTables = true;
    layout.hasStatisticsTables = true;
    layout.version = newestSchemaVersion();
    return layout;
}

Status createSchema(const sql::Connection &db, const QStringList &extraColumns)
{
    const CatalogueLayout layout = createdLayout();

    // With AUTOINCREMENT the id of a deleted film is not given to a later one.
    QStringList definitions{sql::quoted(layout.id) + u" INTEGER PRIMARY KEY AUTOINCREMENT"_s};
    // Names already taken, compared as the store compares them.
    QSet<QString> taken{layout.id.toCaseFolded()};
    for (const ColumnInfo &column : columns) {
        const QString name = QString::fromUtf16(column.name);
        taken.insert(name.toCaseFolded());
        definitions << sql::quoted(name) + (column.field == Field::Sp ? u" INTEGER"_s : u" TEXT"_s);
    }
    for (const QString &name : extraColumns) {
        // The clash is found before any SQL has run, so the file is untouched when the error is
        // returned. An extra column called FILMIKORTISTO_ID is refused as well, since it folds to
        // the name of the id column.
        if (taken.contains(name.toCaseFolded()))
            return columnClash(name, db.path());
        taken.insert(name.toCaseFolded());
        definitions << sql::quoted(name) + u" TEXT"_s;
    }

    // The film table and the whole upgrade share one savepoint, so a failure in a later step takes
    // the new table away too.
    return inSavepoint(db, [&]() -> Status {
        const QString create = u"CREATE TABLE "_s + sql::quoted(layout.table) + u" (\n  "_s
                               + definitions.join(QStringLiteral(",\n  ")) + u"\n)"_s;
        if (Status s = db.execute(create); !s)
            return s;
        // A new file is an empty one of no version, brought up to the newest
        // by the same steps as an old file.
        CatalogueLayout made = layout;
        // Only the names of the layout are kept; the version and the three flags are set back to
        // describe the file as it is now, with the film table and nothing derived.
        made.version = 0;
        made.hasDerivedTables = false;
        made.hasCassetteTables = false;
        made.hasStatisticsTables = false;
        return upgradeSchema(db, made);
    });
}

QStringList filmTriggerNames()
{
    QStringList names;
    for (const char16_t *trigger : triggerNames)
        names << QString::fromUtf16(trigger);
    return names;
}

// The cassette and statistics triggers go as well as the three film triggers. From here until
// createDerivedTables() has run, the derived tables do not follow the films.
Status dropDerivedTriggers(const sql::Connection &db)
{
    QString script;
    for (const char16_t *trigger : triggerNames)
        script += u"DROP TRIGGER IF EXISTS "_s + sql::quoted(QString::fromUtf16(trigger)) + u";\n"_s;
    for (const QString &trigger : cassetteTriggerNames() + statisticsTriggerNames())
        script += u"DROP TRIGGER IF EXISTS "_s + sql::quoted(trigger) + u";\n"_s;
    return db.execute(script);
}

namespace {

// The scripts of the derived tables' parts; each part drops and makes its
// tables from the films, and the triggers are made after the tables.
struct DerivedSql {
    QString dropTriggers;
    QString countAndKeys;
    QString list;
    QString triggers;
};

// Only puts texts together and runs nothing. The key columns have the program's own names, while
// the source columns are spelled as the layout found them in the file.
DerivedSql derivedSql(const CatalogueLayout &layout)
{
    const QString table = sql::quoted(layout.table);
    const QString count = sql::quoted(QString::fromUtf16(countTable));
    const QString keys = sql::quoted(QString::fromUtf16(keysTable));
    const QString fold = QString::fromLatin1(foldFunctionName);

    QStringList keyColumns, keyDefinitions, foldedOld, foldedNew, assignments, indexes;
    const auto fields = searchableFields();
    for (int i = 0; i < searchableCount; ++i) {
        const QString keyColumn = sql::quoted(columnName(fields[i]));
        const QString source = sql::quoted(layout.columns[int(fields[i])]);
        keyColumns << keyColumn;
        keyDefinitions << keyColumn + u" TEXT"_s;
        // The same folding is written in three forms: over the table's own columns to fill the
        // keys in bulk, over new's columns for the insert trigger, and as assignments for the
        // update trigger. They must agree, or a key would depend on how its film was stored.
        foldedOld << fold + u'(' + source + u')';
        foldedNew << fold + u"(new."_s + source + u')';
        assignments << keyColumn + u" = "_s + fold + u"(new."_s + source + u')';
        // With id after the key, films that share a key lie in id order within the index.
        indexes << u"CREATE INDEX "_s + sql::quoted(keyIndexName(i)) + u" ON "_s + keys + u" ("_s + keyColumn
                       + u", id);"_s;
    }
    const QString id = sql::quoted(layout.id);

    DerivedSql out;
    for (const char16_t *trigger : triggerNames)
        out.dropTriggers += u"DROP TRIGGER IF EXISTS "_s + sql::quoted(QString::fromUtf16(trigger)) + u";\n"_s;

    QString &script = out.countAndKeys;
    // Dropping the keys table takes its indexes with it, so the CREATE INDEX statements further on
    // do not meet names already in use.
    script += u"DROP TABLE IF EXISTS "_s + count + u";\nDROP TABLE IF EXISTS "_s + keys + u";\n"_s;
    // The film count, one row.
    script += u"CREATE TABLE "_s + count + u" (one INTEGER PRIMARY KEY CHECK (one = 1), films INTEGER NOT NULL);\n"_s;
    // The primary key and the CHECK allow a single row with one = 1, which is why the triggers can
    // update films without a WHERE.
    script += u"INSERT INTO "_s + count + u" VALUES (1, (SELECT count(*) FROM "_s + table + u"));\n"_s;
    // The search keys, one row per film.
    script += u"CREATE TABLE "_s + keys + u" (id INTEGER PRIMARY KEY, "_s + keyDefinitions.join(u", "_s) + u");\n"_s;
    script += u"INSERT INTO "_s + keys + u" (id, "_s + keyColumns.join(u", "_s) + u") SELECT "_s + id + u", "_s
              + foldedOld.join(u", "_s) + u" FROM "_s + table + u";\n"_s;
    // The indexes are made after the rows are in, which spares the bulk fill from updating each of
    // them row by row.
    script += indexes.join(u'\n') + u'\n';

    // The film list's order, sort keys and filter index.
    const ListSchemaSql list = listSchemaSql(layout);
    out.list = list.create;

    QString &triggers = out.triggers;
    // The list's statements are placed right before END, so they must be complete ones. The
    // trigger's work belongs to the statement that fired it: if any part fails, the film is not
    // stored either.
    triggers += u"CREATE TRIGGER "_s + sql::quoted(QString::fromUtf16(triggerNames[0])) + u" AFTER INSERT ON "_s
                + table + u" BEGIN\n  UPDATE "_s + count + u" SET films = films + 1;\n  INSERT INTO "_s + keys
                + u" (id, "_s + keyColumns.join(u", "_s) + u") VALUES (new."_s + id + u", "_s + foldedNew.join(u", "_s)
                + u");\n"_s + list.onInsert + u"END;\n"_s;
    // The key row is found by the old id and given the new one, so it follows a film whose id is
    // changed. The trigger names no columns, so any update of a film folds all its searchable
    // texts again.
    triggers += u"CREATE TRIGGER "_s + sql::quoted(QString::fromUtf16(triggerNames[1])) + u" AFTER UPDATE ON "_s
                + table + u" BEGIN\n  UPDATE "_s + keys + u" SET id = new."_s + id + u", "_s + assignments.join(u", "_s)
                + u" WHERE id = old."_s + id + u";\n"_s + list.onUpdate + u"END;\n"_s;
    triggers += u"CREATE TRIGGER "_s + sql::quoted(QString::fromUtf16(triggerNames[2])) + u" AFTER DELETE ON "_s
                + table + u" BEGIN\n  UPDATE "_s + count + u" SET films = films - 1;\n  DELETE FROM "_s + keys
                + u" WHERE id = old."_s + id + u";\n"_s + list.onDelete + u"END;\n"_s;
    return out;
}

} // namespace

Status createDerivedTables(const sql::Connection &db, const CatalogueLayout &layout)
{
    const DerivedSql parts = derivedSql(layout);
    // The old triggers go first and the new ones come last, after the tables they write. A failure
    // returns at once and undoes nothing here; that is left to the caller's transaction.
    if (Status s = db.execute(parts.dropTriggers + parts.countAndKeys + parts.list + parts.triggers); !s)
        return s;
    if (Status s = createCassetteTables(db, layout); !s)
        return s;
    return createStatisticsTables(db, layout);
}

// The triggers made here serve the film list's tables too. SQLite does not require those tables
// when a trigger is created, but they must be there before the next film is written.
Status createCountAndKeys(const sql::Connection &db, const CatalogueLayout &layout)
{
    const DerivedSql parts = derivedSql(layout);
    return db.execute(parts.dropTriggers + parts.countAndKeys + parts.triggers);
}

// The counterpart of createCountAndKeys(): the count and the keys keep their rows, and must exist
// before a film is written, since the new triggers update them.
Status createListTables(const sql::Connection &db, const CatalogueLayout &layout)
{
    const DerivedSql parts = derivedSql(layout);
    return db.execute(parts.dropTriggers + parts.list + parts.triggers);
}

// Leaves the rows of the derived tables alone, so anything already wrong in them stays wrong.
Status createFilmTriggers(const sql::Connection &db, const CatalogueLayout &layout)
{
    const DerivedSql parts = derivedSql(layout);
    return db.execute(parts.dropTriggers + parts.triggers);
}

// Reads in steps that build on each other: the film table's name, the schema version, the columns,
// and last the derived objects, which are looked for with the names found by then. An error in an
// early step ends the reading.
Result<CatalogueLayout> readLayout(const sql::Connection &db)
{
    auto notACatalogue = [&](const QString &detail) {
        StoreError error;
        error.kind = StoreError::Kind::NotACatalogue;
        error.path = db.path();
        error.detail = detail;
        return error;
    };

    auto objects = db.prepare(QStringLiteral("SELECT type, name FROM sqlite_schema"));
    if (!objects)
        return objects.error();
    CatalogueLayout layout;
    {
        sql::StatementUse use(objects.value().get());
        int rc;
        while ((rc = sqlite3_step(use.get())) == SQLITE_ROW) {
            const QString type = sql::columnText(use.get(), 0).value_or(QString());
            const QString name = sql::columnText(use.get(), 1).value_or(QString());
            // The first table that matches is taken, and the file's own spelling is kept for the
            // statements to come.
            if (type == u"table"_s && layout.table.isEmpty()
                && name.compare(QStringView(catalogueTable), Qt::CaseInsensitive) == 0)
                layout.table = name;
        }
        if (rc != SQLITE_DONE)
            return db.error(rc);
    }
    if (layout.table.isEmpty())
        return notACatalogue(QStringLiteral("Tiedostossa ei ole taulua VideoTietokanta."));
    auto version = readSchemaVersion(db);
    if (!version)
        return version.error();
    // Checked before the columns, so that a file from a newer program is reported as such and not
    // as one with missing columns. An equal or older version passes.
    if (version.value() > newestSchemaVersion()) {
        StoreError error;
        error.kind = StoreError::Kind::TooNew;
        error.path = db.path();
        error.detail = QStringLiteral("Tiedoston versio on %1, tämän ohjelman %2.")
                           .arg(QString::number(version.value()), QString::number(newestSchemaVersion()));
        return error;
    }
    layout.version = version.value();

    auto info = db.prepare(u"PRAGMA table_info("_s + sql::quoted(layout.table) + u')');
    if (!info)
        return info.error();
    QString integerKey;
    int keyColumnCount = 0;
    {
        sql::StatementUse use(info.value().get());
        int rc;
        while ((rc = sqlite3_step(use.get())) == SQLITE_ROW) {
            const QString name = sql::columnText(use.get(), 1).value_or(QString());
            const QString type = sql::columnText(use.get(), 2).value_or(QString());
            // Column 5 of table_info is 0 for a column outside the primary key, otherwise its
            // place in the key counted from 1.
            if (sqlite3_column_int(use.get(), 5) > 0) {
                ++keyColumnCount;
                // Only the exact type INTEGER makes a lone key column another name for the row id;
                // one declared INT does not.
                if (type.compare(u"INTEGER"_s, Qt::CaseInsensitive) == 0)
                    integerKey = name;
            }
            // Columns the program does not know are passed over, and if two names match the same
            // field the first is kept.
            if (const auto field = fieldByName(name); field && layout.columns[int(*field)].isEmpty())
                layout.columns[int(*field)] = name;
        }
        if (rc != SQLITE_DONE)
            return db.error(rc);
    }
    QStringList missing;
    for (const ColumnInfo &column : columns) {
        if (layout.columns[int(column.field)].isEmpty())
            missing << QString::fromUtf16(column.name);
    }
    if (!missing.isEmpty()) {
        return notACatalogue(QStringLiteral("Taulusta %1 puuttuvat sarakkeet: %2.")
                                 .arg(layout.table, missing.join(QStringLiteral(", "))));
    }
    // A single INTEGER PRIMARY KEY is the row id under another name; any other
    // table keeps its rows in row id order.
    layout.id = (keyColumnCount == 1 && !integerKey.isEmpty()) ? integerKey : QStringLiteral("rowid");

    // A damaged file is read as far as it can be; its derived data is not trusted.
    auto derived = missingDerivedObjects(db, layout);
    if (!derived && derived.error().kind != StoreError::Kind::Corrupt)
        return derived.error();
    // When the check itself meets damage, the count table's name stands in for the list of what is
    // missing. Any other error has already been returned above.
    layout.missing = derived ? derived.value() : QStringList{QString::fromUtf16(countTable)};
    // Only the count, the keys, the list's and the tapes' parts are needed
    // to read the films.
    layout.hasDerivedTables = std::none_of(layout.missing.begin(), layout.missing.end(), [](const QString &name) {
        const DerivedPart part = derivedPartOf(name);
        return part == DerivedPart::CountAndKeys || part == DerivedPart::FilmList || part == DerivedPart::Cassettes;
    });
    layout.hasCassetteTables = std::none_of(layout.missing.begin(), layout.missing.end(), [](const QString &name) {
        return derivedPartOf(name) == DerivedPart::Cassettes;
    });
    layout.hasStatisticsTables = std::none_of(layout.missing.begin(), layout.missing.end(), [](const QString &name) {
        return derivedPartOf(name) == DerivedPart::Statistics;
    });
    return layout;
}

// Values are bound by number: the film columns from ?1 in the order of the columns table, then the
// extra ones in the order given. With eighteen film columns the first extra one is ?19. The id is
// left out, so SQLite assigns it.
QString insertFilmSql(const QStringList &extraColumns)
{
    QStringList names, places;
    for (const ColumnInfo &column : columns)
        names << sql::quoted(QString::fromUtf16(column.name));
    for (const QString &name : extraColumns)
        names << sql::quoted(name);
    for (int i = 1; i <= names.size(); ++i)
        places << QStringLiteral("?%1").arg(i);
    return u"INSERT INTO "_s + sql::quoted(QString::fromUtf16(catalogueTable)) + u" ("_s + names.join(u", "_s)
           + u") VALUES ("_s + places.join(u", "_s) + u')';
}

// The films already stored read as NULL in the new column. Nothing is checked here; SQLite refuses
// a name the table already has when the statement is run.
QString addFilmColumnSql(const QString &name)
{
    return u"ALTER TABLE "_s + sql::quoted(catalogueTable) + u" ADD COLUMN "_s + sql::quoted(name) + u" TEXT"_s;
}

// The result's columns come in the order of the list, which must hold at least one name for the
// statement to be valid. Films with equal values in orderColumn come in no fixed order.
QString filmsInOrderSql(const QStringList &columns, const QString &orderColumn)
{
    QStringList names;
    for (const QString &name : columns)
        names << sql::quoted(name);
    return u"SELECT "_s + names.join(u',') + u" FROM "_s + sql::quoted(catalogueTable) + u" ORDER BY "_s
           + sql::quoted(orderColumn);
}

// Counts the rows actually there, whereas keptFilmCountSql() reads the one number the triggers
// maintain.
QString countRowsSql(const QString &table)
{
    return u"SELECT count(*) FROM "_s + sql::quoted(table);
}

// Reads one row whatever the number of films, but the value is right only while the film triggers
// are in place; after dropDerivedTriggers() it lags behind until the count is made anew.
QString keptFilmCountSql()
{
    return u"SELECT films FROM "_s + sql::quoted(countTable) + u" WHERE one = 1"_s;
}

} // namespace catalogue
