// The real print dialog and save dialog of the desktop services, closed while
// they are open: a cancelled dialog prints or names nothing, an accepted one
// hands its choice back.

#include "qt_desktop.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QFileInfo>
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
    void printDialogAsksBeforeReplacingAFile_data();
    void printDialogAsksBeforeReplacingAFile();
    void printDialogsOwnQuestionIsEnough();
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

namespace {

// Chooses the dialog's printing to a PDF file: the dialog takes the first
// print queue there is when it opens.
void choosePrintToFile(QPrintDialog &dialog)
{
    auto *printers = dialog.findChild<QComboBox *>(QStringLiteral("printers"));
    QVERIFY(printers);
    printers->setCurrentIndex(printers->count() - 1);
}

// The real services with the question about an existing file answered from
// a script.
class ScriptedQuestionDesktop final : public platform::QtDesktop {
public:
    platform::ExistingFileAnswer askAboutExistingFile(const QString &path, const QString &newName) override
    {
        asked << path + u'|' + newName;
        return answer;
    }
    void beep() override {}
    platform::ExistingFileAnswer answer = platform::ExistingFileAnswer::Cancel;
    QStringList asked;
};

} // namespace

void QtDesktopDocuments::printDialogAsksBeforeReplacingAFile_data()
{
    QTest::addColumn<platform::ExistingFileAnswer>("answer");
    QTest::addColumn<QString>("printedInto"); // empty: nothing printed
    QTest::newRow("replace") << platform::ExistingFileAnswer::Replace << "westernit.pdf";
    QTest::newRow("new name") << platform::ExistingFileAnswer::NewName << "westernit-2.pdf";
    QTest::newRow("cancel") << platform::ExistingFileAnswer::Cancel << "";
}

// The film list prints through the print dialog; a file there already is
// printed over only when the user says so, and the dialog keeps the name
// chosen in it for the next print.
void QtDesktopDocuments::printDialogAsksBeforeReplacingAFile()
{
    QFETCH(platform::ExistingFileAnswer, answer);
    QFETCH(QString, printedInto);
    ScriptedQuestionDesktop desktop;
    desktop.answer = answer;
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("westernit.pdf"));
    {
        QFile earlier(pdf);
        QVERIFY(earlier.open(QIODevice::WriteOnly) && earlier.write("aiempi") == 6);
    }
    desktop.printer().setOutputFormat(QPrinter::PdfFormat);
    desktop.printer().setOutputFileName(pdf);
    QTimer::singleShot(0, this, [] {
        auto *dialog = qobject_cast<QPrintDialog *>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        choosePrintToFile(*dialog);
        dialog->accept(); // past the dialog's own look at the file
    });
    QStringList printed;
    const QString result = desktop.printDocument(nullptr, [&](QPrinter &printer) {
        printed << QFileInfo(printer.outputFileName()).fileName();
        return QString();
    });
    QCOMPARE(result, QString());
    QCOMPARE(desktop.asked, QStringList{pdf + u'|' + dir.filePath(QStringLiteral("westernit-2.pdf"))});
    QCOMPARE(printed, printedInto.isEmpty() ? QStringList() : QStringList{printedInto});
    QCOMPARE(desktop.printer().outputFileName(), pdf);
}

// Where the dialog has asked about the file itself (its print button with
// the file's name in it), its Yes is the answer: the program does not ask again.
void QtDesktopDocuments::printDialogsOwnQuestionIsEnough()
{
    ScriptedQuestionDesktop desktop;
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("westernit.pdf"));
    {
        QFile earlier(pdf);
        QVERIFY(earlier.open(QIODevice::WriteOnly) && earlier.write("aiempi") == 6);
    }
    desktop.printer().setOutputFormat(QPrinter::PdfFormat);
    desktop.printer().setOutputFileName(pdf);
    QString question;
    QTimer::singleShot(0, this, [&] {
        auto *dialog = qobject_cast<QPrintDialog *>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        choosePrintToFile(*dialog);
        // The dialog's question opens inside the click on its print button.
        QTimer::singleShot(0, this, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            QVERIFY(box);
            question = box->text();
            box->button(QMessageBox::Yes)->click();
        });
        dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
    });
    QStringList printed;
    desktop.printDocument(nullptr, [&](QPrinter &printer) {
        printed << printer.outputFileName();
        return QString();
    });
    QVERIFY2(question.contains(pdf), qPrintable(question));
    QCOMPARE(desktop.asked, QStringList());
    QCOMPARE(printed, QStringList{pdf});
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
