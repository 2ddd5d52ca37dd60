#pragma once
// Figures of a program run side by side with its floor (the same work done
// with nothing of ours around it), run by run: the spread of each side and of
// the ratio of each pair. Interleaving the two and taking the ratio per pair
// keeps a machine that is busy for a moment from favouring either side.

#include <QString>

#include <functional>
#include <vector>

namespace bench {

struct Spread {
    double min = 0, median = 0, max = 0;
};

// min, median and max of values (not empty).
Spread spreadOf(std::vector<double> values);

struct Paired {
    Spread program;
    Spread floor;
    Spread ratio; // program / floor, pair by pair
};

// program[i] and floor[i] were measured one right after the other.
Paired pairUp(const std::vector<double> &program, const std::vector<double> &floor);

// Runs program and floor pairs times each, a pair at a time: program first in
// even pairs, floor first in odd ones, so that neither always meets a warm
// cache or a quiet machine.
void inPairs(int pairs, const std::function<void()> &program, const std::function<void()> &floor);

// "1.23 / 1.30 / 1.41" with the unit's scale and precision.
QString shown(const Spread &spread, double scale, int decimals);

} // namespace bench
