// Printing on a desktop without any printer: the user is told so in Finnish,
// and nothing is written anywhere. The test points the CUPS client at a
// server that does not exist, so it runs the same with or without CUPS.

#include "print_commands.h"
#include "qt_printing_desktop.h"
#include "qt_desktop.h"
#include "record_card.h"

#include <QApplication>
#include <QDir>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTest>

using printing::RecordCard;

class TestNoPrinter : public QObject {
    Q_OBJECT
private slots:
    void noPrinterIsReported();
};

void TestNoPrinter::noPrinterIsReported()
{
    QVERIFY(QPrinterInfo::availablePrinterNames().isEmpty());
    const QStringList before = QDir::current().entryList(QDir::Files);
    testing::QtPrintingDesktop desktop;
    RecordCard card;

    printing::printCommand(QStringLiteral("4"), Qt::Checked, card, desktop);

    const QStringList expected{
        QStringLiteral("beep"),
        QStringLiteral("Kortin tulostus epäonnistui.") + QChar(13)
            + QStringLiteral("Kirjoitinta ei ole asennettu.|64|Huom!"),
    };
    QCOMPARE(desktop.boxes, expected);
    QVERIFY(!card.isVisible());
    QCOMPARE(card.speedMark(), QStringLiteral("LP"));
    QCOMPARE(QDir::current().entryList(QDir::Files), before);
}

int main(int argc, char **argv)
{
    // Before the first CUPS request of the process: no server, no printers.
    qputenv("CUPS_SERVER", QDir::temp().filePath(QStringLiteral("filmikortisto-no-cups.sock")).toLocal8Bit());
    QApplication app(argc, argv);
    TestNoPrinter test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_no_printer.moc"
