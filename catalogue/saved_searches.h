#pragma once
// The film list's saved searches: a name the user gives to what the list
// shows (the filter, the columns, the sort and the grouping), kept in the
// catalogue file so that it travels with the films. One row per search of
// filmikortisto_saved_searches; the name is unique with letter case ignored
// as the search ignores it ("Sotaelokuvat" and "SOTAELOKUVAT" are one).
//
// The sort column and the columns are kept by their headings and the
// grouping by its name, never by a number, so that a file read by a version
// with more columns means the same; a sort column or a grouping this program
// does not know is left out when the search is used, and columns it does
// not know leave the list's own.

#include "catalogue_layout.h"
#include "column_choice.h"
#include "sort_rules.h"
#include "store_error.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace catalogue {

inline constexpr char16_t savedSearchesTable[] = u"filmikortisto_saved_searches";

struct SavedSearch {
    QString name;        // as the user typed it
    QString filter;      // as typed
    QString sortColumn;  // the heading of the list column sorted by; empty for the record order
    bool descending = false;
    int sortRules = everySortRule; // the SortRule bits
    std::optional<ColumnChoice> columns; // the columns shown; nullopt for the list's own
    QString grouping;    // the grouping's name; empty for none
    bool operator==(const SavedSearch &) const = default;
};

// Makes the table when it is missing. The caller holds the transaction.
Status keepSavedSearches(const sql::Connection &db, const CatalogueLayout &layout);

// Every saved search, by name in the list's Finnish order; none in a file
// without the table.
Result<QList<SavedSearch>> readSavedSearches(const sql::Connection &db);

// Stores the search in one transaction, replacing one of the same name
// (letter case ignored), upgrading an older file first. A name of nothing
// but spaces is refused.
Status storeSavedSearch(const sql::Connection &db, const SavedSearch &search);

// Removes the search of that name (letter case ignored) in one transaction;
// a name the file does not hold is refused with the name in detail.
Status removeSavedSearch(const sql::Connection &db, const QString &name);

// The search of that name among searches, letter case and spaces around it
// ignored.
std::optional<SavedSearch> savedSearchNamed(const QList<SavedSearch> &searches, const QString &name);

} // namespace catalogue
