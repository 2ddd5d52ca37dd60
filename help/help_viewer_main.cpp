// filmikortisto-ohje, the help viewer of Filmikortisto. The program starts it
// with the path of its help file as the only argument and does not wait for
// it; the viewer lives on its own until the user closes it.
//
// With --check before the file, the viewer shows the file, writes its window
// title, the document's title and its text to the standard output and quits;
// the build's tests use this to see that the viewer really shows the file.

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
    QApplication app(argc, argv);
    QApplication::setWindowIcon(desktop::programIcon());
    QGuiApplication::setDesktopFileName(QStringLiteral(FILMIKORTISTO_APP_ID));
    QStringList arguments = QCoreApplication::arguments().mid(1);
    const bool check = arguments.removeAll(QStringLiteral("--check")) > 0;

    if (arguments.size() != 1)
        return refuse(check, QStringLiteral("Anna ohjetiedosto: filmikortisto-ohje TIEDOSTO"));
    const QString path = QFileInfo(arguments.first()).absoluteFilePath();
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
