#pragma once
// The About command of the main window (the menu item "Tietoja ohjelmasta"):
// a beep, then a message box with the program's name and version as its title
// and the current date and time as its text, written as Finnish regional
// settings write a short date and a time of day with seconds, whatever the
// user's own locale.

#include <QString>

class QDateTime;
class QLocale;

namespace platform {
class Desktop;
}

namespace help {

inline constexpr const char16_t *aboutTitle = u"Filmikortisto Versio 1.1";

// The locale's format for a time of day with hours, minutes and seconds and
// no time zone ("H.mm.ss" in Finland, "h:mm:ss AP" in the United States).
QString timeWithSecondsFormat(const QLocale &locale);

// Two blanks, the short date, three blanks, the time with seconds.
QString aboutText(const QDateTime &now, const QLocale &locale);

void aboutCommand(platform::Desktop &desktop);

} // namespace help
