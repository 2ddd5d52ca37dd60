// The print and printer setup commands against the scripted desktop: the
// refusal with no films, the speed mark, the card shown only while it is
// printed, and a printing failure.

#include "fake_desktop.h"
#include "print_commands.h"
#include "record_card.h"
#include "sample_film.h"

#include <QApplication>
#include <QLabel>
#include <QTest>

using printing::RecordCard;
using testing::DesktopCall;
using testing::FakeDesktop;

namespace {

// What the card looked like at the moment it was handed to the printer.
struct Printed {
    bool visible = false;
    bool maximised = false;
    QString mark;
    QRect area;
    QImage picture;
};

// A card showing the sample film, and a desktop that notes how the card
// looked at every print.
struct CardAtPrinter {
    RecordCard card;
    FakeDesktop desktop;
    QList<Printed> prints;

    CardAtPrinter()
    {
        testing::mirrorSampleFilm(card);
        desktop.onPrint = [this](QWidget &window) {
            auto &shown = static_cast<RecordCard &>(window);
            prints.append({shown.isVisible(), shown.isMaximized(), shown.speedMark(), shown.rect(),
                           shown.grab().toImage()});
        };
    }
    void print(const QString &filmCount, Qt::CheckState check2)
    {
        printing::printCommand(filmCount, check2, card, desktop);
    }
};

} // namespace

class TestPrintCommand : public QObject {
    Q_OBJECT
private slots:
    void cleanup();

    void refusedWithoutFilms_data();
    void refusedWithoutFilms();
    void speedMark_data();
    void speedMark();
    void wholeCardShownOnlyWhilePrinting();
    void sameCardTwice();
    void printFailureIsReported();
    void printerSetupOpensDialog();
};

void TestPrintCommand::cleanup()
{
    for (QWidget *window : QApplication::topLevelWidgets())
        QVERIFY2(!window->isVisible(), qPrintable(window->objectName()));
}

void TestPrintCommand::refusedWithoutFilms_data()
{
    QTest::addColumn<QString>("filmCount");
    QTest::newRow("no films") << QStringLiteral("0");
    QTest::newRow("counter not read yet") << QStringLiteral("Elokuvia");
    QTest::newRow("empty counter") << QString();
}

void TestPrintCommand::refusedWithoutFilms()
{
    QFETCH(QString, filmCount);
    RecordCard card;
    card.setSpeedMark(QStringLiteral("SP"));
    FakeDesktop desktop;
    bool shown = false;
    desktop.whileModal = [&] { shown = shown || card.isVisible(); };

    printing::printCommand(filmCount, Qt::Checked, card, desktop);

    const QList<DesktopCall> expected{
        {DesktopCall::Beep, {}, 0, {}, {}},
        {DesktopCall::Message,
         QStringLiteral("Tietokannassa ei ole elokuvia.") + QChar(13) + QStringLiteral("Tulostus peruutettu."),
         64, QStringLiteral("Huom!"), {}},
    };
    QCOMPARE(desktop.calls, expected);
    QCOMPARE(card.speedMark(), QStringLiteral("SP"));
    QVERIFY(!shown);
    QVERIFY(!card.isVisible());
}

void TestPrintCommand::speedMark_data()
{
    QTest::addColumn<QList<int>>("checks"); // Check2 at each print, in order
    QTest::addColumn<QStringList>("marks"); // the mark each print carried
    const int on = Qt::Checked, off = Qt::Unchecked, grey = Qt::PartiallyChecked;
    QTest::newRow("ticked prints LP") << QList<int>{on} << QStringList{"LP"};
    QTest::newRow("unticked prints SP") << QList<int>{off} << QStringList{"SP"};
    // A speed not known prints no mark: not the slot's design text, not another film's mark.
    QTest::newRow("greyed on first print, no mark") << QList<int>{grey} << QStringList{""};
    QTest::newRow("greyed after LP, no mark") << QList<int>{on, grey} << QStringList{"LP", ""};
    QTest::newRow("greyed after SP, no mark") << QList<int>{off, grey} << QStringList{"SP", ""};
    QTest::newRow("ticked after greyed") << QList<int>{grey, on} << QStringList{"", "LP"};
    QTest::newRow("ticked after unticked") << QList<int>{off, on} << QStringList{"SP", "LP"};
}

void TestPrintCommand::speedMark()
{
    QFETCH(QList<int>, checks);
    QFETCH(QStringList, marks);
    CardAtPrinter at;
    for (int check : checks)
        at.print(QStringLiteral("3"), Qt::CheckState(check));

    QCOMPARE(at.prints.size(), checks.size());
    for (qsizetype i = 0; i < at.prints.size(); ++i)
        QCOMPARE(at.prints[i].mark, marks[i]);
    QCOMPARE(at.card.speedMark(), marks.last());
    QCOMPARE(at.desktop.calls.size(), checks.size()); // nothing but the prints
}

void TestPrintCommand::wholeCardShownOnlyWhilePrinting()
{
    CardAtPrinter at;
    at.print(QStringLiteral("1"), Qt::Unchecked);

    QCOMPARE(at.prints.size(), 1);
    const Printed &printed = at.prints[0];
    QVERIFY(printed.visible);
    QVERIFY(printed.maximised);
    // The maximised card holds every control, the ones beyond the restored
    // size included.
    for (const QWidget *control : at.card.findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        QVERIFY2(printed.area.contains(control->geometry()), qPrintable(control->objectName()));
    // Label21 and Text14, in twips: beyond the restored width and height.
    QVERIFY(printed.area.contains(QRect(10080 / 15, 6720 / 15, 1095 / 15, 255 / 15)));
    QVERIFY(printed.area.contains(QRect(360 / 15, 6840 / 15, 2895 / 15, 1095 / 15)));
    QVERIFY(!at.card.isVisible());
    // The film's texts are left as they were.
    QCOMPARE(at.card.label(2)->text(), testing::sampleFilmText(1));
}

void TestPrintCommand::sameCardTwice()
{
    CardAtPrinter at;
    at.print(QStringLiteral("5"), Qt::Checked);
    at.print(QStringLiteral("5"), Qt::Checked);
    QCOMPARE(at.prints.size(), 2);
    QCOMPARE(at.prints[1].picture, at.prints[0].picture);

    // A change typed just before printing is on the next card.
    at.card.mirror(1, QStringLiteral("Täällä Pohjantähden alla"));
    at.print(QStringLiteral("5"), Qt::Checked);
    QCOMPARE(at.prints.size(), 3);
    QVERIFY(at.prints[2].picture != at.prints[0].picture);
}

void TestPrintCommand::printFailureIsReported()
{
    RecordCard card;
    FakeDesktop desktop;
    desktop.printError = QStringLiteral("Kirjoitinta ei ole asennettu.");
    bool shownBehindMessage = true;
    desktop.whileModal = [&] { shownBehindMessage = card.isVisible(); };

    printing::printCommand(QStringLiteral("2"), Qt::Checked, card, desktop);

    const QList<DesktopCall> expected{
        {DesktopCall::Print, {}, 0, {}, {}},
        {DesktopCall::Beep, {}, 0, {}, {}},
        {DesktopCall::Message,
         QStringLiteral("Kortin tulostus epäonnistui.") + QChar(13) + QStringLiteral("Kirjoitinta ei ole asennettu."),
         64, QStringLiteral("Huom!"), {}},
    };
    QCOMPARE(desktop.calls, expected);
    QVERIFY(!shownBehindMessage); // the card is hidden before the user is told
    QVERIFY(!card.isVisible());
}

void TestPrintCommand::printerSetupOpensDialog()
{
    FakeDesktop desktop;
    printing::printerSetupCommand(desktop, nullptr);
    QCOMPARE(desktop.calls, (QList<DesktopCall>{{DesktopCall::PrinterSetup, {}, 0, {}, {}}}));
}

QTEST_MAIN(TestPrintCommand)
#include "tst_print_command.moc"
