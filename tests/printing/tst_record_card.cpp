// The record card window: its controls against the design table, and the
// copies from the main window's boxes.

#include "card_design.h"
#include "record_card.h"
#include "sample_film.h"

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTest>

using printing::RecordCard;

Q_DECLARE_METATYPE(printing::CardControlDesign)
Q_DECLARE_METATYPE(printing::MirrorRow)

namespace {

QWidget *cardControl(const RecordCard &card, printing::ControlKind kind, int number)
{
    if (kind == printing::ControlKind::NotesBox)
        return card.text14();
    return card.label(number);
}

QString shownText(const RecordCard &card, printing::ControlKind kind, int number)
{
    if (kind == printing::ControlKind::NotesBox)
        return card.text14Text();
    return card.label(number)->text();
}

QString nameOf(printing::ControlKind kind, int number)
{
    return kind == printing::ControlKind::NotesBox ? QStringLiteral("Text14")
                                                  : QStringLiteral("Label%1").arg(number);
}

} // namespace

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
    QTest::addColumn<printing::CardControlDesign>("design");
    for (const auto &design : printing::cardControls)
        QTest::newRow(qPrintable(nameOf(design.kind, design.number))) << design;
}

void TestRecordCard::controls()
{
    QFETCH(printing::CardControlDesign, design);
    RecordCard card;
    QWidget *control = cardControl(card, design.kind, design.number);
    QVERIFY(control);
    QCOMPARE(control->objectName(), nameOf(design.kind, design.number));
    QCOMPARE(control->geometry(),
             QRect(design.left / 15, design.top / 15, design.width / 15, design.height / 15));
    QCOMPARE(control->font().family(), QStringLiteral("MS Sans Serif"));
    QCOMPARE(control->font().pointSizeF(), design.points);
    QVERIFY(control->font().bold());
    QVERIFY(!control->font().italic());
    QVERIFY(!control->font().underline());
    QCOMPARE(shownText(card, design.kind, design.number), QString::fromUtf16(design.designText));

    const Qt::Alignment horizontal =
        design.align == printing::Align::Centred ? Qt::AlignHCenter : Qt::AlignLeft;
    if (auto *label = qobject_cast<QLabel *>(control)) {
        QCOMPARE(label->alignment() & Qt::AlignHorizontal_Mask, horizontal);
        QCOMPARE(label->frameShape(), QFrame::NoFrame);
        QVERIFY(!label->wordWrap());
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
        QCOMPARE(label->backgroundRole(), QPalette::Base);
        QCOMPARE(label->foregroundRole(), QPalette::Text);
    }
    QVERIFY(!card.label(0));
    QVERIFY(!card.label(23));
}

// The five fixed captions never change, so each must fit its box whole.
void TestRecordCard::fixedCaptionsFit()
{
    RecordCard card;
    for (int number : {6, 7, 14, 10, 11}) {
        const QLabel *label = card.label(number);
        const int needed = label->fontMetrics().horizontalAdvance(label->text());
        QVERIFY2(needed <= label->width(),
                 qPrintable(QStringLiteral("%1 needs %2 px of %3").arg(label->text()).arg(needed).arg(label->width())));
    }
}

void TestRecordCard::mirror_data()
{
    QTest::addColumn<printing::MirrorRow>("row");
    for (const auto &row : printing::mirrorTable) {
        const QString name = QStringLiteral("Text%1 to %2 (%3)")
                                 .arg(row.textBox)
                                 .arg(nameOf(row.kind, row.cardNumber), QString::fromUtf16(row.field));
        QTest::newRow(qPrintable(name)) << row;
    }
}

// Each box reaches its own slot with its text untouched, and no other slot.
void TestRecordCard::mirror()
{
    QFETCH(printing::MirrorRow, row);
    RecordCard card;
    QStringList before;
    for (const auto &design : printing::cardControls)
        before << shownText(card, design.kind, design.number);

    const QString text = QStringLiteral("  %1 äö ÅÄÖ <b>x</b> & ").arg(row.textBox);
    card.mirror(row.textBox, text);

    for (qsizetype i = 0; i < qsizetype(printing::cardControls.size()); ++i) {
        const auto &design = printing::cardControls[i];
        const bool target = design.kind == row.kind && design.number == row.cardNumber;
        QCOMPARE(shownText(card, design.kind, design.number), target ? text : before[i]);
    }
    // Emptying the box (the New command) empties the slot.
    card.mirror(row.textBox, QString());
    QCOMPARE(shownText(card, row.kind, row.cardNumber), QString());
}

void TestRecordCard::notesKeepLineBreaks_data()
{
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
    QCOMPARE(card.text14Text(), notes);
    QCOMPARE(card.text14()->document()->blockCount(), lines);
    QCOMPARE(card.text14()->geometry(), QRect(24, 456, 193, 73));
}

void TestRecordCard::tooLongTextDoesNotGrowItsSlot()
{
    RecordCard card;
    card.showMaximized();
    QVERIFY(QTest::qWaitForWindowExposed(&card));
    const QString longText(40, QLatin1Char('W'));
    for (const auto &row : printing::mirrorTable) {
        QWidget *slot = cardControl(card, row.kind, row.cardNumber);
        const QRect place = slot->geometry();
        card.mirror(row.textBox, longText);
        QCoreApplication::processEvents();
        QCOMPARE(slot->geometry(), place);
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
    if (const QString path = testing::artefactPath(QStringLiteral("record_card.png")); !path.isEmpty())
        QVERIFY(picture.save(path));
}

QTEST_MAIN(TestRecordCard)
#include "tst_record_card.moc"
