/*
 * Turns a checked menu item or a stored key into a row of the constant field table, then runs a
 * search with that row. Both lookups fall back on the title field, so a caller gets a usable row
 * whatever it passes. The references point into the static table and stay valid for the whole run.
 */
#include "search_rules.h"

#include "desktop.h"

namespace search {

namespace {

const SearchField &byItem(QStringView itemName)
{
    for (const SearchField &field : searchFields)
        if (QStringView(field.itemName) == itemName)
            return field;
    // Callers must pass the name of an existing row: a name missing from searchFields ends in
    // undefined behaviour, so testOrder and the table have to change together.
    Q_UNREACHABLE();
}

} // namespace

const SearchField &checkedField(const std::function<bool(QStringView itemName)> &isChecked)
{
    // The order in which the marks are tested differs from the menu's.
    constexpr std::array<const char16_t *, 9> testOrder{
        u"elokuva", u"alkuperäinen", u"kategoria", u"kasetinnumero", u"lainattu",
        u"ohjaaja", u"näyttelijä", u"valmistumisvuosi", u"valmistusmaa",
    };
    for (const char16_t *item : testOrder)
        if (isChecked(item))
            return byItem(item);
    return byItem(u"elokuva");
}

const SearchField &fieldByKey(const QString &key)
{
    constexpr std::array<const char16_t *, 9> keyOrder{
        u"elokuva", u"alkuperäinen", u"kategoria", u"numero", u"lainattu",
        u"ohjaaja", u"näyttelijä", u"valmvuosi", u"valmistusmaa",
    };
    for (const char16_t *candidate : keyOrder) {
        if (key != QStringView(candidate))
            continue;
        for (const SearchField &field : searchFields)
            if (QStringView(field.key) == candidate)
                return field;
    }
    return byItem(u"elokuva");
}

QString withoutEndSpaces(const QString &entry)
{
    qsizetype first = 0;
    qsizetype last = entry.size();
    // An entry of spaces alone moves first up to last, the second loop then does nothing and the
    // result is empty.
    while (first < last && entry.at(first) == QLatin1Char(' '))
        ++first;
    while (last > first && entry.at(last - 1) == QLatin1Char(' '))
        --last;
    return entry.mid(first, last - first);
}

QString notFoundMessage(const SearchField &field, const QString &text)
{
    return QString::fromUtf16(field.notFoundBefore) + text.toUpper() + QString::fromUtf16(field.notFoundAfter);
}

bool searchForward(const SearchField &field, const QString &text, const FindNextFunction &findNext,
                   platform::Desktop &desktop)
{
    for (const char16_t *column : field.columns) {
        // Columns fill the slots from the front, so the first null ends the list.
        if (!column)
            break;
        const FindResult result = findNext(column, text);
        if (!result.ok)
            return false;
        if (result.found)
            return true;
    }
    desktop.beep();
    desktop.messageBox(notFoundMessage(field, text), platform::InformationOk, QString::fromUtf16(field.title));
    // A miss returns true as well, since the user has been told; only a failed find gives false.
    return true;
}

} // namespace search
