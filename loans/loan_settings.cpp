// The loans' settings.

#include "loan_settings.h"

#include <loan_dates.h>

#include <QSettings>

namespace loans {

namespace {

const QString settingsOwner = QStringLiteral("Filmikortisto");
const QString periodKey = QStringLiteral("Lainat/laina-aika");
const QString reminderKey = QStringLiteral("Lainat/muistutus");
const QString remindedKey = QStringLiteral("Lainat/muistutettu");

} // namespace

// A missing key also fails the conversion, so the first run gets the default by the same check as
// a stored "abc" or 0.
int loanPeriodDays()
{
    const QSettings stored(settingsOwner, settingsOwner);
    bool ok = false;
    const int days = stored.value(periodKey).toInt(&ok);
    // A value edited by hand into nonsense is no period.
    if (!ok || days < 1 || days > catalogue::longestLoanPeriodDays)
        return catalogue::defaultLoanPeriodDays;
    return days;
}

// Stored unchecked; loanPeriodDays() checks the range when it reads.
void setLoanPeriodDays(int days)
{
    QSettings stored(settingsOwner, settingsOwner);
    stored.setValue(periodKey, days);
}

// With nothing stored yet, reminding is on.
bool remindsOfLateLoans()
{
    const QSettings stored(settingsOwner, settingsOwner);
    return stored.value(reminderKey, true).toBool();
}

void setRemindsOfLateLoans(bool on)
{
    QSettings stored(settingsOwner, settingsOwner);
    stored.setValue(reminderKey, on);
}

// Missing or unreadable text gives an invalid date.
QDate lastReminded()
{
    const QSettings stored(settingsOwner, settingsOwner);
    return QDate::fromString(stored.value(remindedKey).toString(), Qt::ISODate);
}

// The format must match the one lastReminded() reads. An invalid day is stored as empty text and
// reads back as invalid.
void setLastReminded(const QDate &day)
{
    QSettings stored(settingsOwner, settingsOwner);
    stored.setValue(remindedKey, day.toString(Qt::ISODate));
}

} // namespace loans
