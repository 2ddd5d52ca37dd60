/*
 * Prepares the application's texts and font, and turns the name from the command line into an open
 * catalogue. chosenCatalogue settles the location, and openCatalogue takes it through the folder
 * check, the opening and, for an old Access file, a conversion and a second opening. What the user
 * must know is told through the Desktop passed in, with a beep before each message box. The caller
 * gets either an owned store or nullptr, and by then the reason for a nullptr has been told.
 */
#include "startup.h"

#include "catalogue_location.h"
#include "catalogue_store.h"
#include "desktop.h"
#include "legacy_conversion.h"
#include "opening_window.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace app {

namespace {

const QString messageTitle = QStringLiteral("Filmikortisto");

// Joined with '\r', the line break used in this file's message box texts.
QString nativeList(const QStringList &paths)
{
    QStringList native;
    for (const QString &path : paths)
        native << QDir::toNativeSeparators(path);
    return native.join(QLatin1Char('\r'));
}

// Several files whose names differ only in letter case: the user learns which
// one the program works on, and that the others are left alone.
QString severalSpellingsMessage(const catalogue::CatalogueLocation &location)
{
    return QStringLiteral("Kansiossa on useita kortiston nimisiä tiedostoja, joiden nimet eroavat vain "
                          "isojen ja pienten kirjainten osalta.\rOhjelma käyttää tiedostoa\r%1\r"
                          "Seuraaviin tiedostoihin ei kosketa:\r%2")
        .arg(QDir::toNativeSeparators(location.path), nativeList(location.otherSpellings));
}

} // namespace

void loadQtTranslations(QApplication &application)
{
    // Installing a translator does not hand over its ownership, and it must live as long as it is
    // in use, so the application is its parent. If the load fails it is not installed, and Qt's
    // own texts stay untranslated.
    auto *translator = new QTranslator(&application);
    if (translator->load(QLocale(QLocale::Finnish, QLocale::Finland), QStringLiteral("qtbase"),
                         QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(translator);
}

void useProgramDefaultFont()
{
    QFont font(QStringLiteral("Liberation Sans"));
    // At 96 dots per inch this is 8.25 × 96 / 72 = 11 pixels.
    font.setPointSizeF(8.25);
    QApplication::setFont(font);
}

catalogue::CatalogueLocation chosenCatalogue(const QString &named)
{
    if (named.isEmpty())
        return catalogue::locateCatalogue(QDir::currentPath());
    if (QFileInfo(named).isDir())
        return catalogue::locateCatalogue(QFileInfo(named).absoluteFilePath());
    // A name that does not exist comes here too, since isDir() is false for it. It is then treated
    // as a file, which openCatalogue may create.
    return catalogue::catalogueAt(named);
}

std::unique_ptr<catalogue::CatalogueStore> openCatalogue(const catalogue::CatalogueLocation &location,
                                                         platform::Desktop &desktop)
{
    const QString &path = location.path;
    // A catalogue is created when it is missing, but never a folder: a name
    // in a folder that is not there is most likely mistyped.
    const QFileInfo folder(QFileInfo(path).absolutePath());
    if (!folder.isDir()) {
        desktop.beep();
        desktop.messageBox(QStringLiteral("Kortistoa %1 ei voi avata.\rKansiota %2 ei ole olemassa.")
                               .arg(QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()),
                                    QDir::toNativeSeparators(folder.absoluteFilePath())),
                           platform::WarningOk, messageTitle);
        return nullptr;
    }
    if (!location.otherSpellings.isEmpty()) {
        desktop.beep();
        desktop.messageBox(severalSpellingsMessage(location), platform::InformationOk, messageTitle);
    }
    // Written by both openings below, and looked at only after one has succeeded.
    catalogue::CatalogueStore::Opened how = catalogue::CatalogueStore::Opened::Existing;
    auto opened = openWithProgress(path, &how);
    // Only this kind of error leads to a conversion. Any other goes straight to the report below,
    // and the file is not converted.
    if (!opened.ok() && opened.error().kind == catalogue::StoreError::Kind::LegacyJet) {
        // An old Access catalogue is converted before the window shows a film.
        auto converted = legacy::convertLegacyCatalogue(path, legacy::installedReaderPath());
        desktop.beep();
        if (!converted.ok()) {
            desktop.messageBox(legacy::describeConversionFailure(converted.error()), platform::InformationOk,
                               messageTitle);
            return nullptr;
        }
        desktop.messageBox(legacy::describeConversion(converted.value()), platform::InformationOk, messageTitle);
        // The converted file is opened afresh, replacing the earlier error. If this fails as well,
        // the error is reported below and no second conversion is tried.
        opened = openWithProgress(path, &how);
    }
    if (!opened.ok()) {
        desktop.beep();
        desktop.messageBox(catalogue::describe(opened.error()), platform::InformationOk, messageTitle);
        return nullptr;
    }
    if (how == catalogue::CatalogueStore::Opened::Created) {
        desktop.beep();
        desktop.messageBox(QStringLiteral("Elokuvakortistoa ei löytynyt, joten luotiin uusi, tyhjä kortisto:\r")
                               + opened.value()->path(),
                           platform::InformationOk, messageTitle);
    }
    // The store is moved out of the result, so the caller becomes its only owner.
    return std::move(opened.value());
}

} // namespace app
