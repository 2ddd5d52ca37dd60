#pragma once
// A film typed into the card as the main window would copy it, and where a
// test may leave pictures of what it saw.

#include "record_card.h"

#include <QString>

namespace testing {

// The texts of the main window's Text1..Text17 for one film; index 0 unused.
const QString &sampleFilmText(int textBox);

// Copies the sample film into the card, box by box.
void mirrorSampleFilm(printing::RecordCard &card);

// $FILMIKORTISTO_ARTEFACTS/<name>, the folder created; empty when unset.
QString artefactPath(const QString &name);

} // namespace testing
