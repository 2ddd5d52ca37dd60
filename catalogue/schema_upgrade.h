#pragma once
// The catalogue file's schema version and the steps that bring a file of an
// earlier version up to the newest. The version is SQLite's user_version of
// the file: 0 for a file some other tool made, then one more for each step
// below. A new catalogue is made by the same steps, so a step written once
// serves both.
//
// Adding to the schema is one row in the table of steps (schema_upgrade.cpp):
// the version it brings the file to, and the function that makes the change.
// A step makes only what it adds, for every film the file holds; what the
// file had already stays as it is.

#include "catalogue_layout.h"
#include "opening_feedback.h"
#include "store_error.h"

#include <functional>

namespace catalogue {

// The version this program writes; a file of a higher version is refused.
int newestSchemaVersion();

// The file's user_version.
Result<int> readSchemaVersion(const sql::Connection &db);

// Whether the film list's tables hold what this program would put in them
// (a file of an earlier version that is only read keeps the old ones).
bool listTablesCurrent(const CatalogueLayout &layout);

// Whether the file must be upgraded before this program writes to it.
bool needsUpgrade(const CatalogueLayout &layout);

// Runs every step newer than layout.version, makes anew each part of the
// derived objects the file lacks (layout.missing; every part when
// hasDerivedTables is false and nothing is named), and records the newest
// version. The caller holds the transaction: when any part fails, rolling it
// back leaves the file as it was. On success layout describes the file as it
// now is.
Status upgradeSchema(const sql::Connection &db, CatalogueLayout &layout);

// What every opening that may write does first: reads the layout and, when
// the file needs it, upgrades it in a write transaction of its own (the
// layout read again inside it, as another program may have upgraded the
// file meanwhile). The upgrade holds the file's Upgrading mark
// (file_marks.h); an opening that finds another program's waits for it,
// telling feedback. Its own upgrade's progress goes to feedback too. A file
// that may not be written is left as it is. Returns the file's layout as it
// now is.
//
// readsBack, when given, runs in the same transaction on the upgraded
// layout, before the commit: the caller reads there what it reads first, so
// that a file damaged where the upgrade did not look is refused as it was,
// rather than upgraded and then refused.
Result<CatalogueLayout> bringUpToDate(const sql::Connection &db,
                                      const std::function<Status(const CatalogueLayout &)> &readsBack = {},
                                      const OpeningFeedback &feedback = {});

} // namespace catalogue
