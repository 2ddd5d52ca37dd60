#pragma once
// Films brought in from another file (an old Access table, a CSV file) on
// their way into a catalogue: the eighteen known columns as a FilmRecord, and
// the values of any columns the program does not know, kept as text.

#include <film_record.h>
#include <store_error.h>

#include <QStringList>

#include <optional>
#include <vector>

namespace transfer {

struct ImportedFilm {
    catalogue::FilmRecord record;
    std::vector<std::optional<QString>> extras; // one per ImportedFilms::extraColumns
};

struct ImportedFilms {
    QStringList extraColumns; // names as the source file spells them
    std::vector<ImportedFilm> films;
};

// The half-speed flag from an old value: 0 is standard speed; null, the empty
// text and 2 (the greyed check box) are no value; anything else (1, and
// Access's Yes stored as -1) is half speed.
std::optional<int> speedFromLegacy(const std::optional<QString> &value);

// Where each source column goes: a known field, or the index of an extra
// column. Column names are matched without regard to letter case.
struct ColumnMapping {
    std::vector<std::optional<catalogue::Field>> fields; // per source column
    std::vector<int> extraIndex;                         // per source column; -1 for a known field
    QStringList extraColumns;
};

// How source columns are named. A table of another program names them as
// stored; a file a person wrote (a spreadsheet's CSV) may use the window's
// labels too ("Kasetin numero"), with blanks around them. A label of several
// columns ("Näyttelijät") names the first of them not named otherwise, so
// that four columns "Näyttelijät" are the four actors.
enum class ColumnNaming { Stored, StoredOrLabel };

// Fails when two source columns name the same column.
catalogue::Result<ColumnMapping> mapColumns(const QStringList &sourceNames, const QString &sourcePath,
                                            ColumnNaming naming = ColumnNaming::Stored);

} // namespace transfer
