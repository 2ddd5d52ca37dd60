// The list printed and exported from its window: the films shown, in the
// order shown, with the heading; the printout read back from Qt's PDF output
// with pdftotext, page numbers and wrapped texts included; CSV in the tool's
// form and a self-contained HTML page; a write that fails leaves no file.

#include "form1_harness.h"

#include "written_catalogues.h"
#include "film_list_model.h"
#include "film_list_window.h"
#include "pdf_tools.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

using catalogue::Field;
using film_list::FilmListWindow;
using testing::DesktopCall;
using testing::Form1Harness;

namespace {

// One unbroken word, so a narrow column can wrap it only inside the word. printsShownFilms() uses
// it to prove that wrapping loses no letters.
const QString longTitle = QStringLiteral("Pitkänimisenelokuvannimenloppuosaonvielä");

// Each record carries one hard case. The numbers 10 and 9 are stored out of numeric order, Muuta
// has a line break that CSV must quote, and Ohjaaja holds the characters HTML must escape. All
// three titles contain an "i", and only the second contains "vimma"; the tests choose their
// filters by that.
QList<catalogue::FilmRecord> someFilms()
{
    return {
        testing::film(QStringLiteral("Tuntematon sotilas"), {{Field::Numero, QStringLiteral("10")}}),
        testing::film(QStringLiteral("Ääni ja vimma"), {{Field::Numero, QStringLiteral("9")},
                                                        {Field::Muuta, QStringLiteral("kaksi\r\nriviä")}}),
        testing::film(longTitle, {{Field::Ohjaaja, QStringLiteral("O'Brien & \"Co\" <b>")}}),
    };
}

// Opens the list through the main window's menu item, as a user would. The returned window is not
// checked for null here or in the tests.
FilmListWindow *openList(Form1Harness &h, const QString &filter = {})
{
    h.item(QStringLiteral("elokuvaluettelo"))->trigger();
    FilmListWindow *list = h.window().filmList();
    QApplication::setActiveWindow(list);
    list->filterBox().setText(filter);
    // Must come after the filter text is set: it completes the search, so callers can count, print
    // or export the rows at once.
    list->model().finishSearch();
    return list;
}

// Also strips line breaks and the padding between columns, so a text wrapped over several lines
// can be compared as one. It works on its own copy of the argument.
QString withoutSpaces(QString text)
{
    return text.remove(QRegularExpression(QStringLiteral("\\s")));
}

// Gives a marker for a file that cannot be opened, so that a missing file does not pass for an
// empty one and shows up in a failed comparison.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

} // namespace

// Qt Test runs the private slots in the order declared: initTestCase() once, cleanup() after each
// test and data row, and a _data() slot before the test of the same name. Each test builds its own
// harness and shares only the settings directory.
class tst_FilmListOutput : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void printsShownFilms();
    void printsManyPages();
    void exports_data();
    void exports();
    void failedExportLeavesNoFile();
    void exportOverExistingFile_data();
    void exportOverExistingFile();

private:
    // Lives as long as the test object, so the redirected settings stay usable through every test
    // and are removed at the end.
    QTemporaryDir settingsDir_;
};

void tst_FilmListOutput::initTestCase()
{
    // Has to run before a harness creates its settings, since the path affects only QSettings
    // objects made afterwards.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsDir_.path());
    // A skip here skips every test of the class, the CSV and HTML exports included.
    if (!testing::havePdfTools())
        QSKIP("pdftotext is not installed (poppler-utils)");
}

// Runs after the test function has returned, so its local harness is already destroyed; a window
// found here has outlived its test.
void tst_FilmListOutput::cleanup()
{
    QCOMPARE(testing::windowsLeftOpen(), QStringList());
}

void tst_FilmListOutput::printsShownFilms()
{
    Form1Harness h(someFilms());
    // The filter matches all three films, so the printout must name a filter and still count 3.
    FilmListWindow *list = openList(h, QStringLiteral("i"));
    QTemporaryDir out;
    // Set before the click, because the print goes to this file and is read back right after it.
    h.desktop.printDocumentTo = out.filePath(QStringLiteral("luettelo.pdf"));
    list->findChild<QPushButton *>(QStringLiteral("tulosta"))->click();
    QCOMPARE(h.desktop.callsOf(DesktopCall::PrintDocument).size(), 1);
    QCOMPARE(h.desktop.callsOf(DesktopCall::Message), {});

    const QString text = testing::pdfText(h.desktop.printDocumentTo);
    for (const QString &expected :
         {QStringLiteral("Filmikortisto"), QDate::currentDate().toString(QStringLiteral("d.M.yyyy")),
          QStringLiteral("Suodatin: i"), QStringLiteral("3 elokuvaa"), QStringLiteral("Kasetin"),
          QStringLiteral("Tuntematon sotilas"), QStringLiteral("Ääni ja vimma"), QStringLiteral("Sivu 1 / 1"),
          QStringLiteral("Järjestys: kirjausjärjestys · Suodatin: i"),
          // Headings break between words only: the longest is whole.
          QStringLiteral("Valmistumisvuosi"), QStringLiteral("Alkuperäinen")})
        QVERIFY2(text.contains(expected), qPrintable(expected + QStringLiteral(" in:\n") + text));
    // Wrapped in its narrow column, never cut: the first column's lines,
    // read down, hold the whole title.
    const QStringList lines = text.split(u'\n');
    // The line of column headings shows where the first column ends in the extracted text.
    const auto header = std::find_if(lines.begin(), lines.end(),
                                     [](const QString &line) { return line.startsWith(QStringLiteral("Elokuva")); });
    QVERIFY(header != lines.end());
    // The character offset where the second heading starts is the width of the first column. If it
    // were 20, the first 20 characters of each line would be joined below, and a title split over
    // three lines would come together again once the spaces are removed.
    const qsizetype firstColumn = header->indexOf(QStringLiteral("Alkuper"));
    QString column;
    for (const QString &line : lines)
        column += line.left(firstColumn);
    QVERIFY2(withoutSpaces(column).contains(longTitle), qPrintable(text));
    // In the order shown: the record order.
    QVERIFY(text.indexOf(QStringLiteral("Tuntematon")) < text.indexOf(QStringLiteral("Ääni ja")));
    QCOMPARE(testing::pdfPageCount(h.desktop.printDocumentTo), 1);
    list->close();
}

void tst_FilmListOutput::printsManyPages()
{
    QList<catalogue::FilmRecord> films;
    for (int n = 1; n <= 150; ++n)
        films << testing::film(QStringLiteral("Elokuva %1").arg(n), {{Field::Numero, QString::number(n)}});
    Form1Harness h(films);
    // Of 1 to 99, 19 numbers hold a 1 (1, 10 to 19, and 21, 31 up to 91), and all 51 from 100 to
    // 150 do: 19 + 51 = 70.
    FilmListWindow *list = openList(h, QStringLiteral("elokuva 1"));
    // Both words: every title has "elokuva", and 70 of the numbers hold a 1.
    QCOMPARE(list->countLine(), QStringLiteral("70 / 150 elokuvaa"));
    QTemporaryDir out;
    h.desktop.printDocumentTo = out.filePath(QStringLiteral("luettelo.pdf"));
    list->findChild<QPushButton *>(QStringLiteral("tulosta"))->click();
    // The exact count depends on fonts and page layout, so only two or more is required; the count
    // itself then sets what the page numbers and repeated lines must be.
    const int pages = testing::pdfPageCount(h.desktop.printDocumentTo);
    QVERIFY2(pages >= 2, qPrintable(QString::number(pages)));
    const QString text = testing::pdfText(h.desktop.printDocumentTo);
    QVERIFY(text.contains(QStringLiteral("70 elokuvaa")));
    QVERIFY(text.contains(QStringLiteral("Sivu 1 / %1").arg(pages)));
    // arg() replaces both %1 marks with the same number, so with three pages this looks for "Sivu
    // 3 / 3", the last page.
    QVERIFY(text.contains(QStringLiteral("Sivu %1 / %1").arg(pages)));
    QCOMPARE(text.count(QStringLiteral("Järjestys: kirjausjärjestys · Suodatin: elokuva 1")), pages);
    QCOMPARE(text.count(QStringLiteral("Kasetin")), pages); // the headings on every page
    // The last record stored also matches the filter, so finding it shows that the printout runs
    // to its end.
    QVERIFY(text.contains(QStringLiteral("Elokuva 150")));
    QVERIFY(!text.contains(QStringLiteral("Elokuva 20\n")));
    list->close();
}

void tst_FilmListOutput::exports_data()
{
    QTest::addColumn<QString>("fileName");
    // The file type chosen in the save dialog, not the list's own filter box.
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QByteArray>("expected"); // the whole file, or for HTML what it must hold

    // The header names 18 fields. Filled values are quoted and empty ones left bare: ten commas
    // put "9" in the eleventh field, Numero. The line break in Muuta stays inside its quotes, and
    // each record ends in CR LF.
    QTest::newRow("csv in the tool's form")
        << QStringLiteral("luettelo.csv") << QStringLiteral("CSV-tiedosto (*.csv)")
        << QByteArray("Elokuva,Alkuperäinen,Ohjaaja,Näyttelijät1,Näyttelijät2,Näyttelijät3,Näyttelijät4,Kategoria,"
                      "Kesto,Kuvanlaatu,Numero,Laskuri,ValmVuosi,Valmistusmaa,Lainassa,Päivämäärä,Muuta,sp\r\n"
                      "\"Ääni ja vimma\",,,,,,,,,,\"9\",,,,,,\"kaksi\r\nriviä\",\r\n");
    QTest::newRow("html page") << QStringLiteral("luettelo.html") << QStringLiteral("HTML-sivu (*.html)")
                               << QByteArray("<td>O'Brien &amp; &quot;Co&quot; &lt;b&gt;</td>");
    // A name typed without an extension gets the chosen type's.
    QTest::newRow("html page, no extension typed")
        << QStringLiteral("luettelo") << QStringLiteral("HTML-sivu (*.html)")
        << QByteArray("<td>O'Brien &amp; &quot;Co&quot; &lt;b&gt;</td>");
    // An extension that is not the chosen type's is kept as part of the name, so the file becomes
    // luettelo.2024.csv.
    QTest::newRow("csv, another extension typed")
        << QStringLiteral("luettelo.2024") << QStringLiteral("CSV-tiedosto (*.csv)")
        << QByteArray("Elokuva,Alkuperäinen,Ohjaaja,Näyttelijät1,Näyttelijät2,Näyttelijät3,Näyttelijät4,Kategoria,"
                      "Kesto,Kuvanlaatu,Numero,Laskuri,ValmVuosi,Valmistusmaa,Lainassa,Päivämäärä,Muuta,sp\r\n"
                      "\"Ääni ja vimma\",,,,,,,,,,\"9\",,,,,,\"kaksi\r\nriviä\",\r\n");
}

void tst_FilmListOutput::exports()
{
    QFETCH(QString, fileName);
    QFETCH(QString, filter);
    QFETCH(QByteArray, expected);
    Form1Harness h(someFilms());
    // Taken from the chosen type, because the file name may have no extension to tell by.
    const bool csv = filter.startsWith(QStringLiteral("CSV"));
    // CSV is narrowed to one film so the whole file can be compared; HTML keeps all three, which
    // the count checked below relies on.
    FilmListWindow *list = openList(h, csv ? QStringLiteral("vimma") : QString());
    QTemporaryDir out;
    h.desktop.saveAnswers.append({out.filePath(fileName), filter});
    list->findChild<QPushButton *>(QStringLiteral("vie"))->click();
    QCOMPARE(h.desktop.callsOf(DesktopCall::Save).size(), 1);
    QCOMPARE(h.desktop.callsOf(DesktopCall::Message), {});
    const bool typed = fileName.endsWith(QStringLiteral(".csv")) || fileName.endsWith(QStringLiteral(".html"));
    // The name the file should end up with: "luettelo" with the HTML type gives luettelo.html,
    // while luettelo.csv stays as typed.
    const QString path = out.filePath(typed ? fileName : fileName + (csv ? QStringLiteral(".csv") : QStringLiteral(".html")));
    // Exactly one file may be there, so nothing is left under the name as typed or under a
    // temporary one.
    QCOMPARE(QDir(out.path()).entryList(QDir::Files), QStringList{QFileInfo(path).fileName()});
    const QByteArray written = fileBytes(path);
    if (csv) {
        QCOMPARE(written, expected);
    } else {
        QVERIFY2(written.startsWith("<!DOCTYPE html>"), written.constData());
        QVERIFY2(written.contains(expected), written.constData());
        QVERIFY(written.contains("<th>Kasetin numero</th>"));
        QVERIFY(written.contains("<meta charset=\"utf-8\">"));
        QVERIFY(written.contains("<p>3 elokuvaa</p>"));
        QVERIFY(!written.contains("src=") && !written.contains("href=")); // self-contained
    }
    list->close();
}

void tst_FilmListOutput::failedExportLeavesNoFile()
{
    Form1Harness h(someFilms());
    FilmListWindow *list = openList(h);
    QTemporaryDir out;
    // The directory puuttuva is never created, so the file cannot be opened for writing.
    const QString path = out.filePath(QStringLiteral("puuttuva/luettelo.csv"));
    h.desktop.saveAnswers.append({path, QStringLiteral("CSV-tiedosto (*.csv)")});
    list->findChild<QPushButton *>(QStringLiteral("vie"))->click();
    const auto messages = h.desktop.callsOf(DesktopCall::Message);
    QCOMPARE(messages.size(), 1);
    QVERIFY2(messages.first().text.startsWith(QStringLiteral("Elokuvaluetteloa ei voitu viedä tiedostoon")),
             qPrintable(messages.first().text));
    QVERIFY(h.desktop.everyBoxAfterBeep());
    QVERIFY(!QFile::exists(path));
    // A name without an extension whose file with one is there: asked first,
    // and left as it was when the answer is Cancel.
    h.desktop.clear();
    const QString kept = out.filePath(QStringLiteral("vanha.csv"));
    {
        // The inner block closes the file, so its contents are on disk before the export looks at
        // it.
        QFile old(kept);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("vanha");
    }
    // The typed name "vanha" does not exist; only the completed vanha.csv does. The question must
    // therefore come after the extension is added.
    h.desktop.saveAnswers.append({out.filePath(QStringLiteral("vanha")), QStringLiteral("CSV-tiedosto (*.csv)")});
    h.desktop.existingFileAnswers.append(platform::ExistingFileAnswer::Cancel);
    list->findChild<QPushButton *>(QStringLiteral("vie"))->click();
    const auto asked = h.desktop.callsOf(DesktopCall::ExistingFile);
    QCOMPARE(asked.size(), 1);
    // For this question the recorded text holds the path of the existing file and the title holds
    // the free name offered instead.
    QCOMPARE(asked.first().text, kept);
    QCOMPARE(asked.first().title, out.filePath(QStringLiteral("vanha-2.csv")));
    QCOMPARE(h.desktop.callsOf(DesktopCall::Message), {});
    QCOMPARE(fileBytes(kept), QByteArray("vanha"));
    // Cancelling the dialog writes nothing and says nothing.
    h.desktop.clear();
    // No save answer is queued any more, which the harness treats as a cancelled dialog.
    list->findChild<QPushButton *>(QStringLiteral("vie"))->click();
    QCOMPARE(h.desktop.callsOf(DesktopCall::Message), {});
    list->close();
}

// Each row pairs an answer with the file that must then hold the list; an empty name means that
// nothing is written.
void tst_FilmListOutput::exportOverExistingFile_data()
{
    QTest::addColumn<platform::ExistingFileAnswer>("answer");
    QTest::addColumn<QString>("written"); // the file the list went into, or empty
    QTest::newRow("replace") << platform::ExistingFileAnswer::Replace << "westernit.csv";
    QTest::newRow("new name") << platform::ExistingFileAnswer::NewName << "westernit-2.csv";
    QTest::newRow("cancel") << platform::ExistingFileAnswer::Cancel << "";
}

// A file there already is written over only when the user says so.
void tst_FilmListOutput::exportOverExistingFile()
{
    QFETCH(platform::ExistingFileAnswer, answer);
    QFETCH(QString, written);
    Form1Harness h(someFilms());
    FilmListWindow *list = openList(h);
    QTemporaryDir out;
    const QString path = out.filePath(QStringLiteral("westernit.csv"));
    {
        // Known old contents let the test tell later whether this file was replaced.
        QFile earlier(path);
        QVERIFY(earlier.open(QIODevice::WriteOnly) && earlier.write("aiempi luettelo") > 0);
    }
    h.desktop.saveAnswers.append({path, QStringLiteral("CSV-tiedosto (*.csv)")});
    h.desktop.existingFileAnswers.append(answer);
    list->findChild<QPushButton *>(QStringLiteral("vie"))->click();

    const auto asked = h.desktop.callsOf(DesktopCall::ExistingFile);
    QCOMPARE(asked.size(), 1);
    QCOMPARE(asked.first().text, path);
    QCOMPARE(asked.first().title, out.filePath(QStringLiteral("westernit-2.csv")));
    QVERIFY(h.desktop.everyBoxAfterBeep());
    QCOMPARE(h.desktop.callsOf(DesktopCall::Message), {});
    // Both sides must agree: the old contents remain exactly when the list did not go into
    // westernit.csv. Replace gives false on both sides, a new name or Cancel gives true on both.
    QCOMPARE(fileBytes(path) == "aiempi luettelo", written != QLatin1String("westernit.csv"));
    if (!written.isEmpty())
        QVERIFY(fileBytes(out.filePath(written)).startsWith("Elokuva,Alkuperäinen,"));
    // Only a new name adds a second file; replacing and cancelling both leave one.
    QCOMPARE(QDir(out.path()).entryList(QDir::Files).size(), written == QLatin1String("westernit-2.csv") ? 2 : 1);
    list->close();
}

// The moc file is included below because the Q_OBJECT class is defined in this source file and not
// in a header.
QTEST_MAIN(tst_FilmListOutput)
#include "tst_film_list_output.moc"
