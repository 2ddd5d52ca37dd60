// The check of a file's derived objects against those the program makes. The
// objects the program would make for a film table of these columns are made
// once per run and layout in a database in memory and kept.

#include "derived_objects.h"
#include "cassette_schema.h"
#include "catalogue_schema.h"
#include "deleted_films.h"
#include "film_versions.h"
#include "import_history.h"
#include "list_columns.h"
#include "list_schema.h"
#include "loan_history.h"
#include "saved_searches.h"
#include "sqlite_support.h"
#include "statistics_schema.h"
#include "table_columns.h"

#include <QHash>

#include <array>
#include <utility>

#include <mutex>

using namespace Qt::StringLiterals;

namespace catalogue {

namespace {

struct MadeObject {
    QString name;
    QString sql;
    bool compareSql = true; // false where SQLite words the object itself
};

struct MadeObjects {
    QList<MadeObject> objects; // in the order they were made
    // The columns of the tables that keep whole films (the deleted films,
    // the earlier versions), by table.
    QList<std::pair<QString, QStringList>> filmCopyColumns;
};

// The tables that keep whole films, each with every column of the film table.
const std::array<const char16_t *, 2> filmCopyTables{deletedFilmsTable, filmVersionsTable};

// The program's objects, by name, with their SQL, as sqlite_schema holds them.
Result<QHash<QString, QString>> derivedObjectsOf(const sql::Connection &db, QStringList *order = nullptr)
{
    auto objects = db.prepare(
        u"SELECT name, sql FROM sqlite_schema WHERE name LIKE 'filmikortisto\\_%' ESCAPE '\\' ORDER BY rowid"_s);
    if (!objects)
        return objects.error();
    sql::StatementUse use(objects.value().get());
    QHash<QString, QString> found;
    int rc;
    while ((rc = sqlite3_step(use.get())) == SQLITE_ROW) {
        const QString name = sql::columnText(use.get(), 0).value_or(QString());
        found.insert(name, sql::columnText(use.get(), 1).value_or(QString()));
        if (order)
            *order << name;
    }
    if (rc != SQLITE_DONE)
        return db.error(rc);
    return found;
}

// What the program makes for a film table of these columns: made for real,
// in memory, by the code the upgrade runs.
Result<MadeObjects> makeInMemory(const CatalogueLayout &layout, const QStringList &filmColumns)
{
    auto opened = sql::Connection::openInMemory();
    if (!opened)
        return opened.error();
    const sql::Connection &db = opened.value();
    registerFunctions(db.handle());
    QStringList definitions;
    for (const QString &name : filmColumns)
        definitions << sql::quoted(name) + (sameColumn(name, layout.id) ? u" INTEGER PRIMARY KEY"_s : QString());
    if (Status s =
            db.execute(u"CREATE TABLE "_s + sql::quoted(layout.table) + u" ("_s + definitions.join(u", "_s) + u')');
        !s)
        return s.error();
    if (Status s = createDerivedTables(db, layout); !s)
        return s.error();
    if (Status s = keepDeletedFilms(db, layout); !s)
        return s.error();
    if (Status s = keepImportHistory(db, layout); !s)
        return s.error();
    if (Status s = keepSavedSearches(db, layout); !s)
        return s.error();
    if (Status s = keepFilmVersions(db, layout); !s)
        return s.error();
    if (Status s = keepLoanHistory(db, layout); !s)
        return s.error();

    MadeObjects made;
    QStringList order;
    auto objects = derivedObjectsOf(db, &order);
    if (!objects)
        return objects.error();
    const QString filterShadow = QString::fromUtf16(listFilterIndex) + u'_';
    for (const QString &name : order) {
        // The filter index's own tables are worded by SQLite's FTS5, which
        // may word them otherwise in another version.
        // The tables of deleted films, of tapes, of imports, of saved
        // searches, of versions and of loans hold the user's data and gain
        // columns over time: there is all that is asked of them.
        const bool compareSql = !name.startsWith(filterShadow) && name != QStringView(deletedFilmsTable)
                                && name != QStringView(cassetteTable) && name != QStringView(importsTable)
                                && name != QStringView(importEditsTable) && name != QStringView(savedSearchesTable)
                                && name != QStringView(filmVersionsTable) && name != QStringView(loanHistoryTable);
        made.objects.append({name, objects.value().value(name), compareSql});
    }
    for (const char16_t *table : filmCopyTables) {
        auto columns = columnsOf(db, QString::fromUtf16(table));
        if (!columns)
            return columns.error();
        made.filmCopyColumns.append({QString::fromUtf16(table), columns.value()});
    }
    return made;
}

// Kept per layout and columns: the same file is read many times in a run.
Result<MadeObjects> madeObjects(const CatalogueLayout &layout, const QStringList &filmColumns)
{
    static std::mutex mutex;
    static QHash<QString, MadeObjects> kept;
    QStringList parts{layout.table, layout.id};
    parts += filmColumns;
    const QString key = parts.join(QChar(0));
    {
        std::lock_guard lock(mutex);
        if (const auto found = kept.constFind(key); found != kept.cend())
            return *found;
    }
    auto made = makeInMemory(layout, filmColumns);
    if (!made)
        return made;
    std::lock_guard lock(mutex);
    kept.insert(key, made.value());
    return made;
}

// The listTextsVersion() the file's list tables were made by.
Result<QString> madeWith(const sql::Connection &db)
{
    auto read =
        db.prepare(u"SELECT texts FROM "_s + sql::quoted(QString::fromUtf16(listMadeTable)) + u" WHERE one = 1"_s);
    if (!read)
        return read.error();
    sql::StatementUse use(read.value().get());
    const int rc = sqlite3_step(use.get());
    if (rc == SQLITE_DONE)
        return QString();
    if (rc != SQLITE_ROW)
        return db.error(rc);
    return sql::columnText(use.get(), 0).value_or(QString());
}

} // namespace

Result<QStringList> missingDerivedObjects(const sql::Connection &db, const CatalogueLayout &layout)
{
    auto filmColumns = columnsOf(db, layout.table);
    if (!filmColumns)
        return filmColumns.error();
    auto made = madeObjects(layout, filmColumns.value());
    if (!made)
        return made.error();
    auto found = derivedObjectsOf(db);
    if (!found)
        return found.error();

    QStringList missing;
    for (const MadeObject &object : made.value().objects) {
        const auto there = found.value().constFind(object.name);
        if (there == found.value().cend() || (object.compareSql && *there != object.sql))
            missing << object.name;
    }
    for (const auto &[table, madeColumns] : made.value().filmCopyColumns) {
        if (missing.contains(table) || !found.value().contains(table))
            continue;
        auto columns = columnsOf(db, table);
        if (!columns)
            return columns.error();
        for (const QString &name : madeColumns) {
            if (!containsColumn(columns.value(), name)) {
                missing << table;
                break;
            }
        }
    }
    const QString listMade = QString::fromUtf16(listMadeTable);
    if (!missing.contains(listMade)) {
        auto texts = madeWith(db);
        if (!texts)
            return texts.error();
        if (texts.value() != listTextsVersion())
            missing << listMade;
    }
    return missing;
}

DerivedPart derivedPartOf(const QString &name)
{
    if (name == QStringView(deletedFilmsTable) || name == QStringView(deletedFilmsTrigger))
        return DerivedPart::DeletedFilms;
    if (name == QStringView(importsTable) || name == QStringView(importEditsTable) || name == QStringView(importEditTrigger))
        return DerivedPart::ImportHistory;
    if (name == QStringView(savedSearchesTable))
        return DerivedPart::SavedSearches;
    if (name == QStringView(filmVersionsTable) || name == QStringView(filmVersionsTrigger)
        || name == QStringView(filmVersionsIndex))
        return DerivedPart::FilmVersions;
    if (name == QStringView(loanHistoryTable) || name == QStringView(loanHistoryFilmIndex)
        || name == QStringView(loanEndTrigger))
        return DerivedPart::LoanHistory;
    if (name == QStringView(cassetteTable) || cassetteObjectNames().contains(name))
        return DerivedPart::Cassettes;
    if (statisticsObjectNames().contains(name))
        return DerivedPart::Statistics;
    if (name.startsWith(QStringView(listFilterIndex)) || name == QStringView(listOrderTable)
        || name == QStringView(listMadeTable) || listObjectNames().contains(name))
        return DerivedPart::FilmList;
    return DerivedPart::CountAndKeys;
}

} // namespace catalogue
