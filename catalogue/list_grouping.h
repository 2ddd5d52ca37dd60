#pragma once
// The film list's groupings (Ryhmittele): the films gathered by one field,
// a group per value, each with its count and the films' total running time
// ("Draama — 52 elokuvaa, 91 h 20 min"). A value is one group however its
// spaces around it and its letter case are written ("draama " and "Draama"
// are one, as the cassettes' numbers are); the group shows it as most of
// its films spell it (of spellings as common, the first in code order), so
// that a heading stays the same in any sort. The films without a value are one
// group of their own, after the rest. Groups come in the list's Finnish
// order (numbers by value; people by surname under that sort rule); the
// films of a group stay in the list's order.

#include "film_record.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <array>
#include <optional>
#include <vector>

namespace catalogue {

enum class Grouping { None, Category, Director, Decade, Country, Cassette, Borrower, PictureQuality };

struct GroupingInfo {
    Grouping grouping;
    const char16_t *name;    // kept in settings and saved searches
    const char16_t *caption; // the menu's words
    Field field;             // the field grouped by (none: Elokuva, unused)
    const char16_t *blank;   // the group of the films without a value
};

inline constexpr std::array<GroupingInfo, 8> groupings{{
    {Grouping::None, u"", u"Ei ryhmittelyä", Field::Elokuva, u""},
    {Grouping::Category, u"kategoria", u"Kategoria", Field::Kategoria, u"ilman kategoriaa"},
    {Grouping::Director, u"ohjaaja", u"Ohjaaja", Field::Ohjaaja, u"ilman ohjaajaa"},
    {Grouping::Decade, u"vuosikymmen", u"Vuosikymmen", Field::ValmVuosi, u"ilman vuotta"},
    {Grouping::Country, u"maa", u"Maa", Field::Valmistusmaa, u"ilman maata"},
    {Grouping::Cassette, u"kasetti", u"Kasetti", Field::Numero, u"ilman numeroa"},
    {Grouping::Borrower, u"lainaaja", u"Lainaaja", Field::Lainassa, u"ei lainassa"},
    {Grouping::PictureQuality, u"kuvanlaatu", u"Kuvanlaatu", Field::Kuvanlaatu, u"ilman kuvanlaatua"},
}};

const GroupingInfo &groupingInfo(Grouping grouping);
// The grouping of a name (as kept), letter case ignored; None for an unknown one.
Grouping groupingByName(QStringView name);

// The decade of a year as the film's ValmVuosi gives it ("1955", "n. 1955",
// "1955-56"): its first four digits, a year from 1800 to 2199, as "1950-luku";
// the empty text for anything else.
QString decadeOf(const QString &year);

struct FilmGroup {
    QString heading;          // the value as shown, or the grouping's blank group
    qint64 films = 0;
    qint64 minutes = 0;       // the total of the running times known
    qint64 unknownTimes = 0;  // films whose Kesto is no running time
    std::vector<qint64> ids;  // in the list's order
    bool blank = false;       // the group of the films without a value
};

// "Draama — 52 elokuvaa, 91 h 20 min"; the running times not known are
// counted after it ("…, 90 h (3 ilman kestoa)"), and a group of none known
// says so ("…, 2 elokuvaa, kesto tuntematon").
QString groupSummary(const FilmGroup &group);
// "91 h 20 min", "45 min", "2 h".
QString totalRunningTime(qint64 minutes);

// Gathers films, in the list's order, into the groups of one grouping.
class GroupBuilder {
public:
    // rules: the list's SortRule bits (people by surname orders the groups of people).
    GroupBuilder(Grouping grouping, int rules);
    // The film's value of the grouping's field and its Kesto.
    void add(qint64 id, const std::optional<QString> &value, const std::optional<QString> &kesto);
    // The same in two steps, for films read before their order is known: a
    // value's spelling and a Kesto's minutes (each worked out once per text),
    // then the film.
    size_t spellingOf(const std::optional<QString> &value);
    std::optional<int> minutesOf(const std::optional<QString> &kesto);
    void add(qint64 id, size_t spelling, std::optional<int> minutes);
    // The groups in their order; the builder is empty after.
    std::vector<FilmGroup> take();

private:
    // A value as the file holds it, read once however many films hold it.
    struct Spelling {
        size_t entry;
        QString shown; // trimmed (a decade for the decades)
        qint64 films = 0;
    };
    struct Entry {
        FilmGroup group;
    };
    Grouping grouping_;
    int rules_;
    std::vector<Entry> entries_;
    QHash<QString, size_t> index_;     // an entry by its key: the value trimmed and case-folded
    QHash<QString, size_t> spelled_;   // a spelling by the value as held
    std::vector<Spelling> spellings_;
    QHash<QString, std::optional<int>> runningTimes_; // a Kesto text's minutes
};

} // namespace catalogue
