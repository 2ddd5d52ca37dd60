// The steps between the catalogue's schema versions, oldest first, and the
// upgrade that runs them.

#include "schema_upgrade.h"
#include "cassette_schema.h"
#include "deleted_films.h"
#include "film_versions.h"
#include "import_history.h"
#include "saved_searches.h"
#include "sqlite_support.h"
#include "statistics_schema.h"

#include <array>

namespace catalogue {

namespace {

using StepFunction = Status (*)(sqlite3 *db, const CatalogueLayout &layout, const QString &path);

struct SchemaStep {
    int version;        // what the file is after the step
    StepFunction apply; // null: the step only adds derived tables
};

constexpr std::array<SchemaStep, 12> upgradeSteps{{
    {1, nullptr},             // the film count and the case-folded search keys
    {2, nullptr},             // the film list's record order, sort keys and filter index
    {3, keepDeletedFilms},    // the deleted films kept aside, with their trigger
    {4, nullptr},             // the list's texts: a value of spaces alone is blank
    {5, keepCassettes},       // what is known of the tapes, and the films by tape
    {6, markWhyFilmsAreKept}, // cancelled new films kept beside them, marked apart
    {7, keepImportHistory},   // the imports, and the trigger that notes changes of their films
    {8, nullptr},             // the list's sort keys under the sort rules; spaces around a text do not count
    {9, keepSavedSearches},   // the film list's saved searches
    {10, keepFilmVersions},   // the films' earlier versions, with their trigger
    {11, createStatisticsTables}, // the statistics' tallies, with their triggers
    {12, nullptr},            // every field in the list: its sort keys (running times by minutes) and the index
}};

// The last step that changed what the list's tables hold.
constexpr int listTextsChanged = 12;

} // namespace

int newestSchemaVersion()
{
    return upgradeSteps.back().version;
}

Result<int> readSchemaVersion(sqlite3 *db, const QString &path)
{
    auto pragma = sql::prepare(db, QStringLiteral("PRAGMA user_version"), path);
    if (!pragma)
        return pragma.error();
    sql::StatementUse use(pragma.value().get());
    const int rc = sqlite3_step(use.get());
    if (rc != SQLITE_ROW)
        return sql::errorFrom(db, rc, path);
    return sqlite3_column_int(use.get(), 0);
}

bool listTablesCurrent(const CatalogueLayout &layout)
{
    return layout.hasDerivedTables && layout.version >= listTextsChanged;
}

bool needsUpgrade(const CatalogueLayout &layout)
{
    return layout.version < newestSchemaVersion() || !layout.hasDerivedTables || !layout.hasCassetteTables
           || !layout.hasStatisticsTables;
}

Status upgradeSchema(sqlite3 *db, CatalogueLayout &layout, const QString &path)
{
    bool rebuildDerived = !layout.hasDerivedTables;
    // A file without the cassettes' derived tables (one of an earlier
    // version) gets them alone, without the film list's being made again.
    const bool cassettesMissing = !layout.hasCassetteTables;
    // The tallies likewise, unless a step below makes them.
    bool statisticsMissing = !layout.hasStatisticsTables;
    for (const SchemaStep &step : upgradeSteps) {
        if (step.version <= layout.version)
            continue;
        if (!step.apply) {
            rebuildDerived = true;
            continue;
        }
        if (Status s = step.apply(db, layout, path); !s)
            return s;
        statisticsMissing = statisticsMissing && step.apply != createStatisticsTables;
    }
    if (rebuildDerived) {
        if (Status s = createDerivedTables(db, layout, path); !s)
            return s;
    } else {
        if (cassettesMissing) {
            if (Status s = createCassetteTables(db, layout, path); !s)
                return s;
        }
        if (statisticsMissing) {
            if (Status s = createStatisticsTables(db, layout, path); !s)
                return s;
        }
    }
    // PRAGMA takes no bound parameters; the number is the program's own.
    const QString setVersion = QStringLiteral("PRAGMA user_version = %1").arg(newestSchemaVersion());
    if (Status s = sql::exec(db, setVersion, path); !s)
        return s;
    layout.version = newestSchemaVersion();
    layout.hasDerivedTables = true;
    layout.hasCassetteTables = true;
    layout.hasStatisticsTables = true;
    return {};
}

} // namespace catalogue
