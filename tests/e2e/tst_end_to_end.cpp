// The real program on a real X server, used as a user uses it: keys typed and
// buttons clicked with xdotool, then Lopeta (Ctrl+Q) or the window's close
// request, and the catalogue file read afterwards to see what reached it.
// Each case starts the program afresh in a folder of its own.

#include "card_points.h"
#include "written_catalogues.h"
#include "program_session.h"
#include "x_requests.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using catalogue::Field;
using e2e::NavigatorButton;
using e2e::ProgramSession;

namespace {

const QString mainTitle = QStringLiteral("Filmikortisto Versio 1.1");
const QString catalogueName = QStringLiteral("videotietokanta.mdb");

QList<catalogue::FilmRecord> threeFilms()
{
    return {testing::film(QStringLiteral("Alien"), {{Field::Numero, QStringLiteral("1")}}),
            testing::film(QStringLiteral("Tuntematon sotilas"), {{Field::Numero, QStringLiteral("2")}}),
            testing::film(QStringLiteral("Pelle Hermanni"), {{Field::Numero, QStringLiteral("3")}})};
}

QStringList titlesOf(const QList<catalogue::FilmRecord> &films)
{
    QStringList titles;
    for (const catalogue::FilmRecord &film : films)
        titles.append(film.shown(Field::Elokuva));
    return titles;
}

} // namespace

class TstEndToEnd : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void navigatorStoresTypedChanges();
    void newFilmIsStoredLast_data();
    void newFilmIsStoredLast();
    void searchByCassetteNumber_data();
    void searchByCassetteNumber();
    void deleteAnsweredWithCancelKeepsFilm_data();
    void deleteAnsweredWithCancelKeepsFilm();
    void waysOutStoreTypedFilm_data();
    void waysOutStoreTypedFilm();
    void twoProgramsOnOneCatalogue_data();
    void twoProgramsOnOneCatalogue();

private:
    // Starts the program in the case's folder and returns its main window,
    // filling the screen and holding the keyboard; 0 when it does not show.
    quint64 openMainWindow(ProgramSession &program, bool expectNewCatalogueNotice = false);
    // Waits for a dialog of that title, answers it with keys and waits until
    // it has gone; returns its id, or 0.
    quint64 answerDialog(ProgramSession &program, const QString &title, const QStringList &keys);

    std::unique_ptr<e2e::XServerConnection> x_;
    std::unique_ptr<QTemporaryDir> folder_;
    QString cataloguePath_;
};

void TstEndToEnd::initTestCase()
{
    if (const QString why = e2e::whyNoDesktop(); !why.isEmpty())
        QSKIP(qPrintable(why));
    x_ = std::make_unique<e2e::XServerConnection>();
    QVERIFY2(x_->isOpen(), "cannot open the X display");
    QVERIFY2(x_->addFinnishLetterKeys(), "no spare keys for ä, ö and å on the X keyboard");
}

void TstEndToEnd::cleanupTestCase()
{
    x_.reset();
}

void TstEndToEnd::init()
{
    folder_ = std::make_unique<QTemporaryDir>();
    QVERIFY(folder_->isValid());
    cataloguePath_ = folder_->filePath(catalogueName);
}

quint64 TstEndToEnd::openMainWindow(ProgramSession &program, bool expectNewCatalogueNotice)
{
    if (!program.start())
        return 0;
    if (expectNewCatalogueNotice && !answerDialog(program, QStringLiteral("Filmikortisto"), {QStringLiteral("Return")}))
        return 0;
    const quint64 window = program.waitForWindow(mainTitle);
    if (!window || !program.fillScreen(window) || !program.focus(window))
        return 0;
    return window;
}

quint64 TstEndToEnd::answerDialog(ProgramSession &program, const QString &title, const QStringList &keys)
{
    const quint64 dialog = program.waitForWindow(title);
    if (!dialog || !program.focus(dialog) || !program.key(keys) || !program.waitUntilGone(dialog)) {
        // What the screen showed instead, for whoever looks into the failure.
        program.screenshot(e2e::artefactPath(QStringLiteral("e2e-failed-%1-%2.png")
                                        .arg(QString::fromLatin1(QTest::currentTestFunction()), title)));
        return 0;
    }
    return dialog;
}

void TstEndToEnd::navigatorStoresTypedChanges()
{
    testing::writeCatalogue(cataloguePath_, threeFilms());
    {
        ProgramSession program(folder_->path());
        const quint64 window = openMainWindow(program);
        QVERIFY2(window, qPrintable(program.output()));

        // A change to the first film's title, then on to the second film.
        QVERIFY(program.click(window, e2e::textBoxPoint(1)));
        QVERIFY(program.key({QStringLiteral("End")}));
        QVERIFY(program.type(QStringLiteral(" (muokattu)")));
        QVERIFY(program.click(window, e2e::navigatorPoint(NavigatorButton::Next)));
        // Its cassette number 2 becomes 22, then to the last film and back to the first.
        QVERIFY(program.click(window, e2e::textBoxPoint(3)));
        QVERIFY(program.key({QStringLiteral("End")}));
        QVERIFY(program.type(QStringLiteral("2")));
        QVERIFY(program.click(window, e2e::navigatorPoint(NavigatorButton::Last)));
        QVERIFY(program.click(window, e2e::navigatorPoint(NavigatorButton::First)));
        // Taken this late so that the window has been drawn at its full size.
        QVERIFY(program.screenshot(e2e::artefactPath(QStringLiteral("e2e-first-film-changed.png"))));
        program.quit();
        if (QTest::currentTestFailed())
            return;
    }
    const auto films = testing::readCatalogue(cataloguePath_);
    QCOMPARE(titlesOf(films), (QStringList{"Alien (muokattu)", "Tuntematon sotilas", "Pelle Hermanni"}));
    QCOMPARE(films[1].shown(Field::Numero), QStringLiteral("22"));
    QCOMPARE(films[2].shown(Field::Numero), QStringLiteral("3"));

    // The next start shows the changed title: what is typed after it lands there.
    ProgramSession again(folder_->path());
    const quint64 window = openMainWindow(again);
    QVERIFY2(window, qPrintable(again.output()));
    QVERIFY(again.click(window, e2e::textBoxPoint(1)));
    QVERIFY(again.key({QStringLiteral("End")}));
    QVERIFY(again.type(QStringLiteral("!")));
    again.quit();
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(testing::readTitles(cataloguePath_).value(0), QStringLiteral("Alien (muokattu)!"));
}

void TstEndToEnd::newFilmIsStoredLast_data()
{
    QTest::addColumn<bool>("newCatalogue");
    QTest::addColumn<bool>("emptyAddFirst");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("originalTitle");

    QTest::newRow("title with ä and ö after three films") << false << false << "Mäkelän öinen kesä" << "Yöjuna";
    QTest::newRow("empty title is asked for, then stored") << false << true << "Pölkky" << "";
    QTest::newRow("first film of a new catalogue") << true << false << "Hääyö" << "";
}

void TstEndToEnd::newFilmIsStoredLast()
{
    QFETCH(bool, newCatalogue);
    QFETCH(bool, emptyAddFirst);
    QFETCH(QString, title);
    QFETCH(QString, originalTitle);
    QStringList expected;
    if (!newCatalogue) {
        testing::writeCatalogue(cataloguePath_, threeFilms());
        expected = titlesOf(threeFilms());
    }
    expected.append(title);

    ProgramSession program(folder_->path());
    const quint64 window = openMainWindow(program, newCatalogue);
    QVERIFY2(window, qPrintable(program.output()));
    QVERIFY(program.pressButton('u'));
    if (emptyAddFirst) {
        QVERIFY(program.pressButton('l'));
        QVERIFY2(answerDialog(program, QStringLiteral("Huom!"), {QStringLiteral("Return")}),
                 "Lisää with an empty title did not ask for the title");
        QVERIFY(program.focus(window));
    }
    QVERIFY(program.type(title));
    if (!originalTitle.isEmpty()) {
        QVERIFY(program.key({QStringLiteral("Tab")}));
        QVERIFY(program.type(originalTitle));
    }
    QVERIFY(program.pressButton('l'));
    program.quit();
    if (QTest::currentTestFailed())
        return;

    const auto films = testing::readCatalogue(cataloguePath_);
    QCOMPARE(titlesOf(films), expected);
    QCOMPARE(films.last().shown(Field::Alkuperainen), originalTitle);
}

void TstEndToEnd::searchByCassetteNumber_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<bool>("found");
    QTest::addColumn<int>("shownFilm"); // which film is current afterwards

    QTest::newRow("number of a later film") << "3" << true << 2;
    QTest::newRow("spaces around the number are dropped") << "  2 " << true << 1;
    // A miss tells so and keeps the first film, which the search never tests.
    QTest::newRow("number nobody has") << "9" << false << 0;
    QTest::newRow("number of the film shown") << "1" << false << 0;
}

void TstEndToEnd::searchByCassetteNumber()
{
    QFETCH(QString, entry);
    QFETCH(bool, found);
    QFETCH(int, shownFilm);
    testing::writeCatalogue(cataloguePath_, threeFilms());
    const QString boxTitle = QStringLiteral("Etsi Numero");

    ProgramSession program(folder_->path());
    const quint64 window = openMainWindow(program);
    QVERIFY2(window, qPrintable(program.output()));
    QVERIFY(program.key({QStringLiteral("ctrl+u"), QStringLiteral("F3")}));
    const quint64 inputBox = program.waitForWindow(boxTitle);
    QVERIFY2(inputBox, "F3 did not ask for the number");
    QVERIFY(program.focus(inputBox));
    QVERIFY(program.type(entry));
    QVERIFY(program.key({QStringLiteral("Return")}));
    QVERIFY(program.waitUntilGone(inputBox));
    if (!found) {
        const quint64 message = program.waitForWindow(boxTitle, inputBox);
        QVERIFY2(message, "a search that found nothing did not say so");
        QVERIFY(program.screenshot(e2e::artefactPath(QStringLiteral("e2e-not-found-%1.png").arg(entry))));
        QVERIFY(program.focus(message));
        QVERIFY(program.key({QStringLiteral("Return")}));
        QVERIFY(program.waitUntilGone(message));
        QVERIFY2(program.waitForWindow(mainTitle), "the program ended after the not-found message");
    }
    // A mark typed now lands on the film shown, which Lopeta stores.
    QVERIFY(program.focus(window));
    QVERIFY(program.key({QStringLiteral("End")}));
    QVERIFY(program.type(QStringLiteral(" *")));
    program.quit();
    if (QTest::currentTestFailed())
        return;

    QStringList expected = titlesOf(threeFilms());
    expected[shownFilm] += QStringLiteral(" *");
    QCOMPARE(testing::readTitles(cataloguePath_), expected);
}

void TstEndToEnd::deleteAnsweredWithCancelKeepsFilm_data()
{
    QTest::addColumn<QString>("answer");

    QTest::newRow("Return on the default Cancel button") << "Return";
    QTest::newRow("Esc") << "Escape";
}

void TstEndToEnd::deleteAnsweredWithCancelKeepsFilm()
{
    QFETCH(QString, answer);
    testing::writeCatalogue(cataloguePath_, threeFilms());

    ProgramSession program(folder_->path());
    const quint64 window = openMainWindow(program);
    QVERIFY2(window, qPrintable(program.output()));
    QVERIFY(program.pressButton('o'));
    QVERIFY2(answerDialog(program, QStringLiteral("Poista"), {answer}), "Poista did not ask first");
    QVERIFY(program.focus(window));
    program.quit();
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(testing::readTitles(cataloguePath_), titlesOf(threeFilms()));
}

void TstEndToEnd::waysOutStoreTypedFilm_data()
{
    QTest::addColumn<bool>("closeWindow"); // else Lopeta
    QTest::addColumn<bool>("newFilm");     // else a change to the film shown
    QTest::addColumn<QStringList>("expected");

    const QStringList three = titlesOf(threeFilms());
    QTest::newRow("closing the window after typing into the film shown")
        << true << false << QStringList{"Alien *", three[1], three[2]};
    QTest::newRow("closing the window while a typed new film is pending")
        << true << true << three + QStringList{"Yökylä"};
    QTest::newRow("quitting while a typed new film is pending") << false << true << three + QStringList{"Yökylä"};
}

void TstEndToEnd::waysOutStoreTypedFilm()
{
    QFETCH(bool, closeWindow);
    QFETCH(bool, newFilm);
    QFETCH(QStringList, expected);
    testing::writeCatalogue(cataloguePath_, threeFilms());

    ProgramSession program(folder_->path());
    const quint64 window = openMainWindow(program);
    QVERIFY2(window, qPrintable(program.output()));
    if (newFilm) {
        QVERIFY(program.pressButton('u'));
        QVERIFY(program.type(QStringLiteral("Yökylä")));
    } else {
        QVERIFY(program.click(window, e2e::textBoxPoint(1)));
        QVERIFY(program.key({QStringLiteral("End")}));
        QVERIFY(program.type(QStringLiteral(" *")));
    }
    if (closeWindow) {
        QVERIFY(x_->requestWindowClose(window));
        QVERIFY2(program.waitForExit(), "closing the window did not end the program");
        QVERIFY2(program.endedNormally(), qPrintable(program.output()));
        QCOMPARE(program.exitCode(), 0);
    } else {
        program.quit();
        if (QTest::currentTestFailed())
            return;
    }
    QCOMPARE(testing::readTitles(cataloguePath_), expected);
}

void TstEndToEnd::twoProgramsOnOneCatalogue_data()
{
    QTest::addColumn<bool>("sameField"); // the second program types the running time too, before the first stores it
    QTest::addColumn<QString>("answer"); // keys that answer the question the second one asks
    QTest::addColumn<QString>("kesto");
    QTest::addColumn<QString>("kuvanlaatu");

    QTest::newRow("different fields: both stay") << false << "" << "117" << "hyvä";
    QTest::newRow("the same field, the second keeps its own") << true << "alt+o" << "120" << "";
    QTest::newRow("the same field, the second takes the stored one") << true << "alt+t" << "117" << "";
}

// The program started twice on one catalogue, as a double click on the icon
// twice does: the first changes the running time of the first film and moves
// on, the second, still showing the film as it was, then changes the picture
// quality (or the running time, which it asks about) and moves on.
void TstEndToEnd::twoProgramsOnOneCatalogue()
{
    QFETCH(bool, sameField);
    QFETCH(QString, answer);
    QFETCH(QString, kesto);
    QFETCH(QString, kuvanlaatu);
    testing::writeCatalogue(cataloguePath_, threeFilms());

    ProgramSession first(folder_->path());
    const quint64 a = openMainWindow(first);
    QVERIFY2(a, qPrintable(first.output()));
    ProgramSession second(folder_->path());
    const quint64 b = openMainWindow(second);
    QVERIFY2(b, qPrintable(second.output()));
    // Side by side: the second over the right half of the screen, past the first's card.
    QVERIFY(second.move(b, {800, 0}));

    if (sameField) {
        QVERIFY(second.focus(b));
        QVERIFY(second.click(b, e2e::textBoxPoint(2)));
        QVERIFY(second.type(QStringLiteral("120")));
    }
    QVERIFY(first.focus(a));
    QVERIFY(first.click(a, e2e::textBoxPoint(2)));
    QVERIFY(first.type(QStringLiteral("117")));
    QVERIFY(first.click(a, e2e::navigatorPoint(NavigatorButton::Next)));
    // At a user's pace: the first has stored the film before the second goes
    // on (on a busy machine its write may take a while).
    QDeadlineTimer stored(10000);
    while (testing::readCatalogue(cataloguePath_).value(0).shown(Field::Kesto) != u"117" && !stored.hasExpired())
        QTest::qWait(50);
    QVERIFY2(!stored.hasExpired(), "the first program did not store the running time");

    QVERIFY(second.focus(b));
    if (!sameField) {
        QVERIFY(second.click(b, e2e::textBoxPoint(4)));
        QVERIFY(second.type(QStringLiteral("hyvä")));
    }
    QVERIFY(second.click(b, e2e::navigatorPoint(NavigatorButton::Next)));
    if (sameField) {
        QVERIFY2(answerDialog(second, QStringLiteral("Elokuvaa on muutettu"), {answer}),
                 "the second program did not ask about the running time both changed");
        QVERIFY(second.focus(b));
    }
    second.quit();
    QVERIFY(first.focus(a));
    first.quit();
    if (QTest::currentTestFailed())
        return;

    const auto films = testing::readCatalogue(cataloguePath_);
    QCOMPARE(titlesOf(films), titlesOf(threeFilms()));
    QCOMPARE(films[0].shown(Field::Kesto), kesto);
    QCOMPARE(films[0].shown(Field::Kuvanlaatu), kuvanlaatu);
    QCOMPARE(films[0].shown(Field::Numero), QStringLiteral("1"));
}

QTEST_GUILESS_MAIN(TstEndToEnd)
#include "tst_end_to_end.moc"
