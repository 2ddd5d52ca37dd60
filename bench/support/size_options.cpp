/*
 * Reads the arguments as option and value pairs over a set of defaults.
 */
#include "size_options.h"

#include <QCoreApplication>
#include <QDir>

namespace bench {

SizeOptions readSizeOptions(const QStringList &arguments, const QList<int> &defaultSizes)
{
    SizeOptions options{defaultSizes,
                        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../bench-cache"))};
    // Starts after the program name. Pairs with an unknown option are skipped, and a last option
    // without a value is ignored.
    for (qsizetype i = 1; i + 1 < arguments.size(); i += 2) {
        if (arguments[i] == QStringLiteral("--koot")) {
            // Given sizes replace the defaults instead of adding to them.
            options.sizes.clear();
            for (const QString &size : arguments[i + 1].split(u','))
                options.sizes << size.toInt();
        } else if (arguments[i] == QStringLiteral("--kansio")) {
            options.folder = arguments[i + 1];
        }
    }
    QDir().mkpath(options.folder);
    return options;
}

} // namespace bench
