#pragma once
// The collection at a glance: how many films and cassettes, their running
// time, the films on loan, and the films grouped by category, decade,
// country, picture quality and speed, with the most frequent directors and
// actors. Read from the tallies the triggers keep (statistics_schema.h), so
// that the figures cost the same at any catalogue size, through a read-only
// connection of its own, all in one read so that they agree with one
// another.

#include "film_record.h"
#include "statistics_schema.h"
#include "store_error.h"

#include <QList>
#include <QString>

#include <array>
#include <memory>

namespace catalogue {

// One group of a statistic: its key, its name as first stored (for the
// decade and the speed, the key), how many films it has, how many of them
// have a running time that reads and the sum of those.
struct StatisticGroup {
    QString key;
    QString label;
    qint64 films = 0;
    qint64 timed = 0;
    qint64 minutes = 0;
    bool operator==(const StatisticGroup &) const = default;
};

// The statistics shown as tables, in their order.
inline constexpr std::array<Statistic, 7> statisticTables{
    Statistic::Category, Statistic::Decade, Statistic::Country, Statistic::Quality,
    Statistic::Speed,    Statistic::Director, Statistic::Actor,
};
// How many directors and actors are listed.
inline constexpr int mostFrequentCount = 20;

struct CatalogueStatistics {
    qint64 films = 0;
    qint64 cassettes = 0; // numbered cassettes that hold films
    qint64 timed = 0;     // films whose running time reads
    qint64 minutes = 0;   // their running times together
    qint64 onLoan = 0;
    // By statisticTables' order. Category, country and quality: the most
    // films first (then by key), the blank group last; decades in order,
    // the unreadable years and the blank after them; speeds normal, half,
    // unknown; the directors and actors the mostFrequentCount with the most
    // films (the blank not among them).
    std::array<QList<StatisticGroup>, statisticTables.size()> tables;

    const QList<StatisticGroup> &groups(Statistic statistic) const;
};

class StatisticsSource {
public:
    // A file without the tallies (one of an earlier version that is only
    // read) is refused with a message that says so.
    static Result<std::unique_ptr<StatisticsSource>> open(const QString &path);
    ~StatisticsSource();
    StatisticsSource(const StatisticsSource &) = delete;
    StatisticsSource &operator=(const StatisticsSource &) = delete;

    QString path() const;

    Result<CatalogueStatistics> read();

    // Changes whenever another connection has committed a write to the file.
    Result<qint64> dataVersion();

private:
    struct Impl;
    explicit StatisticsSource(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> d;
};

} // namespace catalogue
