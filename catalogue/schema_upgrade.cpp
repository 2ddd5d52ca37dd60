// The steps between the catalogue's schema versions, oldest first, and the
// upgrade that runs them.

#include "schema_upgrade.h"
#include "cassette_schema.h"
#include "deleted_films.h"
#include "derived_objects.h"
#include "file_marks.h"
#include "film_versions.h"
#include "import_history.h"
#include "loan_history.h"
#include "saved_searches.h"
#include "sqlite_support.h"
#include "statistics_schema.h"
#include "upgrade_progress.h"

#include <algorithm>
#include <array>
#include <optional>
#include <set>

namespace catalogue {

namespace {

using StepFunction = Status (*)(const sql::Connection &db, const CatalogueLayout &layout);

struct SchemaStep {
    int version;        // what the file is after the step
    DerivedPart part;   // what it makes
    StepFunction apply; // makes only that, for the films the file holds
};

constexpr std::array<SchemaStep, 13> upgradeSteps{{
    {1, DerivedPart::CountAndKeys, createCountAndKeys}, // the film count and the case-folded search keys
    {2, DerivedPart::FilmList, createListTables},       // the film list's record order, sort keys and filter index
    {3, DerivedPart::DeletedFilms, keepDeletedFilms},   // the deleted films kept aside, with their trigger
    {4, DerivedPart::FilmList, createListTables},       // the list's texts: a value of spaces alone is blank
    {5, DerivedPart::Cassettes, createCassetteTables},  // what is known of the tapes, and the films by tape
    {6, DerivedPart::DeletedFilms, markWhyFilmsAreKept}, // cancelled new films kept beside them, marked apart
    {7, DerivedPart::ImportHistory, keepImportHistory}, // the imports, and the trigger that notes changes of their films
    {8, DerivedPart::FilmList, createListTables},       // the list's sort keys under the sort rules; spaces around a text do not count
    {9, DerivedPart::SavedSearches, keepSavedSearches}, // the film list's saved searches
    {10, DerivedPart::FilmVersions, keepFilmVersions},  // the films' earlier versions, with their trigger
    {11, DerivedPart::Statistics, createStatisticsTables}, // the statistics' tallies, with their triggers
    {12, DerivedPart::FilmList, createListTables},      // every field in the list: its sort keys (running times by minutes) and the index
    {13, DerivedPart::LoanHistory, keepLoanHistory},   // the loans that came back, and the trigger that keeps each one
}};

// The last step that changed what the list's tables hold.
constexpr int listTextsChanged = 12;

bool lacks(const CatalogueLayout &layout, DerivedPart part)
{
    return std::any_of(layout.missing.begin(), layout.missing.end(),
                       [part](const QString &name) { return derivedPartOf(name) == part; });
}

Result<bool> triggerExists(const sql::Connection &db, const QString &name)
{
    auto find =
        db.prepare(QStringLiteral("SELECT EXISTS (SELECT 1 FROM sqlite_schema WHERE type = 'trigger' AND name = ?1)"));
    if (!find)
        return find.error();
    sql::bindText(find.value().get(), 1, name);
    auto found = db.readNumber(find.value().get());
    if (!found)
        return found.error();
    return found.value() != 0;
}

// Whether the count and the search keys may not hold what the films make:
// one of their tables or indexes is missing or not as the program makes it,
// or a trigger that keeps them is missing (a write without it would have
// left them behind). A file of an earlier version holds that version's
// triggers, which kept the count and the keys as today's do (today's keep
// more besides): the steps make those anew, and the count and the keys the
// file had stay. In a file of this version a trigger of other SQL was
// changed by another tool, and nothing it kept is trusted.
Result<bool> countAndKeysStale(const sql::Connection &db, const CatalogueLayout &layout)
{
    const QStringList triggers = filmTriggerNames();
    for (const QString &name : layout.missing) {
        if (derivedPartOf(name) != DerivedPart::CountAndKeys)
            continue;
        if (layout.version >= newestSchemaVersion() || !triggers.contains(name))
            return true;
        auto there = triggerExists(db, name);
        if (!there)
            return there.error();
        if (!there.value())
            return true;
    }
    return false;
}

} // namespace

int newestSchemaVersion()
{
    return upgradeSteps.back().version;
}

Result<int> readSchemaVersion(const sql::Connection &db)
{
    auto pragma = db.prepare(QStringLiteral("PRAGMA user_version"));
    if (!pragma)
        return pragma.error();
    sql::StatementUse use(pragma.value().get());
    const int rc = sqlite3_step(use.get());
    if (rc != SQLITE_ROW)
        return db.error(rc);
    return sqlite3_column_int(use.get(), 0);
}

bool listTablesCurrent(const CatalogueLayout &layout)
{
    return layout.hasDerivedTables && layout.version >= listTextsChanged;
}

bool needsUpgrade(const CatalogueLayout &layout)
{
    return layout.version < newestSchemaVersion() || !layout.hasDerivedTables || !layout.hasCassetteTables
           || !layout.hasStatisticsTables
           || !layout.missing.isEmpty();
}

Status upgradeSchema(const sql::Connection &db, CatalogueLayout &layout)
{
    // Read before any step changes the triggers.
    auto stale = countAndKeysStale(db, layout);
    if (!stale)
        return stale.error();
    std::set<DerivedPart> made;
    for (const SchemaStep &step : upgradeSteps) {
        // The film list's tables made once in this upgrade are made by
        // today's code already.
        if (step.version <= layout.version || (step.part == DerivedPart::FilmList && made.contains(step.part)))
            continue;
        if (Status s = step.apply(db, layout); !s)
            return s;
        made.insert(step.part);
    }
    // What the file lacks besides (dropped or changed by another tool) is
    // made anew, part by part. A write without the count's and the keys'
    // triggers may have left every derived table behind, the list's too; a
    // caller that asks for the derived tables anew leaves hasDerivedTables
    // false with nothing named missing.
    const bool remakeAll = stale.value() || (!layout.hasDerivedTables && !lacks(layout, DerivedPart::FilmList));
    if (remakeAll && !made.contains(DerivedPart::CountAndKeys)) {
        if (Status s = createDerivedTables(db, layout); !s)
            return s;
        made.insert(DerivedPart::FilmList);
        made.insert(DerivedPart::Cassettes);
        made.insert(DerivedPart::Statistics);
    } else if (lacks(layout, DerivedPart::FilmList) && !made.contains(DerivedPart::FilmList)) {
        if (Status s = createListTables(db, layout); !s)
            return s;
    } else if (lacks(layout, DerivedPart::CountAndKeys) && !made.contains(DerivedPart::CountAndKeys)
               && !made.contains(DerivedPart::FilmList)) {
        // An earlier version's triggers that no step made anew.
        if (Status s = createFilmTriggers(db, layout); !s)
            return s;
    }
    // The cassettes' derived tables on their own (the user's table of tapes
    // is only made when missing, never anew).
    if ((lacks(layout, DerivedPart::Cassettes) || !layout.hasCassetteTables) && !made.contains(DerivedPart::Cassettes)) {
        if (Status s = createCassetteTables(db, layout); !s)
            return s;
    }
    // The statistics' tallies likewise.
    if ((lacks(layout, DerivedPart::Statistics) || !layout.hasStatisticsTables) && !made.contains(DerivedPart::Statistics)) {
        if (Status s = createStatisticsTables(db, layout); !s)
            return s;
    }
    if (lacks(layout, DerivedPart::DeletedFilms)) {
        if (Status s = keepDeletedFilms(db, layout); !s)
            return s;
        if (Status s = markWhyFilmsAreKept(db, layout); !s)
            return s;
    }
    // The imports' and the saved searches' tables are made only when
    // missing, never emptied.
    if (lacks(layout, DerivedPart::ImportHistory) && !made.contains(DerivedPart::ImportHistory)) {
        if (Status s = keepImportHistory(db, layout); !s)
            return s;
    }
    if (lacks(layout, DerivedPart::SavedSearches) && !made.contains(DerivedPart::SavedSearches)) {
        if (Status s = keepSavedSearches(db, layout); !s)
            return s;
    }
    // The versions' table keeps its rows; it gains the columns it lacks, and
    // its index and trigger are made anew.
    if (lacks(layout, DerivedPart::FilmVersions) && !made.contains(DerivedPart::FilmVersions)) {
        if (Status s = keepFilmVersions(db, layout); !s)
            return s;
    }
    // The loans' history likewise keeps its rows; its index and trigger
    // are made anew.
    if (lacks(layout, DerivedPart::LoanHistory) && !made.contains(DerivedPart::LoanHistory)) {
        if (Status s = keepLoanHistory(db, layout); !s)
            return s;
    }
    // PRAGMA takes no bound parameters; the number is the program's own.
    const QString setVersion = QStringLiteral("PRAGMA user_version = %1").arg(newestSchemaVersion());
    if (Status s = db.execute(setVersion); !s)
        return s;
    layout.version = newestSchemaVersion();
    layout.hasDerivedTables = true;
    layout.hasCassetteTables = true;
    layout.hasStatisticsTables = true;
    layout.missing.clear();
    return {};
}

namespace {

// One program at a time upgrades a file: the mark is taken first, and a
// program that finds it taken waits until the other has done (and then
// finds the file upgraded). Where no mark can be held (a file system
// without such locks), the write transaction alone keeps them apart.
std::optional<HeldMark> markUpgrade(const QString &path, const OpeningFeedback &feedback)
{
    for (;;) {
        if (auto mark = HeldMark::take(path, FileMark::Upgrading))
            return mark;
        if (!markHeld(path, FileMark::Upgrading))
            return std::nullopt;
        waitWhileMarked(path, {FileMark::Upgrading}, [&](std::optional<FileMark> mark) {
            if (feedback.waitingFor)
                feedback.waitingFor(mark ? OtherProgram::Upgrading : OtherProgram::None);
        });
    }
}

} // namespace

Result<CatalogueLayout> bringUpToDate(const sql::Connection &db,
                                      const std::function<Status(const CatalogueLayout &)> &readsBack,
                                      const OpeningFeedback &feedback)
{
    auto layout = readLayout(db);
    if (!layout || !needsUpgrade(layout.value()) || sqlite3_db_readonly(db.handle(), "main") == 1)
        return layout;
    const std::optional<HeldMark> upgrading = markUpgrade(db.path(), feedback);
    sql::WriteTransaction transaction(db);
    if (!transaction.begun())
        return transaction.begun().error();
    auto current = readLayout(db);
    if (!current || !needsUpgrade(current.value()))
        return current;
    std::optional<UpgradeProgress> progress;
    if (feedback.upgraded)
        progress.emplace(db, current.value(), feedback.upgraded);
    if (Status s = upgradeSchema(db, current.value()); !s)
        return s.error();
    if (readsBack) {
        if (Status s = readsBack(current.value()); !s)
            return s.error();
    }
    if (Status s = transaction.commit(); !s)
        return s.error();
    if (progress)
        progress->finished();
    return current;
}

} // namespace catalogue
