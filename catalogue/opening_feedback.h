#pragma once
// What an opening of a catalogue tells while it takes long: that it waits
// for another program (one upgrading the catalogue, or putting a backup in
// its place), and how far its own upgrade has come. Both are called on the
// opening's own thread; either may be left empty.

#include <functional>

namespace catalogue {

enum class OtherProgram {
    None,      // the wait is over
    Upgrading, // another program upgrades the catalogue
    Restoring, // another program puts a backup in the catalogue's place
};

struct OpeningFeedback {
    std::function<void(OtherProgram)> waitingFor;
    std::function<void(int percent)> upgraded; // 0 as the upgrade begins, 100 once it is committed
};

} // namespace catalogue
