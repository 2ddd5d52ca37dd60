// The record card window: its controls against the card's design, and the
// copies from the main window's boxes, both stated here as the design gives
// them.

#include "record_card.h"
#include "sample_film.h"

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTest>

using printing::RecordCard;

namespace {

// The card's controls as its design gives them: place and size in twips,
// font size, centred or left, design text.
struct CardControlRow {
    // The object name by which cardControl finds the control. It is plain ASCII, so reading it as
    // Latin-1 is enough.
    const char *name;
    // Kept in twips as in the design; controls() divides by 15 to get pixels.
    int left, top, width, height;
    double points;
    bool centred;
    // UTF-16, so the Finnish letters need no decoding. It must point to a terminated string, since
    // fromUtf16 reads up to the zero.
    const char16_t *designText;
};
// There are 23 rows, 22 labels and the one text edit, the same numbers that window() counts on the
// card. mirror() pairs saved texts with these rows by index, so both of its loops have to go
// through the table in this order.
constexpr CardControlRow cardDesign[] = {
    {"Label2", 2280, 240, 3735, 255, 9.75, true, u"Elokuva"},
    {"Label12", 10080, 600, 1455, 255, 12, true, u"Numero"},
    {"Label5", 2280, 960, 3735, 255, 9.75, true, u"Alkuperäinen nimi"},
    {"Label6", 360, 1440, 855, 255, 8.25, false, u"Ohjaaja :"},
    {"Label1", 360, 1920, 3735, 255, 8.25, false, u"Ohjaaja"},
    {"Label7", 360, 3000, 1095, 255, 8.25, false, u"Näyttelijät :"},
    {"Label3", 360, 3480, 2895, 255, 8.25, false, u"Näyttelijät"},
    {"Label8", 360, 4080, 2895, 255, 8.25, false, u"Näyttelijät"},
    {"Label9", 360, 4680, 2895, 255, 8.25, false, u"Näyttelijät"},
    {"Label13", 360, 5280, 2895, 255, 8.25, false, u"Näyttelijät"},
    {"Label14", 360, 6360, 1335, 255, 8.25, false, u"Muuta tietoa :"},
    {"Text14", 360, 6840, 2895, 1095, 8.25, false, u"Muuta\r\n"},
    {"Label10", 6960, 1800, 1095, 255, 8.25, false, u"Kuvan laatu :"},
    {"Label4", 8040, 1800, 1935, 255, 8.25, false, u"Kuvan laatu"},
    {"Label15", 6960, 2400, 1455, 255, 8.25, false, u"Vuosi"},
    {"Label16", 6960, 3000, 1935, 255, 8.25, false, u"Valmistusmaa"},
    {"Label17", 6960, 3600, 1455, 255, 8.25, false, u"Kesto"},
    {"Label18", 6960, 4200, 1935, 255, 8.25, false, u"Kategoria"},
    {"Label19", 6960, 4800, 1935, 255, 8.25, false, u"Laskuri"},
    {"Label22", 6960, 5400, 1935, 255, 8.25, false, u"Laskuri"},
    {"Label11", 6960, 6240, 1095, 255, 8.25, false, u"Lainannut :"},
    {"Label20", 6960, 6720, 2895, 255, 8.25, false, u"Lainannut"},
    {"Label21", 10080, 6720, 1095, 255, 8.25, false, u"Päivämäärä"},
};

// Which card control shows the text of which box of the main window.
struct MirrorSlot {
    // From 1 to 17, the number that RecordCard::mirror takes.
    int textBox;
    // Only for the name of the data row; no check depends on it.
    const char *field;
    const char *slot;
};
// The numbers of boxes and slots do not run together: box 1 goes to Label2 and box 3 to Label12.
// Six controls of the design are missing here on purpose, the five fixed captions and Label22,
// which holds the speed mark.
constexpr MirrorSlot mirrorSlots[] = {
    {1, "Elokuva", "Label2"},       {2, "Kesto", "Label17"},         {3, "Numero", "Label12"},
    {4, "Kuvanlaatu", "Label4"},    {5, "Kategoria", "Label18"},     {6, "Laskuri", "Label19"},
    {7, "Näyttelijät1", "Label3"},  {8, "Näyttelijät2", "Label8"},   {9, "Näyttelijät3", "Label9"},
    {10, "Näyttelijät4", "Label13"}, {11, "ValmVuosi", "Label15"},   {12, "Ohjaaja", "Label1"},
    {13, "Lainassa", "Label20"},    {14, "Muuta", "Text14"},         {15, "Päivämäärä", "Label21"},
    {16, "Alkuperäinen", "Label5"}, {17, "Valmistusmaa", "Label16"},
};

// Only direct children are searched, which leaves out the inner widgets a text edit makes for
// itself. The result is null when the card has no control of that name.
QWidget *cardControl(const RecordCard &card, const QString &name)
{
    return card.findChild<QWidget *>(name, Qt::FindDirectChildrenOnly);
}

QString shownText(const RecordCard &card, const QString &name)
{
    // Text14 is the only control that is not a label. Its text is asked from the card and not from
    // the widget, because the widget's plain text has LF where the card's text has CR LF.
    if (name == u"Text14")
        return card.text14Text();
    // The name must belong to a label on the card, as the result of the cast is used at once.
    return qobject_cast<QLabel *>(cardControl(card, name))->text();
}

} // namespace

// Every test builds its own card, so no text or speed mark carries over from one to the next. Most
// checks work on a card that is not shown; the tests of slot size and of the picture show it
// maximised and hide it again.
class TestRecordCard : public QObject {
    Q_OBJECT
private slots:
    void cleanup();

    void window();
    void controls_data();
    void controls();
    void labelsUseWindowColours();
    void fixedCaptionsFit();

    void mirror_data();
    void mirror();
    void notesKeepLineBreaks_data();
    void notesKeepLineBreaks();
    void tooLongTextDoesNotGrowItsSlot();
    void mirroringNeverTouchesSpeedMark();
    void pictureOfCard();
};

void TestRecordCard::cleanup()
{
    for (QWidget *window : QApplication::topLevelWidgets())
        QVERIFY2(!window->isVisible(), qPrintable(window->objectName()));
}

void TestRecordCard::window()
{
    RecordCard card;
    QCOMPARE(card.windowTitle(), QStringLiteral("Tulostus"));
    QVERIFY(!card.isVisible());
    QCOMPARE(card.pos(), QPoint(20, 38));
    // The window is smaller than its layout. Label12 begins at 10080 / 15 = 672 pixels, to the
    // right of the 580 here, which is why the tests that need the whole card maximise it.
    QCOMPARE(card.size(), QSize(580, 396));
    QCOMPARE(card.palette().color(QPalette::Window), QColor(255, 255, 255));
    QVERIFY(card.autoFillBackground());
    // A tool window is not given a task bar entry.
    QCOMPARE(card.windowType(), Qt::Tool);
    // Every control of the design, and nothing else.
    QCOMPARE(card.findChildren<QLabel *>(Qt::FindDirectChildrenOnly).size(), 22);
    QCOMPARE(card.findChildren<QPlainTextEdit *>(Qt::FindDirectChildrenOnly).size(), 1);
}

void TestRecordCard::controls_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("twips");
    QTest::addColumn<double>("points");
    QTest::addColumn<bool>("centred");
    QTest::addColumn<QString>("designText");
    for (const CardControlRow &row : cardDesign)
        QTest::newRow(row.name) << QString::fromLatin1(row.name) << QRect(row.left, row.top, row.width, row.height)
                                << row.points << row.centred << QString::fromUtf16(row.designText);
}

void TestRecordCard::controls()
{
    QFETCH(QString, name);
    QFETCH(QRect, twips);
    QFETCH(double, points);
    QFETCH(bool, centred);
    QFETCH(QString, designText);
    RecordCard card;
    QWidget *control = cardControl(card, name);
    QVERIFY(control);
    // 15 twips make a pixel. For Label2, 2280, 240, 3735 and 255 twips become 152, 16, 249 and 17
    // pixels. Every measure in the table divides evenly, so nothing is lost to rounding.
    QCOMPARE(control->geometry(),
             QRect(twips.left() / 15, twips.top() / 15, twips.width() / 15, twips.height() / 15));
    // QFont returns the family that was asked for, not the one found for it, so this passes on a
    // machine without the font.
    QCOMPARE(control->font().family(), QStringLiteral("MS Sans Serif"));
    // pointSizeF keeps the fraction; the whole-number pointSize could not tell 9.75 from 10.
    QCOMPARE(control->font().pointSizeF(), points);
    QVERIFY(control->font().bold());
    QVERIFY(!control->font().italic());
    QVERIFY(!control->font().underline());
    QCOMPARE(shownText(card, name), designText);

    const Qt::Alignment horizontal = centred ? Qt::AlignHCenter : Qt::AlignLeft;
    if (auto *label = qobject_cast<QLabel *>(control)) {
        // The alignment also has a vertical part, which the design table says nothing about, so it
        // is masked away.
        QCOMPARE(label->alignment() & Qt::AlignHorizontal_Mask, horizontal);
        QCOMPARE(label->frameShape(), QFrame::NoFrame);
        QVERIFY(!label->wordWrap());
        // As plain text, a film title with <b> in it is shown as typed; automatic detection could
        // take it for markup.
        QCOMPARE(label->textFormat(), Qt::PlainText);
    } else {
        QCOMPARE(card.text14()->frameShape(), QFrame::NoFrame);
        QVERIFY(card.text14()->isReadOnly());
        // "Muuta" and its line break show as one line and an empty one.
        QCOMPARE(card.text14()->toPlainText(), QStringLiteral("Muuta\n"));
    }
}

void TestRecordCard::labelsUseWindowColours()
{
    RecordCard card;
    for (int number = 1; number <= 22; ++number) {
        QLabel *label = card.label(number);
        QVERIFY2(label->autoFillBackground(), qPrintable(label->objectName()));
        // These are the roles of an entry field. A label left to itself would use the window's
        // colours instead.
        QCOMPARE(label->backgroundRole(), QPalette::Base);
        QCOMPARE(label->foregroundRole(), QPalette::Text);
    }
    // Labels are numbered from 1 to 22, and a number just outside at either end gives null.
    QVERIFY(!card.label(0));
    QVERIFY(!card.label(23));
}

// The five fixed captions never change, so each must fit its box whole.
void TestRecordCard::fixedCaptionsFit()
{
    RecordCard card;
    // No row of mirrorSlots leads to these five labels, so their design texts are what they show
    // for good.
    for (int number : {6, 7, 14, 10, 11}) {
        const QLabel *label = card.label(number);
        // Measured with the label's own font as this machine provides it. The labels have no
        // frame, so the whole width is there for the text.
        const int needed = label->fontMetrics().horizontalAdvance(label->text());
        QVERIFY2(needed <= label->width(),
                 qPrintable(QStringLiteral("%1 needs %2 px of %3").arg(label->text()).arg(needed).arg(label->width())));
    }
}

void TestRecordCard::mirror_data()
{
    QTest::addColumn<int>("textBox");
    QTest::addColumn<QString>("slot");
    for (const MirrorSlot &row : mirrorSlots)
        QTest::addRow("Text%d to %s (%s)", row.textBox, row.slot, row.field)
            << row.textBox << QString::fromLatin1(row.slot);
}

// Each box reaches its own slot with its text untouched, and no other slot.
void TestRecordCard::mirror()
{
    QFETCH(int, textBox);
    QFETCH(QString, slot);
    RecordCard card;
    // The texts of all controls, in the order of cardDesign, so that before[i] belongs to row i in
    // the loop further down.
    QStringList before;
    for (const CardControlRow &row : cardDesign)
        before << shownText(card, QString::fromLatin1(row.name));

    // The box number makes the text different on each row. The spaces at both ends would show
    // trimming, and the tags and the ampersand would show that the text was treated as markup or
    // as a shortcut.
    const QString text = QStringLiteral("  %1 äö ÅÄÖ <b>x</b> & ").arg(textBox);
    card.mirror(textBox, text);

    for (qsizetype i = 0; i < qsizetype(std::size(cardDesign)); ++i) {
        const QString name = QString::fromLatin1(cardDesign[i].name);
        QCOMPARE(shownText(card, name), name == slot ? text : before[i]);
    }
    // Emptying the box (the New command) empties the slot.
    card.mirror(textBox, QString());
    QCOMPARE(shownText(card, slot), QString());
}

void TestRecordCard::notesKeepLineBreaks_data()
{
    // Text kept as lines in a document: "eka\r\n" counts as two, the second one empty, and 155
    // letters without a break count as one however often they wrap.
    QTest::addColumn<QString>("notes");
    QTest::addColumn<int>("lines");
    QTest::newRow("carriage return and line feed") << QStringLiteral("eka\r\ntoka\r\nkolmas") << 3;
    QTest::newRow("line feed alone") << QStringLiteral("eka\ntoka") << 2;
    QTest::newRow("ends in a line break") << QStringLiteral("eka\r\n") << 2;
    QTest::newRow("longest notes") << QString(155, QLatin1Char('x')) << 1;
}

void TestRecordCard::notesKeepLineBreaks()
{
    QFETCH(QString, notes);
    QFETCH(int, lines);
    RecordCard card;
    card.mirror(14, notes);
    // The text has to come back with its CR LF pairs. The text document alone would return them as
    // LF, so the widget's own text would not do for this comparison.
    QCOMPARE(card.text14Text(), notes);
    QCOMPARE(card.text14()->document()->blockCount(), lines);
    // The slot's design place in pixels: 360, 6840, 2895 and 1095 twips divided by 15.
    QCOMPARE(card.text14()->geometry(), QRect(24, 456, 193, 73));
}

void TestRecordCard::tooLongTextDoesNotGrowItsSlot()
{
    RecordCard card;
    card.showMaximized();
    QVERIFY(QTest::qWaitForWindowExposed(&card));
    // The widest slot that takes a text is 249 pixels, so the 40 letters are too long for it as
    // soon as each is wider than about 6 pixels.
    const QString longText(40, QLatin1Char('W'));
    for (const MirrorSlot &row : mirrorSlots) {
        QWidget *slot = cardControl(card, QString::fromLatin1(row.slot));
        const QRect place = slot->geometry();
        card.mirror(row.textBox, longText);
        // A resize caused by the new text may wait in the event queue. It has to run before the
        // place is compared, or the check would look too early.
        QCoreApplication::processEvents();
        QCOMPARE(slot->geometry(), place);
        // Guards the test itself: if the text did fit, an unchanged place would prove nothing. The
        // text edit is left out, as it is no label.
        if (auto *label = qobject_cast<QLabel *>(slot))
            QVERIFY2(label->sizeHint().width() > place.width(), "the text should not fit");
    }
    card.hide();
}

void TestRecordCard::mirroringNeverTouchesSpeedMark()
{
    RecordCard card;
    QCOMPARE(card.speedMark(), QStringLiteral("Laskuri"));
    testing::mirrorSampleFilm(card);
    QCOMPARE(card.speedMark(), QStringLiteral("Laskuri"));
    card.setSpeedMark(QStringLiteral("LP"));
    // Filling the boxes was tried above against the design text; here emptying them is tried
    // against a mark that has been set.
    for (int box = 1; box <= 17; ++box)
        card.mirror(box, QString());
    QCOMPARE(card.speedMark(), QStringLiteral("LP"));
    QCOMPARE(card.label(19)->text(), QString()); // the tape counter slot does empty
}

// For a person to look at: the card as the screen shows it.
void TestRecordCard::pictureOfCard()
{
    RecordCard card;
    testing::mirrorSampleFilm(card);
    card.setSpeedMark(QStringLiteral("LP"));
    card.showMaximized();
    QVERIFY(QTest::qWaitForWindowExposed(&card));
    const QImage picture = card.grab().toImage();
    card.hide();
    QVERIFY(!picture.isNull());
    // With an empty path the test ends with the check that a picture could be taken at all.
    if (const QString path = testing::artefactPath(QStringLiteral("record_card.png")); !path.isEmpty())
        QVERIFY(picture.save(path));
}

QTEST_MAIN(TestRecordCard)
#include "tst_record_card.moc"
