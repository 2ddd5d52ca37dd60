#pragma once
// The program's icon, a video cassette, in every size the build draws, for
// the windows of the program and of the help viewer.

#include <QIcon>

namespace desktop {

QIcon programIcon();

} // namespace desktop
