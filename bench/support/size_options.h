#pragma once
// The options every catalogue benchmark takes: "--koot 1000,50000" for the
// sizes to measure and "--kansio DIR" for where the generated catalogues are
// kept between runs (by default bench-cache beside the build's bin folder).

#include <QList>
#include <QString>
#include <QStringList>

namespace bench {

struct SizeOptions {
    QList<int> sizes;
    QString folder;
};

// Reads the options from the program's arguments; the folder is made if it is missing.
SizeOptions readSizeOptions(const QStringList &arguments, const QList<int> &defaultSizes);

} // namespace bench
