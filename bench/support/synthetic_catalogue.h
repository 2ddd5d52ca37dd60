#pragma once
// Synthetic catalogues for the benchmarks: films titled "Elokuva <n>" (n from
// 1) with repeating directors, actors, categories and countries, written in
// one transaction through the catalogue's own schema.

#include <QString>

namespace bench {

// Replaces the file at path with a catalogue of that many films.
void buildSyntheticCatalogue(const QString &path, int films);

// Ends the benchmark with a message.
[[noreturn]] void die(const QString &message);

} // namespace bench
