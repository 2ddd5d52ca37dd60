#pragma once
// Every film a started search of a source finds (the film list's, the
// cassettes'), at once, in the search's order: for the work that needs them
// all before it begins, a printout or a file written out. A window takes them
// slice by slice from its event loop instead.

#include "store_error.h"

#include <QtGlobal>

#include <vector>

namespace catalogue {

template <typename Source>
Result<std::vector<qint64>> findAll(Source &source)
{
    std::vector<qint64> ids;
    for (;;) {
        auto more = source.findMore(ids, 1000);
        if (!more)
            return more.error();
        if (more.value())
            return ids;
    }
}

} // namespace catalogue
