#pragma once
// The cassettes a printout or an export holds, in their order, and what its
// heading says about them.

#include <cassette.h>

#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace cassettes {

struct CassetteRows {
    qint64 count = 0;
    std::function<catalogue::Cassette(qint64 row)> cassette; // row 0 .. count-1
    int defaultLength = catalogue::defaultTapeLength;
    QString filter;                          // as typed; empty for none
    std::optional<qint64> roomMinutes;       // "Etsi tilaa": the minutes wanted
    catalogue::Speed roomSpeed = catalogue::Speed::Normal;
    QDate date;
};

// The heading's lines: "Filmikortisto – kasetit", the date, the filter or
// the room looked for, "N kasettia".
QStringList headingLines(const CassetteRows &rows);

} // namespace cassettes
