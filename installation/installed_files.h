#pragma once
// The files an installation of Filmikortisto brings, found from the folder of
// the running program: the user commands side by side in one folder (bin/),
// the programs that only the program runs in a folder of their own
// (libexec/filmikortisto/), the help file among the data files
// (share/filmikortisto/). Nothing is looked up on PATH or in a fixed place,
// so an installation under any prefix, or the build tree, finds its own.

#include <QString>

namespace installation {

// The folders around programFolder, the folder of the user commands.
struct Layout {
    QString programs;
    QString helpers;
    QString data;
};
Layout layoutAround(const QString &programFolder);

// The layout around the running program (its applicationDirPath()).
Layout runningLayout();

// A user command beside the running program.
QString programPath(const QString &name);
// A helper program that the running program starts.
QString helperPath(const QString &name);
// A data file of the program (the help file).
QString dataPath(const QString &name);

} // namespace installation
