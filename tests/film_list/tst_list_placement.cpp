// Where the film list window opens: beside the card on the side with room,
// else over the card's right part, and always within the screen's free area,
// its frame included, at 100% and at 200% scale (where the same screen has
// half the logical pixels).

#include "list_placement.h"

#include <QtTest>

using film_list::keptOnScreen;
using film_list::placeBesideCard;

// Qt Test pairs each test slot with the slot of the same name ending in _data, and runs the test
// once for each row made there. The rows are plain rectangles, so no window or real screen takes
// part.
class tst_ListPlacement : public QObject {
    Q_OBJECT
private slots:
    void besideCard_data();
    void besideCard();
    void keptOnScreen_data();
    void keptOnScreen();
};

void tst_ListPlacement::besideCard_data()
{
    // QFETCH finds the columns by these names and types, so a change here needs the same change in
    // besideCard().
    QTest::addColumn<QRect>("card");
    QTest::addColumn<QSize>("wanted");
    QTest::addColumn<QRect>("room"); // the screen's free area
    QTest::addColumn<QMargins>("frame");
    QTest::addColumn<QRect>("expected");

    const QMargins none;
    const QMargins titled(4, 28, 4, 4);
    // The gap between card and list is 8 pixels: 0 + 640 + 8 = 648.
    QTest::newRow("room on the right") << QRect(0, 0, 640, 480) << QSize(1000, 600) << QRect(0, 0, 1920, 1080)
                                       << none << QRect(648, 0, 1000, 600);
    // Both frames lie between the two: the card ends at 4 + 640, then come its frame 4, the gap 8
    // and the list's own left frame 4, so x is 660.
    QTest::newRow("room on the right, with frames")
        << QRect(4, 28, 640, 480) << QSize(1000, 600) << QRect(0, 0, 1920, 1080) << titled
        << QRect(4 + 640 + 4 + 8 + 4, 28, 1000, 600);
    // The right side would need 1200 + 640 + 8 + 1000 = 2848 of 1920 pixels; the left gives 1200 -
    // 8 - 1000 = 192.
    QTest::newRow("room on the left only") << QRect(1200, 100, 640, 480) << QSize(1000, 600)
                                           << QRect(0, 0, 1920, 1080) << none << QRect(192, 100, 1000, 600);
    // With the right edges aligned the list would start at 300 + 640 - 1000 = -60, so it is moved
    // to 0.
    QTest::newRow("no room either side: over the card's right part")
        << QRect(300, 50, 640, 480) << QSize(1000, 600) << QRect(0, 0, 1600, 1000) << none
        << QRect(0, 50, 1000, 600);
    QTest::newRow("card at the right edge, no room: over its right part")
        << QRect(900, 50, 640, 480) << QSize(1000, 600) << QRect(0, 0, 1600, 1000) << none
        << QRect(540, 50, 1000, 600);
    QTest::newRow("a second screen to the right of the first")
        << QRect(1920, 0, 640, 480) << QSize(1000, 600) << QRect(1920, 0, 1920, 1080) << none
        << QRect(2568, 0, 1000, 600);
    // The card's top, 700, would put the list's bottom at 1300; 1040 - 600 = 440 is the lowest top
    // that fits.
    QTest::newRow("low card near the bottom: moved up into the screen")
        << QRect(0, 700, 640, 300) << QSize(1000, 600) << QRect(0, 0, 1920, 1040) << none
        << QRect(648, 440, 1000, 600);
    // 3840 x 2160 at 200% is 1920 x 1080 logical pixels; 1280 x 800 at 200% is 640 x 400.
    QTest::newRow("200%, small screen: the size clamped to it")
        << QRect(0, 0, 640, 380) << QSize(1000, 600) << QRect(0, 0, 640, 400) << titled
        << QRect(4, 28, 632, 368);
}

void tst_ListPlacement::besideCard()
{
    QFETCH(QRect, card);
    QFETCH(QSize, wanted);
    QFETCH(QRect, room);
    QFETCH(QMargins, frame);
    QFETCH(QRect, expected);
    const QRect place = placeBesideCard(card, wanted, room, frame);
    QCOMPARE(place, expected);
    // Checked apart from the expected rectangle, so a row whose expectation lets the frame off the
    // screen fails too.
    QVERIFY(room.contains(place.marginsAdded(frame)));
}

void tst_ListPlacement::keptOnScreen_data()
{
    QTest::addColumn<QRect>("place");
    QTest::addColumn<QRect>("room");
    QTest::addColumn<QRect>("expected");

    QTest::newRow("within: as it is") << QRect(100, 100, 800, 500) << QRect(0, 0, 1920, 1080)
                                      << QRect(100, 100, 800, 500);
    QTest::newRow("partly off the right edge: moved in") << QRect(1500, 100, 800, 500) << QRect(0, 0, 1920, 1080)
                                                         << QRect(1120, 100, 800, 500);
    QTest::newRow("larger than the screen: shrunk and moved in")
        << QRect(-50, -20, 2500, 1500) << QRect(0, 0, 1920, 1080) << QRect(0, 0, 1920, 1080);
    QTest::newRow("left at 100%, now at 200%: half the logical pixels")
        << QRect(900, 400, 1000, 600) << QRect(0, 0, 960, 540) << QRect(0, 0, 960, 540);
    QTest::newRow("on a screen that is gone: onto the one there is")
        << QRect(2500, 100, 800, 500) << QRect(0, 0, 1920, 1080) << QRect(1120, 100, 800, 500);
}

void tst_ListPlacement::keptOnScreen()
{
    QFETCH(QRect, place);
    QFETCH(QRect, room);
    QFETCH(QRect, expected);
    // The leading :: is needed: inside the class the plain name means the test slot, which takes
    // no arguments.
    QCOMPARE(::keptOnScreen(place, room, QMargins()), expected);
}

// Rectangle arithmetic needs no GUI application, so the test runs without a display.
QTEST_GUILESS_MAIN(tst_ListPlacement)
#include "tst_list_placement.moc"
