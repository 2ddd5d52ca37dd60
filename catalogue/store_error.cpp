// The Finnish messages for the store's errors. The first line says what
// failed (opening, reading, storing, deleting) and names the file by its full
// path; the second why, in plain words, and what became of the file. Each
// kind of error is worded here once. SQLite's own English words are shown
// only where no sentence of the program's says the cause, on a last line
// "Tekninen syy: ..." for whoever has to look into it.

#include "store_error.h"

#include <QDir>

namespace catalogue {

namespace {

using Action = StoreError::Action;
using Kind = StoreError::Kind;

// The cause in one sentence; advice, when there is any, comes after what
// became of the file. other is the second file the error names.
QString cause(Kind kind, const QString &other)
{
    switch (kind) {
    case Kind::NotACatalogue:
        return QStringLiteral("Tiedosto ei ole Filmikortiston kortisto.");
    case Kind::LegacyJet:
        return QStringLiteral("Tiedosto on vanhan Access-ohjelman (Jet/ACE) tietokanta, ja se on muunnettava "
                              "ennen käyttöä.");
    case Kind::IsDirectory:
        return QStringLiteral("Nimellä on kansio eikä tiedosto.");
    case Kind::NotRegularFile:
        return QStringLiteral("Nimellä ei ole tavallinen tiedosto vaan esimerkiksi putki tai laite, eikä ohjelma "
                              "avannut sitä.");
    case Kind::WriteAheadLog:
        return QStringLiteral("Sen vieressä on tiedosto %1, SQLiten kirjoitusloki, jota Filmikortisto ei käytä: se on "
                              "toisen ohjelman jättämä, ja sen käyttäminen voisi hävittää kortiston elokuvat.")
            .arg(other);
    case Kind::HotJournal:
        return QStringLiteral("Sen vieressä on keskeytyneen kirjoituksen päiväkirja %1: kortiston kirjoittaminen "
                              "keskeytyi, kun ohjelma tai tietokone pysähtyi kesken.")
            .arg(other);
    case Kind::ForeignJournal:
        return QStringLiteral("Sen vieressä oli keskeytyneen kirjoituksen päiväkirja, joka ei sopinut tähän "
                              "kortistoon.");
    case Kind::NotReadable:
        return QStringLiteral("Tiedostoa ei saa lukea: käyttöoikeudet eivät salli sitä.");
    case Kind::ReadOnly:
        return QStringLiteral("Tiedostoon ei voi kirjoittaa: tiedosto tai sen kansio on vain luettavissa.");
    case Kind::DiskFull:
        return QStringLiteral("Levy on täynnä.");
    case Kind::Locked:
        return QStringLiteral("Tiedosto on toisen ohjelman käytössä, eikä se vapautunut odotettaessa.");
    case Kind::Corrupt:
        return QStringLiteral("Tiedosto on vahingoittunut, eikä sitä voi käyttää.");
    case Kind::IoError:
        return QStringLiteral("Levyltä lukeminen tai levylle kirjoittaminen epäonnistui (levyn tai verkkoyhteyden "
                              "vika).");
    case Kind::FileGone:
        return QStringLiteral("Tiedostoa ei enää ole: se on poistettu tai siirretty muualle.");
    case Kind::TooNew:
        return QStringLiteral("Tiedosto on tehty Filmikortiston uudemmalla versiolla, eikä tämä versio osaa "
                              "käsitellä sitä.");
    case Kind::NoCurrentRow:
        return QStringLiteral("Mikään elokuva ei ole valittuna.");
    case Kind::FilmDeleted:
        return QStringLiteral("Toinen ohjelma on poistanut tämän elokuvan kortistosta.");
    case Kind::EditConflict:
        return QStringLiteral("Toinen ohjelma on muuttanut samoja tietoja tästä elokuvasta sen jälkeen, kun elokuva "
                              "luettiin tähän ikkunaan.");
    case Kind::Closed:
        return QStringLiteral("Kortisto on jo suljettu.");
    case Kind::UnknownColumn:
        return QStringLiteral("Kortistossa ei ole haettavaa saraketta sillä nimellä.");
    case Kind::Other:
        break;
    }
    return QStringLiteral("Tapahtui odottamaton virhe.");
}

QString advice(Kind kind, const QString &other)
{
    switch (kind) {
    case Kind::WriteAheadLog:
        return QStringLiteral("Siirrä tiedosto %1 muualle ja yritä uudelleen.").arg(other);
    case Kind::HotJournal:
        return QStringLiteral("Kortisto korjautuu, kun sen avaa Filmikortistolla (tiedostoon ja sen kansioon on saatava "
                              "kirjoittaa); tarkista se sen jälkeen uudelleen.");
    case Kind::ForeignJournal:
        return QStringLiteral("Kortiston voi nyt avata uudelleen.");
    case Kind::Locked:
        return QStringLiteral("Yritä hetken kuluttua uudelleen.");
    case Kind::TooNew:
        return QStringLiteral("Käytä uudempaa versiota.");
    default:
        return {};
    }
}

// An error that does not say what failed: a file refused is an opening, a
// write refused a storing.
Action actionOf(const StoreError &error)
{
    if (error.action != Action::Unknown)
        return error.action;
    switch (error.kind) {
    case Kind::NotACatalogue:
    case Kind::LegacyJet:
    case Kind::IsDirectory:
    case Kind::NotRegularFile:
    case Kind::WriteAheadLog:
    case Kind::HotJournal:
    case Kind::ForeignJournal:
    case Kind::NotReadable:
    case Kind::Corrupt:
    case Kind::TooNew:
        return Action::Opening;
    case Kind::ReadOnly:
    case Kind::DiskFull:
    case Kind::Locked:
        return Action::Storing;
    default:
        return Action::Unknown;
    }
}

QString headline(Action action, const QString &path)
{
    switch (action) {
    case Action::Opening:
        return QStringLiteral("Kortistoa %1 ei voi avata.").arg(path);
    case Action::Reading:
        return QStringLiteral("Kortistosta %1 ei voitu lukea.").arg(path);
    case Action::Storing:
        return QStringLiteral("Kortistoon %1 ei voitu tallentaa.").arg(path);
    case Action::Deleting:
        return QStringLiteral("Elokuvaa ei voitu poistaa kortistosta %1.").arg(path);
    case Action::Unknown:
        break;
    }
    return QStringLiteral("Kortiston %1 käsittely epäonnistui.").arg(path);
}

QString outcome(Action action, Kind kind, const QString &other)
{
    // Beside the catalogue lay a second file; what became of both.
    switch (kind) {
    case Kind::WriteAheadLog:
        return QStringLiteral("Kortistoa ja lokia ei muutettu.");
    case Kind::HotJournal:
        return QStringLiteral("Kortistoa ja päiväkirjaa ei muutettu.");
    case Kind::ForeignJournal:
        return QStringLiteral("Kortisto on sellaisena kuin se oli, ja päiväkirja on tallessa nimellä %1.").arg(other);
    default:
        break;
    }
    switch (action) {
    case Action::Opening:
        return QStringLiteral("Tiedostoa ei muutettu.");
    case Action::Storing:
        return QStringLiteral("Muutosta ei tallennettu, ja kortisto on ennallaan.");
    case Action::Deleting:
        return QStringLiteral("Elokuvaa ei poistettu, ja kortisto on ennallaan.");
    case Action::Reading:
    case Action::Unknown:
        break;
    }
    return QStringLiteral("Kortisto on ennallaan.");
}

// The last line: the program's or the system's own words as they are,
// SQLite's only where no sentence of the program says the cause.
QString detailLine(const StoreError &error)
{
    if (error.detail.isEmpty())
        return {};
    if (error.sqliteCode == 0)
        return error.detail;
    if (error.kind == Kind::Other)
        return QStringLiteral("Tekninen syy: ") + error.detail;
    return {};
}

} // namespace

QString describe(const StoreError &error)
{
    const Action action = actionOf(error);
    QStringList lines{headline(action, QDir::toNativeSeparators(error.path))};
    const QString other = QDir::toNativeSeparators(error.otherPath);
    QString why = cause(error.kind, other) + u' ' + outcome(action, error.kind, other);
    if (const QString more = advice(error.kind, other); !more.isEmpty())
        why += u' ' + more;
    lines << why;
    if (const QString last = detailLine(error); !last.isEmpty())
        lines << last;
    // The program's messages separate their lines by a carriage return alone.
    return lines.join(u'\r');
}

QString describeCause(const StoreError &error)
{
    QStringList lines{cause(error.kind, QDir::toNativeSeparators(error.otherPath))};
    if (const QString last = detailLine(error); !last.isEmpty())
        lines << last;
    return lines.join(u'\r');
}

} // namespace catalogue
