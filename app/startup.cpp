#include "startup.h"

#include "catalogue_store.h"
#include "desktop.h"
#include "legacy_conversion.h"

#include <QApplication>
#include <QFont>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace app {

namespace {

const QString messageTitle = QStringLiteral("Filmikortisto");

} // namespace

void loadQtTranslations(QApplication &application)
{
    auto *translator = new QTranslator(&application);
    if (translator->load(QLocale(QLocale::Finnish, QLocale::Finland), QStringLiteral("qtbase"),
                         QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(translator);
}

void useProgramDefaultFont()
{
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPointSizeF(8.25);
    QApplication::setFont(font);
}

std::unique_ptr<catalogue::CatalogueStore> openCatalogue(const QString &path, platform::Desktop &desktop)
{
    catalogue::CatalogueStore::Opened how = catalogue::CatalogueStore::Opened::Existing;
    auto opened = catalogue::CatalogueStore::open(path, &how);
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
        opened = catalogue::CatalogueStore::open(path, &how);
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
    return std::move(opened.value());
}

} // namespace app
