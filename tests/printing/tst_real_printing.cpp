// Printing the card through the real desktop services: into a PDF file,
// through a CUPS queue (cups-pdf), and the printer setup dialog.

#include "pdf_tools.h"
#include "print_commands.h"
#include "qt_printing_desktop.h"
#include "qt_desktop.h"
#include "record_card.h"
#include "sample_film.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QGroupBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <pwd.h>
#include <unistd.h>

using printing::RecordCard;

namespace {

// Where cups-pdf puts the jobs of this user ("Out ${HOME}/PDF").
QString cupsPdfFolder()
{
    // The home folder is read from the password database by user id, so a changed HOME in the
    // environment does not move it. A user with no entry there gets /root/PDF.
    const passwd *user = getpwuid(getuid());
    return QDir(QString::fromLocal8Bit(user ? user->pw_dir : "/root")).filePath(QStringLiteral("PDF"));
}

// Printer name as CUPS and Qt know it. Tests that need this queue look it up first and skip when
// Qt does not list it.
constexpr const char *cupsQueue = "PDF";

// The files cups-pdf wrote for jobs of this name.
QStringList cupsPdfFiles(const QString &jobName)
{
    // A folder that does not exist yet lists no entries, so the result is an empty list and the
    // callers that poll for a file simply go on waiting.
    const QDir folder(cupsPdfFolder());
    QStringList paths;
    // The job name serves as the start of a wildcard pattern, so a file is found even when
    // something was added to its name after the job name. Names from ownJobName hold no wildcard
    // characters of their own.
    for (const QString &name : folder.entryList({jobName + QStringLiteral("*.pdf")}, QDir::Files))
        paths << folder.filePath(name);
    return paths;
}

// A job name of this test run, so that nothing else's files are touched.
QString ownJobName(const char *what)
{
    // The process id keeps two runs apart: process 4711 asking for "cups" gets kortti-4711-cups,
    // and cupsPdfFiles then looks for kortti-4711-cups*.pdf.
    return QStringLiteral("kortti-%1-%2").arg(QCoreApplication::applicationPid()).arg(QLatin1String(what));
}

// Runs check on the modal dialog once it is open; check closes it.
void whenModalOpens(const std::function<void(QWidget *)> &check)
{
    // Call this before the command that opens the dialog. That command returns only when the
    // dialog is closed, and until then the timer fires from the dialog's own event loop, which is
    // the one chance to reach into it.
    auto *poll = new QTimer(qApp);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, check] {
        if (QWidget *modal = QApplication::activeModalWidget()) {
            // The timer stops before check runs, since check may let events through and a further
            // timeout would run it twice. deleteLater keeps the timer, and with it this lambda and
            // its copy of check, alive until control is back in the event loop.
            poll->stop();
            poll->deleteLater();
            check(modal);
        }
    });
    poll->start(20);
}

} // namespace

// The print tests fill a card with the sample film, run the print command and read the resulting
// PDF back with the poppler tools. Tests on QtPrintingDesktop find the beeps and questions in its
// list of boxes; those on platform::QtDesktop call printWindow themselves and compare the text it
// returns, where an empty string stands for success.
class TestRealPrinting : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();

    void cardIntoPdf_data();
    void cardIntoPdf();
    void twoPrintsToOneFile_data();
    void twoPrintsToOneFile();
    void unwritableFileIsReported_data();
    void unwritableFileIsReported();
    void cardThroughCupsQueue();
    void refusedJobIsReported();
    void setupDialogChoosesPrinter_data();
    void setupDialogChoosesPrinter();
};

void TestRealPrinting::initTestCase()
{
    // A skip in initTestCase skips every test of the class, so the tests below can use the PDF
    // tools without asking again.
    if (!testing::havePdfTools())
        QSKIP("poppler-utils (pdftotext, pdfinfo, pdftoppm) is not installed");
}

// Runs after each test and each data row. A window still visible here would make the next test's
// modal and visibility checks unreliable, so it fails the row that left it, by object name.
void TestRealPrinting::cleanup()
{
    for (QWidget *window : QApplication::topLevelWidgets())
        QVERIFY2(!window->isVisible(), qPrintable(window->objectName()));
}

// An empty mark means that neither LP nor SP may appear on the page. The check state travels as an
// int and is turned back into Qt::CheckState for the print command.
void TestRealPrinting::cardIntoPdf_data()
{
    QTest::addColumn<int>("check2");
    QTest::addColumn<QString>("mark");
    QTest::newRow("half speed card carries LP") << int(Qt::Checked) << QStringLiteral("LP");
    QTest::newRow("standard speed card carries SP") << int(Qt::Unchecked) << QStringLiteral("SP");
    // A speed not known: no mark, and not the slot's design text either.
    QTest::newRow("greyed card carries no mark") << int(Qt::PartiallyChecked) << QString();
}

// The PDF holds the card's texts as texts, on one page.
void TestRealPrinting::cardIntoPdf()
{
    QFETCH(int, check2);
    QFETCH(QString, mark);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString pdf = dir.filePath(QStringLiteral("kortti.pdf"));
    testing::QtPrintingDesktop desktop;
    desktop.qt.printer().setOutputFormat(QPrinter::PdfFormat);
    desktop.qt.printer().setOutputFileName(pdf);
    RecordCard card;
    testing::mirrorSampleFilm(card);

    printing::printCommand(QStringLiteral("7"), Qt::CheckState(check2), card, desktop);

    // An empty list means that the desktop recorded neither a beep nor a question during the
    // print.
    QCOMPARE(desktop.boxes, QStringList());
    QVERIFY(!card.isVisible());
    // The page count has to be checked apart from the texts: a card that ran over to a second page
    // would still pass every search below.
    QCOMPARE(testing::pdfPageCount(pdf), 1);
    const QString text = testing::pdfText(pdf);
    // Each line is looked up alone, because the page's text need not keep the CR LF pairs. A text
    // without a break gives one piece, and an empty piece is found in any text.
    for (int box = 1; box <= 17; ++box) {
        // The notes come out line by line.
        for (const QString &line : testing::sampleFilmText(box).split(QStringLiteral("\r\n")))
            QVERIFY2(text.contains(line), qPrintable(line + QStringLiteral(" missing from:\n") + text));
    }
    for (const char *caption : {"Ohjaaja :", "Näyttelijät :", "Muuta tietoa :", "Lainannut :", "Kuvan laatu :"})
        QVERIFY2(text.contains(QString::fromUtf8(caption)), qPrintable(QString::fromUtf8(caption) + QStringLiteral(" missing from:\n") + text));
    // Both marks are tried on every row, and being found must agree with being expected. For the
    // LP row, LP gives true == true and SP gives false == false; for the row with no mark both
    // must be absent.
    for (const QString &each : {QStringLiteral("LP"), QStringLiteral("SP")}) {
        // The mark has to stand between white space or at an end of the text, so the letters LP
        // inside a longer word, as in ALPPI, do not count.
        const QRegularExpression markAlone(QStringLiteral("(^|\\s)%1(\\s|$)").arg(each));
        QVERIFY2(text.contains(markAlone) == (each == mark), qPrintable(text));
    }
    // This is the design text of the speed mark's slot and of the tape counter's, so finding it
    // would mean that one of them was printed without being filled.
    QVERIFY(!text.contains(QStringLiteral("Laskuri")));

    // Each row writes a picture of its own, printed_card_LP.png for one, so that the rows do not
    // overwrite each other. No picture is made when artefactPath gives an empty path.
    const QString name = mark.isEmpty() ? QStringLiteral("no-mark") : mark;
    if (const QString png = testing::artefactPath(QStringLiteral("printed_card_%1.png").arg(name)); !png.isEmpty())
        QVERIFY(testing::pdfToPng(pdf, png));
}

// The first print carries LP and the second SP. Replacing therefore leaves SP in kortti.pdf, a new
// name leaves LP there and puts SP into kortti-2.pdf, and cancelling leaves LP alone. Qt Test
// stores the plain string literals as QString, which is what the columns hold.
void TestRealPrinting::twoPrintsToOneFile_data()
{
    QTest::addColumn<platform::ExistingFileAnswer>("answer");
    QTest::addColumn<QString>("first");  // the mark kortti.pdf carries afterwards
    QTest::addColumn<QString>("second"); // the mark kortti-2.pdf carries, or empty when there is none
    QTest::newRow("replace") << platform::ExistingFileAnswer::Replace << "SP" << "";
    QTest::newRow("new name") << platform::ExistingFileAnswer::NewName << "LP" << "SP";
    QTest::newRow("cancel") << platform::ExistingFileAnswer::Cancel << "LP" << "";
}

// The second print into the file the first one wrote asks first; the
// printer keeps the file name chosen in the setup for the next print.
void TestRealPrinting::twoPrintsToOneFile()
{
    QFETCH(platform::ExistingFileAnswer, answer);
    QFETCH(QString, first);
    QFETCH(QString, second);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("kortti.pdf"));
    testing::QtPrintingDesktop desktop;
    desktop.printer().setOutputFormat(QPrinter::PdfFormat);
    desktop.printer().setOutputFileName(pdf);
    RecordCard card;
    testing::mirrorSampleFilm(card);

    printing::printCommand(QStringLiteral("7"), Qt::Checked, card, desktop);
    QCOMPARE(desktop.boxes, QStringList()); // a new file: no question
    // Set only after the first print, which has to manage without any answer.
    desktop.existingFileAnswers = {answer};
    printing::printCommand(QStringLiteral("7"), Qt::Unchecked, card, desktop);

    const QString newName = dir.filePath(QStringLiteral("kortti-2.pdf"));
    // The whole list is compared, so there is exactly one beep and one question over both prints.
    // The question names the new file in every row, whichever answer is given.
    QCOMPARE(desktop.boxes, (QStringList{QStringLiteral("beep"), QStringLiteral("existing|%1|%2").arg(pdf, newName)}));
    QVERIFY(!card.isVisible());
    const QRegularExpression firstMark(QStringLiteral("(^|\\s)%1(\\s|$)").arg(first));
    QVERIFY2(testing::pdfText(pdf).contains(firstMark), qPrintable(testing::pdfText(pdf)));
    QCOMPARE(QFileInfo::exists(newName), !second.isEmpty());
    if (!second.isEmpty()) {
        const QRegularExpression secondMark(QStringLiteral("(^|\\s)%1(\\s|$)").arg(second));
        QVERIFY2(testing::pdfText(newName).contains(secondMark), qPrintable(testing::pdfText(newName)));
    }
    // This holds for the new name as well, although that print went into kortti-2.pdf.
    QCOMPARE(desktop.printer().outputFileName(), pdf);
    // Counting the files also catches anything else a print might leave in the folder, a
    // half-written file after a cancel for one.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), second.isEmpty() ? 1 : 2);
}

void TestRealPrinting::unwritableFileIsReported_data()
{
    QTest::addColumn<QString>("outputFile"); // in a fresh folder that holds the folder "kansio"
    QTest::newRow("file in a missing folder") << QStringLiteral("puuttuu/kortti.pdf");
    QTest::newRow("file name of a folder") << QStringLiteral("kansio");
}

void TestRealPrinting::unwritableFileIsReported()
{
    QFETCH(QString, outputFile);
    QTemporaryDir dir;
    // Only "kansio" is created. The first row then fails because its parent folder "puuttuu" is
    // missing, the second because the path it would write to is a folder.
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("kansio")));
    const QString path = dir.filePath(outputFile);
    platform::QtDesktop desktop;
    desktop.printer().setOutputFormat(QPrinter::PdfFormat);
    desktop.printer().setOutputFileName(path);
    RecordCard card;
    card.show();
    // printWindow is called here directly, without printCommand around it, so the test shows the
    // card and hides it again itself.
    QVERIFY(QTest::qWaitForWindowExposed(&card));
    const QString failure = desktop.printWindow(card);
    card.hide();
    QCOMPARE(failure, QStringLiteral("Tulostusta tiedostoon %1 ei voitu aloittaa.").arg(path));
    // The test is isFile and not exists, because in the second row the path does exist, as a
    // folder.
    QVERIFY(!QFileInfo(path).isFile());
}

// One print through the real spooler ends as one page in cups-pdf's folder.
void TestRealPrinting::cardThroughCupsQueue()
{
    if (QPrinterInfo::printerInfo(QString::fromLatin1(cupsQueue)).isNull())
        QSKIP("No CUPS queue \"PDF\" (cups-pdf): run the tests through scripts/run-tests.sh as root");
    const QString jobName = ownJobName("cups");
    testing::QtPrintingDesktop desktop;
    desktop.qt.printer().setPrinterName(QString::fromLatin1(cupsQueue));
    desktop.qt.printer().setDocName(jobName);
    // In PDF format the job would be written to a file and pass CUPS by, so the test makes sure
    // that choosing the queue left the printer in its native format.
    QCOMPARE(desktop.qt.printer().outputFormat(), QPrinter::NativeFormat);
    RecordCard card;
    testing::mirrorSampleFilm(card);
    printing::printCommand(QStringLiteral("1"), Qt::Checked, card, desktop);
    QCOMPARE(desktop.boxes, QStringList());

    // cups-pdf writes the file a moment after the job is handed over.
    QTRY_COMPARE_WITH_TIMEOUT(cupsPdfFiles(jobName).size(), 1, 60000);
    const QString pdf = cupsPdfFiles(jobName).first();
    // The file can be listed while it is still being written, so the page count is polled too, for
    // up to 30 seconds more.
    QTRY_COMPARE_WITH_TIMEOUT(testing::pdfPageCount(pdf), 1, 30000);
    if (const QString png = testing::artefactPath(QStringLiteral("cups_card.png")); !png.isEmpty())
        QVERIFY(testing::pdfToPng(pdf, png));
    QFile::remove(pdf);
}

// A queue that does not accept jobs: CUPS's answer reaches the user.
void TestRealPrinting::refusedJobIsReported()
{
    if (QPrinterInfo::printerInfo(QString::fromLatin1(cupsQueue)).isNull())
        QSKIP("No CUPS server with cups-pdf: run the tests through scripts/run-tests.sh as root");
    // The process id keeps the queue apart from that of another run, and the name has only letters
    // and digits because CUPS takes no spaces or slashes in a queue name.
    const QString refusing = QStringLiteral("FilmikortistoHylkaa%1").arg(QCoreApplication::applicationPid());
    // Added without -E, a queue starts out refusing jobs; cupsreject makes sure.
    if (QProcess::execute(QStringLiteral("lpadmin"),
                          {QStringLiteral("-p"), refusing, QStringLiteral("-v"), QStringLiteral("cups-pdf:/"),
                           QStringLiteral("-m"), QStringLiteral("lsb/usr/cups-pdf/CUPS-PDF_opt.ppd")}) != 0)
        QSKIP("Cannot add a CUPS queue here (lpadmin needs root)");
    // Set up as soon as the queue exists, so that it is removed on every way out, including a
    // failed check that returns early. Being declared before the desktop, the guard runs after the
    // desktop and its printer are gone.
    const auto removeQueue = qScopeGuard([&] {
        QProcess::execute(QStringLiteral("lpadmin"), {QStringLiteral("-x"), refusing});
    });
    QCOMPARE(QProcess::execute(QStringLiteral("cupsreject"), {refusing}), 0);

    platform::QtDesktop desktop;
    desktop.printer().setPrinterName(refusing);
    // Reading the name back shows that Qt accepted the queue added a moment ago; otherwise the
    // failure below could come from some other printer.
    QCOMPARE(desktop.printer().printerName(), refusing);
    RecordCard card;
    card.show();
    QVERIFY(QTest::qWaitForWindowExposed(&card));
    const QString failure = desktop.printWindow(card);
    card.hide();
    // Only the beginning is compared, since what follows the bracket is CUPS's own wording.
    QVERIFY2(failure.startsWith(QStringLiteral("Kirjoitin %1 ei ottanut tulostustyötä vastaan (").arg(refusing)),
             qPrintable(failure));

    // The next job on a queue that takes it is not blamed for the refusal.
    desktop.printer().setPrinterName(QString::fromLatin1(cupsQueue));
    const QString accepted = ownJobName("accepted");
    desktop.printer().setDocName(accepted);
    card.show();
    QVERIFY(QTest::qWaitForWindowExposed(&card));
    // The same desktop object prints again, so an error kept from the refused job would show up
    // here in place of the empty string.
    QCOMPARE(desktop.printWindow(card), QString());
    card.hide();
    QTRY_COMPARE_WITH_TIMEOUT(cupsPdfFiles(accepted).size(), 1, 60000);
    QFile::remove(cupsPdfFiles(accepted).first());
}

void TestRealPrinting::setupDialogChoosesPrinter_data()
{
    QTest::addColumn<bool>("accept");
    QTest::newRow("cancelled, the printer stays") << false;
    QTest::newRow("accepted, the chosen queue is kept") << true;
}

// The setup dialog offers the printers but no print range, and says OK
// rather than Print; what it chooses stays in the desktop's printer.
void TestRealPrinting::setupDialogChoosesPrinter()
{
    QFETCH(bool, accept);
    const bool haveQueue = !QPrinterInfo::printerInfo(QString::fromLatin1(cupsQueue)).isNull();
    // Only the accepting row needs the queue; the cancelling row runs on a machine without CUPS
    // printers as well.
    if (accept && !haveQueue)
        QSKIP("No CUPS queue \"PDF\" to choose: run the tests through scripts/run-tests.sh as root");
    QTemporaryDir dir;
    platform::QtDesktop desktop;
    const QString pdf = dir.filePath(QStringLiteral("ennen.pdf"));
    // A PDF printer with a file name gives both rows something to compare with: cancelling must
    // leave format and name as they are, accepting must turn the format to native.
    desktop.printer().setOutputFormat(QPrinter::PdfFormat);
    desktop.printer().setOutputFileName(pdf);

    QString title, okText;
    // Starts as true, so the check after the dialog fails also when the dialog never came or has
    // no such group box.
    bool rangeShown = true;
    bool chose = false;
    whenModalOpens([&](QWidget *modal) {
        auto *dialog = qobject_cast<QPrintDialog *>(modal);
        // Some other modal window is closed so that the command can return. The title then stays
        // empty and the comparison below fails, where the test would otherwise hang.
        if (!dialog) {
            modal->close();
            return;
        }
        title = dialog->windowTitle();
        if (auto *buttons = dialog->findChild<QDialogButtonBox *>())
            okText = buttons->button(QDialogButtonBox::Ok)->text();
        if (auto *range = dialog->findChild<QGroupBox *>(QStringLiteral("gbPrintRange")))
            rangeShown = range->isVisible();
        if (accept) {
            if (auto *printers = dialog->findChild<QComboBox *>(QStringLiteral("printers"))) {
                // findText gives -1 when the queue is not offered, which leaves chose false. The
                // dialog is accepted even then, so the failure is reported after it has closed.
                const int queue = printers->findText(QString::fromLatin1(cupsQueue));
                printers->setCurrentIndex(queue);
                chose = queue >= 0;
            }
            dialog->accept();
        } else {
            dialog->reject();
        }
    });
    // The lambda fills the locals above while this call is running, so they are read only after it
    // returns.
    printing::printerSetupCommand(desktop, nullptr);

    QCOMPARE(title, QStringLiteral("Kirjoittimen Asetukset"));
    QCOMPARE(okText, QStringLiteral("OK"));
    QVERIFY(!rangeShown);
    if (accept) {
        QVERIFY(chose);
        QCOMPARE(desktop.printer().outputFormat(), QPrinter::NativeFormat);
        QCOMPARE(desktop.printer().printerName(), QString::fromLatin1(cupsQueue));
    } else {
        QCOMPARE(desktop.printer().outputFormat(), QPrinter::PdfFormat);
        QCOMPARE(desktop.printer().outputFileName(), pdf);
    }
}

// The macro makes the QApplication and runs the tests. The moc output is included after it because
// the class with Q_OBJECT is declared in this source file.
QTEST_MAIN(TestRealPrinting)
#include "tst_real_printing.moc"
