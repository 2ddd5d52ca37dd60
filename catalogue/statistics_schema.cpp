// The tally table, its triggers and functions. Column names come from the
// file's layout, quoted; the statistics' numbers and keys are the program's
// own constants.

#include "statistics_schema.h"
#include "catalogue_schema.h"
#include "running_time.h"
#include "sqlite_support.h"

#include <sqlite3.h>

#include <array>

using namespace Qt::StringLiterals;

namespace catalogue {

namespace {

// Keeps a table of running totals, one row for each group of a statistic: its films, those with a
// readable running time, and their minutes. termsOf describes each count as pieces of SQL, and the
// table's first fill, the triggers and the test that finds a group's films are all built from
// these pieces, so they agree on what a group is. The SQL calls back into the program through the
// functions named here. registerStatisticsFunctions must therefore have run on a connection before
// it builds the table or changes films under the triggers.
constexpr char keyFunction[] = "filmikortisto_statistic_key";
constexpr char labelFunction[] = "filmikortisto_statistic_label";
constexpr char decadeFunction[] = "filmikortisto_decade";
constexpr char minutesFunction[] = "filmikortisto_minutes";

// createStatisticsTables takes these by position: insert, update, delete.
constexpr std::array<const char16_t *, 3> triggerNames{
    u"filmikortisto_tally_insert", u"filmikortisto_tally_update", u"filmikortisto_tally_delete"};

// The columns a film's groups are read from; a change of any other leaves
// its tallies as they are.
constexpr std::array<Field, 12> countedFields{
    Field::Kategoria,    Field::ValmVuosi,    Field::Valmistusmaa, Field::Kuvanlaatu,
    Field::Sp,           Field::Ohjaaja,      Field::Nayttelijat1, Field::Nayttelijat2,
    Field::Nayttelijat3, Field::Nayttelijat4, Field::Kesto,        Field::Lainassa,
};

// The order matters to termsOf: a name repeated in one film is counted at its first place in this
// list.
constexpr std::array<Field, 4> actorFields{Field::Nayttelijat1, Field::Nayttelijat2, Field::Nayttelijat3,
                                           Field::Nayttelijat4};

QString name(const char16_t *text) { return sql::quoted(QString::fromUtf16(text)); }
QString call(const char *function, const QString &arguments)
{
    return QString::fromLatin1(function) + u'(' + arguments + u')';
}
// Nothing is escaped, so this is only for the program's own constants, which must hold no
// apostrophe.
QString literal(const char16_t *text) { return u'\'' + QString::fromUtf16(text) + u'\''; }

std::optional<QString> argumentText(sqlite3_value *value)
{
    if (sqlite3_value_type(value) == SQLITE_NULL)
        return std::nullopt;
    // The text has to be fetched before the byte count, since fetching may convert the value and
    // change its length.
    const auto *text = reinterpret_cast<const char *>(sqlite3_value_text(value));
    return textFromUtf8(QByteArrayView(text, sqlite3_value_bytes(value)));
}

void resultText(sqlite3_context *context, const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    // An empty text is returned as '' and not as null: the tally's key and label columns are NOT
    // NULL, and a comparison with null would drop the film from a count. SQLite copies the bytes,
    // which end with this call.
    sqlite3_result_text(context, bytes.isEmpty() ? "" : bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
}

// The argument count is ignored because the function is registered for exactly one, and SQLite
// refuses a call with another number.
void keyCall(sqlite3_context *context, int, sqlite3_value **arguments)
{
    resultText(context, statisticKey(argumentText(arguments[0])));
}

void labelCall(sqlite3_context *context, int, sqlite3_value **arguments)
{
    // The label keeps the spelling as typed, without outer blanks, while the key is folded; a
    // group can so gather several spellings and show one.
    resultText(context, argumentText(arguments[0]).value_or(QString()).trimmed());
}

void decadeCall(sqlite3_context *context, int, sqlite3_value **arguments)
{
    resultText(context, decadeKey(argumentText(arguments[0])));
}

// filmikortisto_minutes(Kesto): null when the running time does not read.
void minutesCall(sqlite3_context *context, int, sqlite3_value **arguments)
{
    const std::optional<QString> kesto = argumentText(arguments[0]);
    if (const auto minutes = kesto ? runningTimeMinutes(*kesto) : std::nullopt)
        sqlite3_result_int(context, *minutes);
    else
        sqlite3_result_null(context);
}

// One count a film adds to: the statistic, the SQL of its group's key and
// label, and when the film counts (over the film's columns under a prefix).
struct TallyTerm {
    // Its number is stored as the row's kind, so a changed value would no longer match the rows
    // already in a file.
    Statistic statistic;
    QString key;
    QString label;
    // An SQL condition over the same film; "1" counts every film.
    QString counts;
};

// The prefix says whose columns are read: "new." or "old." in a trigger, "f." when the table is
// filled. Only the prefix differs between the uses, so a film is taken from the very group it was
// added to.
QList<TallyTerm> termsOf(const CatalogueLayout &layout, const QString &prefix)
{
    auto column = [&](Field field) { return prefix + sql::quoted(layout.columns[int(field)]); };
    auto key = [&](Field field) { return call(keyFunction, column(field)); };
    auto label = [&](Field field) { return call(labelFunction, column(field)); };
    // Null and any value other than 1 or 0 fall to the ELSE and count under the blank key.
    const QString speed = u"(CASE "_s + column(Field::Sp) + u" WHEN 1 THEN "_s + literal(halfSpeedKey)
                          + u" WHEN 0 THEN "_s + literal(normalSpeedKey) + u" ELSE "_s + literal(blankKey) + u" END)"_s;
    const QString decade = call(decadeFunction, column(Field::ValmVuosi));
    const QString always = u"1"_s;

    // Directors and loans leave out films whose key is empty, while the statistics with the
    // condition "1" keep a group for blanks. Films on loan share a single group whoever the
    // borrower is.
    QList<TallyTerm> terms{
        {Statistic::Category, key(Field::Kategoria), label(Field::Kategoria), always},
        {Statistic::Decade, decade, decade, always},
        {Statistic::Country, key(Field::Valmistusmaa), label(Field::Valmistusmaa), always},
        {Statistic::Quality, key(Field::Kuvanlaatu), label(Field::Kuvanlaatu), always},
        {Statistic::Speed, speed, speed, always},
        {Statistic::Director, key(Field::Ohjaaja), label(Field::Ohjaaja), key(Field::Ohjaaja) + u" <> ''"_s},
        {Statistic::Loaned, literal(onLoanKey), literal(onLoanKey), key(Field::Lainassa) + u" <> ''"_s},
    };
    // An actor named twice in one film counts once for it.
    QStringList earlier;
    // Each place after the first is also tested against the keys before it: the third counts only
    // if its key is not among the first two. With "Anna" in places 1 and 3, place 1 counts and
    // place 3 does not. The key function never gives null, which in the list would make NOT IN
    // null and lose the actor.
    for (Field field : actorFields) {
        QString counts = key(field) + u" <> ''"_s;
        if (!earlier.isEmpty())
            counts += u" AND "_s + key(field) + u" NOT IN ("_s + earlier.join(u", "_s) + u')';
        terms.append({Statistic::Actor, key(field), label(field), counts});
        earlier << key(field);
    }
    return terms;
}

QString minutesOf(const CatalogueLayout &layout, const QString &prefix)
{
    return call(minutesFunction, prefix + sql::quoted(layout.columns[int(Field::Kesto)]));
}

QString addTo(const TallyTerm &term, const QString &minutes)
{
    // A 95 minute film turns a row of 2 films, 1 timed, 100 minutes into 3, 2, 195; one without a
    // readable time adds only to films. IS NOT NULL gives 1 or 0 and so serves as the timed count.
    // The label is not among the columns updated, so a group keeps the name it was made with.
    return u"  INSERT INTO "_s + name(tallyTable) + u" (kind, key, label, films, timed, minutes) SELECT "_s
           + QString::number(int(term.statistic)) + u", "_s + term.key + u", "_s + term.label + u", 1, "_s + minutes
           + u" IS NOT NULL, coalesce("_s + minutes + u", 0) WHERE "_s + term.counts
           + u" ON CONFLICT (kind, key) DO UPDATE SET films = films + 1, timed = timed + excluded.timed, "
             u"minutes = minutes + excluded.minutes;\n"_s;
}

QString removeFrom(const TallyTerm &term, const QString &minutes)
{
    // The exact reverse of addTo: 3, 2, 195 goes back to 2, 1, 100. The row is removed once no
    // film is left, so that no empty group shows and the next film of that key names it anew.
    const QString group = u" WHERE kind = "_s + QString::number(int(term.statistic)) + u" AND key = "_s + term.key;
    return u"  UPDATE "_s + name(tallyTable) + u" SET films = films - 1, timed = timed - ("_s + minutes
           + u" IS NOT NULL), minutes = minutes - coalesce("_s + minutes + u", 0)"_s + group + u" AND "_s
           + term.counts + u";\n  DELETE FROM "_s + name(tallyTable) + group + u" AND films <= 0;\n"_s;
}

} // namespace

// Null gives the empty key. The fill, the triggers and the tests all get their keys from here
// through SQL, so a change to the folding calls for the tally to be built again.
QString statisticKey(const std::optional<QString> &value)
{
    return value ? foldForSearch(value->trimmed()) : QString();
}

QString decadeKey(const std::optional<QString> &year)
{
    const QString text = year.value_or(QString()).trimmed();
    if (text.isEmpty())
        return QString::fromUtf16(blankKey);
    // Exactly four ASCII digits are read as a year; "87" or "1987?" goes to the group of
    // unreadable years.
    bool digits = text.size() == 4;
    for (const QChar c : text)
        digits = digits && c >= u'0' && c <= u'9';
    // Zero lies below the range tested next, so text that is no number takes the same way out as a
    // year such as 1799.
    const int value = digits ? text.toInt() : 0;
    if (value < 1800 || value > 2199)
        return QString::fromUtf16(unreadableYearKey);
    // Integer division drops the last digit: 1987 / 10 is 198, times 10 is 1980.
    return QString::number(value / 10 * 10);
}

QStringList statisticsObjectNames()
{
    return QStringList{QString::fromUtf16(tallyTable)} + statisticsTriggerNames();
}

QStringList statisticsTriggerNames()
{
    QStringList names;
    for (const char16_t *trigger : triggerNames)
        names << QString::fromUtf16(trigger);
    return names;
}

void registerStatisticsFunctions(sqlite3 *db)
{
    // Deterministic holds because each result depends on the argument alone, and SQLite may then
    // reuse it. Innocuous lets triggers call the functions even where SQLite is set not to trust
    // the schema.
    constexpr int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS;
    // Functions belong to the connection and not to the file, so each connection that changes
    // films needs them; without them the triggers' statements fail.
    sqlite3_create_function_v2(db, keyFunction, 1, flags, nullptr, keyCall, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, labelFunction, 1, flags, nullptr, labelCall, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, decadeFunction, 1, flags, nullptr, decadeCall, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, minutesFunction, 1, flags, nullptr, minutesCall, nullptr, nullptr, nullptr);
}

QString tallyTableSql(const CatalogueLayout &layout, const QString &tally)
{
    const QString films = sql::quoted(layout.table);
    QString script;
    // The tally's name is put in as given, so the caller passes it quoted. The primary key on kind
    // and key is what ON CONFLICT relies on, here and in the triggers.
    script += u"CREATE TABLE "_s + tally
              + u" (kind INTEGER NOT NULL, key TEXT NOT NULL, label TEXT NOT NULL, films INTEGER NOT NULL, "
                u"timed INTEGER NOT NULL, minutes INTEGER NOT NULL, PRIMARY KEY (kind, key)) WITHOUT ROWID;\n"_s;

    // Each statistic in one pass over the films; the four actors' passes
    // add to one another's groups. A group is named as its first film
    // spells it, as the triggers name a new group by the film that makes it
    // (SQLite takes the bare column l from the row of min(i)).
    const QString minutes = minutesOf(layout, u"f."_s);
    const QString id = u"f."_s + sql::quoted(layout.id);
    for (const TallyTerm &term : termsOf(layout, u"f."_s)) {
        // The innermost SELECT gives one row per counted film and the next groups them by key.
        // count(m) skips nulls, so films of 90, unreadable and 100 minutes give 3 films, 2 timed,
        // 190 minutes; the sum is null when none reads, hence the coalesce. WHERE 1 is there for
        // SQLite's parser, which would otherwise take ON for a join's condition.
        script += u"INSERT INTO "_s + tally + u" (kind, key, label, films, timed, minutes) SELECT "_s
                  + QString::number(int(term.statistic))
                  + u", k, l, films, timed, minutes FROM (SELECT k, l, min(i), count(*) AS films, count(m) AS timed, "
                    u"coalesce(sum(m), 0) AS minutes FROM (SELECT "_s
                  + term.key + u" AS k, "_s + term.label + u" AS l, "_s + id + u" AS i, "_s + minutes + u" AS m FROM "_s
                  + films + u" AS f WHERE "_s + term.counts
                  + u") GROUP BY k) WHERE 1 ON CONFLICT (kind, key) DO UPDATE SET films = films + excluded.films, "
                    u"timed = timed + excluded.timed, minutes = minutes + excluded.minutes;\n"_s;
    }
    return script;
}

Status createStatisticsTables(const sql::Connection &db, const CatalogueLayout &layout)
{
    const QString films = sql::quoted(layout.table);
    const QString tally = name(tallyTable);

    QString script;
    // The triggers hang on the film table and would outlive the tally, so they are dropped by
    // name. IF EXISTS lets the same script build a first tally or replace one.
    for (const char16_t *trigger : triggerNames)
        script += u"DROP TRIGGER IF EXISTS "_s + name(trigger) + u";\n"_s;
    script += u"DROP TABLE IF EXISTS "_s + tally + u";\n"_s;
    script += tallyTableSql(layout, tally);

    QStringList changed;
    for (Field field : countedFields) {
        const QString column = sql::quoted(layout.columns[int(field)]);
        // IS NOT also sees a change from or to null, where <> would give null and the trigger
        // would not run.
        changed << u"old."_s + column + u" IS NOT new."_s + column;
    }
    const QString added = minutesOf(layout, u"new."_s);
    const QString removed = minutesOf(layout, u"old."_s);
    QString onInsert, onUpdate, onDelete;
    const QList<TallyTerm> newTerms = termsOf(layout, u"new."_s);
    const QList<TallyTerm> oldTerms = termsOf(layout, u"old."_s);
    // In an update all removals come before the additions. A film alone in its group then takes
    // the row away and makes it again, so a corrected spelling reaches the label; the other way
    // round the row would go from 1 film to 2 and back and keep the old one.
    for (const TallyTerm &term : oldTerms) {
        onDelete += removeFrom(term, removed);
        onUpdate += removeFrom(term, removed);
    }
    for (const TallyTerm &term : newTerms) {
        onInsert += addTo(term, added);
        onUpdate += addTo(term, added);
    }
    script += u"CREATE TRIGGER "_s + name(triggerNames[0]) + u" AFTER INSERT ON "_s + films + u" BEGIN\n"_s + onInsert
              + u"END;\n"_s;
    // One changed counted column is enough to take the film out of all its groups and add it
    // again; where the group is the same, the two steps cancel out.
    script += u"CREATE TRIGGER "_s + name(triggerNames[1]) + u" AFTER UPDATE ON "_s + films + u" WHEN "_s
              + changed.join(u" OR "_s) + u" BEGIN\n"_s + onUpdate + u"END;\n"_s;
    script += u"CREATE TRIGGER "_s + name(triggerNames[2]) + u" AFTER DELETE ON "_s + films + u" BEGIN\n"_s + onDelete
              + u"END;\n"_s;
    // The script begins no transaction. Outside one of the caller's, each statement would commit
    // by itself, and a failure midway would leave the earlier ones done.
    return db.execute(script);
}

QString statisticTestSql(const CatalogueLayout &layout, Statistic statistic, const QString &prefix, int parameter)
{
    // A numbered parameter may stand several times in the SQL and is bound once, so the four actor
    // tests share one key.
    const QString bound = u" = ?"_s + QString::number(parameter);
    QStringList tests;
    for (const TallyTerm &term : termsOf(layout, prefix)) {
        if (term.statistic != statistic)
            continue;
        // Any of the four actors: the test need not ask which counted.
        tests << (statistic == Statistic::Actor ? term.key + bound : u'(' + term.key + bound + u" AND "_s + term.counts + u')');
    }
    // The outer parentheses keep the ORs together when the caller joins the test to others with
    // AND.
    return u'(' + tests.join(u" OR "_s) + u')';
}

} // namespace catalogue
