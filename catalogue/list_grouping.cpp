// The groups of the film list and their headings.

#include "list_grouping.h"

#include "catalogue_schema.h"
#include "list_columns.h"
#include "running_time.h"
#include "sort_rules.h"

#include <algorithm>

namespace catalogue {

namespace {

// Puts the gaps in from the right, at falling from size - 3: 1234567 has seven digits, so they go
// in at 4 and then at 1, giving "1 234 567". Working from the right keeps the places still to come
// valid; a number of three digits gets none.
QString thousands(qint64 number)
{
    QString digits = QString::number(number);
    for (qsizetype at = digits.size() - 3; at > 0; at -= 3)
        digits.insert(at, u' ');
    return digits;
}

} // namespace

const GroupingInfo &groupingInfo(Grouping grouping)
{
    for (const GroupingInfo &info : groupings) {
        if (info.grouping == grouping)
            return info;
    }
    return groupings.front();
}

Grouping groupingByName(QStringView name)
{
    for (const GroupingInfo &info : groupings) {
        if (name.trimmed().compare(QStringView(info.name), Qt::CaseInsensitive) == 0)
            return info.grouping;
    }
    return Grouping::None;
}

// The first run of ASCII digits decides alone. "n. 1955" gives at 3 and end 7, so 1955 / 10 * 10 =
// 1950 and "1950-luku"; "12.5.1955" gives the empty text, because its first run has two digits.
QString decadeOf(const QString &year)
{
    qsizetype at = 0;
    while (at < year.size() && !(year[at] >= u'0' && year[at] <= u'9'))
        ++at;
    qsizetype end = at;
    while (end < year.size() && year[end] >= u'0' && year[end] <= u'9')
        ++end;
    if (end - at != 4)
        return {};
    const int value = year.mid(at, 4).toInt();
    if (value < 1800 || value > 2199)
        return {};
    return QStringLiteral("%1-luku").arg(value / 10 * 10);
}

QString totalRunningTime(qint64 minutes)
{
    // 5480 minutes are 91 whole hours (5460) and 20 over: "91 h 20 min".
    const qint64 hours = minutes / 60;
    const qint64 rest = minutes % 60;
    if (hours == 0)
        return QStringLiteral("%1 min").arg(rest);
    if (rest == 0)
        return QStringLiteral("%1 h").arg(thousands(hours));
    return QStringLiteral("%1 h %2 min").arg(thousands(hours), QString::number(rest));
}

QString groupSummary(const FilmGroup &group)
{
    const QString films = group.films == 1 ? QStringLiteral("1 elokuva")
                                           : QStringLiteral("%1 elokuvaa").arg(thousands(group.films));
    if (group.unknownTimes == group.films)
        return QStringLiteral("%1 — %2, kesto tuntematon").arg(group.heading, films);
    const QString unknown =
        group.unknownTimes == 0 ? QString() : QStringLiteral(" (%1 ilman kestoa)").arg(thousands(group.unknownTimes));
    // This form of arg fills its places in one pass, so a heading that itself holds "%2" stays as
    // typed; chained calls would fill it in.
    return QStringLiteral("%1 — %2, %3%4").arg(group.heading, films, totalRunningTime(group.minutes), unknown);
}

GroupBuilder::GroupBuilder(Grouping grouping, int rules) : grouping_(grouping), rules_(rules) {}

// Works in two levels: spelled_ leads from the text as held to its spelling, index_ from the
// folded text to the group's entry. "draama " and "Draama" are two spellings of one entry; so are
// "1955" and "1957" by decade, both shown as "1950-luku". The number returned is a place in
// spellings_, valid until take() empties it.
size_t GroupBuilder::spellingOf(const std::optional<QString> &value)
{
    // A null value is held as the empty one; the two are one blank group.
    const QString held = value.value_or(QString());
    if (auto spelled = spelled_.constFind(held); spelled != spelled_.constEnd())
        return spelled.value();
    QString shown = held.trimmed();
    if (grouping_ == Grouping::Decade)
        shown = decadeOf(shown);
    const QString key = foldForSearch(shown);
    auto found = index_.constFind(key);
    size_t entry;
    if (found == index_.constEnd()) {
        entry = entries_.size();
        index_.insert(key, entry);
        Entry made;
        // An empty key also comes from a text without a usable year when grouping by decade, so
        // such films join those with no value at all.
        made.group.blank = key.isEmpty();
        made.group.heading = key.isEmpty() ? QString::fromUtf16(groupingInfo(grouping_).blank) : shown;
        entries_.push_back(std::move(made));
    } else {
        entry = found.value();
    }
    spelled_.insert(held, spellings_.size());
    spellings_.push_back({entry, shown});
    return spellings_.size() - 1;
}

std::optional<int> GroupBuilder::minutesOf(const std::optional<QString> &kesto)
{
    if (!kesto)
        return std::nullopt;
    // A text that is no running time is remembered too, as an empty optional, so it is not read
    // again.
    auto known = runningTimes_.constFind(*kesto);
    if (known == runningTimes_.constEnd())
        known = runningTimes_.insert(*kesto, runningTimeMinutes(*kesto));
    return known.value();
}

void GroupBuilder::add(qint64 id, const std::optional<QString> &value, const std::optional<QString> &kesto)
{
    add(id, spellingOf(value), minutesOf(kesto));
}

// The spelling must come from this builder's spellingOf since the last take(). The ids are kept in
// the order of the calls, so films must be added in the list's order.
void GroupBuilder::add(qint64 id, size_t spelling, std::optional<int> minutes)
{
    Spelling &spelled = spellings_[spelling];
    ++spelled.films;
    FilmGroup &group = entries_[spelled.entry].group;
    ++group.films;
    group.ids.push_back(id);
    if (minutes)
        group.minutes += *minutes;
    else
        ++group.unknownTimes;
}

std::vector<FilmGroup> GroupBuilder::take()
{
    const bool people = grouping_ == Grouping::Director || grouping_ == Grouping::Borrower;
    const bool bySurname = people && (rules_ & Surnames);
    std::vector<std::pair<QByteArray, size_t>> order;
    order.reserve(entries_.size());
    // Each group named by the spelling of the most films.
    std::vector<QHash<QString, qint64>> spelledAs(entries_.size());
    // Held texts that differ only in the spaces around them share one shown text, so their films
    // are counted together here.
    for (const Spelling &spelling : spellings_)
        spelledAs[spelling.entry][spelling.shown] += spelling.films;
    for (size_t i = 0; i < entries_.size(); ++i) {
        FilmGroup &group = entries_[i].group;
        if (group.blank)
            continue;
        qint64 most = 0;
        for (auto spelling = spelledAs[i].cbegin(); spelling != spelledAs[i].cend(); ++spelling) {
            // A QHash has no fixed order, so equal counts are settled by the text itself;
            // otherwise the heading could differ from run to run.
            if (spelling.value() > most || (spelling.value() == most && spelling.key() < group.heading)) {
                group.heading = spelling.key();
                most = spelling.value();
            }
        }
    }
    for (size_t i = 0; i < entries_.size(); ++i) {
        const FilmGroup &group = entries_[i].group;
        // A value read of films not added has no group.
        if (group.films == 0)
            continue;
        // The blank group after every other; the rest by their headings.
        const QByteArray key = group.blank ? QByteArray(1, char(0xff))
                                           : QByteArray(1, char(0))
                                                 + listSortKey(bySurname ? surnameFirst(group.heading) : group.heading);
        // Groups with equal keys fall back on the entry's number, that is, the order in which
        // their values were first read.
        order.emplace_back(key, i);
    }
    std::sort(order.begin(), order.end());
    std::vector<FilmGroup> groups;
    groups.reserve(entries_.size());
    for (const auto &[key, i] : order)
        groups.push_back(std::move(entries_[i].group));
    // The minutes in runningTimes_ may stay, since they depend on the Kesto text alone.
    entries_.clear();
    index_.clear();
    spelled_.clear();
    spellings_.clear();
    return groups;
}

} // namespace catalogue
