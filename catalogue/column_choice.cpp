// The film list's column choice and its text.

#include "column_choice.h"
#include "list_columns.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace catalogue {

ColumnChoice ColumnChoice::standard()
{
    ColumnChoice choice;
    // Walking the table by ascending index makes the first choice's left-to-right order that of
    // listColumns.
    for (int column = 0; column < listColumnCount; ++column) {
        if (listColumns[column].shownAtFirst)
            choice.columns.push_back(column);
    }
    return choice;
}

bool ColumnChoice::shows(int column) const
{
    return std::find(columns.begin(), columns.end(), column) != columns.end();
}

int ColumnChoice::mask() const
{
    int set = 0;
    // The order shown is lost here: columns {2, 0} and {0, 2} both give 4 | 1 = 5, so equal masks
    // do not mean equal choices.
    for (int column : columns)
        set |= 1 << column;
    return set;
}

QString ColumnChoice::toText() const
{
    QStringList headings;
    for (int column : columns)
        headings << QString::fromUtf16(listColumns[column].caption);
    return headings.join(u", "_s);
}

std::optional<ColumnChoice> ColumnChoice::fromText(QStringView text)
{
    ColumnChoice choice;
    // Splitting "Elokuva, Ohjaaja" at the comma leaves " Ohjaaja" with its leading blank, which is
    // passed on to listColumnByName as it is.
    for (QStringView name : text.split(u',')) {
        const int column = listColumnByName(name);
        // One bad name refuses the whole text, with no partial choice returned; shows() looks only
        // at the columns accepted so far, so a repeat fails at its second mention.
        if (column < 0 || choice.shows(column))
            return std::nullopt;
        choice.columns.push_back(column);
    }
    if (choice.columns.empty())
        return std::nullopt;
    return choice;
}

} // namespace catalogue
