#pragma once
// The columns the film list shows, left to right: the user's choice, which
// the list window remembers and a saved search names. A choice is kept as
// text, the columns' headings in their order ("Elokuva, Ohjaaja, Kasetin
// numero"), so that it reads the same to a person and to a later version of
// the program whatever columns that one adds.

#include <QString>
#include <QStringView>

#include <optional>
#include <vector>

namespace catalogue {

struct ColumnChoice {
    std::vector<int> columns; // list columns (listColumns' indexes), in the order shown

    // The list as it first opens.
    static ColumnChoice standard();

    bool shows(int column) const;
    // The columns as a set: bit n for column n.
    int mask() const;
    // The headings joined by ", ".
    QString toText() const;
    // A choice from its text: headings or stored field names (listColumnByName),
    // separated by commas. nullopt when a name is unknown, a column is named
    // twice or none is named.
    static std::optional<ColumnChoice> fromText(QStringView text);

    bool operator==(const ColumnChoice &) const = default;
};

} // namespace catalogue
