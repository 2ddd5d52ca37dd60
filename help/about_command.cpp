// The About box and its date-and-time text.
//
// The locale data has no time format with seconds but without a zone: the short
// format lacks seconds, the long one adds the zone ("H.mm.ss t" in Finland).
// The long format with its zone taken out serves: every locale's long format
// has seconds.

#include "about_command.h"

#include "desktop.h"

#include <QDateTime>
#include <QLocale>

namespace help {

namespace {

// Removes the unquoted zone letters ('t') with the brackets, comma and
// blanks that went with them ("HH:mm:ss (t)", "h:mm:ss AP, t"); quoted text
// ('...') is kept as it is.
QString withoutZone(const QString &format)
{
    QString result;
    bool quoted = false;
    for (const QChar c : format) {
        if (c == QLatin1Char('\''))
            quoted = !quoted;
        if (!quoted && c == QLatin1Char('t'))
            continue;
        result += c;
    }
    result.remove(QLatin1String("()"));
    result.remove(QLatin1String("[]"));
    result.replace(QLatin1String("  "), QLatin1String(" "));
    result = result.trimmed();
    while (result.endsWith(QLatin1Char(',')))
        result = result.chopped(1).trimmed();
    return result;
}

} // namespace

QString timeWithSecondsFormat(const QLocale &locale)
{
    return withoutZone(locale.timeFormat(QLocale::LongFormat));
}

QString aboutText(const QDateTime &now, const QLocale &locale)
{
    return QStringLiteral("  ") + locale.toString(now.date(), QLocale::ShortFormat) + QStringLiteral("   ")
        + locale.toString(now.time(), timeWithSecondsFormat(locale));
}

void aboutCommand(platform::Desktop &desktop)
{
    desktop.beep();
    // Finnish, as every text of the program, whatever the user's locale.
    desktop.messageBox(aboutText(QDateTime::currentDateTime(), QLocale(QLocale::Finnish, QLocale::Finland)),
                       platform::InformationOk,
                       QString::fromUtf16(aboutTitle));
}

} // namespace help
