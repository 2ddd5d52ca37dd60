// The restore window's shared wording; see restore_texts.h.

#include "restore_texts.h"

namespace restore_window {

QString localTime(const QDateTime &utc)
{
    // Single quotes keep klo out of the format letters, so it is copied as it stands.
    return utc.toLocalTime().toString(QStringLiteral("dd.MM.yyyy 'klo' HH.mm"));
}

QString filmCount(qint64 films)
{
    // Zero takes the second form too: 0 elokuvaa.
    return films == 1 ? QStringLiteral("1 elokuva") : QStringLiteral("%1 elokuvaa").arg(films);
}

QString quotedTitle(const QString &title)
{
    return title.isEmpty() ? QStringLiteral("(nimetön)") : u'”' + title + u'”';
}

} // namespace restore_window
