// filmikortisto-ohje, the help viewer of Filmikortisto. The program starts it
// with the path of its help file as the only argument and does not wait for
// it; the viewer lives on its own until the user closes it.
//
// --help and --version print and end before the window system is touched.
// With --check before the file, the viewer shows the file, writes its window
// title, the document's title and its text to the standard output and quits;
// the build's tests use this to see that the viewer really shows the file.

#include "help_viewer_arguments.h"
#include "help_viewer_window.h"
#include "program_icon.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QTextBrowser>
#include <QTextStream>
#include <QTimer>
#include <QUrl>

#include <memory>

namespace {

int refuse(bool check, const QString &text)
{
    if (check)
        QTextStream(stderr) << text << Qt::endl;
    else
        QMessageBox::warning(nullptr, QString::fromUtf16(help::helpViewerTitle), text);
    return 1;
}

} // namespace

int main(int argc, char *argv[])
{
    const help::HelpViewerArguments arguments = help::readHelpViewerArguments(argc, argv);
    if (arguments.exitNow)
        return *arguments.exitNow;
    const bool check = arguments.check;

    QApplication app(argc, argv);
    QApplication::setWindowIcon(desktop::programIcon());
    QGuiApplication::setDesktopFileName(QStringLiteral(FILMIKORTISTO_APP_ID));
    if (arguments.files.size() != 1)
        return refuse(check, QStringLiteral("Anna ohjetiedosto: filmikortisto-ohje TIEDOSTO"));
    const QString path = QFileInfo(arguments.files.first()).absoluteFilePath();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return refuse(check, QStringLiteral("Ohjetiedostoa %1 ei voitu avata.").arg(path));
    file.close();

    auto window = std::make_unique<help::HelpViewerWindow>(QUrl::fromLocalFile(path));
    window->show();
    window->raise();
    window->activateWindow();

    if (check) {
        QTimer::singleShot(0, window.get(), [&window] {
            QTextStream out(stdout);
            out << window->windowTitle() << '\n'
                << window->browser()->documentTitle() << '\n'
                << window->browser()->toPlainText() << Qt::endl;
            QCoreApplication::quit();
        });
    }
    return app.exec();
}
