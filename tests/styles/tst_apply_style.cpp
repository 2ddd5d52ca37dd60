// Applying the appearance presets to a window built like the main window:
// the end state of every control group for each preset, that nothing passes
// from a frame to what it holds, that a preset applied twice changes nothing,
// the half-speed box's text colour under Tyyli 1, and Tyyli 1's captions
// following the desktop's button-text colour.

#include "apply_style.h"
#include "control_look.h"
#include "stand_in_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

using styles::Style;

// Makes Style a metatype, the form in which QTest::addColumn and QFETCH pass a value from a data
// row to its test.
Q_DECLARE_METATYPE(Style)

namespace {

// The font a preset should leave on a control, held as one column of the data table. The size is a
// double because it is compared with pointSizeF().
struct Font {
    QString name;
    double points;
    bool bold;
    bool italic;
};

// A failing check returns from this helper only: the test is marked as failed, but the caller goes
// on with its next control. The family compared is the one the font asks for, not the typeface
// found for it, so "arial" matches even where another face is drawn; substituteTypefaces() checks
// the drawn face.
void compareFont(const QWidget *control, const Font &expected)
{
    // The class name tells which kind of control failed, as the same helper checks frames,
    // buttons, text boxes and the count label.
    const QString where = control->metaObject()->className() + QStringLiteral(" ") + control->objectName();
    QVERIFY2(control->font().family().compare(expected.name, Qt::CaseInsensitive) == 0,
             qPrintable(where + ": " + control->font().family()));
    // pointSizeF() gives -1 for a font sized in pixels, so such a font fails here whatever its
    // height on screen.
    QCOMPARE(control->font().pointSizeF(), expected.points);
    QCOMPARE(control->font().bold(), expected.bold);
    QCOMPARE(control->font().italic(), expected.italic);
}

// Reads the palette the control has now, with what it inherits resolved. The group defaults to
// Active even for a disabled control; pass Disabled to see what such a control is drawn with.
QColor role(const QWidget *control, QPalette::ColorRole r, QPalette::ColorGroup g = QPalette::Active)
{
    return control->palette().color(g, r);
}

// Pixels of exactly this colour in the image.
int pixelsOf(const QImage &image, const QColor &colour)
{
    // RGB32 has no alpha, so the pixels come back opaque and compare equal to an opaque colour.
    // Blended pixels at the smooth edges of letters don't match and aren't counted.
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    int count = 0;
    for (int y = 0; y < rgb.height(); ++y)
        for (int x = 0; x < rgb.width(); ++x)
            count += rgb.pixelColor(x, y) == colour;
    return count;
}

// Everything a preset could change of every control.
QStringList lookSnapshot(const QWidget &window)
{
    QStringList lines;
    // findChildren() returns the descendants and not the window itself. Their order holds as long
    // as no widget is added or removed, so two snapshots can be compared line by line.
    const auto controls = window.findChildren<QWidget *>();
    for (const QWidget *control : controls) {
        QString line = control->metaObject()->className() + QStringLiteral(" ") + control->font().toString();
        // All three groups are written out, so a change that shows only on a disabled control or
        // in an inactive window still makes the snapshots differ.
        for (const auto g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
            for (int r = 0; r < QPalette::NColorRoles; ++r)
                line += QLatin1Char(' ') + control->palette().color(g, QPalette::ColorRole(r)).name();
        line += QStringLiteral(" fill=%1 back=%2 fore=%3")
                    .arg(control->autoFillBackground())
                    .arg(look::backColour(control).name(), look::foreColour(control).name());
        lines << line;
    }
    return lines;
}

// What no preset may touch: texts, check state, enabled and visible states.
QStringList stateSnapshot(const QWidget &window)
{
    QStringList lines;
    const auto controls = window.findChildren<QWidget *>();
    for (const QWidget *control : controls) {
        QString text;
        // The check box and the push buttons both arrive at the QAbstractButton branch, where 0 or
        // 1 for the check state follows the caption. A widget of another kind, such as the
        // navigator, keeps an empty text but still gets its line with the two states.
        if (auto *edit = qobject_cast<const QLineEdit *>(control))
            text = edit->text();
        else if (auto *notes = qobject_cast<const QPlainTextEdit *>(control))
            text = notes->toPlainText();
        else if (auto *label = qobject_cast<const QLabel *>(control))
            text = label->text();
        else if (auto *button = qobject_cast<const QAbstractButton *>(control))
            text = button->text() + QString::number(button->isChecked());
        else if (auto *frame = qobject_cast<const QGroupBox *>(control))
            text = frame->title();
        // isHidden() tells whether the control itself was hidden, not whether it can be seen, so
        // showing or hiding the window around it doesn't alter the line.
        lines << QStringLiteral("%1 enabled=%2 hidden=%3 %4")
                     .arg(control->metaObject()->className())
                     .arg(control->isEnabled())
                     .arg(control->isHidden())
                     .arg(text);
    }
    return lines;
}

} // namespace

// Each slot with a _data partner runs once for each row of that table. The tests build their own
// StandInWindow as a local, so no look carries over from row to row; the application palette is
// the shared state, and cleanup() puts it back.
class TestApplyStyle : public QObject {
    Q_OBJECT

private slots:
    void cleanup();
    void presetEndState_data();
    void presetEndState();
    void samePresetTwiceChangesNothing_data();
    void samePresetTwiceChangesNothing();
    void tyyli1KeepsCheckBoxTextOfLatestPreset_data();
    void tyyli1KeepsCheckBoxTextOfLatestPreset();
    void tyyli1CaptionsFollowDesktopButtonText();
    void substituteTypefaces_data();
    void substituteTypefaces();

private:
    // Taken when the test object is built, before a test can change the application palette.
    QPalette desktopPalette_ = QApplication::palette();
};

void TestApplyStyle::cleanup()
{
    // Runs after each data row, also after a failed one, so a desktop colour set by
    // tyyli1CaptionsFollowDesktopButtonText() can't reach the next test.
    QApplication::setPalette(desktopPalette_);
    // The test's local window is already destroyed by now, so a top-level widget still found here
    // was left behind.
    QVERIFY(QApplication::topLevelWidgets().isEmpty());
}

// The values of a row must follow the order of the columns. Many neighbours are of type QColor, so
// two swapped colours would still compile and run, and would show up only as a failed comparison.
void TestApplyStyle::presetEndState_data()
{
    QTest::addColumn<Style>("style");
    QTest::addColumn<QColor>("window");
    QTest::addColumn<QColor>("checkText"); // invalid: left as it was
    QTest::addColumn<Font>("frameFont");
    QTest::addColumn<QColor>("caption");   // invalid: the desktop's button-text colour
    QTest::addColumn<QColor>("frameBack");
    QTest::addColumn<Font>("buttonFont");
    QTest::addColumn<QColor>("textFore");
    QTest::addColumn<QColor>("textBack");
    QTest::addColumn<QColor>("countFore");
    QTest::addColumn<QColor>("countBack");

    // A default-built QColor is invalid, which marks the two cells of the Tyyli 1 row that have no
    // fixed colour of their own.
    const QColor none;
    QTest::newRow("Tyyli 1") << Style::Tyyli1 << QColor(0, 128, 128) << none
                             << Font{"courier new", 8, true, true} << none << QColor(0, 192, 192)
                             << Font{"courier", 10, true, true} << QColor(255, 0, 0) << QColor(255, 224, 192)
                             << QColor(0, 0, 0) << QColor(255, 224, 192);
    QTest::newRow("Tyyli 2") << Style::Tyyli2 << QColor(0, 0, 0) << QColor(0, 255, 0)
                             << Font{"courier new", 8, true, true} << QColor(0, 255, 0) << QColor(0, 0, 0)
                             << Font{"courier", 10, true, true} << QColor(0, 0, 0) << QColor(255, 224, 192)
                             << QColor(0, 255, 0) << QColor(0, 0, 0);
    QTest::newRow("Tyyli 3") << Style::Tyyli3 << QColor(255, 192, 192) << QColor(0, 0, 0)
                             << Font{"courier new", 8, true, true} << QColor(255, 0, 255) << QColor(128, 0, 128)
                             << Font{"arial", 8, false, true} << QColor(0, 0, 0) << QColor(255, 192, 128)
                             << QColor(255, 0, 0) << QColor(255, 192, 128);
    QTest::newRow("Tyyli 4") << Style::Tyyli4 << QColor(0, 0, 128) << QColor(0, 255, 0)
                             << Font{"courier new", 8, true, true} << QColor(255, 128, 0) << QColor(0, 0, 128)
                             << Font{"ms serif", 8, true, true} << QColor(0, 255, 0) << QColor(0, 0, 0)
                             << QColor(0, 255, 0) << QColor(0, 0, 128);
    QTest::newRow("Tyyli 5") << Style::Tyyli5 << QColor(0, 128, 128) << QColor(0, 0, 0)
                             << Font{"courier new", 9, true, false} << QColor(0, 255, 0) << QColor(0, 128, 128)
                             << Font{"arial", 10, true, false} << QColor(255, 255, 255) << QColor(0, 0, 0)
                             << QColor(0, 255, 0) << QColor(0, 128, 128);
    QTest::newRow("Oletus") << Style::Oletus << QColor(192, 192, 192) << QColor(0, 0, 0)
                            << Font{"arial", 10, true, true} << QColor(0, 0, 0) << QColor(192, 192, 192)
                            << Font{"ms serif", 10, false, false} << QColor(0, 0, 0) << QColor(255, 255, 255)
                            << QColor(0, 0, 0) << QColor(192, 192, 192);
}

void TestApplyStyle::presetEndState()
{
    QFETCH(Style, style);
    QFETCH(QColor, window);
    QFETCH(QColor, checkText);
    QFETCH(Font, frameFont);
    QFETCH(QColor, caption);
    QFETCH(QColor, frameBack);
    QFETCH(Font, buttonFont);
    QFETCH(QColor, textFore);
    QFETCH(QColor, textBack);
    QFETCH(QColor, countFore);
    QFETCH(QColor, countBack);
    if (!caption.isValid())
        caption = QApplication::palette().color(QPalette::ButtonText);

    StandInWindow w;
    // Some controls disabled, as with an empty catalogue: they get the look too.
    w.text(3)->setEnabled(false);
    // Disabling comes before the state snapshot, so the comparison at the end also shows that the
    // preset didn't enable these controls again.
    w.targets.buttons[1]->setEnabled(false);
    w.targets.check2->setEnabled(false);
    // The design colours are read before applyStyle(), as they can't be recovered from the
    // controls afterwards.
    const QColor checkDesignText = role(w.targets.check2, QPalette::WindowText);
    const QPalette buttonDesign = w.targets.buttons[0]->palette();
    const QPalette navigatorButtonDesign = w.navigatorButton->palette();
    QList<QPalette> childrenBefore;
    for (QWidget *child : w.frameChildren)
        childrenBefore << child->palette();
    // Taken before the window is shown and compared after it is hidden again, so what lies between
    // is the showing, the preset and the grabs.
    const QStringList statesBefore = stateSnapshot(*w.window);
    w.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.window.get()));

    styles::applyStyle(style, w.targets);

    // The window, the half-speed box and the navigator share the window colour.
    for (QWidget *control : {w.targets.form1, static_cast<QWidget *>(w.targets.check2), w.targets.data1}) {
        // The colour is checked twice, as look reports it and as the palette holds it; the fill
        // flag then tells that the control paints it.
        QCOMPARE(look::backColour(control), window);
        QCOMPARE(role(control, QPalette::Window), window);
        QVERIFY(control->autoFillBackground());
    }
    QCOMPARE(role(w.targets.check2, QPalette::WindowText), checkText.isValid() ? checkText : checkDesignText);
    // The navigator's own Window colour has just changed, yet the button inside it must keep its
    // whole palette.
    QCOMPARE(w.navigatorButton->palette(), navigatorButtonDesign);

    for (QGroupBox *frame : w.targets.frames) {
        compareFont(frame, frameFont);
        QCOMPARE(role(frame, QPalette::WindowText), caption);
        QCOMPARE(role(frame, QPalette::Window), frameBack);
        QVERIFY(frame->autoFillBackground());
    }
    // The caption is drawn in its colour: look at the band above the frame's contents.
    const QImage firstFrame = w.frame(1)->grab(QRect(0, 0, w.frame(1)->width(), 28)).toImage();
    // One pixel of the exact colour is enough, since smoothed letters may have few unblended ones.
    QVERIFY(pixelsOf(firstFrame, caption) > 0);

    for (QPushButton *button : w.targets.buttons) {
        compareFont(button, buttonFont);
        QCOMPARE(button->palette(), buttonDesign); // the buttons keep their colours
    }

    for (QWidget *text : w.targets.texts) {
        compareFont(text, Font{"ms sans serif", 8, false, false});
        QCOMPARE(role(text, QPalette::Text), textFore);
        QCOMPARE(role(text, QPalette::Base), textBack);
        // Text 3 was disabled above, and a disabled box is painted from this group, so the back
        // colour must be there too.
        QCOMPARE(role(text, QPalette::Base, QPalette::Disabled), textBack);
    }
    // The notes box shows its back colour in its entry area.
    auto *notes = static_cast<QPlainTextEdit *>(w.text(14));
    // A QPlainTextEdit paints its entry area on its viewport, so that is what gets grabbed. The
    // pixel lies near the bottom right corner, away from the short text at the top left.
    const QImage notesArea = notes->viewport()->grab().toImage();
    QCOMPARE(notesArea.pixelColor(notesArea.width() - 3, notesArea.height() - 3), textBack);

    // Nothing passes from a frame to the box or label it holds: their
    // fonts are checked above, and the colour roles that the frame's caption
    // and back colour use are the children's own as before.
    for (int f = 0; f < 14; ++f) {
        QWidget *child = w.frameChildren[f];
        QCOMPARE(role(child, QPalette::Window), childrenBefore[f].color(QPalette::Active, QPalette::Window));
        // The count label is left out because the preset sets its WindowText; that colour is
        // checked against countFore below.
        if (child != w.targets.label1)
            QCOMPARE(role(child, QPalette::WindowText), childrenBefore[f].color(QPalette::Active, QPalette::WindowText));
    }

    QLabel *count = w.targets.label1;
    compareFont(count, Font{"ms sans serif", 10, true, false});
    QCOMPARE(role(count, QPalette::WindowText), countFore);
    QCOMPARE(look::backColour(count), countBack);
    QVERIFY(!count->autoFillBackground());
    // Transparent: the label's corner shows what the frame shows beside it.
    const QImage frame14 = w.frame(14)->grab().toImage();
    // The label's geometry is in frame coordinates, so it can be used directly in the frame's
    // image. The label starts at (10, 40), so the corner point is (11, 41) and the point 6 pixels
    // higher, at (11, 35), is outside the label.
    const QPoint labelCorner = count->geometry().topLeft() + QPoint(1, 1);
    QCOMPARE(frame14.pixelColor(labelCorner), frame14.pixelColor(labelCorner - QPoint(0, 6)));
    // Runs for Tyyli 1 and Tyyli 3, whose label and frame colours differ. With equal colours, as
    // in Tyyli 2 where both are black, the pixel couldn't tell a filled label from a transparent
    // one.
    if (countBack != frameBack)
        QVERIFY(frame14.pixelColor(labelCorner) != countBack);

    w.window->hide();
    QCOMPARE(stateSnapshot(*w.window), statesBefore);
}

void TestApplyStyle::samePresetTwiceChangesNothing_data()
{
    QTest::addColumn<Style>("style");
    QTest::newRow("Tyyli 1") << Style::Tyyli1;
    QTest::newRow("Tyyli 3") << Style::Tyyli3;
    QTest::newRow("Oletus") << Style::Oletus;
}

void TestApplyStyle::samePresetTwiceChangesNothing()
{
    QFETCH(Style, style);
    StandInWindow w;
    // Tyyli 4 isn't among the rows, so the preset under test starts from a different look and its
    // first application has something to change.
    styles::applyStyle(Style::Tyyli4, w.targets);
    styles::applyStyle(style, w.targets);
    const QStringList once = lookSnapshot(*w.window);
    styles::applyStyle(style, w.targets);
    QCOMPARE(lookSnapshot(*w.window), once);
}

// The expected colours repeat the checkText column of presetEndState_data() for the latest preset
// that sets one. In the last row Tyyli 4 sets green, Tyyli 1 leaves it, and the closing Tyyli 1
// must still find green.
void TestApplyStyle::tyyli1KeepsCheckBoxTextOfLatestPreset_data()
{
    QTest::addColumn<QList<Style>>("earlier");
    QTest::addColumn<QColor>("expected"); // invalid: the design colour

    QTest::newRow("right after start") << QList<Style>{} << QColor();
    QTest::newRow("Tyyli 2 before") << QList<Style>{Style::Tyyli2} << QColor(0, 255, 0);
    QTest::newRow("Tyyli 4 before") << QList<Style>{Style::Tyyli4} << QColor(0, 255, 0);
    QTest::newRow("Oletus before") << QList<Style>{Style::Oletus} << QColor(0, 0, 0);
    QTest::newRow("Tyyli 3 before") << QList<Style>{Style::Tyyli3} << QColor(0, 0, 0);
    QTest::newRow("Tyyli 5 before") << QList<Style>{Style::Tyyli5} << QColor(0, 0, 0);
    QTest::newRow("Tyyli 2, then Tyyli 5: the latest counts") << QList<Style>{Style::Tyyli2, Style::Tyyli5} << QColor(0, 0, 0);
    QTest::newRow("Tyyli 4, Tyyli 1 in between") << QList<Style>{Style::Tyyli4, Style::Tyyli1} << QColor(0, 255, 0);
}

void TestApplyStyle::tyyli1KeepsCheckBoxTextOfLatestPreset()
{
    QFETCH(QList<Style>, earlier);
    QFETCH(QColor, expected);

    StandInWindow w;
    // A design colour no preset uses, so that keeping it is visible.
    look::setForeColour(w.targets.check2, QColor(12, 34, 56));
    if (!expected.isValid())
        expected = QColor(12, 34, 56);

    // The list is empty in the first row, so there Tyyli 1 meets the design colour directly.
    for (Style style : earlier)
        styles::applyStyle(style, w.targets);
    styles::applyStyle(Style::Tyyli1, w.targets);

    QCOMPARE(role(w.targets.check2, QPalette::WindowText), expected);
    // Keeping the text colour mustn't keep the back colour as well: that one has to become Tyyli
    // 1's own, whatever preset came before.
    QCOMPARE(role(w.targets.check2, QPalette::Window), QColor(0, 128, 128));
}

void TestApplyStyle::tyyli1CaptionsFollowDesktopButtonText()
{
    // Starts from the current palette, so the other roles stay as they are. setColor() without a
    // group sets the colour for Active, Inactive and Disabled alike.
    auto setDesktopButtonText = [](const QColor &colour) {
        QPalette palette = QApplication::palette();
        palette.setColor(QPalette::ButtonText, colour);
        QApplication::setPalette(palette);
    };
    StandInWindow w;
    // Read before the first desktop change, so the check further down can tell a button that kept
    // its colour from one that followed.
    const QColor buttonCaption = role(w.targets.buttons[0], QPalette::ButtonText);
    setDesktopButtonText(QColor(10, 20, 30));

    styles::applyStyle(Style::Tyyli1, w.targets);
    for (QGroupBox *frame : w.targets.frames)
        QCOMPARE(role(frame, QPalette::WindowText), QColor(10, 20, 30));

    // No applyStyle() follows this change, so the captions must pick the new colour up by
    // themselves. The first change came before the preset and shows merely that the preset reads
    // the desktop colour.
    setDesktopButtonText(QColor(200, 100, 50));
    for (QGroupBox *frame : w.targets.frames) {
        QCOMPARE(role(frame, QPalette::WindowText), QColor(200, 100, 50));
        QCOMPARE(look::foreColour(frame), QColor(200, 100, 50));
    }
    // Only the captions follow: the boxes and the buttons keep their own colours.
    QCOMPARE(role(w.text(1), QPalette::Text), QColor(255, 0, 0));
    QCOMPARE(role(w.targets.buttons[0], QPalette::ButtonText), buttonCaption);

    // Any other preset fixes the caption colour again.
    styles::applyStyle(Style::Tyyli2, w.targets);
    // The captions must stay at Tyyli 2's green now, which shows that the following set up by
    // Tyyli 1 has ended.
    setDesktopButtonText(QColor(1, 2, 3));
    for (QGroupBox *frame : w.targets.frames)
        QCOMPARE(role(frame, QPalette::WindowText), QColor(0, 255, 0));
}

// These rows depend on the fonts and font matching of the machine the tests run on: without the
// named typefaces they fail, though the presets may be applied correctly.
void TestApplyStyle::substituteTypefaces_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("typeface");
    QTest::addColumn<bool>("fixedPitch");

    QTest::newRow("arial") << "arial" << "Liberation Sans" << false;
    QTest::newRow("courier new") << "courier new" << "Liberation Mono" << true;
    QTest::newRow("courier") << "courier" << "Nimbus Mono PS" << true;
    QTest::newRow("ms sans serif") << "ms sans serif" << "DejaVu Sans" << false;
    QTest::newRow("ms serif") << "ms serif" << "DejaVu Serif" << false;
}

// The installed typefaces that stand in for the preset's names.
void TestApplyStyle::substituteTypefaces()
{
    QFETCH(QString, name);
    QFETCH(QString, typeface);
    QFETCH(bool, fixedPitch);

    // QFontInfo describes the font that was matched, while QFont::family() would just return the
    // name asked for. The braces matter: with round brackets the line would declare a function.
    const QFontInfo info{QFont(name)};
    QVERIFY2(info.family().startsWith(typeface), qPrintable(info.family()));
    QCOMPARE(info.fixedPitch(), fixedPitch);
}

// Creates the QApplication before the test object, which the palette member needs. The moc file is
// included below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestApplyStyle)
#include "tst_apply_style.moc"
