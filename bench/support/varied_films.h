#pragma once
// A made-up but varied film collection for the benchmarks: Finnish titles
// from word lists, directors and actors from first and last names,
// categories, running times, cassette numbers, counters, years, countries,
// some films on loan and some with notes (a few with line breaks and quotes).
// The generator has a fixed seed, so a given count gives the same films on
// every run and on every machine.

#include <film_record.h>

#include <QtGlobal>

#include <random>

namespace bench {

class VariedFilms {
public:
    explicit VariedFilms(quint64 seed = 20261220) : random_(seed) {}

    // The next film of the collection.
    catalogue::FilmRecord next();

private:
    // A number in [0, n); the engine's output is fixed by the standard, the
    // library's distributions are not, so the modulo is taken here.
    int below(int n) { return int(random_() % quint64(n)); }

    std::mt19937_64 random_;
    qint64 made_ = 0;
};

} // namespace bench
