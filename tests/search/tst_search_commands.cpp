// Search and find next on a window over a small catalogue, through the keys
// and buttons the user presses. Each case checks the boxes shown (and the
// film shown), the order of beeps, input boxes and messages, the hidden
// labels that carry the last search (Label4 its key, Label3 its text), the
// enabled state of the find-next controls, and what the file holds at the end.

#include "written_catalogues.h"
#include "search_steps.h"

#include <QApplication>
#include <QTest>

#include <sqlite3.h>

using catalogue::Field;
using testing::film;
using testing::Form1Harness;

namespace {

// Three films; the first is current at start. Each searched value lies in
// one field only, so that a search comparing the wrong field finds nothing.
QList<catalogue::FilmRecord> threeFilms()
{
    // Aloitus has nothing but a title and a number, so the field searches started from it hit in
    // the two films after it. The numbers 1 to 3 let Text3 tell which film is shown.
    return {
        film("Aloitus", {{Field::Numero, "1"}}),
        film("Brazil", {{Field::Ohjaaja, "Terry Gilliam"},
                        {Field::Nayttelijat1, "Jonathan Pryce"},
                        {Field::Kategoria, "Tieteis"},
                        {Field::Numero, "2"},
                        {Field::ValmVuosi, "1985"},
                        {Field::Valmistusmaa, "Iso-Britannia"},
                        {Field::Lainassa, "Matti"}}),
        film("Tähtien sota", {{Field::Alkuperainen, "Star Wars"},
                              {Field::Ohjaaja, "George Lucas"},
                              {Field::Nayttelijat1, "Mark Hamill"},
                              {Field::Nayttelijat2, "Harrison Ford"},
                              {Field::Nayttelijat3, "Carrie Fisher"},
                              {Field::Kategoria, "Seikkailu"},
                              {Field::Numero, "3"},
                              {Field::ValmVuosi, "1977"},
                              {Field::Valmistusmaa, "Yhdysvallat"},
                              {Field::Lainassa, "Päivi"}}),
    };
}

// Films given as "title/number" (number into Numero, shown in Text3).
QList<catalogue::FilmRecord> films(const QStringList &titleAndNumber)
{
    // "Alien/2" becomes the title Alien with 2 in Numero. The number is whatever follows the first
    // slash, and nothing after it gives an empty number.
    QList<catalogue::FilmRecord> records;
    for (const QString &entry : titleAndNumber)
        records.append(film(entry.section(u'/', 0, 0), {{Field::Numero, entry.section(u'/', 1)}}));
    return records;
}

// The catalogue's films as "title/number", in record order.
QStringList storedFilms(const QString &path)
{
    // The list comes from the catalogue file, not from the window, so typing that has not been
    // stored does not appear in it. A film without a number ends in the slash, as in "Uusi/".
    QStringList stored;
    for (const catalogue::FilmRecord &record : testing::readCatalogue(path))
        stored << record.shown(Field::Elokuva) + u'/' + record.shown(Field::Numero);
    return stored;
}

// The messages shown, as title|text; all are information messages (code 64).
QStringList messagesOf(const testing::FakeDesktop &desktop)
{
    // Beeps and input boxes are left out. The 11 characters cut off are "message 64 " with its
    // last space, which leaves title|text; a message with another code keeps its whole line and so
    // cannot equal an expected one.
    QStringList shown;
    for (const QString &call : search_tests::callLog(desktop))
        if (call.startsWith(u"message 64 "))
            shown << call.mid(11);
        else if (call.startsWith(u"message "))
            shown << call; // a wrong code shows in the comparison
    return shown;
}

// A scenario with "S <entry>" and "N" standing for a search and a find next,
// run through one way of giving each.
QStringList through(const QStringList &steps, const QString &search, const QString &findNext)
{
    QStringList concrete;
    for (const QString &step : steps) {
        // A bare S becomes the bare search step, which runStep treats as a cancel. For "S Alien"
        // mid(1) keeps the space, so with F3 the result is "F3 Alien"; spaces typed as the entry
        // survive in the same way.
        if (step == u"S")
            concrete << search;
        else if (step.startsWith(u"S "))
            concrete << search + step.mid(1);
        else if (step == u"N")
            concrete << findNext;
        else
            concrete << step;
    }
    return concrete;
}

} // namespace

// Qt Test runs each test slot once for every row its _data slot adds, or once if it has none, and
// calls cleanup after each run. The tests build their windows and catalogues anew, so no row
// depends on the one before it.
class SearchCommands : public QObject {
    Q_OBJECT
private slots:
    void cleanup();
    void everyField_data();
    void everyField();
    void scenarios_data();
    void scenarios();
    void buttonAndKeyAgree_data();
    void buttonAndKeyAgree();
    void lockedCatalogueKeepsTheTyping();
};

void SearchCommands::cleanup()
{
    // The harness is a local of the test function and is gone by now, so a widget still visible
    // here has outlived its test. Hidden top-level widgets are accepted.
    for (QWidget *top : QApplication::topLevelWidgets())
        QVERIFY2(!top->isVisible(), qPrintable(top->objectName() + QStringLiteral(" left open")));
}

void SearchCommands::everyField_data()
{
    // Each row has to stream its values in this order and with these types. Plain string literals
    // are stored as QString, read as UTF-8, which keeps the Finnish letters.
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("search");     // "F3 <entry>" or "Command3 <entry>"
    QTest::addColumn<QString>("input");      // title|prompt of the input box
    // Hit rows need this text too, because everyField ends with a find next that misses.
    QTest::addColumn<QString>("notFound");   // title|text of the not-found message
    QTest::addColumn<bool>("hit");
    // A miss leaves the first film in place, so its rows expect 1.
    QTest::addColumn<QString>("shown");      // the number of the film shown after the search
    QTest::addColumn<QString>("key");        // Label4
    QTest::addColumn<QString>("text");       // Label3

    // A hit with F3 and a miss with the Etsi button for each field. A miss
    // looks for a value that lies in another field of a following film, and
    // its letters are small, so that the message shows them in capitals.
    QTest::newRow("alkuperäinen, hit") << "alkuperäinen" << "F3 Star Wars"
                                      << "Etsi Alkuperäinen Nimi|Mitä elokuvaa etsitään?"
                                      << "Etsi Alkuperäinen Nimi|Elokuvaa STAR WARS ei löytynyt!" << true << "3"
                                      << "alkuperäinen" << "Star Wars";
    // This is the third film's title, not its original name; a search that compared titles would
    // stop at number 3.
    QTest::newRow("alkuperäinen, miss") << "alkuperäinen" << "Command3 tähtien sota"
                                       << "Etsi Alkuperäinen Nimi|Mitä elokuvaa etsitään?"
                                       << "Etsi Alkuperäinen Nimi|Elokuvaa TÄHTIEN SOTA ei löytynyt!" << false
                                       << "1" << "alkuperäinen" << "tähtien sota";
    QTest::newRow("elokuva, hit") << "elokuva" << "F3 Brazil" << "Etsi Elokuva|Mitä elokuvaa etsitään?"
                                 << "Etsi Elokuva|Elokuvaa BRAZIL ei löytynyt!" << true << "2" << "elokuva"
                                 << "Brazil";
    // The entry reaches the input box with two spaces in front and one behind, and neither the
    // message nor Label3 may show them. Star Wars is the third film's original name, so a search
    // of titles finds nothing.
    QTest::newRow("elokuva, miss, spaces at the ends") << "elokuva" << "Command3   star wars "
                                                       << "Etsi Elokuva|Mitä elokuvaa etsitään?"
                                                       << "Etsi Elokuva|Elokuvaa STAR WARS ei löytynyt!" << false
                                                       << "1" << "elokuva" << "star wars";
    QTest::newRow("kategoria, hit") << "kategoria" << "F3 Seikkailu"
                                   << "Etsi Kategoria|Minkä kategorian mukaan etsitään?"
                                   << "Etsi Kategoria|(Muita) Elokuvia kategoriassa SEIKKAILU ei löytynyt!" << true
                                   << "3" << "kategoria" << "Seikkailu";
    // The value is the second film's country, so only a search in the wrong field would find it.
    QTest::newRow("kategoria, miss") << "kategoria" << "Command3 iso-britannia"
                                    << "Etsi Kategoria|Minkä kategorian mukaan etsitään?"
                                    << "Etsi Kategoria|(Muita) Elokuvia kategoriassa ISO-BRITANNIA ei löytynyt!"
                                    << false << "1" << "kategoria" << "iso-britannia";
    // Label4 gets numero although the item is called kasetinnumero; the item's name and the key
    // therefore have columns of their own.
    QTest::newRow("kasetinnumero, hit") << "kasetinnumero" << "F3 3" << "Etsi Numero|Mitä numeroa etsitään?"
                                       << "Etsi Numero|Numeroa 3 ei löytynyt!" << true << "3" << "numero" << "3";
    // 1985 is the second film's year, not a number of any of the three films.
    QTest::newRow("kasetinnumero, miss") << "kasetinnumero" << "Command3 1985"
                                        << "Etsi Numero|Mitä numeroa etsitään?"
                                        << "Etsi Numero|Numeroa 1985 ei löytynyt!" << false << "1" << "numero"
                                        << "1985";
    QTest::newRow("lainattu, hit") << "lainattu" << "F3 Matti" << "Etsi Lainattu|Mitä nimeä etsitään?"
                                  << "Etsi Lainattu|MATTI ei ole lainannut (muita) elokuvia." << true << "2"
                                  << "lainattu" << "Matti";
    QTest::newRow("lainattu, miss") << "lainattu" << "Command3 terry gilliam"
                                   << "Etsi Lainattu|Mitä nimeä etsitään?"
                                   << "Etsi Lainattu|TERRY GILLIAM ei ole lainannut (muita) elokuvia." << false
                                   << "1" << "lainattu" << "terry gilliam";
    // The name stands in Nayttelijat3 alone, so the hit shows that the search goes on past the
    // first two actor fields.
    QTest::newRow("näyttelijä, hit in the third actor field")
        << "näyttelijä" << "F3 Carrie Fisher" << "Etsi Näyttelijä|Ketä näyttelijää etsitään?"
        << "Etsi Näyttelijä|Näyttelijää CARRIE FISHER ei löytynyt." << true << "3" << "näyttelijä"
        << "Carrie Fisher";
    // The value is the third film's director; none of its three actor fields holds it.
    QTest::newRow("näyttelijä, miss") << "näyttelijä" << "Command3 george lucas"
                                     << "Etsi Näyttelijä|Ketä näyttelijää etsitään?"
                                     << "Etsi Näyttelijä|Näyttelijää GEORGE LUCAS ei löytynyt." << false << "1"
                                     << "näyttelijä" << "george lucas";
    QTest::newRow("ohjaaja, hit") << "ohjaaja" << "F3 Terry Gilliam" << "Etsi Ohjaaja|Mitä nimeä etsitään?"
                                 << "Etsi Ohjaaja|Nimeä TERRY GILLIAM ei löytynyt!" << true << "2" << "ohjaaja"
                                 << "Terry Gilliam";
    QTest::newRow("ohjaaja, miss") << "ohjaaja" << "Command3 päivi" << "Etsi Ohjaaja|Mitä nimeä etsitään?"
                                  << "Etsi Ohjaaja|Nimeä PÄIVI ei löytynyt!" << false << "1" << "ohjaaja"
                                  << "päivi";
    // Here too the key differs from the item: Label4 gets valmvuosi.
    QTest::newRow("valmistumisvuosi, hit") << "valmistumisvuosi" << "F3 1977"
                                          << "Etsi Valmistumisvuosi|Mitä valmistumisvuotta etsitään?"
                                          << "Etsi Valmistumisvuosi|(Muita) Vuonna 1977 valmistuneita elokuvia ei löytynyt!"
                                          << true << "3" << "valmvuosi" << "1977";
    // 2 is the second film's number, and neither of the years equals it.
    QTest::newRow("valmistumisvuosi, miss") << "valmistumisvuosi" << "Command3 2"
                                           << "Etsi Valmistumisvuosi|Mitä valmistumisvuotta etsitään?"
                                           << "Etsi Valmistumisvuosi|(Muita) Vuonna 2 valmistuneita elokuvia ei löytynyt!"
                                           << false << "1" << "valmvuosi" << "2";
    QTest::newRow("valmistusmaa, hit") << "valmistusmaa" << "F3 Iso-Britannia"
                                      << "Etsi Valmistusmaa|Mitä valmistusmaata etsitään?"
                                      << "Etsi Valmistusmaa|Valmistusmaata ISO-BRITANNIA ei löytynyt!" << true << "2"
                                      << "valmistusmaa" << "Iso-Britannia";
    QTest::newRow("valmistusmaa, miss") << "valmistusmaa" << "Command3 seikkailu"
                                       << "Etsi Valmistusmaa|Mitä valmistusmaata etsitään?"
                                       << "Etsi Valmistusmaa|Valmistusmaata SEIKKAILU ei löytynyt!" << false << "1"
                                       << "valmistusmaa" << "seikkailu";
}

void SearchCommands::everyField()
{
    QFETCH(QString, item);
    QFETCH(QString, search);
    QFETCH(QString, input);
    QFETCH(QString, notFound);
    QFETCH(bool, hit);
    QFETCH(QString, shown);
    QFETCH(QString, key);
    QFETCH(QString, text);

    Form1Harness h(threeFilms());
    // runStep sends its keys to the focused widget, so this makes sure that the shortcuts below
    // are tried from inside a text box.
    QCOMPARE(QApplication::focusWidget(), h.text(1));
    // Check another field first, so that the item's own key is what counts.
    search_tests::runStep(h, item == u"elokuva" ? QStringLiteral("field ohjaaja") : QStringLiteral("field elokuva"));
    search_tests::runStep(h, QStringLiteral("field ") + item);
    QVERIFY(h.item(item)->isChecked());

    // Set at the first modal box only, which is the input box. A miss opens a message box after
    // it, and the null test keeps that one from overwriting the reading; findNextStates never
    // returns a null string.
    QString statesBehindInputBox;
    h.desktop.whileModal = [&] {
        if (statesBehindInputBox.isNull())
            statesBehindInputBox = search_tests::findNextStates(h);
    };
    search_tests::runStep(h, search);
    // A failure inside runStep ends that function, not this one, and the comparisons below would
    // only add confusion to it.
    if (QTest::currentTestFailed())
        return;
    // Command5 is already enabled while the input box is open, but seuraava is not. Both are
    // enabled once the search has ended, whether it hit or missed.
    QCOMPARE(statesBehindInputBox, QStringLiteral("10"));

    // A hit gives just one beep and the input box; the film shown is its only answer. A miss adds
    // a second beep and the message, four calls in all.
    QStringList expected{"beep", "input " + input};
    if (!hit)
        expected << "beep" << "message 64 " + notFound;
    QCOMPARE(search_tests::callLog(h.desktop), expected);
    QCOMPARE(h.textOf(3), shown);
    QCOMPARE(h.label(4)->text(), key);
    QCOMPARE(h.label(3)->text(), text);
    QCOMPARE(search_tests::findNextStates(h), QStringLiteral("11"));

    // Find next goes on from here with the same field and text; each value
    // lies in one film only, so it finds nothing more.
    h.desktop.clear();
    search_tests::runStep(h, QStringLiteral("F4"));
    // There is no input call in this list: find next must take field and text from the search
    // before it. After a hit on film 2 or 3 no later film has the value, and after a miss it
    // searches from film 1 again, so both end in the same message.
    QCOMPARE(search_tests::callLog(h.desktop), (QStringList{"beep", "message 64 " + notFound}));
    QCOMPARE(h.textOf(3), shown);
    QCOMPARE(search_tests::findNextStates(h), QStringLiteral("11"));
    QCOMPARE(h.label(4)->text(), key);
    QCOMPARE(h.label(3)->text(), text);
}

void SearchCommands::scenarios_data()
{
    QTest::addColumn<QStringList>("filmsAtStart"); // title/number
    QTest::addColumn<QStringList>("steps");
    // Title and number are compared together because several scenarios have films with equal
    // titles, which only the number tells apart.
    QTest::addColumn<QString>("shown");            // Text1/Text3 at the end
    QTest::addColumn<QStringList>("messages");     // title|text
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("states");           // Command5, seuraava
    QTest::addColumn<QStringList>("stored");       // title/number

    // The current film at start already has the title searched for, so these rows show whether a
    // search tests the film it starts from.
    const QStringList alienTwice{"Alien/1", "Alien/2", "Brazil/3"};
    // Rows that enter alien in small letters can use this too, since the message shows the text in
    // capitals.
    const QString alienMissing = QStringLiteral("Etsi Elokuva|Elokuvaa ALIEN ei löytynyt!");

    // Where a search starts and ends.
    QTest::newRow("current film is not tested, the next equal one is found")
        << alienTwice << QStringList{"F3 Alien"} << "Alien/2" << QStringList{} << "elokuva" << "Alien" << "11"
        << alienTwice;
    // The first search goes from film 1 to film 2. The second starts after film 2 and meets only
    // Brazil, so it reports a miss although the film on screen has the title.
    QTest::newRow("current film is not tested, none after it")
        << alienTwice << QStringList{"F3 Alien", "F3 Alien"} << "Alien/2" << QStringList{alienMissing} << "elokuva"
        << "Alien" << "11" << alienTwice;
    // Two moves lead to Brazil, the last film. Film 1 would match if the search went round to the
    // beginning, but the window stays on Brazil.
    QTest::newRow("nothing is found from the last film, no wrapping")
        << alienTwice << QStringList{"next", "next", "F3 Alien"} << "Brazil/3" << QStringList{alienMissing}
        << "elokuva" << "Alien" << "11" << alienTwice;
    // The search lands on film 2, then F4 and Command5 each miss from there, which gives the two
    // messages. A miss neither moves the window nor disables find next.
    QTest::newRow("find next repeats a miss")
        << alienTwice << QStringList{"F3 Alien", "F4", "Command5"} << "Alien/2"
        << QStringList{alienMissing, alienMissing} << "elokuva" << "Alien" << "11" << alienTwice;
    // The first F4 misses after film 2 and gives the one message. From film 1 the second F4 finds
    // film 2 again, so find next starts from the film shown, not from where the last search
    // stopped.
    QTest::newRow("find next goes on after a move back")
        << alienTwice << QStringList{"F3 Alien", "F4", "first", "F4"} << "Alien/2" << QStringList{alienMissing}
        << "elokuva" << "Alien" << "11" << alienTwice;

    // The entry.
    QTest::newRow("entry of spaces searches for the empty text")
        << alienTwice << QStringList{"F3    "} << "Alien/1" << QStringList{"Etsi Elokuva|Elokuvaa  ei löytynyt!"}
        << "elokuva" << "" << "11" << alienTwice;
    // Spaces at the ends are dropped from an entry, but a tab is not. "Alien" with a tab equals no
    // title, so film 2 is passed over, and both the message and Label3 keep the tab.
    QTest::newRow("tab at the end stays in the text")
        << alienTwice << QStringList{"F3 Alien\t"} << "Alien/1"
        << QStringList{"Etsi Elokuva|Elokuvaa ALIEN\t ei löytynyt!"} << "elokuva" << "Alien\t" << "11" << alienTwice;
    // With no search behind it, a cancel leaves Label4 with the text it had at start and find next
    // disabled in both places. No message is shown.
    QTest::newRow("cancel before any search keeps the design key")
        << alienTwice << QStringList{"F3"} << "Alien/1" << QStringList{} << "mistä etsitään" << "" << "00"
        << alienTwice;
    // The field chosen just before the cancel does not reach Label4, which still says elokuva. The
    // text in Label3 is emptied, so there is nothing left for find next to look for.
    QTest::newRow("cancel after a search keeps its key, disables find next")
        << alienTwice << QStringList{"F3 Alien", "field kategoria", "Command3"} << "Alien/2" << QStringList{}
        << "elokuva" << "" << "00" << alienTwice;

    // What equals the text.
    QTest::newRow("title with an apostrophe")
        << QStringList{"A/1", "Schindler's List/2"} << QStringList{"F3 schindler's list"} << "Schindler's List/2"
        << QStringList{} << "elokuva" << "schindler's list" << "11" << QStringList{"A/1", "Schindler's List/2"};
    // Quotes and percent sign count as plain characters of the title, so Al% is passed over and
    // film 3 is found. The small letters of the entry still match "Ei".
    QTest::newRow("title with double quotes and a percent sign")
        << QStringList{"A/1", "Al%/2", "\"Ei\" 100%/3"} << QStringList{"F3 \"ei\" 100%"} << "\"Ei\" 100%/3"
        << QStringList{} << "elokuva" << "\"ei\" 100%" << "11" << QStringList{"A/1", "Al%/2", "\"Ei\" 100%/3"};
    // Both later titles begin with the entry, yet neither equals it, so the window stays on film
    // 1.
    QTest::newRow("part of a value finds nothing")
        << QStringList{"A/1", "Aliens/2", "Alien 3/3"} << QStringList{"F3 alien"} << "A/1"
        << QStringList{alienMissing} << "elokuva" << "alien" << "11" << QStringList{"A/1", "Aliens/2", "Alien 3/3"};
    // If the entry were used as a LIKE pattern, Al% would find Alien; the miss shows that whole
    // values are compared.
    QTest::newRow("wildcard finds nothing")
        << QStringList{"A/1", "Alien/2"} << QStringList{"F3 Al%"} << "A/1"
        << QStringList{"Etsi Elokuva|Elokuvaa AL% ei löytynyt!"} << "elokuva" << "Al%" << "11"
        << QStringList{"A/1", "Alien/2"};
    // Label3 keeps the entry as it was typed, in small letters, not as the film found spells it.
    QTest::newRow("small letters find capitals")
        << QStringList{"A/1", "Alien/2"} << QStringList{"F3 alien"} << "Alien/2" << QStringList{} << "elokuva"
        << "alien" << "11" << QStringList{"A/1", "Alien/2"};
    // SQLite's built-in NOCASE folds only the ASCII letters, so a comparison resting on it alone
    // would fail here.
    QTest::newRow("capital Ä finds small ä")
        << QStringList{"A/1", "ääni/2"} << QStringList{"F3 ÄÄNI"} << "ääni/2" << QStringList{} << "elokuva"
        << "ÄÄNI" << "11" << QStringList{"A/1", "ääni/2"};

    // The field find next uses.
    QTest::newRow("find next keeps the last search's field")
        << QStringList{"A/1", "Matti/2", "Muu/3", "Matti/4"}
        << QStringList{"F3 Matti", "field kasetinnumero", "F4"} << "Matti/4" << QStringList{} << "elokuva" << "Matti"
        << "11" << QStringList{"A/1", "Matti/2", "Muu/3", "Matti/4"};
    // The number search stops at B/7. Choosing elokuva afterwards must not change what F4 looks
    // for: a title search would stop at the film called 7, while the number search passes it and
    // reaches C/7.
    QTest::newRow("find next keeps the last search's text")
        << QStringList{"A/1", "B/7", "7/3", "C/7"}
        << QStringList{"field kasetinnumero", "F3 7", "field elokuva", "F4"} << "C/7" << QStringList{} << "numero"
        << "7" << "11" << QStringList{"A/1", "B/7", "7/3", "C/7"};

    // A new film pending: Uusi moves to the first film and begins the new
    // one, so the search starts after the first film.
    const QStringList fourFilms{"X/1", "B/2", "C/3", "B/4"};
    // Three moves lead to the last film, B/4, and a search from there would find nothing. Because
    // Uusi goes to X/1 first, B/2 is found, and the new film is stored at the end as Uusi/5 when
    // the window leaves it.
    QTest::newRow("new film typed into is stored, the found film is shown")
        << fourFilms << QStringList{"next", "next", "next", "new", "type 1 Uusi", "type 3 5", "F3 B"} << "B/2"
        << QStringList{} << "elokuva" << "B" << "11" << QStringList{"X/1", "B/2", "C/3", "B/4", "Uusi/5"};
    // The search runs as in the row above, but nothing was typed, so the file still holds four
    // films and no empty fifth one.
    QTest::newRow("new film left untouched is dropped")
        << fourFilms << QStringList{"next", "next", "next", "new", "F3 B"} << "B/2" << QStringList{} << "elokuva"
        << "B" << "11" << fourFilms;
    // X/1 is where the search starts from and is not tested, so X is not found. The window still
    // shows the new film, with its number empty, and the file does not have it yet.
    QTest::newRow("new film stays pending after a miss")
        << fourFilms << QStringList{"new", "type 1 Uusi", "F3 X"} << "Uusi/"
        << QStringList{"Etsi Elokuva|Elokuvaa X ei löytynyt!"} << "elokuva" << "X" << "11" << fourFilms;
    // The first search leaves C as the text, and F4 goes from X/1 past B/2 to C/3, storing the new
    // film without a number. Command5 is disabled at the end although the F4 key did find a film;
    // the other rows that find one end with 11.
    QTest::newRow("find next from a new film starts after the first film")
        << fourFilms << QStringList{"F3 C", "new", "type 1 Uusi", "F4"} << "C/3" << QStringList{} << "elokuva" << "C"
        << "01" << QStringList{"X/1", "B/2", "C/3", "B/4", "Uusi/"};
}

void SearchCommands::scenarios()
{
    QFETCH(QStringList, filmsAtStart);
    QFETCH(QStringList, steps);
    QFETCH(QString, shown);
    QFETCH(QStringList, messages);
    QFETCH(QString, key);
    QFETCH(QString, text);
    QFETCH(QString, states);
    QFETCH(QStringList, stored);

    Form1Harness h(films(filmsAtStart));
    for (const QString &step : steps) {
        search_tests::runStep(h, step);
        // A failed step ends only runStep, so without this the later steps would run from a wrong
        // state and hide the first failure.
        if (QTest::currentTestFailed())
            return;
    }
    QCOMPARE(h.textOf(1) + u'/' + h.textOf(3), shown);
    // This list has no beeps in it; the next check covers them by asking that each box came after
    // one.
    QCOMPARE(messagesOf(h.desktop), messages);
    QVERIFY(h.desktop.everyBoxAfterBeep());
    QCOMPARE(h.label(4)->text(), key);
    QCOMPARE(h.label(3)->text(), text);
    QCOMPARE(search_tests::findNextStates(h), states);
    // Read while the window is still open, so a new film that is pending but not stored is missing
    // from the list.
    QCOMPARE(storedFilms(h.catalogue()), stored);
}

void SearchCommands::buttonAndKeyAgree_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QStringList>("steps"); // S = search, N = find next

    // From P the search finds the Alien numbered 2, and find next goes on to the one numbered 5.
    QTest::newRow("hit, then find next to the next hit") << "elokuva" << QStringList{"S Alien", "N"};
    // No film is called Zulu, so both steps end in a message and the window stays on P.
    QTest::newRow("miss, then find next repeating it") << "elokuva" << QStringList{"S Zulu", "N"};
    // through turns this into the search step with an entry of two spaces, which is an answer and
    // not a cancel.
    QTest::newRow("entry of spaces") << "elokuva" << QStringList{"S   "};
    // The second S has no entry, so it cancels after a search that has found something.
    QTest::newRow("cancel after a search") << "elokuva" << QStringList{"S Alien", "S"};
    QTest::newRow("actor chain, second field then first")
        << "näyttelijä" << QStringList{"S Ville Virtanen", "N", "N"};
}

void SearchCommands::buttonAndKeyAgree()
{
    QFETCH(QString, field);
    QFETCH(QStringList, steps);

    // P, Q, R: the actor in Q's second actor field and in R's first; two more
    // films named Alien.
    const QList<catalogue::FilmRecord> records{
        film("P", {{Field::Numero, "1"}}),
        film("Alien", {{Field::Numero, "2"}, {Field::Nayttelijat2, "Ville Virtanen"}}),
        film("Q", {{Field::Numero, "3"}, {Field::Nayttelijat2, "Ville Virtanen"}}),
        film("R", {{Field::Numero, "4"}, {Field::Nayttelijat1, "Ville Virtanen"}}),
        film("Alien", {{Field::Numero, "5"}}),
    };
    // What one run leaves to compare: the desktop calls in order, the number shown after each
    // step, and the labels and button states at the end.
    struct Outcome {
        QStringList calls, shownAfterEachStep;
        QString key, text, states;
    };
    // Each call opens a new window over the same records, so the run with the buttons starts from
    // the same state as the run with the keys.
    auto run = [&](const QString &search, const QString &findNext) {
        Form1Harness h(records);
        search_tests::runStep(h, QStringLiteral("field ") + field);
        Outcome outcome;
        for (const QString &step : through(steps, search, findNext)) {
            search_tests::runStep(h, step);
            // Taken after each step, because two runs could end on the same film after stopping at
            // different ones on the way.
            outcome.shownAfterEachStep << h.textOf(3);
        }
        outcome.calls = search_tests::callLog(h.desktop);
        outcome.key = h.label(4)->text();
        outcome.text = h.label(3)->text();
        outcome.states = search_tests::findNextStates(h);
        return outcome;
    };
    const Outcome byKeys = run(QStringLiteral("F3"), QStringLiteral("F4"));
    const Outcome byButtons = run(QStringLiteral("Command3"), QStringLiteral("Command5"));
    // The parts are compared one by one, so that a failure tells which of them differs. Equal
    // calls also mean the same beeps and the same input boxes.
    QCOMPARE(byButtons.calls, byKeys.calls);
    QCOMPARE(byButtons.shownAfterEachStep, byKeys.shownAfterEachStep);
    QCOMPARE(byButtons.key, byKeys.key);
    QCOMPARE(byButtons.text, byKeys.text);
    QCOMPARE(byButtons.states, byKeys.states);

    // And what that is, where the design says it.
    if (field == u"näyttelijä") {
        // From P the chain finds R (first actor field) before Q (second);
        // from R nothing follows.
        QCOMPARE(byKeys.shownAfterEachStep, (QStringList{"4", "4", "4"}));
        // Film 2 has the actor in its second field as well, and it comes first in order, yet the
        // search lands on film 4: the first actor field is searched through the following films
        // before the second is tried. Both find nexts then miss from film 4.
        QCOMPARE(byKeys.calls.last(),
                 QStringLiteral("message 64 Etsi Näyttelijä|Näyttelijää VILLE VIRTANEN ei löytynyt."));
    }
}

void SearchCommands::lockedCatalogueKeepsTheTyping()
{
    Form1Harness h(films({"A/1", "B/2"}));
    // The number of the current film is changed from 1 to 9 in the window only; the file still
    // says A/1 when the search begins.
    h.clearBox(3);
    h.type(3, QStringLiteral("9"));

    // Another program holds the file while the user searches.
    sqlite3 *other = nullptr;
    QCOMPARE(sqlite3_open(h.catalogue().toUtf8().constData(), &other), SQLITE_OK);
    // An exclusive transaction on a second connection keeps the program from writing, so the typed
    // 9 cannot be stored before the search moves away.
    QCOMPARE(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    search_tests::runStep(h, QStringLiteral("F3 B"));
    // The lock has to be released before the file is read below, since it could keep the test's
    // own reading out too.
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);

    // Reported once, in Finnish, under the program's name; no not-found
    // message; the film and what was typed into it stay.
    const QStringList calls = search_tests::callLog(h.desktop);
    // The count comes first, because calls[3] is read further down and must exist.
    QCOMPARE(calls.size(), 4);
    QCOMPARE(calls.mid(0, 3), (QStringList{"beep", "input Etsi Elokuva|Mitä elokuvaa etsitään?", "beep"}));
    // Only the code and the title are compared; the text of the message serves as the explanation
    // if the check fails.
    QVERIFY2(calls[3].startsWith(u"message 64 Filmikortisto|"), qPrintable(calls[3]));
    // The film on screen is still the first one, with the typed 9 in place of its stored number.
    QCOMPARE(h.textOf(1) + u'/' + h.textOf(3), QStringLiteral("A/9"));
    // The failed attempt has left the file as it was: neither film is changed, and the 9 is not in
    // it.
    QCOMPARE(storedFilms(h.catalogue()), (QStringList{"A/1", "B/2"}));

    // Once the file is free, find next stores the typing and finds the film.
    search_tests::runStep(h, QStringLiteral("F4"));
    // F4 asks for no entry, so the failed search must have kept its field and its text B for this
    // to reach the second film.
    QCOMPARE(h.textOf(1) + u'/' + h.textOf(3), QStringLiteral("B/2"));
    // A/9 shows that the typing was stored before the window moved on, not dropped along with the
    // failed search.
    QCOMPARE(storedFilms(h.catalogue()), (QStringList{"A/9", "B/2"}));
}

// Makes a main function that creates a QApplication, which the windows need, and runs the class
// above. The .moc file is included because the Q_OBJECT class is declared in this source file and
// not in a header.
QTEST_MAIN(SearchCommands)
#include "tst_search_commands.moc"
