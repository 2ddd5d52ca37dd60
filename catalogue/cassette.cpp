// A cassette's key and its tape arithmetic.

#include "cassette.h"
#include "catalogue_schema.h"
#include "running_time.h"

namespace catalogue {

// Turns a film's number, running time and speed into a cassette key and half minutes of tape, and
// those totals into free time.
QString cassetteKey(const std::optional<QString> &numero)
{
    return numero ? foldForSearch(numero->trimmed()) : QString();
}

std::optional<qint64> tapeHalves(const std::optional<QString> &kesto, std::optional<int> sp)
{
    if (!kesto)
        return std::nullopt;
    const std::optional<int> minutes = runningTimeMinutes(*kesto);
    if (!minutes)
        return std::nullopt;
    return sp == 1 ? qint64(*minutes) : 2 * qint64(*minutes);
}

QString Cassette::shownNumber() const
{
    return key.isEmpty() ? QString::fromUtf16(noNumberCaption) : number;
}

qint64 freeMinutes(qint64 lengthMinutes, qint64 halves, Speed speed)
{
    // A 180-minute tape with 242 halves used has 360 - 242 = 118 halves free: 118 minutes at half
    // speed, 59 at normal. Overfull by one half, -1 gives -1 at normal speed, where plain division
    // would give 0.
    const qint64 freeHalves = 2 * lengthMinutes - halves;
    if (speed == Speed::Half)
        return freeHalves;
    // Rounded towards minus infinity, so that half a minute is no minute.
    return freeHalves >= 0 ? freeHalves / 2 : -((-freeHalves + 1) / 2);
}

qint64 Cassette::freeMinutes(int defaultLength, Speed speed) const
{
    return catalogue::freeMinutes(lengthOr(defaultLength), halves, speed);
}

} // namespace catalogue
