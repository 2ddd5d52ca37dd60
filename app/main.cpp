// The program's entry: reads the command line, opens the catalogue (the
// folder's videotietokanta.mdb in any letter case, of the current folder or
// of the folder named on the command line, or the file named there), creates
// the main window over it, shows it maximised and runs the event loop until
// the user quits or closes the window. The day's backup of the catalogue
// runs beside the window meanwhile; one that failed at an earlier start is
// told in a note over the window.

#include "automatic_backup.h"
#include "backup_failure_note.h"
#include "backup_failure_notes.h"
#include "catalogue_store.h"
#include "desktop.h"
#include "form1.h"
#include "program_arguments.h"
#include "program_icon.h"
#include "qt_desktop.h"
#include "startup.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    const app::ProgramArguments arguments = app::readProgramArguments(argc, argv);
    if (arguments.exitNow)
        return *arguments.exitNow;

    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Filmikortisto"));
    // Every window of the program, the message boxes too, shows the program's
    // icon; the desktop matches the windows to the menu entry by its name.
    QApplication::setWindowIcon(desktop::programIcon());
    QGuiApplication::setDesktopFileName(QStringLiteral(FILMIKORTISTO_APP_ID));
    app::loadQtTranslations(application);
    app::useProgramDefaultFont();

    platform::QtDesktop desktop;
    auto store = app::openCatalogue(app::chosenCatalogue(arguments.catalogue), desktop);
    if (!store)
        return app::Failure;

    const QString cataloguePath = store->path();
    main_window::Form1 form1(std::move(store), desktop);
    form1.showMaximized();
    form1.start();
    // A backup that failed at an earlier start is told until one is made.
    if (const auto failure = backups::BackupFailureNotes::programs().failure(cataloguePath))
        main_window::BackupFailureNote::showOver(*failure, form1);
    form1.remindOfLateLoans();
    // Today's copy of the catalogue, made beside the window once it shows a film.
    const backups::AutomaticBackup backup(cataloguePath);
    return application.exec();
}
