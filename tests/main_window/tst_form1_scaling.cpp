// The card at 200% display scaling on a 1920 × 1080 screen, and in a window
// left at its restored size: the card keeps every place and size and scrolls
// inside the window, and every control that Tab reaches is scrolled into
// view when it gets the focus.

#include "written_catalogues.h"
#include "form1_harness.h"

#include <QApplication>
#include <QScreen>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTest>

using testing::film;
using testing::Form1Harness;

class Form1Scaling : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { QCOMPARE(testing::windowsLeftOpen(), QStringList()); }
    void screenIsScaled();
    void everyTabStopIsScrolledIntoView_data();
    void everyTabStopIsScrolledIntoView();
    void placesAreKept();
};

namespace {

QScrollArea *scroller(Form1Harness &h)
{
    return h.window().findChild<QScrollArea *>(QStringLiteral("Form1Scroller"));
}

} // namespace

void Form1Scaling::screenIsScaled()
{
    QScreen *screen = QGuiApplication::primaryScreen();
    QCOMPARE(screen->geometry().size() * screen->devicePixelRatio(), QSize(1920, 1080));
    QCOMPARE(screen->devicePixelRatio(), 2.0);
}

void Form1Scaling::everyTabStopIsScrolledIntoView_data()
{
    QTest::addColumn<bool>("maximised"); // else at the restored size
    QTest::addColumn<bool>("films");
    QTest::newRow("maximised, films") << true << true;
    QTest::newRow("maximised, empty catalogue") << true << false;
    QTest::newRow("restored size, films") << false << true;
    QTest::newRow("restored size, empty catalogue") << false << false;
}

void Form1Scaling::everyTabStopIsScrolledIntoView()
{
    QFETCH(bool, maximised);
    QFETCH(bool, films);
    Form1Harness h(films ? QList<catalogue::FilmRecord>{film("Alien"), film("Brazil")}
                         : QList<catalogue::FilmRecord>{});
    if (!maximised) {
        h.window().showNormal();
        h.window().resize(644, 446); // the restored size, 9660 × 6690 twips
        QTest::qWait(50);
    }
    QScrollArea *area = scroller(h);
    QVERIFY(area);
    QWidget *viewport = area->viewport();
    if (!maximised) {
        // The window is smaller than the card: it scrolls both ways.
        QVERIFY(area->widget()->width() > viewport->width());
        QVERIFY(area->widget()->height() > viewport->height());
    }

    // Round the whole Tab order and back to where it began.
    QWidget *first = QApplication::focusWidget();
    QVERIFY(first);
    QStringList visited;
    for (int step = 0; step < 40; ++step) {
        QWidget *focused = QApplication::focusWidget();
        QVERIFY(focused);
        const QRect inViewport(focused->mapTo(viewport, QPoint(0, 0)), focused->size());
        QVERIFY2(viewport->rect().contains(inViewport), qPrintable(focused->objectName()));
        visited << focused->objectName();
        QTest::keyClick(focused, Qt::Key_Tab);
        if (QApplication::focusWidget() == first)
            break;
    }
    QCOMPARE(QApplication::focusWidget(), first);
    // The scroll area and its bars are no stops of their own.
    // With films: the seventeen boxes, Uusi, Poista, Etsi, Tulosta and the
    // half-speed box; without: Uusi and Tulosta.
    QCOMPARE(visited.size(), films ? 22 : 2);
    if (films)
        QVERIFY(visited.contains(QStringLiteral("Text13"))); // Lainattu, the lowest box
}

// Scaling changes nothing of the card's design: places in twips, 15 to a
// device-independent pixel, relative to the card.
void Form1Scaling::placesAreKept()
{
    Form1Harness h({film("Alien")});
    QWidget *card = h.window().findChild<QWidget *>(QStringLiteral("Form1ClientArea"));
    QVERIFY(card);
    const auto placeOf = [card](const char *name) {
        QWidget *control = card->findChild<QWidget *>(QString::fromLatin1(name));
        return control ? QRect(control->mapTo(card, QPoint(0, 0)), control->size()) : QRect();
    };
    QCOMPARE(placeOf("Frame11"), QRect(16, 448, 321, 57)); // 240, 6720, 4815, 855
    QCOMPARE(placeOf("Data1"), QRect(416, 480, 329, 25));  // 6240, 7200, 4935, 375
    QCOMPARE(placeOf("Command7"), QRect(696, 248, 89, 25)); // 10440, 3720, 1335, 375
}

int main(int argc, char *argv[])
{
    // A 1920 × 1080 screen at 200%, set before Qt reads the environment.
    QTemporaryDir dir;
    const QString config = dir.filePath(QStringLiteral("screens.json"));
    {
        QFile file(config);
        if (!file.open(QIODevice::WriteOnly))
            return 1;
        file.write(R"({"screens": [{"name": "1920x1080", "x": 0, "y": 0, "width": 1920, "height": 1080,
                       "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
    }
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + config.toLocal8Bit());
    qputenv("QT_SCALE_FACTOR", "2");
    QApplication app(argc, argv);
    Form1Scaling test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_form1_scaling.moc"
