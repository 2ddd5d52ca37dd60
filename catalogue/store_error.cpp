// The Finnish messages for the store's errors. The first line says what
// failed and names the file by its full path, the second why in plain words
// and what became of the file; SQLite's or the system's own words, when there
// are any, follow on a last line for whoever has to look into it.

#include "store_error.h"

#include <QDir>

namespace catalogue {

namespace {

QString reason(StoreError::Kind kind)
{
    using Kind = StoreError::Kind;
    switch (kind) {
    case Kind::NotACatalogue:
        return QStringLiteral("Tiedosto ei ole Filmikortiston elokuvaluettelo. Tiedostoa ei muutettu.");
    case Kind::LegacyJet:
        return QStringLiteral("Tiedosto on vanhan Access-ohjelman (Jet/ACE) tietokanta, ja se on muunnettava "
                              "ennen käyttöä. Tiedostoa ei muutettu.");
    case Kind::IsDirectory:
        return QStringLiteral("Nimellä on kansio eikä tiedosto. Mitään ei muutettu.");
    case Kind::NotReadable:
        return QStringLiteral("Tiedostoa ei saa lukea: käyttöoikeudet eivät salli sitä. Tiedostoa ei muutettu.");
    case Kind::ReadOnly:
        return QStringLiteral("Tiedostoon ei voi kirjoittaa: tiedosto tai sen kansio on vain luettavissa. "
                              "Muutosta ei tallennettu, ja luettelo on ennallaan.");
    case Kind::DiskFull:
        return QStringLiteral("Levy on täynnä. Muutosta ei tallennettu, ja luettelo on ennallaan.");
    case Kind::Locked:
        return QStringLiteral("Tiedosto on toisen ohjelman käytössä, eikä se vapautunut odotettaessa. "
                              "Muutosta ei tallennettu, ja luettelo on ennallaan. Yritä hetken kuluttua uudelleen.");
    case Kind::Corrupt:
        return QStringLiteral("Tiedosto on vahingoittunut, eikä sitä voi käyttää. Tiedostoa ei muutettu.");
    case Kind::TooNew:
        return QStringLiteral("Tiedosto on tehty Filmikortiston uudemmalla versiolla, eikä tämä versio osaa "
                              "käsitellä sitä. Käytä uudempaa versiota. Tiedostoa ei muutettu.");
    case Kind::NoCurrentRow:
        return QStringLiteral("Mikään elokuva ei ole valittuna.");
    case Kind::Closed:
        return QStringLiteral("Luettelo on jo suljettu.");
    case Kind::UnknownColumn:
        return QStringLiteral("Luettelossa ei ole haettavaa saraketta sillä nimellä.");
    case Kind::Other:
        break;
    }
    return QStringLiteral("Tapahtui odottamaton virhe. Luettelo on ennallaan.");
}

QString headline(StoreError::Kind kind, const QString &path)
{
    using Kind = StoreError::Kind;
    switch (kind) {
    case Kind::NotACatalogue:
    case Kind::LegacyJet:
    case Kind::IsDirectory:
    case Kind::NotReadable:
    case Kind::Corrupt:
    case Kind::TooNew:
        return QStringLiteral("Elokuvaluetteloa %1 ei voi avata.").arg(path);
    case Kind::ReadOnly:
    case Kind::DiskFull:
    case Kind::Locked:
        return QStringLiteral("Elokuvaluetteloon %1 ei voitu tallentaa.").arg(path);
    case Kind::NoCurrentRow:
    case Kind::Closed:
    case Kind::UnknownColumn:
    case Kind::Other:
        break;
    }
    return QStringLiteral("Elokuvaluettelon %1 käsittely epäonnistui.").arg(path);
}

} // namespace

QString describe(const StoreError &error)
{
    const QString path = QDir::toNativeSeparators(error.path);
    // The program's messages separate their lines by a carriage return alone.
    QString text = headline(error.kind, path) + u'\r' + reason(error.kind);
    if (!error.detail.isEmpty())
        text += u'\r' + error.detail;
    return text;
}

} // namespace catalogue
