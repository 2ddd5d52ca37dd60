// The cassettes' labels and index as they come out of the printer (a PDF
// read back with pdftotext's word boxes): how many pages, every word inside
// its own label's box, printing from label N of a partly used sheet, texts
// too long for a label set smaller and cut with "…", "+N" for the films that
// do not fit, and the index's headings and page numbers on every page. A
// page of face labels is kept as a picture in the build's test artefacts.

#include "label_printout.h"
#include "label_sheets.h"

#include "pdf_tools.h"

#include <QDir>
#include <QFile>
#include <QPdfWriter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

using namespace cassettes;
using namespace Qt::StringLiterals;

namespace {

// One word as pdftotext reports it. The page counts from 0, so it compares directly with the page
// worked out from a label's place.
struct Word {
    int page = 0;
    QRectF box; // points, from the page's top left
    QString text;
};

// Every word of the PDF with its box, from pdftotext -bbox.
QList<Word> wordsOf(const QString &pdf)
{
    // The call blocks until pdftotext has exited, for a minute at most, so that the whole output
    // is there to be read in one go.
    QProcess tool;
    tool.start(u"pdftotext"_s, {u"-bbox"_s, pdf, u"-"_s});
    tool.waitForFinished(60000);
    const QString html = QString::fromUtf8(tool.readAllStandardOutput());
    QList<Word> words;
    // Page starts and words are matched by one expression, so the matches come in document order
    // and each word belongs to the page tag last seen. The four coordinates and the text are
    // captured only for a word.
    static const QRegularExpression tag(
        uR"re(<page |<word xMin="([0-9.]+)" yMin="([0-9.]+)" xMax="([0-9.]+)" yMax="([0-9.]+)">([^<]*)</word>)re"_s);
    // The first page tag raises this to 0 before any of that page's words are read.
    int page = -1;
    for (auto match = tag.globalMatch(html); match.hasNext();) {
        const auto found = match.next();
        if (found.captured(0).startsWith(u"<page"_s)) {
            ++page;
            continue;
        }
        const QPointF from(found.captured(1).toDouble(), found.captured(2).toDouble());
        const QPointF to(found.captured(3).toDouble(), found.captured(4).toDouble());
        QString text = found.captured(5);
        text.replace(u"&amp;"_s, u"&"_s).replace(u"&lt;"_s, u"<"_s).replace(u"&gt;"_s, u">"_s).replace(u"&quot;"_s, u"\""_s);
        words << Word{page, QRectF(from, to), text};
    }
    return words;
}

QRectF inPoints(const QRectF &mm)
{
    // A point is 1/72 inch and an inch is 25.4 mm, so A4's 210 mm become about 595.3 points. Label
    // boxes are laid out in millimetres and word boxes come in points, so they can be compared
    // only after this.
    constexpr double points = 72 / 25.4;
    return {mm.x() * points, mm.y() * points, mm.width() * points, mm.height() * points};
}

// A film without minutes gets "?" as its kesto.
catalogue::TapeFilm film(const QString &counter, const QString &title, std::optional<int> minutes, int sp)
{
    catalogue::TapeFilm made;
    made.counter = counter;
    made.title = title;
    made.minutes = minutes;
    made.kesto = minutes ? QString::number(*minutes) : u"?"_s;
    made.sp = sp;
    return made;
}

// Tape n: number "T<n>", a label, films of varied length and number.
TapeLabel tape(qint64 n)
{
    TapeLabel label;
    label.cassette.key = u"t%1"_s.arg(n);
    label.cassette.number = u"T%1"_s.arg(n);
    // Every third tape has a name meant to be too long for its label, the others one short word
    // such as "Nimi4".
    label.cassette.label = n % 3 == 0 ? u"Kesän 1994 äänitykset ja muuta pitkää tekstiä kasetin nimessä"_s
                                      : u"Nimi%1"_s.arg(n);
    // Tape 12 gets 15 films and the others one to seven: tape 3 has 4, tape 6 has 7 and tape 7
    // only 1. Tests below rely on these counts.
    const int films = n == 12 ? 15 : int(n % 7) + 1;
    for (int i = 0; i < films; ++i) {
        // The second film has the long title, so a tape needs at least two films to show one. The
        // other titles are single words that name tape and film, such as "Elokuva3x2".
        const QString title = i == 1 ? u"Tuntematon sotilas – ohjaajan versio, pitkä nimi joka ei mahdu"_s
                                     : u"Elokuva%1x%2"_s.arg(n).arg(i);
        // The third film has no minutes. The other branch is spelled out as an optional because
        // std::nullopt and an int have no common type.
        label.films << film(QString::number(i * 1200), title, i == 2 ? std::nullopt : std::optional<int>(45 + i), i % 2);
        // Films at even places count twice and those at odd places once, the one without minutes
        // included. Tape 3 gets 90 + 46 + 94 + 48 = 278.
        label.cassette.halves += i % 2 ? 45 + i : 2 * (45 + i);
    }
    label.cassette.films = films;
    return label;
}

// Labels are made on request from an index that starts at 0, so index 0 is tape 1. The date is
// fixed so that the printout does not depend on the day of the run.
LabelRun runOf(qint64 count)
{
    LabelRun run;
    run.count = count;
    run.label = [](qint64 index) { return tape(index + 1); };
    run.date = QDate(2026, 12, 20);
    return run;
}

// Returns what printLabels returns, where an empty string means success. The writer is local, so
// the file is closed before a caller opens it. The resolution has to be set before painting
// starts.
QString print(const QString &path, const LabelSheet &sheet, qint64 count, int startAt)
{
    QPdfWriter pdf(path);
    pdf.setResolution(300);
    return printLabels(pdf, sheet, runOf(count), startAt);
}

// The key must be one labelSheet knows, since the result is dereferenced unchecked.
LabelSheet sheetOf(const QString &key)
{
    return *labelSheet(key);
}

} // namespace

class tst_CassetteLabels : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void pages_data();
    void pages();
    void everyWordInsideItsLabel_data();
    void everyWordInsideItsLabel();
    void longTextsShortened();
    void ownSheetIsChecked();
    void indexHasHeadingsAndPageNumbers();
    void pictureOfAPage();

private:
    QTemporaryDir dir_;
    QTemporaryDir settings_;
};

void tst_CassetteLabels::initTestCase()
{
    // A skip here, in initTestCase, skips all the tests of the class.
    if (!testing::havePdfTools())
        QSKIP("pdftotext, pdfinfo and pdftoppm are needed");
    // Has to run before a QSettings object is made, because setPath does not affect existing ones.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings_.path());
}

// Pages are the skipped places plus the labels, divided by the sheet's size and rounded up. With
// 24 to a sheet, 25 labels from label 24 take 23 + 25 = 48 places, exactly two sheets. The qint64
// casts are needed because a value's type must match its column's.
void tst_CassetteLabels::pages_data()
{
    QTest::addColumn<QString>("sheet");
    QTest::addColumn<qint64>("labels");
    QTest::addColumn<int>("startAt");
    QTest::addColumn<int>("pages");
    QTest::newRow("a full spine sheet") << u"vhs-selka"_s << qint64(14) << 1 << 1;
    QTest::newRow("one spine over") << u"vhs-selka"_s << qint64(15) << 1 << 2;
    QTest::newRow("a full sheet from label 2") << u"vhs-selka"_s << qint64(14) << 2 << 2;
    QTest::newRow("the last label of the first sheet") << u"vhs-etiketti"_s << qint64(1) << 12 << 1;
    QTest::newRow("from the last label, then a sheet") << u"yleinen"_s << qint64(25) << 24 << 2;
    QTest::newRow("three sheets of 3 x 8") << u"yleinen"_s << qint64(50) << 1 << 3;
}

void tst_CassetteLabels::pages()
{
    QFETCH(QString, sheet);
    QFETCH(qint64, labels);
    QFETCH(int, startAt);
    QFETCH(int, pages);
    const QString pdf = dir_.filePath(u"sivut.pdf"_s);
    QCOMPARE(print(pdf, sheetOf(sheet), labels, startAt), QString());
    QCOMPARE(testing::pdfPageCount(pdf), pages);
    // The calculated count must agree with the pages really printed.
    QCOMPARE(labelPageCount(sheetOf(sheet), labels, startAt), pages);
}

void tst_CassetteLabels::everyWordInsideItsLabel_data()
{
    QTest::addColumn<QString>("sheet");
    QTest::addColumn<int>("startAt");
    QTest::newRow("spine labels") << u"vhs-selka"_s << 1;
    QTest::newRow("spine labels from label 5") << u"vhs-selka"_s << 5;
    QTest::newRow("VHS face labels") << u"vhs-etiketti"_s << 1;
    QTest::newRow("VHS face labels from label 4") << u"vhs-etiketti"_s << 4;
    QTest::newRow("3 x 8 labels from label 23") << u"yleinen"_s << 23;
}

// Each word lies inside one label's box, and a tape's number inside the
// box of its own place: the startAt-th of the first sheet for the first tape.
void tst_CassetteLabels::everyWordInsideItsLabel()
{
    QFETCH(QString, sheet);
    QFETCH(int, startAt);
    const LabelSheet design = sheetOf(sheet);
    // Three more than a sheet holds, so the run goes on to another page whatever the start.
    const qint64 count = design.perSheet() + 3;
    const QString pdf = dir_.filePath(u"tarrat.pdf"_s);
    QCOMPARE(print(pdf, design, count, startAt), QString());
    const QList<Word> words = wordsOf(pdf);
    // The loops over the words would pass on an empty list, so there must be words first.
    QVERIFY(words.size() > count);
    constexpr double tolerance = 0.6; // points: pdftotext's boxes round the glyphs' outlines
    for (const Word &word : words) {
        bool inside = false;
        for (int position = 0; position < design.perSheet() && !inside; ++position)
            inside = inPoints(design.labelRect(position)).adjusted(-tolerance, -tolerance, tolerance, tolerance)
                         .contains(word.box);
        QVERIFY2(inside, qPrintable(u"%1 on page %2 at %3,%4–%5,%6"_s.arg(word.text).arg(word.page + 1)
                                        .arg(word.box.left()).arg(word.box.top()).arg(word.box.right())
                                        .arg(word.box.bottom())));
    }
    // Nothing on the used labels before startAt.
    for (const Word &word : words) {
        // Here even a partial overlap fails, and with startAt 1 there is nothing to check.
        for (int position = 0; position < startAt - 1; ++position)
            QVERIFY(!(word.page == 0 && inPoints(design.labelRect(position)).intersects(word.box)));
    }
    for (qint64 index = 0; index < count; ++index) {
        // With 14 spines to a sheet and a start at label 5, index 12 (T13) has place 16: page 1,
        // position 2.
        const qint64 place = startAt - 1 + index;
        const int page = int(place / design.perSheet());
        const QRectF box = inPoints(design.labelRect(int(place % design.perSheet())));
        const QString number = u"T%1"_s.arg(index + 1);
        // The whole word must match, so T1 is not found in T12.
        const bool found = std::any_of(words.begin(), words.end(), [&](const Word &word) {
            return word.page == page && word.text == number && box.intersects(word.box);
        });
        QVERIFY2(found, qPrintable(number));
    }
}

void tst_CassetteLabels::longTextsShortened()
{
    const QString pdf = dir_.filePath(u"pitkat.pdf"_s);
    // Twelve labels reach tape 12 with its 15 films and include four long names, those of tapes 3,
    // 6, 9 and 12.
    QCOMPARE(print(pdf, sheetOf(u"vhs-etiketti"_s), 12, 1), QString());
    const QString text = testing::pdfText(pdf);
    QVERIFY2(text.contains(u"…"_s), qPrintable(text));
    // Tape 6 has seven films; a face label holds fewer lines, then +N.
    QVERIFY2(text.contains(QRegularExpression(u"\\+[1-9]"_s)), qPrintable(text));
    QVERIFY(text.contains(u"Vapaana"_s));
    QVERIFY(text.contains(u"LP"_s) && text.contains(u"SP"_s));
    // The search is case-sensitive, so the film title "Tuntematon sotilas" does not satisfy it.
    QVERIFY(text.contains(u"tuntematon"_s));

    const QString spine = dir_.filePath(u"selat.pdf"_s);
    // Seven spines are enough to include tape 6 and its seven films.
    QCOMPARE(print(spine, sheetOf(u"vhs-selka"_s), 7, 1), QString());
    QVERIFY(testing::pdfText(spine).contains(QRegularExpression(u"\\+[1-9]"_s)));
}

void tst_CassetteLabels::ownSheetIsChecked()
{
    LabelSheet own = ownSheet();
    own.width = 100;
    own.columns = 3; // 300 mm: wider than A4
    QVERIFY(!own.fault().isEmpty());
    // Printing must refuse the sheet with the same message that fault() gives.
    QCOMPARE(print(dir_.filePath(u"oma.pdf"_s), own, 3, 1), own.fault());
    // Three columns of 60 mm and ten rows of 20 mm take 180 x 200 mm, which fits on A4.
    own.width = 60;
    own.height = 20;
    own.rows = 10;
    QCOMPARE(own.fault(), QString());
    setOwnSheet(own);
    // Read back by its key, to show that setOwnSheet kept the values.
    const LabelSheet kept = *labelSheet(u"oma"_s);
    QCOMPARE(kept.width, 60.0);
    QCOMPARE(kept.rows, 10);
    QCOMPARE(kept.kind, LabelKind::Spine); // 20 mm high
    QCOMPARE(kept.name, u"Oma arkki"_s);
}

void tst_CassetteLabels::indexHasHeadingsAndPageNumbers()
{
    const QString pdf = dir_.filePath(u"hakemisto.pdf"_s);
    {
        // The inner block destroys the writer, which completes the file before it is read.
        QPdfWriter writer(pdf);
        writer.setResolution(300);
        QCOMPARE(printIndex(writer, runOf(150)), QString());
    }
    const int pages = testing::pdfPageCount(pdf);
    // More than two pages, so that the loop also meets one that is neither first nor last.
    QVERIFY(pages > 2);
    // pdftotext ends each page with a form feed, so the empty piece after the last one is dropped.
    const QStringList pageTexts = testing::pdfText(pdf).split(u'\f', Qt::SkipEmptyParts);
    QCOMPARE(pageTexts.size(), pages);
    for (int page = 0; page < pages; ++page) {
        QVERIFY(pageTexts[page].contains(u"Kasettihakemisto"_s));
        QVERIFY(pageTexts[page].contains(u"Laskuri"_s));
        QVERIFY2(pageTexts[page].contains(u"Sivu %1 / %2"_s.arg(page + 1).arg(pages)), qPrintable(pageTexts[page]));
    }
    // In number order, each tape's films in counter order.
    const QString all = pageTexts.join(QString());
    // The character after the number keeps T1 from matching T10; it may be a line end or a space.
    QVERIFY(all.indexOf(u"T1\n"_s) < all.indexOf(u"T2\n"_s) || all.indexOf(u"T1 "_s) < all.indexOf(u"T2 "_s));
    // Films 0 and 2 of tape 3 are compared because film 1 has the long title, which does not name
    // its tape.
    QVERIFY(all.indexOf(u"Elokuva3x0"_s) < all.indexOf(u"Elokuva3x2"_s));
}

void tst_CassetteLabels::pictureOfAPage()
{
    // The pictures go outside dir_, which is deleted with the test object, so they outlast the
    // run. Without the variable they land in the system's temporary folder.
    const QString folder = qEnvironmentVariable("FILMIKORTISTO_ARTEFACTS", QDir::tempPath());
    QDir().mkpath(folder);
    const QString pdf = dir_.filePath(u"kuva.pdf"_s);
    QCOMPARE(print(pdf, sheetOf(u"yleinen"_s), 24, 1), QString());
    const QString png = QDir(folder).filePath(u"kasettitarrat.png"_s);
    QVERIFY(testing::pdfToPng(pdf, png));
    QVERIFY(QFileInfo(png).size() > 0);
    const QString spinePdf = dir_.filePath(u"selka.pdf"_s);
    QCOMPARE(print(spinePdf, sheetOf(u"vhs-selka"_s), 14, 1), QString());
    QVERIFY(testing::pdfToPng(spinePdf, QDir(folder).filePath(u"kasettien-selkatarrat.png"_s)));
}

// Supplies main(). The moc file is included below because the Q_OBJECT class is declared in this
// source file and not in a header.
QTEST_MAIN(tst_CassetteLabels)
#include "tst_cassette_labels.moc"
