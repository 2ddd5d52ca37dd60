// Printing the card through the real desktop services: into a PDF file,
// through a CUPS queue (cups-pdf), and the printer setup dialog.

#include "fake_desktop.h"
#include "pdf_tools.h"
#include "print_commands.h"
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
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <pwd.h>
#include <unistd.h>

using printing::RecordCard;

namespace {

// The real printing of QtDesktop; every box the command would show is
// recorded instead, so that a failure cannot leave a test waiting.
class QtPrinting final : public platform::Desktop {
public:
    int messageBox(const QString &text, int, const QString &) override
    {
        messages << text;
        return platform::AnswerOk;
    }
    QString inputBox(const QString &, const QString &) override { return {}; }
    void beep() override {}
    bool startDetached(const QString &, const QStringList &) override { return false; }
    QString printWindow(QWidget &window) override { return qt.printWindow(window); }
    void showPrinterSetup(QWidget *parent) override { qt.showPrinterSetup(parent); }

    platform::QtDesktop qt;
    QStringList messages;
};

// Where cups-pdf puts the jobs of this user ("Out ${HOME}/PDF").
QString cupsPdfFolder()
{
    const passwd *user = getpwuid(getuid());
    return QDir(QString::fromLocal8Bit(user ? user->pw_dir : "/root")).filePath(QStringLiteral("PDF"));
}

constexpr const char *cupsQueue = "PDF";

// Runs check on the modal dialog once it is open; check closes it.
void whenModalOpens(const std::function<void(QWidget *)> &check)
{
    auto *poll = new QTimer(qApp);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, check] {
        if (QWidget *modal = QApplication::activeModalWidget()) {
            poll->stop();
            poll->deleteLater();
            check(modal);
        }
    });
    poll->start(20);
}

} // namespace

class TestRealPrinting : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();

    void cardIntoPdf_data();
    void cardIntoPdf();
    void failuresAreFinnishTexts_data();
    void failuresAreFinnishTexts();
    void cardThroughCupsQueue();
    void setupDialogChoosesPrinter_data();
    void setupDialogChoosesPrinter();
};

void TestRealPrinting::initTestCase()
{
    if (!testing::havePdfTools())
        QSKIP("poppler-utils (pdftotext, pdfinfo, pdftoppm) is not installed");
}

void TestRealPrinting::cleanup()
{
    for (QWidget *window : QApplication::topLevelWidgets())
        QVERIFY2(!window->isVisible(), qPrintable(window->objectName()));
}

void TestRealPrinting::cardIntoPdf_data()
{
    QTest::addColumn<int>("check2");
    QTest::addColumn<QString>("mark");
    QTest::newRow("half speed card carries LP") << int(Qt::Checked) << QStringLiteral("LP");
    QTest::newRow("standard speed card carries SP") << int(Qt::Unchecked) << QStringLiteral("SP");
}

// The PDF holds the card's texts as texts, on one page.
void TestRealPrinting::cardIntoPdf()
{
    QFETCH(int, check2);
    QFETCH(QString, mark);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString pdf = dir.filePath(QStringLiteral("kortti.pdf"));
    QtPrinting desktop;
    desktop.qt.printer().setOutputFormat(QPrinter::PdfFormat);
    desktop.qt.printer().setOutputFileName(pdf);
    RecordCard card;
    testing::mirrorSampleFilm(card);

    printing::printCommand(QStringLiteral("7"), Qt::CheckState(check2), card, desktop);

    QCOMPARE(desktop.messages, QStringList());
    QVERIFY(!card.isVisible());
    QCOMPARE(testing::pdfPageCount(pdf), 1);
    const QString text = testing::pdfText(pdf);
    for (int box = 1; box <= 17; ++box) {
        // The notes come out line by line.
        for (const QString &line : testing::sampleFilmText(box).split(QStringLiteral("\r\n")))
            QVERIFY2(text.contains(line), qPrintable(line + QStringLiteral(" missing from:\n") + text));
    }
    for (const char *caption : {"Ohjaaja :", "Näyttelijät :", "Muuta tietoa :", "Lainannut :", "Kuvan laatu :"})
        QVERIFY2(text.contains(QString::fromUtf8(caption)), qPrintable(QString::fromUtf8(caption) + QStringLiteral(" missing from:\n") + text));
    const QRegularExpression markAlone(QStringLiteral("(^|\\s)%1(\\s|$)").arg(mark));
    QVERIFY2(text.contains(markAlone), qPrintable(text));
    QVERIFY(!text.contains(QStringLiteral("Laskuri")));

    if (const QString png = testing::artefactPath(QStringLiteral("printed_card_%1.png").arg(mark)); !png.isEmpty())
        QVERIFY(testing::pdfToPng(pdf, png));
}

void TestRealPrinting::failuresAreFinnishTexts_data()
{
    QTest::addColumn<QString>("outputFile"); // relative to a fresh folder
    QTest::addColumn<QString>("expected");
    QTest::newRow("no printer at all") << QString() << QStringLiteral("Kirjoitinta ei ole asennettu.");
    QTest::newRow("file in a missing folder") << QStringLiteral("puuttuu/kortti.pdf")
                                              << QStringLiteral("Tulostusta tiedostoon %1 ei voitu aloittaa.");
}

void TestRealPrinting::failuresAreFinnishTexts()
{
    QFETCH(QString, outputFile);
    QFETCH(QString, expected);
    if (outputFile.isEmpty() && !QPrinterInfo::availablePrinterNames().isEmpty())
        QSKIP("A printer is installed here; Qt only falls back to a nameless PDF without one");
    QTemporaryDir dir;
    const QString path = outputFile.isEmpty() ? QString() : dir.filePath(outputFile);
    platform::QtDesktop desktop;
    // Qt's own choice when no printer is installed: a PDF without a file.
    desktop.printer().setOutputFormat(QPrinter::PdfFormat);
    desktop.printer().setOutputFileName(path);
    RecordCard card;
    card.show();
    QVERIFY(QTest::qWaitForWindowExposed(&card));
    const QString failure = desktop.printWindow(card);
    card.hide();
    QCOMPARE(failure, expected.contains(QLatin1String("%1")) ? expected.arg(path) : expected);
    QVERIFY(!QFile::exists(path));
}

// One print through the real spooler ends as one page in cups-pdf's folder.
void TestRealPrinting::cardThroughCupsQueue()
{
    if (QPrinterInfo::printerInfo(QString::fromLatin1(cupsQueue)).isNull())
        QSKIP("No CUPS queue \"PDF\" (cups-pdf): run scripts/start-cups.sh as root first");
    const QString folder = cupsPdfFolder();
    const QString jobName = QStringLiteral("kortti-%1").arg(QCoreApplication::applicationPid());
    const auto jobFiles = [&] {
        return QDir(folder).entryList({QStringLiteral("*%1*.pdf").arg(jobName)}, QDir::Files);
    };
    for (const QString &old : jobFiles())
        QFile::remove(QDir(folder).filePath(old));

    QtPrinting desktop;
    desktop.qt.printer().setPrinterName(QString::fromLatin1(cupsQueue));
    desktop.qt.printer().setDocName(jobName);
    QCOMPARE(desktop.qt.printer().outputFormat(), QPrinter::NativeFormat);
    RecordCard card;
    testing::mirrorSampleFilm(card);
    printing::printCommand(QStringLiteral("1"), Qt::Checked, card, desktop);
    QCOMPARE(desktop.messages, QStringList());

    // cups-pdf writes the file a moment after the job is handed over.
    QTRY_VERIFY_WITH_TIMEOUT(jobFiles().size() == 1, 60000);
    const QString pdf = QDir(folder).filePath(jobFiles().first());
    QTRY_COMPARE_WITH_TIMEOUT(testing::pdfPageCount(pdf), 1, 30000);
    if (const QString png = testing::artefactPath(QStringLiteral("cups_card.png")); !png.isEmpty())
        QVERIFY(testing::pdfToPng(pdf, png));
    QFile::remove(pdf);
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
    if (accept && !haveQueue)
        QSKIP("No CUPS queue \"PDF\" to choose: run scripts/start-cups.sh as root first");
    QTemporaryDir dir;
    platform::QtDesktop desktop;
    const QString pdf = dir.filePath(QStringLiteral("ennen.pdf"));
    desktop.printer().setOutputFormat(QPrinter::PdfFormat);
    desktop.printer().setOutputFileName(pdf);

    QString title, okText;
    bool rangeShown = true;
    bool chose = false;
    whenModalOpens([&](QWidget *modal) {
        auto *dialog = qobject_cast<QPrintDialog *>(modal);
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
                const int queue = printers->findText(QString::fromLatin1(cupsQueue));
                printers->setCurrentIndex(queue);
                chose = queue >= 0;
            }
            dialog->accept();
        } else {
            dialog->reject();
        }
    });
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

QTEST_MAIN(TestRealPrinting)
#include "tst_real_printing.moc"
