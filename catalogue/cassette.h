#pragma once
// A cassette: the films whose Numero is the same text once the spaces around
// it are trimmed and letter case is ignored ("k-3 " and "K-3" are one tape),
// and what the catalogue knows of the tape beyond them: its length in
// minutes at normal speed (an E-180 holds 180; none set means the default
// length of the settings), a label, and a mark that it must not be recorded
// over. Films without a number are one group of their own, "ilman numeroa".
//
// Tape is counted in half minutes, so that films at half speed (which take
// half their running time of tape) add up exactly: a 121-minute film takes
// 242 halves at normal speed and 121 at half speed. A film whose Kesto is no
// running time takes no counted tape; the cassette counts it as unknown. An
// unknown speed (the greyed check box) counts as normal speed.

#include <QString>

#include <optional>

namespace catalogue {

inline constexpr int defaultTapeLength = 180;   // minutes, unless the settings say otherwise
inline constexpr int longestTapeLength = 10000; // minutes; no tape is longer
inline constexpr char16_t noNumberCaption[] = u"ilman numeroa";

// The key of a cassette number: trimmed and case-folded; empty for none.
QString cassetteKey(const std::optional<QString> &numero);

// The tape a film takes, in half minutes of tape at normal speed; nullopt
// when its running time is unknown.
std::optional<qint64> tapeHalves(const std::optional<QString> &kesto, std::optional<int> sp);

enum class Speed { Normal, Half };

struct Cassette {
    qint64 id = 0;              // this cassette's row in the file's cassette table
    QString key;                // cassetteKey(); empty for the films without a number
    QString number;             // as a film spells it (trimmed)
    qint64 films = 0;
    qint64 halves = 0;          // the tape the films with a known running time take
    qint64 unknown = 0;         // films whose running time is unknown
    std::optional<int> length;  // minutes at normal speed; none: the default
    QString label;
    bool noOverwrite = false;   // "ei saa nauhoittaa päälle"

    // The number as the window shows it ("ilman numeroa" for none).
    QString shownNumber() const;
    int lengthOr(int defaultLength) const { return length.value_or(defaultLength); }
    // Minutes of tape used, rounded up.
    qint64 usedMinutes() const { return (halves + 1) / 2; }
    // Minutes that can still be recorded at the speed; negative when the
    // films take more than the tape holds. Rounded down at normal speed.
    qint64 freeMinutes(int defaultLength, Speed speed) const;
};

// How much free time a length of minutes and a tape use leave, as above.
qint64 freeMinutes(qint64 lengthMinutes, qint64 halves, Speed speed);

} // namespace catalogue
