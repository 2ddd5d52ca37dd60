#pragma once
// The rules the search and find-next commands share: which field a search
// uses, the search text, the forward search through a field's columns and the
// message shown when nothing is found.

#include "search_fields.h"

#include <QString>

#include <functional>

namespace platform {
class Desktop;
}

namespace search {

// The field of the first checked item, tested in the order elokuva,
// alkuperäinen, kategoria, kasetinnumero, lainattu, ohjaaja, näyttelijä,
// valmistumisvuosi, valmistusmaa; the title field when none is checked.
const SearchField &checkedField(const std::function<bool(QStringView itemName)> &isChecked);

// The field whose key equals key exactly (letter case counts); the title field
// when none does.
const SearchField &fieldByKey(const QString &key);

// The entry with the space characters at both ends removed; a tab or any
// other character at an end stays.
QString withoutEndSpaces(const QString &entry);

// The not-found message: the text before, the search text in capitals, the
// text after.
QString notFoundMessage(const SearchField &field, const QString &text);

// One forward search: a find for each of the field's columns in turn, from the
// current film, until one finds a film. Returns false when a find failed
// (findNext reports the failure itself). On a miss it beeps and shows the
// field's not-found message.
struct FindResult {
    bool ok;     // false: the store failed
    bool found;
};
using FindNextFunction = std::function<FindResult(QStringView column, const QString &text)>;
bool searchForward(const SearchField &field, const QString &text, const FindNextFunction &findNext,
                   platform::Desktop &desktop);

} // namespace search
