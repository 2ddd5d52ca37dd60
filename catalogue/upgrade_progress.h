#pragma once
// How far an upgrade of a catalogue has come, as a percent of its work. An
// upgrade's work grows with the films, and what a film costs depends on what
// the file lacks, so it is measured first on a sample of the file's own
// films in memory: the file's schema made again there (its tables, indexes
// and triggers as its schema table holds them), a few hundred of its films
// put in, and the same upgrade run on them while SQLite counts the steps of
// its virtual machine. The real upgrade's steps, counted the same way,
// against the sample's steps per film give the percent.

#include "catalogue_layout.h"

#include <QString>

#include <functional>

struct sqlite3;

namespace catalogue {

class UpgradeProgress {
public:
    using Report = std::function<void(int percent)>;

    // Measures the upgrade of layout on a sample of db's films, reports 0 and
    // counts db's steps from now on. A file whose sample cannot be made
    // (or that holds few films) is reported at its start and end only.
    UpgradeProgress(const sql::Connection &db, const CatalogueLayout &layout, Report report);
    ~UpgradeProgress(); // stops counting
    UpgradeProgress(const UpgradeProgress &) = delete;
    UpgradeProgress &operator=(const UpgradeProgress &) = delete;

    // The upgrade is committed: reports 100.
    void finished();

private:
    static int counted(void *self);

    sqlite3 *db_;
    Report report_;
    double expectedSteps_ = 0; // 0 when not measured
    double steps_ = 0;
    int reported_ = -1;
};

} // namespace catalogue
