#pragma once
// The restore window's shared wording: times in local time, film counts,
// titles as the user knows them.

#include <QDateTime>
#include <QString>

namespace restore_window {

// "20.12.2026 klo 18.40", in the user's time zone.
QString localTime(const QDateTime &utc);

// "1 elokuva", "3 elokuvaa".
QString filmCount(qint64 films);

// The title in quotes, or "(nimetön)".
QString quotedTitle(const QString &title);

} // namespace restore_window
