#pragma once
// What the film list adds to the catalogue file: the record order as a narrow
// table of ids, a sort key table per list column and a full-text index of
// every field's text (trigram, so that any three or more letters narrow the
// films to those that may hold them). Like the count and the search keys they
// are derived from the film table and kept up to date by its triggers; the
// schema code builds them into its script.
//
// The index is contentless and keeps only which films hold each trigram, not
// where (detail=none, a third of the size with places): a word of three
// letters is one trigram and found exactly, a longer one is found among the
// films that hold all of its trigrams and then tested on the film's texts
// (listHasWordsSql), as is a word looked for in some columns only. Each list
// column is a column of the index of its own, so that no trigram spans two
// columns' texts: no word could find one, and they made a quarter of the
// index. A film leaves the index by the 'delete' command with the texts it
// went in with, which the triggers make again from the old row. The trigram
// tokenizer is case sensitive: the texts and the filter are folded by the
// program, as the search folds.

#include "catalogue_layout.h"

#include <QString>
#include <QStringList>

#include <vector>

struct sqlite3;

namespace catalogue {

inline constexpr char16_t listOrderTable[] = u"filmikortisto_order";
inline constexpr char16_t listFilterIndex[] = u"filmikortisto_filter";
// One row: the listTextsVersion() the list's tables were made by.
inline constexpr char16_t listMadeTable[] = u"filmikortisto_list_made";
// The sort key table of a list column: (key, id), in key order; with rules
// (SortRule keys, a part of the column's keyRules), the keys under them.
QString listSortTable(int column, int rules = 0);
// The rules a column has tables for: 0 (the plain keys) and every
// combination of its keyRules.
std::vector<int> listKeyVariants(int column);

// The names of the tables the film list needs, for the check that a file has them.
QStringList listObjectNames();

struct ListSchemaSql {
    QString create;   // drops and makes the tables and fills them from the films
    QString onInsert; // statements for the film table's triggers ("new." and "old." rows)
    QString onUpdate;
    QString onDelete;
};
ListSchemaSql listSchemaSql(const CatalogueLayout &layout);

// The SQL calls that make a film's sort key of a list column, and its texts
// of the filter index's columns (listFilterIndexColumns(), in their order,
// joined by commas), from the columns of the film table under the given
// prefix ("new.", "old.", "f.").
QString listSortKeySql(const CatalogueLayout &layout, int column, const QString &prefix, int rules = 0);
QString listFilterTextSql(const CatalogueLayout &layout, const QString &prefix);
// The filter index's columns ("text0, text1, ...": text n of list column n).
QString listFilterIndexColumns();
// Makes a filter index under the name table (quoted, a schema before it if any).
QString createListFilterIndexSql(const QString &table);
// The SQL test that every word bound at the parameter (joined by
// filterColumnSeparator, any number of them) occurs in the text of some
// list column of the set (bit n for column n), as listFilterText folds it.
QString listHasWordsSql(const CatalogueLayout &layout, const QString &prefix, int parameter, int columns);

// The list columns the index holds: every one but the half-speed mark,
// whose two letters no word of three finds.
int indexedListColumns();

// Registers the SQL functions behind those calls.
void registerListFunctions(sqlite3 *db);

} // namespace catalogue
