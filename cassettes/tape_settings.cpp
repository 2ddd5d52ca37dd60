// The default tape length in the settings.

#include "tape_settings.h"

#include <cassette.h>

#include <QSettings>

namespace cassettes {

namespace {

const QString settingsOwner = QStringLiteral("Filmikortisto");
const QString settingsKey = QStringLiteral("Kasetit/oletuspituus");

} // namespace

int defaultTapeLength()
{
    const QSettings stored(settingsOwner, settingsOwner);
    bool ok = false;
    const int minutes = stored.value(settingsKey).toInt(&ok);
    // A value edited by hand into nonsense is no length.
    if (!ok || minutes < 1 || minutes > catalogue::longestTapeLength)
        return catalogue::defaultTapeLength;
    return minutes;
}

void setDefaultTapeLength(int minutes)
{
    QSettings stored(settingsOwner, settingsOwner);
    stored.setValue(settingsKey, minutes);
}

} // namespace cassettes
