// The program's entry: opens the catalogue videotietokanta.mdb (in any letter
// case) in the current folder, creates the main window over it, shows it
// maximised and runs the event loop until the user quits or closes the window.

#include "catalogue_location.h"
#include "catalogue_store.h"
#include "desktop.h"
#include "form1.h"
#include "qt_desktop.h"
#include "startup.h"

#include <QApplication>
#include <QDir>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Filmikortisto"));
    app::loadQtTranslations(application);
    app::useProgramDefaultFont();

    platform::QtDesktop desktop;
    auto store = app::openCatalogue(catalogue::locateCatalogue(QDir::currentPath()), desktop);
    if (!store)
        return 1;

    main_window::Form1 form1(std::move(store), desktop);
    form1.showMaximized();
    form1.start();
    return application.exec();
}
