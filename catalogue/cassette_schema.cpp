// The cassette tables, their triggers and functions, and the statements that
// read and change a cassette. Column names come from the file's layout,
// quoted; every value is bound.

#include "cassette_schema.h"
#include "catalogue_schema.h"
#include "list_columns.h"
#include "schema_upgrade.h"
#include "sqlite_support.h"

#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace catalogue {

namespace {

// Keeps totals for each cassette and its films in counter order, both in step with the film table
// through triggers. The triggers call SQL functions defined here, so registerCassetteFunctions()
// must have run on a connection before it creates these tables or writes films. What the user says
// of a tape lies in a table of its own, which createCassetteTables() keeps while it drops and
// refills the derived ones. Reading joins the totals to that table by key, and changeCassette()
// writes to it in one transaction.
constexpr char keyFunction[] = "filmikortisto_cassette_key";
constexpr char numberFunction[] = "filmikortisto_cassette_number";
constexpr char sortKeyFunction[] = "filmikortisto_cassette_sortkey";
constexpr char halvesFunction[] = "filmikortisto_tape_halves";
constexpr char counterFunction[] = "filmikortisto_counter_key";

constexpr char16_t orderIndex[] = u"filmikortisto_cassette_order";
// The fullest tapes first, for the search for room.
constexpr char16_t fillIndex[] = u"filmikortisto_cassette_fill";
// createCassetteTables() picks these by position: 0 for insert, 1 for update, 2 for delete.
constexpr std::array<const char16_t *, 3> triggerNames{
    u"filmikortisto_cassette_insert", u"filmikortisto_cassette_update", u"filmikortisto_cassette_delete"};

QString name(const char16_t *text) { return sql::quoted(QString::fromUtf16(text)); }
QString call(const char *function, const QString &arguments)
{
    return QString::fromLatin1(function) + u'(' + arguments + u')';
}

// Keeps SQL NULL apart from empty text. The text is fetched before its length, because
// sqlite3_value_text() may convert the value and the byte count has to be that of the converted
// text.
std::optional<QString> argumentText(sqlite3_value *value)
{
    if (sqlite3_value_type(value) == SQLITE_NULL)
        return std::nullopt;
    const auto *text = reinterpret_cast<const char *>(sqlite3_value_text(value));
    return textFromUtf8(QByteArrayView(text, sqlite3_value_bytes(value)));
}

void resultText(sqlite3_context *context, const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    // A null pointer would make the result SQL NULL, so empty text goes as "". The key and number
    // columns are NOT NULL, and the films without a number share the empty key. SQLITE_TRANSIENT
    // has SQLite copy the bytes, which are gone when this returns.
    sqlite3_result_text(context, bytes.isEmpty() ? "" : bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
}

void resultBlob(sqlite3_context *context, const QByteArray &bytes)
{
    // Empty bytes must stay an empty blob here too, as the sortkey and counter columns are NOT
    // NULL.
    sqlite3_result_blob(context, bytes.isEmpty() ? "" : bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
}

void keyCall(sqlite3_context *context, int, sqlite3_value **arguments)
{
    resultText(context, cassetteKey(argumentText(arguments[0])));
}

void numberCall(sqlite3_context *context, int, sqlite3_value **arguments)
{
    resultText(context, argumentText(arguments[0]).value_or(QString()).trimmed());
}

void sortKeyCall(sqlite3_context *context, int, sqlite3_value **arguments)
{
    resultBlob(context, cassetteSortKey(argumentText(arguments[0]).value_or(QString())));
}

void counterCall(sqlite3_context *context, int, sqlite3_value **arguments)
{
    resultBlob(context, counterSortKey(argumentText(arguments[0])));
}

// filmikortisto_tape_halves(Kesto, sp): null when the running time is unknown.
void halvesCall(sqlite3_context *context, int, sqlite3_value **arguments)
{
    std::optional<int> sp;
    if (sqlite3_value_type(arguments[1]) != SQLITE_NULL)
        sp = sqlite3_value_int(arguments[1]);
    // The null is what the SQL counts by: coalesce() makes it 0 halves, and IS NULL makes it one
    // film of unknown length.
    if (const auto halves = tapeHalves(argumentText(arguments[0]), sp))
        sqlite3_result_int64(context, *halves);
    else
        sqlite3_result_null(context);
}

// The SQL that adds a film (under prefix "new.") to its cassette and removes
// one ("old.") from it, over the file's column names.
struct FilmTerms {
    // Each is a piece of SQL to be put into a statement, not a value.
    QString key, number, sortKey, halves, counter, id;
};

// With an empty prefix the terms suit a plain SELECT over the film table; with "new." or "old."
// they suit a trigger body.
FilmTerms termsOf(const CatalogueLayout &layout, const QString &prefix)
{
    auto column = [&](Field field) { return prefix + sql::quoted(layout.columns[int(field)]); };
    return {call(keyFunction, column(Field::Numero)),
            call(numberFunction, column(Field::Numero)),
            call(sortKeyFunction, column(Field::Numero)),
            call(halvesFunction, column(Field::Kesto) + u", "_s + column(Field::Sp)),
            call(counterFunction, column(Field::Laskuri)),
            prefix + sql::quoted(layout.id)};
}

// Makes a row of zeros if the cassette has none, then counts the film in. A film of 121 minutes at
// normal speed adds 1 to films, 242 to halves and 0 to unknown; one without a known running time
// adds 1, 0 and 1.
QString addToUse(const FilmTerms &film)
{
    const QString use = name(cassetteUseTable);
    return u"  INSERT INTO "_s + use + u" (key, number, sortkey, films, halves, unknown) SELECT "_s + film.key
           + u", "_s + film.number + u", "_s + film.sortKey + u", 0, 0, 0 WHERE NOT EXISTS (SELECT 1 FROM "_s + use
           + u" WHERE key = "_s + film.key + u");\n  UPDATE "_s + use
           + u" SET films = films + 1, halves = halves + coalesce("_s + film.halves + u", 0), unknown = unknown + ("_s
           + film.halves + u" IS NULL) WHERE key = "_s + film.key + u";\n"_s;
}

// Subtracts exactly what addToUse() added for the same film values. The row goes once no film is
// left, unless the user has described the tape: then it stays with zero films, so that the
// description can still be found.
QString removeFromUse(const FilmTerms &film)
{
    const QString use = name(cassetteUseTable);
    return u"  UPDATE "_s + use + u" SET films = films - 1, halves = halves - coalesce("_s + film.halves
           + u", 0), unknown = unknown - ("_s + film.halves + u" IS NULL) WHERE key = "_s + film.key + u";\n  DELETE FROM "_s
           + use + u" WHERE key = "_s + film.key + u" AND films <= 0 AND NOT EXISTS (SELECT 1 FROM "_s
           + name(cassetteTable) + u" WHERE key = "_s + film.key + u");\n"_s;
}

QString addToFilms(const FilmTerms &film)
{
    return u"  INSERT INTO "_s + name(cassetteFilmsTable) + u" (key, counter, id) VALUES ("_s + film.key + u", "_s
           + film.counter + u", "_s + film.id + u");\n"_s;
}

// The whole primary key is needed to find the row, so the terms must be those of the film before
// its change, the old counter included.
QString removeFromFilms(const FilmTerms &film)
{
    return u"  DELETE FROM "_s + name(cassetteFilmsTable) + u" WHERE key = "_s + film.key + u" AND counter = "_s
           + film.counter + u" AND id = "_s + film.id + u";\n"_s;
}

// Does nothing where the table is already there, so it can run again without losing what the user
// entered.
QString createCassetteTableSql()
{
    return u"CREATE TABLE IF NOT EXISTS "_s + name(cassetteTable)
           + u" (key TEXT PRIMARY KEY, number TEXT NOT NULL, length INTEGER, label TEXT, "
             u"no_overwrite INTEGER NOT NULL DEFAULT 0);\n"_s;
}

StoreError refused(const QString &path, const QString &detail)
{
    StoreError error;
    error.kind = StoreError::Kind::Other;
    error.path = path;
    error.detail = detail;
    error.action = StoreError::Action::Storing;
    return error;
}

} // namespace

QStringList cassetteObjectNames()
{
    QStringList names{QString::fromUtf16(cassetteTable), QString::fromUtf16(cassetteUseTable),
                      QString::fromUtf16(cassetteFilmsTable), QString::fromUtf16(orderIndex),
                      QString::fromUtf16(fillIndex)};
    return names + cassetteTriggerNames();
}

QStringList cassetteTriggerNames()
{
    QStringList names;
    for (const char16_t *trigger : triggerNames)
        names << QString::fromUtf16(trigger);
    return names;
}

QByteArray cassetteSortKey(const QString &number)
{
    return listSortKey(number.trimmed());
}

QByteArray counterSortKey(const std::optional<QString> &laskuri)
{
    return listSortKey(laskuri.value_or(QString()).trimmed());
}

void registerCassetteFunctions(sqlite3 *db)
{
    // Deterministic, as the results depend on the arguments alone. Innocuous, because SQLite
    // refuses other application functions inside triggers when the schema is not trusted.
    constexpr int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS;
    sqlite3_create_function_v2(db, keyFunction, 1, flags, nullptr, keyCall, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, numberFunction, 1, flags, nullptr, numberCall, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, sortKeyFunction, 1, flags, nullptr, sortKeyCall, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, halvesFunction, 2, flags, nullptr, halvesCall, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, counterFunction, 1, flags, nullptr, counterCall, nullptr, nullptr, nullptr);
}

// Makes only the table of the user's own entries; the derived tables and the triggers are left to
// createCassetteTables().
Status keepCassettes(const sql::Connection &db, const CatalogueLayout &)
{
    return db.execute(createCassetteTableSql());
}

Status createCassetteTables(const sql::Connection &db, const CatalogueLayout &layout)
{
    const QString films = sql::quoted(layout.table);
    const QString use = name(cassetteUseTable);
    const QString onTape = name(cassetteFilmsTable);
    const FilmTerms plain = termsOf(layout, {});
    const FilmTerms added = termsOf(layout, u"new."_s);
    const FilmTerms removed = termsOf(layout, u"old."_s);

    // The table of descriptions comes first because a later step reads it to add the tapes without
    // films. The derived tables and the triggers are dropped and made anew, so nothing from an
    // earlier layout remains in them.
    QString script = createCassetteTableSql();
    for (const char16_t *trigger : triggerNames)
        script += u"DROP TRIGGER IF EXISTS "_s + name(trigger) + u";\n"_s;
    script += u"DROP TABLE IF EXISTS "_s + use + u";\nDROP TABLE IF EXISTS "_s + onTape + u";\n"_s;

    // The filling below takes min(number) as the spelling of a group: of "k-3" and "K-3" that is
    // "K-3", since capitals sort first. count(halves) skips nulls, so three films with one unknown
    // running time give 3 - 2 = 1 unknown.
    script += u"CREATE TABLE "_s + use
              + u" (id INTEGER PRIMARY KEY, key TEXT NOT NULL UNIQUE, number TEXT NOT NULL, sortkey BLOB NOT NULL, "
                u"films INTEGER NOT NULL, halves INTEGER NOT NULL, unknown INTEGER NOT NULL);\n"_s;
    // In number order, so that the ids of a new table follow it.
    script += u"INSERT INTO "_s + use + u" (key, number, sortkey, films, halves, unknown) SELECT key, min(number), "_s
              + call(sortKeyFunction, u"min(number)"_s)
              + u", count(*), coalesce(sum(halves), 0), count(*) - count(halves) FROM (SELECT "_s + plain.key
              + u" AS key, "_s + plain.number + u" AS number, "_s + plain.halves + u" AS halves FROM "_s + films
              + u") GROUP BY key ORDER BY 3;\n"_s;
    // The tapes the user has described that hold no film now.
    script += u"INSERT INTO "_s + use + u" (key, number, sortkey, films, halves, unknown) SELECT c.key, c.number, "_s
              + call(sortKeyFunction, u"c.number"_s) + u", 0, 0, 0 FROM "_s + name(cassetteTable)
              + u" AS c WHERE c.key NOT IN (SELECT key FROM "_s + use + u");\n"_s;
    // The id at the end settles ties, so that cassettes with equal sort keys still have one fixed
    // order.
    script += u"CREATE INDEX "_s + name(orderIndex) + u" ON "_s + use + u" (sortkey, id);\n"_s;
    script += u"CREATE INDEX "_s + name(fillIndex) + u" ON "_s + use + u" (halves DESC, sortkey, id);\n"_s;

    // Without a rowid the primary key is the table itself, so one cassette's films lie together in
    // counter order. The id keeps two films with the same counter apart.
    script += u"CREATE TABLE "_s + onTape
              + u" (key TEXT NOT NULL, counter BLOB NOT NULL, id INTEGER NOT NULL, PRIMARY KEY (key, counter, id)) "
                u"WITHOUT ROWID;\n"_s;
    script += u"INSERT INTO "_s + onTape + u" (key, counter, id) SELECT "_s + plain.key + u", "_s + plain.counter
              + u", "_s + sql::quoted(layout.id) + u" FROM "_s + films + u" ORDER BY 1, 2, 3;\n"_s;

    // A film's tape is counted again only when what it depends on changed:
    // the store writes every column of a film it stores. The use row is
    // added to before it is taken from, so that a cassette keeps its id
    // while its only film is edited.
    QStringList changed;
    // IS NOT also compares nulls: a Kesto going from null to a text counts as a change, where <>
    // would give null and the trigger would not fire.
    for (Field field : {Field::Numero, Field::Kesto, Field::Sp, Field::Laskuri}) {
        const QString column = sql::quoted(layout.columns[int(field)]);
        changed << u"old."_s + column + u" IS NOT new."_s + column;
    }
    changed << u"old."_s + sql::quoted(layout.id) + u" IS NOT new."_s + sql::quoted(layout.id);

    script += u"CREATE TRIGGER "_s + name(triggerNames[0]) + u" AFTER INSERT ON "_s + films + u" BEGIN\n"_s
              + addToUse(added) + addToFilms(added) + u"END;\n"_s;
    // In the film list the old row is deleted before the new one is added: when only Kesto
    // changes, key, counter and id are the same, and adding first would break the primary key.
    // Cutting a lone film from 121 to 90 minutes at normal speed takes halves from 242 to 422 and
    // then to 180, and films from 1 to 2 and back to 1.
    script += u"CREATE TRIGGER "_s + name(triggerNames[1]) + u" AFTER UPDATE ON "_s + films + u" WHEN "_s
              + changed.join(u" OR "_s) + u" BEGIN\n"_s + addToUse(added) + removeFromUse(removed)
              + removeFromFilms(removed) + addToFilms(added) + u"END;\n"_s;
    script += u"CREATE TRIGGER "_s + name(triggerNames[2]) + u" AFTER DELETE ON "_s + films + u" BEGIN\n"_s
              + removeFromUse(removed) + removeFromFilms(removed) + u"END;\n"_s;
    return db.execute(script);
}

// The left join keeps the cassettes nobody has described; their last three fields from c are null.
// cassetteFromRow() reads the columns by position, so the order here must match it. The aliases u
// and c are also used by freeHalvesSql() and by conditions added after this text.
QString cassetteSelectSql()
{
    return u"SELECT u.id, u.key, u.number, u.films, u.halves, u.unknown, c.length, c.label, c.no_overwrite, "
           u"u.sortkey FROM "_s
           + name(cassetteUseTable) + u" AS u LEFT JOIN "_s + name(cassetteTable) + u" AS c ON c.key = u.key"_s;
}

Cassette cassetteFromRow(sqlite3_stmt *statement)
{
    Cassette cassette;
    cassette.id = sqlite3_column_int64(statement, 0);
    cassette.key = sql::columnText(statement, 1).value_or(QString());
    cassette.number = sql::columnText(statement, 2).value_or(QString());
    cassette.films = sqlite3_column_int64(statement, 3);
    cassette.halves = sqlite3_column_int64(statement, 4);
    cassette.unknown = sqlite3_column_int64(statement, 5);
    cassette.length = sql::columnInt(statement, 6);
    cassette.label = sql::columnText(statement, 7).value_or(QString());
    // SQLite reads a null as 0 here, so a cassette without a description carries no mark.
    cassette.noOverwrite = sqlite3_column_int(statement, 8) != 0;
    return cassette;
}

// The parameter is the number of the placeholder to which the default length is bound, not the
// length itself. With no length of its own, a default of 180 and 242 halves used, a tape gives 2 *
// 180 - 242 = 118. The statement around it must have the aliases u and c.
QString freeHalvesSql(int defaultParameter)
{
    return u"(2 * coalesce(c.length, ?"_s + QString::number(defaultParameter) + u") - u.halves)"_s;
}

Result<bool> hasCassetteTables(const sql::Connection &db)
{
    auto found = db.prepare(u"SELECT count(*) FROM sqlite_schema WHERE name IN (?1, ?2, ?3)"_s);
    if (!found)
        return found.error();
    sql::StatementUse use(found.value().get());
    sql::bindText(use.get(), 1, QString::fromUtf16(cassetteTable));
    sql::bindText(use.get(), 2, QString::fromUtf16(cassetteUseTable));
    sql::bindText(use.get(), 3, QString::fromUtf16(cassetteFilmsTable));
    // A count gives one row even when nothing matches, so any other outcome is an error and not a
    // "no".
    const int rc = sqlite3_step(use.get());
    if (rc != SQLITE_ROW)
        return db.error(rc);
    return sqlite3_column_int(use.get(), 0) == 3;
}

Result<std::optional<Cassette>> cassetteByNumber(const sql::Connection &db, const QString &number)
{
    auto select = db.prepare(cassetteSelectSql() + u" WHERE u.key = ?1"_s);
    if (!select)
        return select.error();
    sql::StatementUse use(select.value().get());
    sql::bindText(use.get(), 1, cassetteKey(number));
    const int rc = sqlite3_step(use.get());
    // No row is an answer and not an error: the result holds an empty optional when no such
    // cassette is known.
    if (rc == SQLITE_DONE)
        return std::optional<Cassette>();
    if (rc != SQLITE_ROW)
        return db.error(rc);
    return std::optional<Cassette>(cassetteFromRow(use.get()));
}

Result<Cassette> changeCassette(const sql::Connection &db, const QString &number, const CassetteChange &change)
{
    const QString key = cassetteKey(number);
    // The films without a number are a group and no tape, so they cannot be given a length, label
    // or mark.
    if (key.isEmpty())
        return refused(db.path(), QStringLiteral("Kasetilla ei ole numeroa."));
    // Two optionals lie inside each other: the outer one is empty when the length is to stay as it
    // is, the inner one when the tape goes back to the default length. Only a real number is
    // checked for its range.
    if (change.length && *change.length && (**change.length < 1 || **change.length > longestTapeLength))
        return refused(db.path(), QStringLiteral("Kasetin pituus on 1–%1 minuuttia.").arg(longestTapeLength));

    // Begun before anything is read, so that the layout and the spelling found below still hold
    // when the writes follow.
    sql::WriteTransaction transaction(db);
    if (!transaction.begun())
        return during(StoreError::Action::Storing, transaction.begun().error());
    auto layout = readLayout(db);
    if (!layout)
        return layout.error();
    // Has to come before the cassette is looked up, since the statements below rely on the
    // cassette tables.
    if (needsUpgrade(layout.value())) {
        if (Status s = upgradeSchema(db, layout.value()); !s)
            return during(StoreError::Action::Storing, s.error());
    }
    // The number as the films spell it, when the tape has films.
    QString spelled = number.trimmed();
    if (auto known = cassetteByNumber(db, number); !known)
        return known.error();
    else if (known.value())
        spelled = known.value()->number;

    // For statements that give no rows: a single step must finish them, and a row coming back
    // would be returned as an error.
    auto run = [&](const QString &text, auto bind) -> Status {
        auto statement = db.prepare(text);
        if (!statement)
            return statement.error();
        sql::StatementUse use(statement.value().get());
        bind(use.get());
        if (const int rc = sqlite3_step(use.get()); rc != SQLITE_DONE)
            return db.error(rc);
        return {};
    };
    const QString table = name(cassetteTable);
    const QString use = name(cassetteUseTable);
    // Makes sure there is a row for the updates to change; one that exists keeps its values. Each
    // later step runs only if those before it succeeded, and only the fields set in the change are
    // written.
    Status s = run(u"INSERT INTO "_s + table + u" (key, number) VALUES (?1, ?2) ON CONFLICT (key) DO NOTHING"_s,
                   [&](sqlite3_stmt *st) {
                       sql::bindText(st, 1, key);
                       sql::bindText(st, 2, spelled);
                   });
    if (s && change.length) {
        s = run(u"UPDATE "_s + table + u" SET length = ?2 WHERE key = ?1"_s, [&](sqlite3_stmt *st) {
            sql::bindText(st, 1, key);
            sql::bindInt(st, 2, change.length->has_value() ? std::optional<qint64>(**change.length) : std::nullopt);
        });
    }
    if (s && change.label) {
        s = run(u"UPDATE "_s + table + u" SET label = ?2 WHERE key = ?1"_s, [&](sqlite3_stmt *st) {
            sql::bindText(st, 1, key);
            sql::bindText(st, 2, change.label->trimmed());
        });
    }
    if (s && change.noOverwrite) {
        s = run(u"UPDATE "_s + table + u" SET no_overwrite = ?2 WHERE key = ?1"_s, [&](sqlite3_stmt *st) {
            sql::bindText(st, 1, key);
            sqlite3_bind_int(st, 2, *change.noOverwrite ? 1 : 0);
        });
    }
    // A tape without films has no row of totals yet, and cassetteByNumber() reads from that table.
    // Without this row the lookup below would find nothing, and the dereference at the end relies
    // on it.
    if (s) {
        s = run(u"INSERT INTO "_s + use + u" (key, number, sortkey, films, halves, unknown) SELECT ?1, ?2, "_s
                    + call(sortKeyFunction, u"?2"_s) + u", 0, 0, 0 WHERE NOT EXISTS (SELECT 1 FROM "_s + use
                    + u" WHERE key = ?1)"_s,
                [&](sqlite3_stmt *st) {
                    sql::bindText(st, 1, key);
                    sql::bindText(st, 2, spelled);
                });
    }
    if (!s)
        return during(StoreError::Action::Storing, s.error());
    // Read back before the commit, so that the caller gets the cassette just as this transaction
    // leaves it, totals included.
    auto stored = cassetteByNumber(db, number);
    if (!stored)
        return stored.error();
    if (Status c = transaction.commit(); !c)
        return during(StoreError::Action::Storing, c.error());
    return *stored.value();
}

} // namespace catalogue
