#pragma once
// What the import fuzzers check of a catalogue an import has just written:
// it opens, the tool's own check reads it through, and finds nothing wrong.

#include "fuzz_support.h"

#include <catalogue_check.h>
#include <catalogue_connection.h>

namespace fuzz {

// The films the sound catalogue at path holds; a broken promise otherwise.
inline qint64 filmsOfSoundCatalogue(const QString &path)
{
    auto db = transfer::CatalogueConnection::open(path, transfer::OpenMode::ReadOnly);
    if (!db)
        broken("the catalogue opens after an import", catalogue::describe(db.error()));
    auto check = tools::checkCatalogue(db.value());
    if (!check)
        broken("the catalogue can be checked after an import", catalogue::describe(check.error()));
    if (!check.value().problems.isEmpty())
        broken("an import leaves a sound catalogue", check.value().problems.join(u'\n'));
    return check.value().films;
}

} // namespace fuzz
