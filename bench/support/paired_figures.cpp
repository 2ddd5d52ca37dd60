/*
 * Reduces repeated timings to minimum, median and maximum. inPairs only calls the two functions,
 * so they must store their own timings for pairUp to match by index.
 */
#include "paired_figures.h"

#include <algorithm>

namespace bench {

Spread spreadOf(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    // An even count averages the middle two: 1, 2, 3, 10 gives 2.5.
    const double median = n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
    return {values.front(), median, values.back()};
}

Paired pairUp(const std::vector<double> &program, const std::vector<double> &floor)
{
    std::vector<double> ratios;
    // Runs without a partner get no ratio but still count in their own side's spread. A zero floor
    // gives ratio 0.
    for (size_t i = 0; i < program.size() && i < floor.size(); ++i)
        ratios.push_back(floor[i] > 0 ? program[i] / floor[i] : 0);
    return {spreadOf(program), spreadOf(floor), spreadOf(ratios)};
}

void inPairs(int pairs, const std::function<void()> &program, const std::function<void()> &floor)
{
    for (int i = 0; i < pairs; ++i) {
        if (i % 2 == 0) {
            program();
            floor();
        } else {
            floor();
            program();
        }
    }
}

QString shown(const Spread &spread, double scale, int decimals)
{
    return QStringLiteral("%1 / %2 / %3")
        .arg(spread.min * scale, 0, 'f', decimals)
        .arg(spread.median * scale, 0, 'f', decimals)
        .arg(spread.max * scale, 0, 'f', decimals);
}

} // namespace bench
