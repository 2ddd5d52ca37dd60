// The real print dialog and save dialog of the desktop services, closed while
// they are open: a cancelled dialog prints or names nothing, an accepted one
// hands its choice back.

#include "qt_desktop.h"

#include <QApplication>
#include <QFileDialog>
#include <QPageLayout>
#include <QPrintDialog>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

class QtDesktopDocuments : public QObject {
    Q_OBJECT
private slots:
    void printDialog_data();
    void printDialog();
    void saveDialog();
    void saveDialogCancelled();
};

void QtDesktopDocuments::printDialog_data()
{
    QTest::addColumn<bool>("accept");
    QTest::newRow("printed") << true;
    QTest::newRow("cancelled") << false;
}

void QtDesktopDocuments::printDialog()
{
    QFETCH(bool, accept);
    platform::QtDesktop desktop;
    // Printing to a file, as the dialog offers, so that no printer is needed.
    QTemporaryDir dir;
    desktop.printer().setOutputFormat(QPrinter::PdfFormat);
    desktop.printer().setOutputFileName(dir.filePath(QStringLiteral("luettelo.pdf")));
    QString title;
    QTimer::singleShot(0, this, [&] {
        auto *dialog = qobject_cast<QPrintDialog *>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        title = dialog->windowTitle();
        accept ? dialog->accept() : dialog->reject();
    });
    int printed = 0;
    QPageLayout::Orientation orientation = QPageLayout::Landscape;
    const QString result = desktop.printDocument(nullptr, [&](QPrinter &printer) {
        ++printed;
        orientation = printer.pageLayout().orientation();
        return QStringLiteral("kirjoitin ei vastaa");
    });
    QCOMPARE(title, QStringLiteral("Tulosta"));
    QCOMPARE(printed, accept ? 1 : 0);
    // What the print went wrong with comes back as it is; a cancel is no failure.
    QCOMPARE(result, accept ? QStringLiteral("kirjoitin ei vastaa") : QString());
    if (accept)
        QCOMPARE(orientation, QPageLayout::Portrait);
}

void QtDesktopDocuments::saveDialog()
{
    platform::QtDesktop desktop;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("luettelo.html"));
    QString title;
    QStringList filters;
    QTimer::singleShot(0, this, [&] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        title = dialog->windowTitle();
        filters = dialog->nameFilters();
        dialog->selectNameFilter(filters.value(1));
        dialog->selectFile(path);
        QMetaObject::invokeMethod(dialog, "accept"); // a slot, protected in C++
    });
    QString chosen;
    const QString answer = desktop.saveFileName(nullptr, QStringLiteral("Vie elokuvaluettelo"),
                                                QStringLiteral("elokuvaluettelo.csv"),
                                                {QStringLiteral("CSV-tiedosto (*.csv)"), QStringLiteral("HTML-sivu (*.html)")},
                                                &chosen);
    QCOMPARE(title, QStringLiteral("Vie elokuvaluettelo"));
    QCOMPARE(filters, (QStringList{QStringLiteral("CSV-tiedosto (*.csv)"), QStringLiteral("HTML-sivu (*.html)")}));
    QCOMPARE(answer, path);
    QCOMPARE(chosen, QStringLiteral("HTML-sivu (*.html)"));
}

void QtDesktopDocuments::saveDialogCancelled()
{
    platform::QtDesktop desktop;
    QTimer::singleShot(0, this, [] {
        if (QWidget *dialog = QApplication::activeModalWidget())
            qobject_cast<QDialog *>(dialog)->reject();
    });
    QString chosen;
    QCOMPARE(desktop.saveFileName(nullptr, QStringLiteral("Vie"), QStringLiteral("a.csv"),
                                  {QStringLiteral("CSV-tiedosto (*.csv)")}, &chosen),
             QString());
}

QTEST_MAIN(QtDesktopDocuments)
#include "tst_qt_desktop_documents.moc"
