#pragma once
// The cassettes of a catalogue as the cassette window shows them: in number
// order (the film list's Finnish order, numbers by value) or by any of the
// window's columns, either way, only those that pass a filter, or only the
// tapes with room for a recording ("Etsi tilaa"). Like the film list's source
// it reads through its own read-only connection, in slices that each let go
// of the file, and gives ids only; a cassette's row is read when it is shown.
//
// The number order walks the cassette table's index and is resumed after the
// last cassette looked at, so that the first screen is there at once at any
// size and a rare filter never holds the window longer than a slice. The
// search for room walks the tapes from the fullest down the same way (the
// few with a length of their own merged in by their free time). The other
// orders depend on the default tape length of the settings, which the file
// does not hold; they are sorted by SQLite in one step over every cassette.
//
// The filter is words, as in the film list; a cassette passes when every
// word occurs in its number or its label, letter case ignored.

#include "cassette.h"
#include "film_record.h"
#include "store_error.h"

#include <QList>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace catalogue {

// The window's columns, in its order.
enum class CassetteColumn : int {
    Number,
    Films,
    Used,
    Length,
    FreeNormal,
    FreeHalf,
    Unknown,
    Label,
    Mark,
};
inline constexpr int cassetteColumnCount = 9;

// A film on a tape, as the cassette window lists it.
struct TapeFilm {
    qint64 id = 0;
    QString counter;
    QString title;
    QString kesto;
    std::optional<int> sp;
    std::optional<int> minutes; // the running time read from kesto
};

class CassetteSource {
public:
    struct Order {
        CassetteColumn column = CassetteColumn::Number;
        bool descending = false;
        bool operator==(const Order &) const = default;
    };
    // The tapes with at least minutes free at the speed, not marked, the
    // fullest first.
    struct Room {
        qint64 minutes = 0;
        Speed speed = Speed::Normal;
        bool operator==(const Room &) const = default;
    };

    static Result<std::unique_ptr<CassetteSource>> open(const QString &path);
    ~CassetteSource();
    CassetteSource(const CassetteSource &) = delete;
    CassetteSource &operator=(const CassetteSource &) = delete;

    QString path() const;

    // The length of a tape without one of its own, for the free times.
    void setDefaultLength(int minutes);
    int defaultLength() const;

    // Begins a new search; room, when given, stands over the order.
    Status start(const Order &order, const QString &filter, const std::optional<Room> &room = std::nullopt);
    // Finds more cassettes for about budgetMs milliseconds, or until enough
    // have been found, and appends their ids. True once all are found.
    Result<bool> findMore(std::vector<qint64> &ids, int budgetMs, qsizetype enough = -1);

    // The number of cassettes, films without a number counted as one.
    Result<qint64> cassetteCount();
    // One cassette by its id; nullopt when it is no longer there.
    Result<std::optional<Cassette>> cassette(qint64 id);
    // The films of the cassette with that key, in counter order.
    Result<QList<TapeFilm>> films(const QString &key);
    // The cassette a film is on, or nullopt.
    Result<std::optional<qint64>> cassetteOfFilm(qint64 filmId);

    // Changes whenever another connection has committed a write to the file.
    Result<qint64> dataVersion();

private:
    struct Impl;
    explicit CassetteSource(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> d;
};

} // namespace catalogue
