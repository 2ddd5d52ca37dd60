// The About box and its date-and-time text.
//
// No locale offers a time format with seconds but without a zone: the short
// format lacks seconds, the long one adds the zone ("H.mm.ss t" in Finland).
// The long format with its zone taken out serves; a locale whose long format
// has no seconds gets them added after the minutes, with the separator that
// stands between its hours and minutes.

#include "about_command.h"

#include "desktop.h"

#include <QDateTime>
#include <QLocale>

namespace help {

namespace {

// Removes the unquoted zone letters ('t') and the blanks that stood beside
// them; quoted text ('...') is kept as it is.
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
    result.replace(QLatin1String("  "), QLatin1String(" "));
    return result.trimmed();
}

bool hasUnquoted(const QString &format, QChar letter)
{
    bool quoted = false;
    for (const QChar c : format) {
        if (c == QLatin1Char('\''))
            quoted = !quoted;
        else if (!quoted && c == letter)
            return true;
    }
    return false;
}

// Adds seconds after the minutes of a format such as "HH:mm".
QString withSeconds(const QString &format)
{
    const int minutes = format.indexOf(QLatin1String("mm"));
    if (minutes <= 0)
        return QStringLiteral("HH:mm:ss");
    int separator = minutes - 1;
    const QString between = format.mid(separator, 1);
    return format.left(minutes + 2) + between + QStringLiteral("ss") + format.mid(minutes + 2);
}

} // namespace

QString timeWithSecondsFormat(const QLocale &locale)
{
    const QString format = withoutZone(locale.timeFormat(QLocale::LongFormat));
    if (hasUnquoted(format, QLatin1Char('s')))
        return format;
    return withSeconds(withoutZone(locale.timeFormat(QLocale::ShortFormat)));
}

QString aboutText(const QDateTime &now, const QLocale &locale)
{
    return QStringLiteral("  ") + locale.toString(now.date(), QLocale::ShortFormat) + QStringLiteral("   ")
        + locale.toString(now.time(), timeWithSecondsFormat(locale));
}

void aboutCommand(platform::Desktop &desktop)
{
    desktop.beep();
    desktop.messageBox(aboutText(QDateTime::currentDateTime(), QLocale::system()), platform::InformationOk,
                       QString::fromUtf16(aboutTitle));
}

} // namespace help
