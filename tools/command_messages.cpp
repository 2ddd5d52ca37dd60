// The tool's shared wording; see command_messages.h.

#include "command_messages.h"

#include <QDir>
#include <QFileInfo>

namespace tools {

using catalogue::StoreError;

// Builds the texts that the commands share and turns failures into exit codes. The functions keep
// no state: fail and usage print their message and hand back the code that the command returns,
// and needsArguments passes on the code from usage. Paths in the headlines go through shown, so a
// relative name is resolved against the current directory before the user sees it.
QString shown(const QString &path) { return QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()); }

QString filmCount(qint64 films)
{
    // Only exactly one takes the singular; zero gives "0 elokuvaa".
    return films == 1 ? QStringLiteral("1 elokuva") : QStringLiteral("%1 elokuvaa").arg(films);
}

int fail(const QString &headline, const StoreError &error)
{
    // A detail under Kind::Other is printed as it stands; every other error, and one without a
    // detail, gets the store's description.
    QString reason = error.kind == StoreError::Kind::Other && !error.detail.isEmpty() ? error.detail
                                                                                       : catalogue::describe(error);
    reason.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    printError(headline + QLatin1Char('\n') + reason);
    return Failure;
}

QString failedImportHeadline(const QString &source, const QString &catalogue, bool catalogueExisted)
{
    const QString from = source.isEmpty() ? QStringLiteral("(vakiosyöte)") : shown(source);
    // The file is looked up now, after the failure, so catalogueExisted must have been found out
    // before the import opened the catalogue.
    if (!catalogueExisted && QFileInfo::exists(catalogue))
        return QStringLiteral("Tiedostoa %1 ei voitu tuoda kortistoon %2. Elokuvia ei tuotu; uusi, tyhjä kortisto %2 jäi paikalleen.")
            .arg(from, shown(catalogue));
    return QStringLiteral("Tiedostoa %1 ei voitu tuoda kortistoon %2. Kortisto on ennallaan.").arg(from, shown(catalogue));
}

int usage(const QString &text)
{
    printError(text + QStringLiteral("\nOhje: filmikortisto-tyokalu --help"));
    return UsageError;
}

bool needsArguments(const CommandContext &context, int count, const QString &command, const QString &what, int *status)
{
    // *status is written only on a mismatch. With count 1, no arguments gives the "tarvitsee" text
    // and two give "liikaa".
    if (context.arguments.size() == count)
        return true;
    *status = context.arguments.size() < count
                  ? usage(QStringLiteral("Komento %1 tarvitsee %2.").arg(command, what))
                  : usage(QStringLiteral("Komennolle %1 annettiin liikaa argumentteja.").arg(command));
    return false;
}


} // namespace tools
