// The commands that change the catalogue (Uusi, Lisää, Peruuta, Poista), the
// film count and the enabling rule, the record card following the boxes, and
// the two ways out. Each case runs a sequence of user actions on a window over
// a small catalogue and checks the enabled state of every control, the
// messages shown (with the beep before each), and what the file holds; and a
// catalogue removed or moved away while the window has it open.

#include "written_catalogues.h"
#include "form1_harness.h"
#include "record_card.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTest>

#include <sqlite3.h>

using catalogue::Field;
using testing::DesktopCall;
using testing::film;
using testing::Form1Harness;

namespace {

// The enabled state of the controls, in one string: Command1..Command7, then
// Data1, the seventeen text boxes together (1 all enabled, 0 all disabled,
// ? mixed), Check2, etsi2, seuraava.
QString enabledStates(Form1Harness &h)
{
    // With films in the file and no search made yet, the string is "1110001 111 10": Command1, 2,
    // 3 and 7 on, then Data1, the boxes and Check2 on, then etsi2 on and seuraava off. The
    // expected strings in the tables below are compared whole, so the spaces count too.
    QString states;
    for (int number = 1; number <= 7; ++number)
        states += h.command(number)->isEnabled() ? u'1' : u'0';
    states += u' ';
    states += h.data1()->isEnabled() ? u'1' : u'0';
    // Each enabled box adds 1, so 17 means all of them and 0 none. A sum in between gives '?',
    // which no expected string contains, so a half-enabled set of boxes fails the comparison.
    int enabledBoxes = 0;
    for (int number = 1; number <= 17; ++number)
        enabledBoxes += h.text(number)->isEnabled();
    states += enabledBoxes == 17 ? u'1' : enabledBoxes == 0 ? u'0' : u'?';
    states += h.check2()->isEnabled() ? u'1' : u'0';
    states += u' ';
    states += h.item(QStringLiteral("etsi2"))->isEnabled() ? u'1' : u'0';
    states += h.item(QStringLiteral("seuraava"))->isEnabled() ? u'1' : u'0';
    return states;
}

// Runs one step: "new", "add", "cancel", "esc", "delete ok", "delete cancel",
// "next" (the navigator), "type N text", "search text" (by title, Etsi).
void runStep(Form1Harness &h, const QString &step)
{
    // Esc goes to the control that has the focus, or to the window when none has it, as a real key
    // press would. An unknown step marks the test failed, but QFAIL returns only from this helper,
    // so the caller's loop still runs the steps after it.
    if (step == u"new")
        h.click(h.command(1));
    else if (step == u"add")
        h.click(h.command(4));
    else if (step == u"cancel")
        h.click(h.command(6));
    else if (step == u"esc")
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &h.window(), Qt::Key_Escape);
    else if (step == u"delete ok" || step == u"delete cancel") {
        // The answer is queued before the click, because the question comes up while the click is
        // being handled and there is no later moment to answer it.
        h.desktop.messageAnswers.append(step == u"delete ok" ? platform::AnswerOk : platform::AnswerCancel);
        h.click(h.command(2));
    } else if (step == u"next")
        h.click(h.navigatorButton("seuraava"));
    else if (step.startsWith(u"search ")) {
        // Everything after the first space is the search text, so a title of several words stays
        // whole.
        h.desktop.inputAnswers.append(step.section(u' ', 1));
        h.click(h.command(3));
    } else if (step.startsWith(u"type ")) {
        // Field 1 alone is the box number; the text is everything from field 2 on, inner and
        // trailing spaces included. "type 1" followed by four spaces therefore types three spaces
        // into Text1, the first of the four being the separator.
        const int number = step.section(u' ', 1, 1).toInt();
        h.type(number, step.section(u' ', 2));
    } else
        QFAIL(qPrintable(QStringLiteral("unknown step ") + step));
}

// The order of the titles is the order of the records, which lets the tests name films by index,
// such as saved[1] for the second title. An empty list gives an empty catalogue.
QList<catalogue::FilmRecord> filmsTitled(const QStringList &titles)
{
    QList<catalogue::FilmRecord> records;
    for (const QString &title : titles)
        records.append(film(title));
    return records;
}

// Another program that holds the catalogue locked past the store's wait, until
// it is destroyed.
class OtherProgramLock {
public:
    // BEGIN EXCLUSIVE takes the lock at once rather than at a first write. If opening or locking
    // fails, locked_ stays false and nothing is reported, so a test has to check locked() before
    // it relies on the lock.
    explicit OtherProgramLock(const QString &path)
    {
        if (sqlite3_open(QFile::encodeName(path).constData(), &db_) == SQLITE_OK)
            locked_ = sqlite3_exec(db_, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    // Releasing here also covers a test that a failed check ends early. The tests declare the lock
    // after the harness, so it is destroyed first and the window is not torn down against a locked
    // file.
    ~OtherProgramLock() { release(); }
    bool locked() const { return locked_; }
    void release()
    {
        // The test is on db_ and not on locked_, because SQLite can hand out a connection even
        // when opening fails, and that one has to be closed too. ROLLBACK without a transaction
        // only returns an error, which is ignored here.
        if (db_) {
            sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
            sqlite3_close(db_);
        }
        // Clearing the pointer makes a second call do nothing; the destructor makes that second
        // call whenever a test has released the lock itself.
        db_ = nullptr;
    }

private:
    sqlite3 *db_ = nullptr;
    // Tells whether the constructor got the lock. release() does not reset it, so it says nothing
    // about the lock being held now.
    bool locked_ = false;
};

// One line for each message in the order shown, such as "273|Poista|Poistetaanko elokuva B ?".
// Title and text go into one arg() call, so a percent sign followed by a digit in the title is not
// taken for a place marker. No messages give an empty string.
QString messagesOf(const testing::FakeDesktop &desktop)
{
    QStringList shown;
    for (const DesktopCall &call : desktop.callsOf(DesktopCall::Message))
        shown.append(QStringLiteral("%1|%2|%3").arg(call.code).arg(call.title, call.text));
    return shown.join(u'\n');
}

} // namespace

// Each test builds its own harness, so no window or catalogue passes from one test to the next. A
// slot whose name ends in _data fills the rows for the slot of the same name, which Qt Test then
// runs once for each row.
class Form1Editing : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this after each test function and each data row. The harness is a local
    // variable of the test and is gone by then, so a window still listed here has outlived it.
    void cleanup() { QCOMPARE(testing::windowsLeftOpen(), QStringList()); }
    void commands_data();
    void commands();
    void addedFilmIsShownAndLast();
    void cardFollowsTheBoxes();
    void startUpFillsCardAndCountAlsoForDesignTexts();
    void typingInTitleKeepsCount();
    void countReadsTheOpenedFileBesideAStrayCopy();
    void waysOut_data();
    void waysOut();
    void quitWithEmptyCatalogueTouchesNothing();
    void failingQuitKeepsWindowAndTyping();
    void refusedNewGivesBackWhatItChanged();
    void notesAreStored_data();
    void notesAreStored();
    void catalogueGoneWhileOpen_data();
    void catalogueGoneWhileOpen();
};

void Form1Editing::commands_data()
{
    // Values are streamed into a row in the order of these columns, and their types must match; a
    // plain string literal is stored as a QString.
    QTest::addColumn<QStringList>("films");
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("states");
    QTest::addColumn<QString>("count");
    QTest::addColumn<QString>("title");    // what Text1 shows at the end
    QTest::addColumn<QString>("messages"); // code|title|text, one a line
    QTest::addColumn<QStringList>("stored");

    const QString emptyTitle = QStringLiteral("64|Huom!|Syötä elokuvan nimi ja paina Lisää.\rElokuvan nimi on pakollinen!");
    // Start-up.
    QTest::newRow("empty catalogue at start") << QStringList{} << QStringList{} << "1000001 000 00" << "0" << ""
                                              << "" << QStringList{};
    // Compared with the empty catalogue's "1000001 000 00", films in the file add Command2,
    // Command3, Data1, the boxes, Check2 and etsi2. Command1 and Command7 are on in both.
    QTest::newRow("catalogue with films at start") << QStringList{"A", "B"} << QStringList{} << "1110001 111 10"
                                                   << "2" << "A" << "" << QStringList{"A", "B"};
    // Uusi and Lisää.
    QTest::newRow("new film pending") << QStringList{"A", "B"} << QStringList{"new"} << "0001010 011 10" << "2" << ""
                                      << "" << QStringList{"A", "B"};
    // With films in the file a pending film gives "0001010 011 10", here "0001010 010 00". The
    // commands and the boxes are alike, while Check2 and etsi2 depend on the file already holding
    // a film.
    QTest::newRow("new in empty catalogue enables boxes, not Check2")
        << QStringList{} << QStringList{"new"} << "0001010 010 00" << "0" << "" << "" << QStringList{};
    QTest::newRow("first film added") << QStringList{} << QStringList{"new", "type 1 Alien", "add"}
                                      << "1110001 111 10" << "1" << "Alien" << "" << QStringList{"Alien"};
    QTest::newRow("title of three spaces stored") << QStringList{"A"} << QStringList{"new", "type 1    ", "add"}
                                                  << "1110001 111 10" << "2" << "   " << ""
                                                  << QStringList{"A", "   "};
    // The states are still those of a pending film and the count is still 1: the refusal neither
    // stores the entry nor ends it, so the user can go on from there.
    QTest::newRow("empty title refused, entry goes on")
        << QStringList{"A"} << QStringList{"new", "type 2 90 min", "add"} << "0001010 011 10" << "1" << ""
        << emptyTitle << QStringList{"A"};
    // The message list keeps the refusal of the first "add"; the second "add" shows nothing more,
    // so exactly one message is expected.
    QTest::newRow("title typed after the refusal is added")
        << QStringList{"A"} << QStringList{"new", "add", "type 1 Brazil", "add"} << "1110001 111 10" << "2"
        << "Brazil" << emptyTitle << QStringList{"A", "Brazil"};
    QTest::newRow("Finnish letters typed into the title")
        << QStringList{} << QStringList{"new", "type 1 Äänipöllö å", "add"} << "1110001 111 10" << "1"
        << "Äänipöllö å" << "" << QStringList{"Äänipöllö å"};
    // Peruuta.
    QTest::newRow("cancel after new shows the first film")
        << QStringList{"A", "B"} << QStringList{"next", "new", "type 1 X", "cancel"} << "1110001 111 10" << "2"
        << "A" << "" << QStringList{"A", "B"};
    QTest::newRow("cancel in an empty catalogue") << QStringList{} << QStringList{"new", "type 1 X", "cancel"}
                                                  << "1000001 000 00" << "0" << "" << "" << QStringList{};
    QTest::newRow("Esc cancels a pending film") << QStringList{"A"} << QStringList{"new", "type 1 X", "esc"}
                                                << "1110001 111 10" << "1" << "A" << "" << QStringList{"A"};
    // Moving to B first makes the result visible: had Esc acted as a cancel, the window would have
    // gone back to A.
    QTest::newRow("Esc does nothing without a pending film")
        << QStringList{"A", "B"} << QStringList{"next", "esc"} << "1110001 111 10" << "2" << "B" << ""
        << QStringList{"A", "B"};
    // Poista.
    QTest::newRow("delete question trims and capitalises")
        << QStringList{"  Alien "} << QStringList{"delete cancel"} << "1110001 111 10" << "1" << "  Alien "
        << "273|Poista|Poistetaanko elokuva ALIEN ?" << QStringList{"  Alien "};
    QTest::newRow("delete question trims spaces only, not tabs")
        << QStringList{" \tAlien\t "} << QStringList{"delete cancel"} << "1110001 111 10" << "1" << " \tAlien\t "
        << "273|Poista|Poistetaanko elokuva \tALIEN\t ?" << QStringList{" \tAlien\t "};
    QTest::newRow("delete question capitalises ä and ö")
        << QStringList{"Äänipöllö"} << QStringList{"delete cancel"} << "1110001 111 10" << "1" << "Äänipöllö"
        << "273|Poista|Poistetaanko elokuva ÄÄNIPÖLLÖ ?" << QStringList{"Äänipöllö"};
    // B is deleted from the middle while C still follows it, so showing A proves that the window
    // returns to the first film and not to the next one.
    QTest::newRow("deleting a film shows the first")
        << QStringList{"A", "B", "C"} << QStringList{"next", "delete ok"} << "1110001 111 10" << "2" << "A"
        << "273|Poista|Poistetaanko elokuva B ?" << QStringList{"A", "C"};
    QTest::newRow("deleting the only film leaves an empty catalogue")
        << QStringList{"Alien"} << QStringList{"delete ok"} << "1000001 000 00" << "0" << ""
        << "273|Poista|Poistetaanko elokuva ALIEN ?" << QStringList{};
    QTest::newRow("the emptied catalogue takes a new film")
        << QStringList{"Alien"} << QStringList{"delete ok", "new", "type 1 Brazil", "add"} << "1110001 111 10"
        << "1" << "Brazil" << "273|Poista|Poistetaanko elokuva ALIEN ?" << QStringList{"Brazil"};
}

void Form1Editing::commands()
{
    QFETCH(QStringList, films);
    QFETCH(QStringList, steps);
    QFETCH(QString, states);
    QFETCH(QString, count);
    QFETCH(QString, title);
    QFETCH(QString, messages);
    QFETCH(QStringList, stored);

    // The films are in the file before the window opens, so a row without steps checks the
    // start-up state alone.
    Form1Harness h(filmsTitled(films));
    for (const QString &step : steps)
        runStep(h, step);
    QCOMPARE(enabledStates(h), states);
    QCOMPARE(h.label(1)->text(), count);
    QCOMPARE(h.textOf(1), title);
    QCOMPARE(messagesOf(h.desktop), messages);
    QVERIFY(h.desktop.everyBoxAfterBeep());
    // The file is read while the window is still open, so a film added or deleted has to be in it
    // already, without waiting for the window to end.
    QCOMPARE(testing::readTitles(h.catalogue()), stored);
}

void Form1Editing::addedFilmIsShownAndLast()
{
    Form1Harness h({film("A"), film("B")});
    runStep(h, "new");
    h.type(1, "Brazil");
    h.type(12, "Gilliam");
    h.check2()->click(); // greyed for a new film; one click ticks it
    runStep(h, "add");
    QCOMPARE(h.textOf(1), QStringLiteral("Brazil"));
    QCOMPARE(h.textOf(12), QStringLiteral("Gilliam"));
    // Index 2 is the place after A and B, so these checks show both that the new film comes last
    // and that its director and tick went in with the title.
    const auto stored = testing::readCatalogue(h.catalogue());
    QCOMPARE(stored.size(), 3);
    QCOMPARE(stored[2].shown(Field::Ohjaaja), QStringLiteral("Gilliam"));
    QCOMPARE(stored[2].sp, std::optional<int>(1));
    // The boxes left empty stay null in the file.
    QVERIFY(!stored[2].text(Field::Kesto).has_value());
}

void Form1Editing::cardFollowsTheBoxes()
{
    Form1Harness h({film("Alien", {{Field::Kategoria, "Kauhu"}, {Field::Laskuri, "0123"}})});
    // The reference is taken once and used through every later step, so the same card object has
    // to follow the boxes. It is filled although it is not visible.
    printing::RecordCard &card = h.window().recordCard();
    QVERIFY(!card.isVisible());
    QCOMPARE(card.label(2)->text(), QStringLiteral("Alien"));
    QCOMPARE(card.label(18)->text(), QStringLiteral("Kauhu"));
    // The leading zero has to survive, so the value must travel as text and not as a number.
    QCOMPARE(card.label(19)->text(), QStringLiteral("0123"));
    // One keystroke reaches the card at once.
    h.type(5, "x");
    QCOMPARE(card.label(18)->text(), QStringLiteral("Kauhux"));
    // Line breaks of the notes reach the card's notes unchanged.
    h.clearBox(14);
    h.type(14, "eka\ntoka");
    QCOMPARE(card.text14Text(), QStringLiteral("eka\r\ntoka"));
    // Uusi empties every value slot but the speed mark.
    card.setSpeedMark("LP");
    runStep(h, "new");
    // The slot number is passed on as the failure message, so a slot left filled is named. The
    // notes and the speed mark are not in the list and are checked separately below.
    for (int number : {2, 12, 5, 1, 3, 8, 9, 13, 4, 15, 16, 17, 18, 19, 20, 21})
        QVERIFY2(card.label(number)->text().isEmpty(), qPrintable(QString::number(number)));
    QVERIFY(card.text14Text().isEmpty());
    QCOMPARE(card.label(22)->text(), QStringLiteral("LP"));
}

void Form1Editing::startUpFillsCardAndCountAlsoForDesignTexts()
{
    // The first film's title and category equal the boxes' design texts: the
    // count and the card are filled all the same.
    Form1Harness h({film("Nimi", {{Field::Kategoria, "Tyyppi"}})});
    // A Qt line edit sends textChanged only when its text really changes. Loading a value equal to
    // the design text sends nothing, so a count or card that relied on that signal alone would
    // miss this film.
    QCOMPARE(h.label(1)->text(), QStringLiteral("1"));
    QCOMPARE(h.window().recordCard().label(2)->text(), QStringLiteral("Nimi"));
    QCOMPARE(h.window().recordCard().label(18)->text(), QStringLiteral("Tyyppi"));
    QCOMPARE(enabledStates(h), QStringLiteral("1110001 111 10"));
}

void Form1Editing::typingInTitleKeepsCount()
{
    // The count would read 2 whether or not it was taken again, so it cannot show by itself that
    // typing left it alone. The button switched off by hand is what gives that away.
    Form1Harness h({film("A"), film("B")});
    h.command(2)->setEnabled(false); // the rule would enable it again if it ran
    h.type(1, "lpha");
    QCOMPARE(h.label(1)->text(), QStringLiteral("2"));
    QVERIFY(!h.command(2)->isEnabled());
}

void Form1Editing::countReadsTheOpenedFileBesideAStrayCopy()
{
    // An empty catalogue spelled as the old program spelled it lies beside the
    // real one: the count, the enabling and Quit all work on the opened file.
    Form1Harness h({film("A"), film("B")});
    const QString stray = QFileInfo(h.catalogue()).dir().filePath(QStringLiteral("Videotietokanta.MDB"));
    testing::writeCatalogue(stray, {});
    // The restart makes the window go through start-up with the stray file already lying there,
    // which is when a wrong file could be picked.
    h.restart();
    QCOMPARE(h.label(1)->text(), QStringLiteral("2"));
    QCOMPARE(enabledStates(h), QStringLiteral("1110001 111 10"));
    h.type(12, "Scott");
    h.item("lopeta")->trigger();
    QVERIFY(h.window().hasEnded());
    const auto saved = testing::readCatalogue(h.catalogue());
    // Still two films: quitting wrote the director into the first record instead of adding one.
    // The stray copy, read last, must still be empty.
    QCOMPARE(saved.size(), 2);
    QCOMPARE(saved[0].shown(Field::Ohjaaja), QStringLiteral("Scott"));
    QCOMPARE(testing::readTitles(stray), QStringList());
}

void Form1Editing::waysOut_data()
{
    QTest::addColumn<QStringList>("films");
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<bool>("quit"); // else the window is closed
    QTest::addColumn<QStringList>("stored");
    // Director of the film at index 1 after the end. It is empty in the rows that type no
    // director, which shows that a pending film's entry does not spill into film B.
    QTest::addColumn<QString>("secondDirector");

    QTest::newRow("quit after typing stores the change")
        << QStringList{"A", "B"} << QStringList{"next", "type 12 Scott"} << true << QStringList{"A", "B"} << "Scott";
    QTest::newRow("close after typing stores the change too")
        << QStringList{"A", "B"} << QStringList{"next", "type 12 Scott"} << false << QStringList{"A", "B"}
        << "Scott";
    QTest::newRow("quit with a typed pending film adds it")
        << QStringList{"A", "B"} << QStringList{"new", "type 1 C"} << true << QStringList{"A", "B", "C"} << "";
    QTest::newRow("close with a typed pending film adds it")
        << QStringList{"A", "B"} << QStringList{"new", "type 1 C"} << false << QStringList{"A", "B", "C"} << "";
    // Nothing was typed, so the missing title brings no message here, unlike pressing Lisää with
    // an empty title; waysOut() checks that no message is shown in any row.
    QTest::newRow("quit with an untouched pending film drops it")
        << QStringList{"A", "B"} << QStringList{"new"} << true << QStringList{"A", "B"} << "";
    QTest::newRow("quit in an empty catalogue stores a typed pending film")
        << QStringList{} << QStringList{"new", "type 1 C"} << true << QStringList{"C"} << "";
}

void Form1Editing::waysOut()
{
    QFETCH(QStringList, films);
    QFETCH(QStringList, steps);
    QFETCH(bool, quit);
    QFETCH(QStringList, stored);
    QFETCH(QString, secondDirector);
    Form1Harness h(filmsTitled(films));
    for (const QString &step : steps)
        runStep(h, step);
    if (quit)
        h.item("lopeta")->trigger();
    else
        h.window().close();
    QVERIFY(h.window().hasEnded());
    QVERIFY(!h.window().isVisible());
    QVERIFY(h.desktop.callsOf(DesktopCall::Message).isEmpty());
    const auto saved = testing::readCatalogue(h.catalogue());
    QStringList titles;
    for (const auto &record : saved)
        titles.append(record.shown(Field::Elokuva));
    QCOMPARE(titles, stored);
    // The row that starts from an empty catalogue ends with one film, so there is no index 1 to
    // read.
    if (saved.size() > 1)
        QCOMPARE(saved[1].shown(Field::Ohjaaja), secondDirector);
}

void Form1Editing::quitWithEmptyCatalogueTouchesNothing()
{
    Form1Harness h;
    QFile file(h.catalogue());
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The whole file is compared byte by byte, so even a write that leaves the catalogue empty
    // would show. The file is closed before quitting, so that the test does not hold it open
    // meanwhile.
    const QByteArray before = file.readAll();
    file.close();
    h.item("lopeta")->trigger();
    QVERIFY(h.window().hasEnded());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), before);
}

void Form1Editing::failingQuitKeepsWindowAndTyping()
{
    Form1Harness h({film("A")});
    h.type(12, "Scott");
    OtherProgramLock other(h.catalogue());
    // Without the lock the quit would go through, and the checks below would fail for a reason
    // that has nothing to do with the window.
    QVERIFY(other.locked());
    h.item("lopeta")->trigger();
    QVERIFY(!h.window().hasEnded());
    QVERIFY(h.window().isVisible());
    QCOMPARE(h.textOf(12), QStringLiteral("Scott"));
    QCOMPARE(h.desktop.callsOf(DesktopCall::Message).size(), 1);
    QVERIFY(h.desktop.everyBoxAfterBeep());
    // Once the other program lets go, quitting stores the change.
    other.release();
    h.item("lopeta")->trigger();
    QVERIFY(h.window().hasEnded());
    // value(0) gives a default record when the list is empty, so a lost film fails the comparison
    // instead of reading past the end.
    QCOMPARE(testing::readCatalogue(h.catalogue()).value(0).shown(Field::Ohjaaja), QStringLiteral("Scott"));
}

void Form1Editing::refusedNewGivesBackWhatItChanged()
{
    Form1Harness h({film("A"), film("B")});
    runStep(h, "search B"); // Seuraava enabled
    h.type(12, "Scott");
    // After the search Command5 and seuraava are on as well, compared with "1110001 111 10" at
    // start-up. This is the state the refused command has to give back.
    QCOMPARE(enabledStates(h), QStringLiteral("1110101 111 11"));
    // Forgets the calls made by the search, so that the single message counted below is the one
    // from the refusal.
    h.desktop.clear();
    OtherProgramLock other(h.catalogue());
    QVERIFY(other.locked());
    runStep(h, "new");
    // The store could not leave the film: the window is as it was, Tulosta
    // and Seuraava included, and the typing is kept.
    QCOMPARE(enabledStates(h), QStringLiteral("1110101 111 11"));
    QCOMPARE(h.textOf(1), QStringLiteral("B"));
    QCOMPARE(h.textOf(12), QStringLiteral("Scott"));
    QCOMPARE(h.desktop.callsOf(DesktopCall::Message).size(), 1);
    QVERIFY(h.desktop.everyBoxAfterBeep());
    other.release();
    runStep(h, "new");
    // Now the command goes through: only Command4 and Command6 stay on among the buttons, and
    // seuraava keeps its state from the search. Leaving B for the new film also wrote the typed
    // director into it, which the next line reads at index 1.
    QCOMPARE(enabledStates(h), QStringLiteral("0001010 011 11"));
    QCOMPARE(testing::readCatalogue(h.catalogue()).value(1).shown(Field::Ohjaaja), QStringLiteral("Scott"));
}

void Form1Editing::notesAreStored_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<bool>("quit");   // at the end: Quit, else nothing more
    QTest::addColumn<int>("film");    // which film of the file holds the notes
    QTest::addColumn<QString>("notes");

    // Enter in the notes box starts a new line; the file holds CR LF.
    QTest::newRow("existing film, the navigator moves on")
        << QStringList{"type 14 Kopio\nhyvä", "next"} << false << 0 << "Kopio\r\nhyvä";
    QTest::newRow("existing film, quit") << QStringList{"next", "type 14 Kopio\nhyvä"} << true << 1
                                         << "Kopio\r\nhyvä";
    QTest::newRow("new film, added") << QStringList{"new", "type 1 C", "type 14 Uusi\nrivi", "add"} << false << 2
                                     << "Uusi\r\nrivi";
    QTest::newRow("new film, quit") << QStringList{"new", "type 1 C", "type 14 Uusi\nrivi"} << true << 2
                                    << "Uusi\r\nrivi";
}

void Form1Editing::notesAreStored()
{
    QFETCH(QStringList, steps);
    QFETCH(bool, quit);
    // This local name hides the film() helper inside the function, so the catalogue is built with
    // filmsTitled() instead.
    QFETCH(int, film);
    QFETCH(QString, notes);
    Form1Harness h(filmsTitled({"A", "B"}));
    for (const QString &step : steps)
        runStep(h, step);
    if (quit) {
        h.item("lopeta")->trigger();
        QVERIFY(h.window().hasEnded());
    }
    const auto saved = testing::readCatalogue(h.catalogue());
    // Index 2 exists only when a film was added to A and B, so the expected size follows from it:
    // 3 for a new film, 2 for an existing one. The loop below then checks that no other film
    // received the notes.
    QCOMPARE(saved.size(), film == 2 ? 3 : 2);
    QCOMPARE(saved[film].shown(Field::Muuta), notes);
    for (int other = 0; other < saved.size(); ++other)
        if (other != film)
            QCOMPARE(saved[other].shown(Field::Muuta), QString());
}

void Form1Editing::catalogueGoneWhileOpen_data()
{
    QTest::addColumn<QString>("gone"); // removed, renamed, or moved to another folder
    QTest::addColumn<QString>("command");
    // Three ways for the file to go times three commands give nine rows, named such as "moved,
    // delete".
    for (const char *gone : {"removed", "renamed", "moved"}) {
        for (const char *command : {"edit by a move", "add", "delete"})
            QTest::addRow("%s, %s", gone, command) << QString::fromLatin1(gone) << QString::fromLatin1(command);
    }
}

// The window's next write says the file is gone, not that it is read-only,
// keeps what was typed, and the file moved away keeps its films.
void Form1Editing::catalogueGoneWhileOpen()
{
    QFETCH(QString, gone);
    QFETCH(QString, command);
    Form1Harness h({film("Aaltoja"), film("Bändi")});
    const QString path = h.catalogue();
    QTemporaryDir elsewhere;
    // A rename stays in the same folder under another name; a move goes to the temporary folder.
    // For "removed" the path is not used.
    const QString movedTo = gone == u"renamed" ? QFileInfo(path).absoluteDir().filePath(QStringLiteral("vanha.mdb"))
                                               : elsewhere.filePath(QStringLiteral("videotietokanta.mdb"));
    // What will have to be written is set up while the file is still there. The command that
    // writes it comes only after the file has gone.
    if (command == u"edit by a move") {
        h.type(12, "Scott");
    } else if (command == u"add") {
        h.click(h.command(1));
        h.type(1, "Uusi");
    } else {
        h.desktop.messageAnswers.append(platform::AnswerOk);
    }
    h.desktop.clear();
    if (gone == u"removed")
        QVERIFY(QFile::remove(path));
    else
        QVERIFY(QFile::rename(path, movedTo));

    if (command == u"edit by a move")
        h.click(h.navigatorButton("seuraava"));
    else if (command == u"add")
        h.click(h.command(4));
    else
        h.click(h.command(2));

    QList<DesktopCall> errors;
    // Deleting also asks its question, under the title Poista, so only messages titled
    // Filmikortisto are counted as errors.
    for (const DesktopCall &call : h.desktop.callsOf(DesktopCall::Message)) {
        if (call.title == u"Filmikortisto")
            errors << call;
    }
    // Must come before errors.first() below: a failed comparison returns from the test, so the
    // list is not empty from here on.
    QCOMPARE(errors.size(), 1);
    QVERIFY(h.desktop.everyBoxAfterBeep());
    // The message parts are separated by CR: the first line has to name the path and the second to
    // give the reason. value() yields an empty string for a missing line, which fails the check
    // instead of reading out of range.
    const QStringList lines = errors.first().text.split(u'\r');
    QVERIFY2(lines.value(0).contains(path), qPrintable(errors.first().text));
    QVERIFY2(lines.value(1).startsWith(QStringLiteral("Tiedostoa ei enää ole: se on poistettu tai siirretty muualle.")),
             qPrintable(errors.first().text));
    if (command == u"edit by a move")
        QCOMPARE(h.textOf(12), QStringLiteral("Scott"));
    else if (command == u"add")
        QCOMPARE(h.textOf(1), QStringLiteral("Uusi"));
    // SQLite creates a missing file when it is opened in the default way, so this makes sure that
    // the failed write did not leave a new file at the old path.
    QVERIFY(!QFile::exists(path));
    if (gone != u"removed")
        QCOMPARE(testing::readTitles(movedTo), (QStringList{QStringLiteral("Aaltoja"), QStringLiteral("Bändi")}));
}

// Supplies main(), which creates the application object and runs the slots. The .moc file has to
// be included after the class, because the class with Q_OBJECT is defined in this source file and
// not in a header.
QTEST_MAIN(Form1Editing)
#include "tst_form1_editing.moc"
