// The window's own wiring of the commands other parts of the program carry:
// the style menu on a double click of the bare window, a style applied from
// it, printing the current film from Tulosta, help and About from the Ohje
// menu.

#include "written_catalogues.h"
#include "control_look.h"
#include "form1_design.h"
#include "form1_harness.h"
#include "record_card.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHash>
#include <QImage>
#include <QMenu>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>

#include <cmath>

using catalogue::Field;
using testing::DesktopCall;
using testing::film;
using testing::Form1Harness;
using main_window::px;

namespace {

QMenu *openPopup()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *menu = qobject_cast<QMenu *>(w); menu && menu->isVisible())
            return menu;
    return nullptr;
}

// WCAG's contrast ratio of two colours, 1 (none) to 21 (black on white).
double contrast(const QColor &a, const QColor &b)
{
    const auto luminance = [](const QColor &c) {
        const auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
    };
    const double la = luminance(a) + 0.05;
    const double lb = luminance(b) + 0.05;
    return la > lb ? la / lb : lb / la;
}

// The caption of the disabled half-speed box as the window draws it: its
// background is the colour seen most often in the caption's place, its text
// the pixel that stands out the most from it.
double check2CaptionContrast(Form1Harness &h)
{
    QCheckBox *box = h.check2();
    QStyleOptionButton option;
    option.initFrom(box);
    option.text = box->text();
    const QRect caption = box->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, box);
    const QImage image = h.window().grab(QRect(box->mapTo(&h.window(), caption.topLeft()), caption.size())).toImage();
    QHash<QRgb, int> seen;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ++seen[image.pixel(x, y)];
    QRgb background = 0;
    for (auto it = seen.cbegin(); it != seen.cend(); ++it)
        if (it.value() > seen.value(background))
            background = it.key();
    double best = 1;
    for (auto it = seen.cbegin(); it != seen.cend(); ++it)
        best = std::max(best, contrast(QColor(it.key()), QColor(background)));
    return best;
}

void doubleClickAt(Form1Harness &h, QWidget *on, QPoint at)
{
    const QPoint inWindow = on->mapTo(&h.window(), at);
    QTest::mouseDClick(h.window().windowHandle(), Qt::LeftButton, {}, inWindow);
}

} // namespace

class Form1Commands : public QObject {
    Q_OBJECT
private slots:
    void cleanup();
    void styleMenuOnBareSurfaceOnly_data();
    void styleMenuOnBareSurfaceOnly();
    void styleChosenFromTheMenu();
    void disabledCaptionsStayReadable_data();
    void disabledCaptionsStayReadable();
    void printFromTulosta();
    void helpAndAbout();
};

void Form1Commands::cleanup()
{
    if (QMenu *menu = openPopup())
        menu->close();
    QCOMPARE(testing::windowsLeftOpen(), QStringList());
}

void Form1Commands::styleMenuOnBareSurfaceOnly_data()
{
    QTest::addColumn<bool>("withFilms");
    QTest::addColumn<QString>("control"); // empty: the bare window
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<bool>("opens");
    QTest::newRow("bare window") << true << QString() << QPoint(px(5000), px(6500)) << true;
    QTest::newRow("text box") << true << "Text1" << QPoint(5, 5) << false;
    QTest::newRow("frame caption") << true << "Frame5" << QPoint(20, 4) << false;
    QTest::newRow("inside a frame") << true << "Frame3" << QPoint(5, 140) << false;
    QTest::newRow("count label") << true << "Label1" << QPoint(5, 5) << false;
    QTest::newRow("navigator") << true << "Data1" << QPoint(160, 10) << false;
    // A disabled control on the window itself takes no mouse: the double
    // click is the window's. Inside a frame nothing opens, disabled or not.
    QTest::newRow("disabled button") << true << "Command4" << QPoint(5, 5) << true;
    QTest::newRow("disabled half-speed box") << false << "Check2" << QPoint(5, 5) << true;
    QTest::newRow("disabled navigator") << false << "Data1" << QPoint(160, 10) << true;
    QTest::newRow("disabled text box") << false << "Text1" << QPoint(5, 5) << false;
}

void Form1Commands::styleMenuOnBareSurfaceOnly()
{
    QFETCH(bool, withFilms);
    QFETCH(QString, control);
    QFETCH(QPoint, at);
    QFETCH(bool, opens);
    Form1Harness h(withFilms ? QList<catalogue::FilmRecord>{film("Alien")} : QList<catalogue::FilmRecord>{});
    QWidget *on = control.isEmpty() ? h.window().findChild<QWidget *>(QStringLiteral("Form1ClientArea")) : h.window().findChild<QWidget *>(control);
    QVERIFY(on);
    doubleClickAt(h, on, at);
    QMenu *menu = openPopup();
    QCOMPARE(menu != nullptr, opens);
    if (menu)
        QCOMPARE(menu->objectName(), QStringLiteral("tyyli"));
}

void Form1Commands::styleChosenFromTheMenu()
{
    Form1Harness h({film("Alien")});
    h.click(h.command(1)); // a new film is being entered
    h.type(1, "Uusi");
    const QColor cardBefore = h.window().recordCard().palette().color(QPalette::Window);
    doubleClickAt(h, h.window().findChild<QWidget *>(QStringLiteral("Form1ClientArea")), QPoint(px(5000), px(6500)));
    QMenu *menu = openPopup();
    QVERIFY(menu);
    QAction *tyyli4 = h.item("tyyli4");
    QVERIFY(menu->actions().contains(tyyli4));
    menu->close();
    tyyli4->trigger();
    QCOMPARE(look::backColour(h.window().findChild<QWidget *>(QStringLiteral("Form1ClientArea"))), QColor(0, 0, 128));
    auto *frame1 = h.window().findChild<QGroupBox *>("Frame1");
    QCOMPARE(frame1->font().family(), QStringLiteral("courier new"));
    QCOMPARE(h.text(1)->palette().color(QPalette::Base), QColor(0, 0, 0));
    // The edit in progress and the enabled states are as they were.
    QCOMPARE(h.textOf(1), QStringLiteral("Uusi"));
    QVERIFY(h.command(4)->isEnabled());
    QVERIFY(!h.command(1)->isEnabled());
    QCOMPARE(h.window().recordCard().palette().color(QPalette::Window), cardBefore);
}

void Form1Commands::disabledCaptionsStayReadable_data()
{
    QTest::addColumn<QString>("style"); // the menu item, empty for the look at start
    QTest::newRow("at start") << QString();
    for (const char *item : {"tyyli1", "tyyli2", "tyyli3", "tyyli4", "tyyli5", "oletus"})
        QTest::newRow(item) << QString::fromLatin1(item);
}

void Form1Commands::disabledCaptionsStayReadable()
{
    QFETCH(QString, style);
    Form1Harness h; // an empty catalogue: Check2 is disabled
    if (!style.isEmpty())
        h.item(style)->trigger();
    QVERIFY(!h.check2()->isEnabled());
    const double ratio = check2CaptionContrast(h);
    QVERIFY2(ratio >= 3.0, qPrintable(QStringLiteral("%1:1").arg(ratio)));
}

void Form1Commands::printFromTulosta()
{
    Form1Harness h({film("Alien", {}, 1), film("Brazil", {}, 0)});
    QStringList printed;
    h.desktop.onPrint = [&printed](QWidget &card) {
        auto &recordCard = static_cast<printing::RecordCard &>(card);
        printed.append(recordCard.label(2)->text() + u'/' + recordCard.speedMark());
    };
    h.click(h.command(7));
    h.click(h.navigatorButton("seuraava"));
    h.click(h.command(7));
    QCOMPARE(printed, (QStringList{"Alien/LP", "Brazil/SP"}));
    QVERIFY(!h.window().recordCard().isVisible());
    // Tulosta is off while a new film is being entered.
    h.click(h.command(1));
    QVERIFY(!h.command(7)->isEnabled());
    h.item("kirjoittimenasetukset")->trigger();
    QCOMPARE(h.desktop.callsOf(DesktopCall::PrinterSetup).size(), 1);
}

void Form1Commands::helpAndAbout()
{
    Form1Harness h({film("Alien")});
    h.item("ohjetiedosto")->trigger();
    h.item("ohjetiedosto")->trigger();
    const auto starts = h.desktop.callsOf(DesktopCall::Start);
    QCOMPARE(starts.size(), 2);
    QVERIFY(starts[0].text.endsWith(QLatin1String("filmikortisto-ohje")));
    QVERIFY(starts[0].arguments.value(0).endsWith(QLatin1String("filmikortisto.html")));
    h.desktop.clear();
    h.item("tietojaohjelmasta")->trigger();
    const auto messages = h.desktop.callsOf(DesktopCall::Message);
    QCOMPARE(messages.size(), 1);
    QCOMPARE(messages[0].title, QStringLiteral("Filmikortisto Versio 1.1"));
    QCOMPARE(messages[0].code, 64);
    QVERIFY(messages[0].text.startsWith(QLatin1String("  ")));
    QVERIFY(h.desktop.everyBoxAfterBeep());
}

QTEST_MAIN(Form1Commands)
#include "tst_form1_commands.moc"
