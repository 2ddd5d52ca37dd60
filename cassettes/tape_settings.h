#pragma once
// The default length of a tape, for the tapes whose own length is not set:
// kept in the program's settings (Filmikortisto/Filmikortisto.conf in the
// user's configuration folder, group Kasetit), 180 minutes (an E-180) until
// the user changes it. The window and the command-line tool read the same.

namespace cassettes {

int defaultTapeLength();
void setDefaultTapeLength(int minutes);

} // namespace cassettes
