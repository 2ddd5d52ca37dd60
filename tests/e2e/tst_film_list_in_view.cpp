// The film list on a real X server with a window manager (Openbox, started
// for these cases and ended after them): it belongs to the card window and
// stays above it when the card is clicked, and a user without a mouse goes
// round it with Tab, sorts it with Ctrl and a number, moves with End and goes
// to a film with Enter. What reached the card is read from the catalogue
// file afterwards.

#include "card_points.h"
#include "written_catalogues.h"
#include "program_session.h"
#include "x_requests.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <memory>

using catalogue::Field;
using e2e::ProgramSession;

namespace {

const QString mainTitle = QStringLiteral("Filmikortisto Versio 1.1");
const QString listTitle = QStringLiteral("Elokuvaluettelo");

QList<catalogue::FilmRecord> threeFilms()
{
    return {testing::film(QStringLiteral("Alien"), {{Field::Numero, QStringLiteral("1")}}),
            testing::film(QStringLiteral("Tuntematon sotilas"), {{Field::Numero, QStringLiteral("2")}}),
            testing::film(QStringLiteral("Pelle Hermanni"), {{Field::Numero, QStringLiteral("3")}})};
}

// The program has taken the keyboard after the window manager gave it a window.
constexpr int focusPauseMs = 300;

// Waits until the window manager has the window, or the time is up.
bool waitUntilManaged(e2e::XServerConnection &x, quint64 window)
{
    const QDeadlineTimer deadline(5000);
    while (!deadline.hasExpired()) {
        if (x.stackingOrder().contains(window))
            return true;
        QThread::msleep(50);
    }
    return false;
}

} // namespace

class TstFilmListInView : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void staysAboveTheCard();
    void keyboardOnlyWalk();

private:
    quint64 openMainWindow(ProgramSession &program);
    quint64 openList(ProgramSession &program, quint64 card);

    std::unique_ptr<e2e::XServerConnection> x_;
    QProcess windowManager_;
    QTemporaryDir windowManagerHome_;
    std::unique_ptr<QTemporaryDir> folder_;
};

void TstFilmListInView::initTestCase()
{
    if (const QString why = e2e::whyNoDesktop(); !why.isEmpty())
        QSKIP(qPrintable(why));
    if (QStandardPaths::findExecutable(QStringLiteral("openbox")).isEmpty())
        QSKIP("openbox is not installed: these cases need a window manager");
    x_ = std::make_unique<e2e::XServerConnection>();
    QVERIFY2(x_->isOpen(), "cannot open the X display");
    QVERIFY2(!x_->hasWindowManager(), "another window manager runs on the test display");
    QVERIFY2(x_->addFinnishLetterKeys(), "no spare keys for ä, ö and å on the X keyboard");
    // Openbox as installed, with none of the user's own settings.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), windowManagerHome_.path());
    environment.insert(QStringLiteral("HOME"), windowManagerHome_.path());
    windowManager_.setProcessEnvironment(environment);
    windowManager_.setProcessChannelMode(QProcess::MergedChannels);
    windowManager_.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
    QVERIFY(windowManager_.waitForStarted());
    const QDeadlineTimer deadline(10000);
    while (!x_->hasWindowManager() && !deadline.hasExpired())
        QThread::msleep(50);
    QVERIFY2(x_->hasWindowManager(), windowManager_.readAll().constData());
}

// The other end-to-end cases run without a window manager.
void TstFilmListInView::cleanupTestCase()
{
    if (windowManager_.state() != QProcess::NotRunning) {
        windowManager_.terminate();
        if (!windowManager_.waitForFinished(5000)) {
            windowManager_.kill();
            windowManager_.waitForFinished(5000);
        }
    }
    x_.reset();
}

void TstFilmListInView::init()
{
    folder_ = std::make_unique<QTemporaryDir>();
    QVERIFY(folder_->isValid());
    testing::writeCatalogue(folder_->filePath(QStringLiteral("videotietokanta.mdb")), threeFilms());
}

quint64 TstFilmListInView::openMainWindow(ProgramSession &program)
{
    // The list remembers its place and sort in the case's own settings.
    program.setEnvironment(QStringLiteral("XDG_CONFIG_HOME"), folder_->filePath(QStringLiteral("asetukset")));
    if (!program.start())
        return 0;
    const quint64 card = program.waitForWindow(mainTitle);
    if (!card || !waitUntilManaged(*x_, card) || !program.activate(card))
        return 0;
    return card;
}

// Ctrl+F in the card window; the list as the window manager has it.
quint64 TstFilmListInView::openList(ProgramSession &program, quint64 card)
{
    if (!program.key({QStringLiteral("ctrl+f")}))
        return 0;
    const quint64 list = program.waitForWindow(listTitle, card);
    if (!list || !waitUntilManaged(*x_, list))
        return 0;
    return list;
}

void TstFilmListInView::staysAboveTheCard()
{
    ProgramSession program(folder_->path());
    const quint64 card = openMainWindow(program);
    QVERIFY2(card, qPrintable(program.output()));
    const quint64 list = openList(program, card);
    QVERIFY2(list, qPrintable(program.output()));
    QCOMPARE(x_->transientFor(list), card);

    // Off the card's first text box, which is then clicked.
    QVERIFY(program.move(list, QPoint(700, 300)));
    QVERIFY(program.move(card, QPoint(0, 0)));
    QVERIFY(program.click(card, e2e::textBoxPoint(1)));
    QThread::msleep(300); // the window manager restacks on the click
    QList<quint64> stacking = x_->stackingOrder();
    QVERIFY2(stacking.indexOf(list) > stacking.indexOf(card), "the list went behind the card");
    // Raising the card on purpose keeps the list above it too.
    QVERIFY(program.activate(card));
    QThread::msleep(300);
    stacking = x_->stackingOrder();
    QVERIFY2(stacking.indexOf(list) > stacking.indexOf(card), "the list went behind the card");
    QVERIFY(program.screenshot(e2e::artefactPath(QStringLiteral("e2e-film-list-above-card.png"))));
    program.quit();
}

// Tab from the filter past "Etsi kaikista tiedoista" to the table, Ctrl+1
// (by title), End, Enter: the card goes to the last title. Then three Tabs
// round the buttons back to the filter, a word typed there, two Tabs to the
// table and Enter: the card goes to the one film left. What is typed in the card each time lands on that film.
void TstFilmListInView::keyboardOnlyWalk()
{
    const QString path = folder_->filePath(QStringLiteral("videotietokanta.mdb"));
    {
        ProgramSession program(folder_->path());
        const quint64 card = openMainWindow(program);
        QVERIFY2(card, qPrintable(program.output()));
        const quint64 list = openList(program, card);
        QVERIFY2(list, qPrintable(program.output()));
        QVERIFY(program.activate(list));
        QThread::msleep(focusPauseMs);
        QVERIFY(program.key({QStringLiteral("Tab"), QStringLiteral("Tab"), QStringLiteral("ctrl+1"),
                             QStringLiteral("End"), QStringLiteral("Return")}));
        QThread::msleep(focusPauseMs);
        QVERIFY(program.activate(card));
        QThread::msleep(focusPauseMs);
        QVERIFY(program.click(card, e2e::textBoxPoint(1)));
        QVERIFY(program.key({QStringLiteral("End")}));
        QVERIFY(program.type(QStringLiteral("?")));

        QVERIFY(program.activate(list));
        QThread::msleep(focusPauseMs);
        QVERIFY(program.key({QStringLiteral("Tab"), QStringLiteral("Tab"), QStringLiteral("Tab")}));
        QVERIFY(program.type(QStringLiteral("pelle")));
        QThread::msleep(200);
        QVERIFY(program.key({QStringLiteral("Tab"), QStringLiteral("Tab"), QStringLiteral("Return")}));
        QThread::msleep(focusPauseMs);
        QVERIFY(program.activate(card));
        QThread::msleep(focusPauseMs);
        QVERIFY(program.click(card, e2e::textBoxPoint(1)));
        QVERIFY(program.key({QStringLiteral("End")}));
        QVERIFY(program.type(QStringLiteral("!")));
        QVERIFY(program.screenshot(e2e::artefactPath(QStringLiteral("e2e-film-list-keyboard.png"))));
        program.quit();
        if (QTest::currentTestFailed())
            return;
    }
    QCOMPARE(testing::readTitles(path),
             (QStringList{QStringLiteral("Alien"), QStringLiteral("Tuntematon sotilas?"),
                          QStringLiteral("Pelle Hermanni!")}));
}

QTEST_GUILESS_MAIN(TstFilmListInView)
#include "tst_film_list_in_view.moc"
