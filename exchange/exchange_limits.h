#pragma once
// The bounds every reader of another program's file keeps, so that a hostile
// or broken file (a zip bomb, a gigabyte of XML, nesting without end) is
// refused with a message instead of taking the machine's memory or time. A
// real collection of tens of thousands of films stays well inside them.

#include <QtGlobal>

namespace exchange {

// The XML of one collection, after unpacking: some 2 KB a film at most.
inline constexpr qint64 largestCollectionXml = qint64(256) << 20;
// A zip file as a whole, images included.
inline constexpr qint64 largestZipFile = qint64(2) << 30;
// Elements inside each other; a collection needs fewer than ten.
inline constexpr int deepestNesting = 32;
// One value (a plot, a comment) in characters.
inline constexpr qsizetype longestValue = qsizetype(1) << 20;
// Films in one file.
inline constexpr qint64 mostFilms = 2'000'000;
// Fields kept as columns of their own beside the card's.
inline constexpr int mostExtraColumns = 100;
// Values of one field of one film (directors, actors).
inline constexpr int mostValuesInField = 1000;

} // namespace exchange
