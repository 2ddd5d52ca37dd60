// The window beside another program writing the same catalogue: leaving a
// film whose field was typed here and changed there asks first (the question
// names the film and each field with both values) and does as answered;
// coming back to the window shows the film as stored when nothing is typed
// into it, and a film deleted meanwhile gives way to the next one, with a
// message. Each case checks the file afterwards.

#include "written_catalogues.h"
#include "catalogue_schema.h"
#include "form1_harness.h"

#include <QApplication>
#include <QTest>

#include <sqlite3.h>

using catalogue::Field;
using testing::DesktopCall;
using testing::film;
using testing::Form1Harness;
using namespace Qt::StringLiterals;

namespace {

QList<catalogue::FilmRecord> threeFilms(const QString &middleTitle = u"Alien"_s)
{
    return {film(u"Alku"_s),
            film(middleTitle, {{Field::Kesto, u"112"_s}, {Field::Kuvanlaatu, u"hyvä"_s}, {Field::Numero, u"7"_s}}),
            film(u"Loppu"_s)};
}

// Another program writes to the file, with the program's functions so that
// the triggers run.
bool otherProgram(const QString &path, const QByteArray &script)
{
    sqlite3 *db = nullptr;
    bool ok = sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK;
    if (ok) {
        catalogue::registerFunctions(db);
        ok = sqlite3_exec(db, script.constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
        if (!ok)
            qWarning() << sqlite3_errmsg(db);
    }
    sqlite3_close(db);
    return ok;
}

// The window is activated again, as when the user comes back to it.
void comeBackTo(Form1Harness &h)
{
    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(&h.window(), &activate);
    QCoreApplication::processEvents();
}

const QString conflictTitle = u"Elokuvaa on muutettu"_s;
const QStringList conflictAnswers{u"Pidä &omat"_s, u"Ota &tallennetut"_s, u"&Peruuta"_s};

QString question(const QString &film, const QStringList &fields)
{
    return u"Toinen ohjelma on muuttanut elokuvan ”%1” tietoja sen jälkeen, kun elokuva luettiin tähän ikkunaan. "
           u"Samoja tietoja on muutettu tässä ikkunassa:\r\r%2\r\rPidetäänkö tämän ikkunan arvot vai otetaanko "
           u"tallennetut? Peruuta jättää molemmat ennalleen."_s.arg(film, fields.join(u'\r'));
}

QString deletedQuestion(const QString &film)
{
    return u"Toinen ohjelma on poistanut elokuvan ”%1” kortistosta sen jälkeen, kun elokuva luettiin tähän ikkunaan, "
           u"joten siihen kirjoitettuja tietoja ei voi tallentaa.\r\rTallennetaanko kortin tiedot uutena elokuvana, "
           u"vai hylätäänkö ne?"_s.arg(film);
}

} // namespace

class Form1OtherPrograms : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { QCOMPARE(testing::windowsLeftOpen(), QStringList()); }
    void conflictIsAsked_data();
    void conflictIsAsked();
    void questionNamesEveryField();
    void comingBackShowsTheStoredFilm_data();
    void comingBackShowsTheStoredFilm();
    void filmDeletedElsewhereIsAskedAboutOnce_data();
    void filmDeletedElsewhereIsAskedAboutOnce();
};

void Form1OtherPrograms::conflictIsAsked_data()
{
    QTest::addColumn<bool>("quit");    // Lopeta, else the navigator's next
    QTest::addColumn<int>("answer");   // the index of the button pressed
    QTest::addColumn<QString>("shown"); // the title shown afterwards
    QTest::addColumn<QString>("kesto"); // the running time on disk afterwards

    QTest::newRow("next, keep mine") << false << 0 << "Loppu" << "120";
    QTest::newRow("next, take the stored one") << false << 1 << "Loppu" << "117";
    QTest::newRow("next, cancelled: nothing written, the card stays") << false << 2 << "Alien" << "117";
    QTest::newRow("Lopeta, keep mine") << true << 0 << "Alien" << "120";
    QTest::newRow("Lopeta, cancelled: the window stays") << true << 2 << "Alien" << "117";
}

void Form1OtherPrograms::conflictIsAsked()
{
    QFETCH(bool, quit);
    QFETCH(int, answer);
    QFETCH(QString, shown);
    QFETCH(QString, kesto);

    Form1Harness h(threeFilms());
    h.click(h.navigatorButton("seuraava"));
    h.clearBox(2);
    h.type(2, u"120"_s);
    h.type(4, u" ja terävä"_s);
    QVERIFY(otherProgram(h.catalogue(), "UPDATE VideoTietokanta SET Kesto = '117', Ohjaaja = 'Ridley Scott'"
                                        " WHERE Elokuva = 'Alien'"));
    h.desktop.clear();
    h.desktop.questionAnswers = {answer};
    if (quit)
        h.item(u"lopeta"_s)->trigger();
    else
        h.click(h.navigatorButton("seuraava"));

    const QList<DesktopCall> asked = h.desktop.callsOf(DesktopCall::Question);
    QCOMPARE(asked.size(), 1);
    QCOMPARE(asked[0].text, question(u"Alien"_s, {u"Kesto: tässä ikkunassa ”120”, tallennettuna ”117”"_s}));
    QCOMPARE(asked[0].title, conflictTitle);
    QCOMPARE(asked[0].arguments, conflictAnswers);
    QCOMPARE(asked[0].code, 2); // Enter leaves both as they are
    QVERIFY(h.desktop.everyBoxAfterBeep());
    // The question was the only word: no error message after it.
    QCOMPARE(h.desktop.callsOf(DesktopCall::Message).size(), 0);

    QCOMPARE(h.window().hasEnded(), quit && answer == 0);
    if (!h.window().hasEnded()) {
        QCOMPARE(h.textOf(1), shown);
        if (shown == u"Alien")
            QCOMPARE(h.textOf(2), answer == 1 ? u"117"_s : u"120"_s);
    }
    const auto films = testing::readCatalogue(h.catalogue());
    QCOMPARE(films.size(), 3);
    QCOMPARE(films[1].shown(Field::Kesto), kesto);
    // The other field typed here is stored with either answer; the other
    // program's director stays.
    QCOMPARE(films[1].shown(Field::Kuvanlaatu), answer == 2 ? u"hyvä"_s : u"hyvä ja terävä"_s);
    QCOMPARE(films[1].shown(Field::Ohjaaja), u"Ridley Scott"_s);
}

// Each field in conflict on a line of its own, by the name a screen reader
// gives its box; an empty value said in words; a title holding %1 as typed.
void Form1OtherPrograms::questionNamesEveryField()
{
    Form1Harness h(threeFilms(u"Hinta %1 euroa"_s));
    h.click(h.navigatorButton("seuraava"));
    h.type(7, u"Sigourney Weaver"_s);
    h.clearBox(3);
    h.type(14, u"hyvä"_s);
    QVERIFY(otherProgram(h.catalogue(),
                         "UPDATE VideoTietokanta SET \"Näyttelijät1\" = 'S. Weaver', Numero = '8',"
                         " Muuta = 'rivi 1' || char(13, 10) || 'rivi 2' WHERE Numero = '7'"));
    h.desktop.questionAnswers = {2};
    h.click(h.navigatorButton("seuraava"));
    const QList<DesktopCall> asked = h.desktop.callsOf(DesktopCall::Question);
    QCOMPARE(asked.size(), 1);
    QCOMPARE(asked[0].text, question(u"Hinta %1 euroa"_s,
                                     {u"Näyttelijä 1: tässä ikkunassa ”Sigourney Weaver”, tallennettuna ”S. Weaver”"_s,
                                      u"Kasetin numero: tässä ikkunassa (tyhjä), tallennettuna ”8”"_s,
                                      u"Muuta tietoa: tässä ikkunassa ”hyvä”, tallennettuna ”rivi 1 / rivi 2”"_s}));
}

void Form1OtherPrograms::comingBackShowsTheStoredFilm_data()
{
    QTest::addColumn<QString>("before");   // what the user does first: nothing, "type" or "new"
    QTest::addColumn<QByteArray>("other"); // what another program does meanwhile
    QTest::addColumn<QString>("card");     // title and running time shown afterwards
    QTest::addColumn<QString>("count");    // Label1
    QTest::addColumn<QString>("message");  // shown after a beep; empty: none

    QTest::newRow("nothing changed") << "" << QByteArray("SELECT 1") << "Alien 112" << "3" << "";
    QTest::newRow("changed there: the stored values")
        << "" << QByteArray("UPDATE VideoTietokanta SET Kesto = '117' WHERE Elokuva = 'Alien'") << "Alien 117" << "3"
        << "";
    QTest::newRow("a film added there: the count")
        << "" << QByteArray("INSERT INTO VideoTietokanta (Elokuva) VALUES ('Tuotu')") << "Alien 112" << "4" << "";
    QTest::newRow("changed there, typed here: what is typed stays")
        << "type" << QByteArray("UPDATE VideoTietokanta SET Kesto = '117' WHERE Elokuva = 'Alien'") << "Alien 112"
        << "3" << "";
    QTest::newRow("deleted there: the next film, with a message")
        << "" << QByteArray("DELETE FROM VideoTietokanta WHERE Elokuva = 'Alien'") << "Loppu " << "2"
        << "Toinen ohjelma on poistanut elokuvan ”Alien” kortistosta.\rKortissa on nyt seuraava elokuva.";
    QTest::newRow("every film deleted there")
        << "" << QByteArray("DELETE FROM VideoTietokanta") << " " << "0"
        << "Toinen ohjelma on poistanut elokuvan ”Alien” kortistosta.\rKortistossa ei ole enää elokuvia.";
    QTest::newRow("a new film being typed is left alone")
        << "new" << QByteArray("DELETE FROM VideoTietokanta WHERE Elokuva = 'Alku'") << "Yökylä " << "3" << "";
}

void Form1OtherPrograms::comingBackShowsTheStoredFilm()
{
    QFETCH(QString, before);
    QFETCH(QByteArray, other);
    QFETCH(QString, card);
    QFETCH(QString, count);
    QFETCH(QString, message);

    Form1Harness h(threeFilms());
    h.click(h.navigatorButton("seuraava"));
    if (before == u"type") {
        h.type(4, u" ja terävä"_s);
    } else if (before == u"new") {
        h.click(h.command(1));
        h.type(1, u"Yökylä"_s);
    }
    QVERIFY(otherProgram(h.catalogue(), other));
    h.desktop.clear();
    comeBackTo(h);

    QCOMPARE(h.textOf(1) + u' ' + h.textOf(2), card);
    QCOMPARE(h.label(1)->text(), count);
    const QList<DesktopCall> messages = h.desktop.callsOf(DesktopCall::Message);
    if (message.isEmpty()) {
        QCOMPARE(messages.size(), 0);
    } else {
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages[0].text, message);
        QCOMPARE(messages[0].code, 64);
        QCOMPARE(messages[0].title, u"Filmikortisto"_s);
        QVERIFY(h.desktop.everyBoxAfterBeep());
    }
    if (before == u"type")
        QCOMPARE(h.textOf(4), u"hyvä ja terävä"_s);
    if (before == u"new")
        QVERIFY(h.command(6)->isEnabled()); // still entering the new film
    if (count == u"0")
        QVERIFY(!h.text(1)->isEnabled());
    // Coming back again finds nothing new.
    h.desktop.clear();
    comeBackTo(h);
    QCOMPARE(h.textOf(1) + u' ' + h.textOf(2), card);
    QCOMPARE(h.desktop.calls.size(), 0);
}

// Typed into a film that another program deletes and the tool restores
// (as a new film): leaving the film says so once, in a question, and every
// way out then goes on with what was typed stored as a new film or dropped.
void Form1OtherPrograms::filmDeletedElsewhereIsAskedAboutOnce_data()
{
    QTest::addColumn<QString>("way");       // "next", "quit" (Lopeta, Ctrl+Q), "close" (the window's close), "new" (Uusi)
    QTest::addColumn<int>("answer");        // 0 store as new, 1 discard
    QTest::addColumn<QString>("shown");     // the title shown afterwards, when the window stays
    QTest::addColumn<QStringList>("stored"); // titles and running times on disk afterwards

    const QStringList restored{u"Alku "_s, u"Loppu "_s, u"Alien 112"_s};
    const QStringList storedAsNew = restored + QStringList{u"Alien 120"_s};
    QTest::newRow("next, stored as new") << "next" << 0 << "Loppu" << storedAsNew;
    QTest::newRow("next, discarded") << "next" << 1 << "Loppu" << restored;
    QTest::newRow("Lopeta, stored as new") << "quit" << 0 << "" << storedAsNew;
    QTest::newRow("Lopeta, discarded") << "quit" << 1 << "" << restored;
    QTest::newRow("the window closed, stored as new") << "close" << 0 << "" << storedAsNew;
    QTest::newRow("the window closed, discarded") << "close" << 1 << "" << restored;
    QTest::newRow("Uusi, stored as new") << "new" << 0 << "" << storedAsNew;
    QTest::newRow("Uusi, discarded") << "new" << 1 << "" << restored;
}

void Form1OtherPrograms::filmDeletedElsewhereIsAskedAboutOnce()
{
    QFETCH(QString, way);
    QFETCH(int, answer);
    QFETCH(QString, shown);
    QFETCH(QStringList, stored);

    Form1Harness h(threeFilms());
    h.click(h.navigatorButton("seuraava"));
    h.clearBox(2);
    h.type(2, u"120"_s);
    QVERIFY(otherProgram(h.catalogue(), "DELETE FROM VideoTietokanta WHERE Elokuva = 'Alien';"
                                        "INSERT INTO VideoTietokanta (Elokuva, Kesto, Kuvanlaatu, Numero)"
                                        " VALUES ('Alien', '112', 'hyvä', '7');"));
    h.desktop.clear();
    h.desktop.questionAnswers = {answer};
    if (way == u"next")
        h.click(h.navigatorButton("seuraava"));
    else if (way == u"quit")
        h.item(u"lopeta"_s)->trigger();
    else if (way == u"close")
        h.window().close();
    else
        h.click(h.command(1));

    const QList<DesktopCall> asked = h.desktop.callsOf(DesktopCall::Question);
    QCOMPARE(asked.size(), 1);
    QCOMPARE(asked[0].text, deletedQuestion(u"Alien"_s));
    QCOMPARE(asked[0].title, u"Elokuva on poistettu"_s);
    QCOMPARE(asked[0].arguments, (QStringList{u"Tallenna &uutena"_s, u"&Hylkää"_s}));
    QCOMPARE(asked[0].code, 0); // Enter keeps what was typed
    QVERIFY(h.desktop.everyBoxAfterBeep());
    QCOMPARE(h.desktop.callsOf(DesktopCall::Message).size(), 0);

    const bool leaves = way == u"quit" || way == u"close";
    QCOMPARE(h.window().hasEnded(), leaves);
    if (!leaves) {
        QCOMPARE(h.textOf(1), shown);
        // The window goes on: a move asks nothing more.
        h.desktop.clear();
        if (way == u"new")
            h.click(h.command(6));
        h.click(h.navigatorButton("ensimmainen"));
        QCOMPARE(h.textOf(1), u"Alku"_s);
        QCOMPARE(h.desktop.calls.size(), 0);
    }
    QStringList onDisk;
    for (const auto &record : testing::readCatalogue(h.catalogue()))
        onDisk << record.shown(Field::Elokuva) + u' ' + record.shown(Field::Kesto);
    QCOMPARE(onDisk, stored);
}

QTEST_MAIN(Form1OtherPrograms)
#include "tst_form1_other_programs.moc"
