// The real program as a desktop sees it: what a screen reader hears from the
// main window through AT-SPI, the icon each window gives the desktop, and a
// catalogue opened by naming it on the command line, as a file manager does.
// The main window's screenshot for the README is taken here, and the
// restore window's for the help.

#include "accessibility_bus.h"
#include "catalogue_store.h"
#include "written_catalogues.h"
#include "program_session.h"
#include "x_requests.h"

#include <QDir>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <memory>

using catalogue::Field;
using e2e::ProgramSession;

namespace {

const QString mainTitle = QStringLiteral("Filmikortisto Versio 1.1");

QList<catalogue::FilmRecord> threeFilms()
{
    return {testing::film(QStringLiteral("Tuntematon sotilas"),
                          {{Field::Alkuperainen, QStringLiteral("Tuntematon sotilas")},
                           {Field::Ohjaaja, QStringLiteral("Edvin Laine")},
                           {Field::Nayttelijat1, QStringLiteral("Kosti Klemelä")},
                           {Field::Nayttelijat2, QStringLiteral("Heikki Savolainen")},
                           {Field::Nayttelijat3, QStringLiteral("Reino Tolvanen")},
                           {Field::Nayttelijat4, QStringLiteral("Veikko Sinisalo")},
                           {Field::Lainassa, QStringLiteral("Liisa")},
                           {Field::Paivamaara, QStringLiteral("05.05.2004")},
                           {Field::Valmistusmaa, QStringLiteral("Suomi")},
                           {Field::Kategoria, QStringLiteral("Sota")},
                           {Field::Laskuri, QStringLiteral("0000")},
                           {Field::Kuvanlaatu, QStringLiteral("Hyvä")},
                           {Field::ValmVuosi, QStringLiteral("1955")},
                           {Field::Kesto, QStringLiteral("181 min")},
                           {Field::Numero, QStringLiteral("1")},
                           {Field::Muuta, QStringLiteral("Tallennettu televisiosta itsenäisyyspäivänä.")}}),
            testing::film(QStringLiteral("Alien"), {{Field::Numero, QStringLiteral("2")}}),
            testing::film(QStringLiteral("Pelle Hermanni"), {{Field::Numero, QStringLiteral("3")}})};
}

} // namespace

class OnTheDesktop : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void screenReaderHearsNames();
    void closeRightAfterTypingWithAScreenReader();
    void everyWindowShowsTheIcon();
    void opensTheCatalogueNamedOnTheCommandLine();
    void restoreWindowForTheHelp();

private:
    quint64 openMainWindow(ProgramSession &program);

    std::unique_ptr<e2e::XServerConnection> x_;
    std::unique_ptr<QTemporaryDir> folder_;
};

void OnTheDesktop::initTestCase()
{
    if (const QString why = e2e::whyNoDesktop(); !why.isEmpty())
        QSKIP(qPrintable(why));
    x_ = std::make_unique<e2e::XServerConnection>();
    QVERIFY2(x_->isOpen(), "cannot open the X display");
    QVERIFY2(x_->addFinnishLetterKeys(), "no spare keys for ä, ö and å on the X keyboard");
}

void OnTheDesktop::cleanupTestCase()
{
    x_.reset();
}

void OnTheDesktop::init()
{
    folder_ = std::make_unique<QTemporaryDir>();
    QVERIFY(folder_->isValid());
}

quint64 OnTheDesktop::openMainWindow(ProgramSession &program)
{
    if (!program.start())
        return 0;
    const quint64 window = program.waitForWindow(mainTitle);
    if (!window || !program.fillScreen(window) || !program.focus(window))
        return 0;
    return window;
}

// The help's picture of the restore window (help/palauta.png is a copy of
// it): Ctrl+R over a catalogue with two films deleted and one changed.
void OnTheDesktop::restoreWindowForTheHelp()
{
    const QString catalogue = folder_->filePath(QStringLiteral("videotietokanta.mdb"));
    testing::writeCatalogue(catalogue, threeFilms());
    {
        auto store = catalogue::CatalogueStore::open(catalogue);
        QVERIFY(store);
        catalogue::CatalogueStore &films = *store.value();
        films.setShownText(Field::Lainassa, QStringLiteral("Matti"));
        QVERIFY(films.update());
        for (int i = 0; i < 2; ++i) {
            QVERIFY(films.moveLast());
            QVERIFY(films.remove());
        }
    }
    ProgramSession program(folder_->path());
    program.setEnvironment(QStringLiteral("XDG_CONFIG_HOME"), folder_->filePath(QStringLiteral("asetukset")));
    const quint64 card = openMainWindow(program);
    QVERIFY2(card, qPrintable(program.output()));
    QVERIFY(program.key({QStringLiteral("ctrl+r")}));
    const quint64 window = program.waitForWindow(QStringLiteral("Palauta"), card);
    QVERIFY2(window, qPrintable(program.output()));
    QVERIFY(program.move(window, QPoint(0, 0)));
    QVERIFY(program.focus(window));
    QThread::msleep(500); // drawn at its place
    QVERIFY(program.screenshot(e2e::artefactPath(QStringLiteral("palauta.png")), QRect(0, 0, 900, 560)));
    QVERIFY(program.key({QStringLiteral("Escape")}));
    QVERIFY(program.waitUntilGone(window));
    QVERIFY(program.focus(card));
    program.quit();
}

void OnTheDesktop::screenReaderHearsNames()
{
    e2e::AccessibilityBus bus;
    if (!bus.failure().isEmpty())
        QSKIP(qPrintable(QStringLiteral("no accessibility bus: ") + bus.failure()));
    testing::writeCatalogue(folder_->filePath(QStringLiteral("videotietokanta.mdb")), threeFilms());
    ProgramSession program(folder_->path());
    program.setEnvironment(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus.address());
    // Qt speaks to the bus only when a screen reader asks, or when told to.
    program.setEnvironment(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
    const quint64 window = openMainWindow(program);
    QVERIFY2(window, qPrintable(program.output()));

    const QStringList heard = bus.accessibleTree(QStringLiteral("Filmikortisto"));
    QVERIFY2(!heard.isEmpty(), "the program did not show itself on the accessibility bus");
    // Each object's role and name, without its description.
    QStringList named;
    for (const QString &line : heard)
        named << line.section(u'\t', 0, 1);
    for (const char *line : {"frame\tFilmikortisto Versio 1.1",
                             "text\tElokuva",
                             "text\tNäyttelijä 1",
                             "text\tNäyttelijä 2",
                             "text\tNäyttelijä 3",
                             "text\tNäyttelijä 4",
                             "text\tLainattu: kenelle",
                             "text\tLainattu: milloin",
                             "text\tMuuta tietoa",
                             "push button\tEnsimmäinen elokuva",
                             "push button\tEdellinen elokuva",
                             "push button\tSeuraava elokuva",
                             "push button\tViimeinen elokuva",
                             "push button\tUusi",
                             "check box\tPuolinopeus",
                             "label\tElokuvia yhteensä: 3"})
        QVERIFY2(named.contains(QString::fromUtf8(line)), qPrintable(QString::fromUtf8(line) + u'\n' + heard.join(u'\n')));
    // No control is left nameless, and no button is read out as an arrow.
    for (const QString &line : heard) {
        const QString role = line.section(u'\t', 0, 0);
        const QString name = line.section(u'\t', 1, 1);
        if (role == u"text" || role == u"push button" || role == u"check box")
            QVERIFY2(!name.trimmed().isEmpty(), qPrintable(line));
        QVERIFY2(!name.contains(u'◀') && !name.contains(u'▶'), qPrintable(line));
    }

    // Where the card is: the navigator's description, after a move too; the
    // hidden labels of the last search are not heard.
    const auto describedAs = [](const QStringList &lines, const QString &description) {
        for (const QString &line : lines)
            if (line.section(u'\t', 2) == description)
                return true;
        return false;
    };
    QVERIFY2(describedAs(heard, QStringLiteral("Elokuva 1 / 3")), qPrintable(heard.join(u'\n')));
    for (const QString &line : heard)
        QVERIFY2(!line.contains(QStringLiteral("etsitään")), qPrintable(line));
    QVERIFY(program.key({QStringLiteral("ctrl+Next")}));
    QVERIFY2(describedAs(bus.accessibleTree(QStringLiteral("Filmikortisto")), QStringLiteral("Elokuva 2 / 3")),
             "the description did not follow the move");
    QVERIFY(program.key({QStringLiteral("alt+Home")}));

    // The README's picture of the window, its card and menu bar; by now it is
    // drawn at full size.
    QVERIFY(program.screenshot(e2e::artefactPath(QStringLiteral("filmikortisto.png")), QRect(0, 0, 800, 545)));
    program.quit();
}

// With a screen reader listening to the keyboard and reading the boxes, a
// window manager's close sent at once after typing ends the program every
// time, and the typed text is stored every time.
void OnTheDesktop::closeRightAfterTypingWithAScreenReader()
{
    e2e::AccessibilityBus bus;
    if (!bus.failure().isEmpty())
        QSKIP(qPrintable(QStringLiteral("no accessibility bus: ") + bus.failure()));
    QProcess reader;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus.address());
    reader.setProcessEnvironment(environment);
    reader.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    reader.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral(SCREEN_READER_SCRIPT)});
    QVERIFY(reader.waitForStarted());
    const auto stopReader = qScopeGuard([&reader] {
        reader.kill();
        reader.waitForFinished();
    });

    constexpr int tries = 50;
    for (int attempt = 1; attempt <= tries; ++attempt) {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString path = folder.filePath(QStringLiteral("videotietokanta.mdb"));
        testing::writeCatalogue(path, {testing::film(QStringLiteral("Alien")), testing::film(QStringLiteral("Brazil"))});
        ProgramSession program(folder.path());
        program.setEnvironment(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus.address());
        program.setEnvironment(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
        const quint64 window = openMainWindow(program);
        QVERIFY2(window, qPrintable(program.output()));
        QVERIFY(program.key({QStringLiteral("End")}));
        QVERIFY(program.type(QStringLiteral(" %1").arg(attempt)));
        QVERIFY(x_->requestWindowClose(window));
        QVERIFY2(program.waitForExit(),
                 qPrintable(QStringLiteral("try %1: the close was ignored\n%2").arg(QString::number(attempt), program.output())));
        QVERIFY2(program.endedNormally(), qPrintable(program.output()));
        QCOMPARE(program.exitCode(), 0);
        QCOMPARE(testing::readTitles(path), (QStringList{QStringLiteral("Alien %1").arg(attempt), "Brazil"}));
    }
}

void OnTheDesktop::everyWindowShowsTheIcon()
{
    // A new catalogue: its notice is a message box of the program.
    ProgramSession program(folder_->path());
    QVERIFY(program.start());
    const quint64 notice = program.waitForWindow(QStringLiteral("Filmikortisto"));
    QVERIFY2(notice, qPrintable(program.output()));
    QVERIFY2(x_->iconSizes(notice).contains(QSize(32, 32)), "the message box shows no icon");
    QVERIFY(program.focus(notice));
    QVERIFY(program.key({QStringLiteral("Return")}));
    const quint64 window = program.waitForWindow(mainTitle);
    QVERIFY(window);
    const QList<QSize> sizes = x_->iconSizes(window);
    for (const QSize size : {QSize(16, 16), QSize(32, 32), QSize(48, 48), QSize(256, 256)})
        QVERIFY2(sizes.contains(size), "the main window's icon misses a size");
    QVERIFY(program.focus(window));
    program.quit();

    ProgramSession viewer(folder_->path(), QStringLiteral(FILMIKORTISTO_HELP_VIEWER),
                          {QStringLiteral(FILMIKORTISTO_HELP_FILE)});
    QVERIFY(viewer.start());
    const quint64 help = viewer.waitForWindow(QStringLiteral("Filmikortiston ohje"));
    QVERIFY2(help, qPrintable(viewer.output()));
    QVERIFY2(x_->iconSizes(help).contains(QSize(32, 32)), "the help viewer shows no icon");
    QVERIFY(x_->requestWindowClose(help));
    QVERIFY(viewer.waitForExit());
}

// As a file manager opens it: the file's path as the one argument. The film
// typed into is stored in that file, and no catalogue appears in the folder
// the program was started in. The film count is read from the same file: a
// count of 0 would leave the title box disabled, and nothing could be typed.
void OnTheDesktop::opensTheCatalogueNamedOnTheCommandLine()
{
    QVERIFY(QDir(folder_->path()).mkdir(QStringLiteral("vanhat")));
    const QString named = folder_->filePath(QStringLiteral("vanhat/Kortisto 1998.mdb"));
    testing::writeCatalogue(named, {testing::film(QStringLiteral("Brazil"))});
    ProgramSession program(folder_->path(), QStringLiteral(FILMIKORTISTO_PROGRAM), {named});
    const quint64 window = openMainWindow(program);
    QVERIFY2(window, qPrintable(program.output()));
    QVERIFY(program.key({QStringLiteral("End")}));
    QVERIFY(program.type(QStringLiteral(" *")));
    program.quit();
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(testing::readTitles(named), QStringList{QStringLiteral("Brazil *")});
    QCOMPARE(QDir(folder_->path()).entryList(QDir::Files), QStringList());
}

QTEST_GUILESS_MAIN(OnTheDesktop)
#include "tst_on_the_desktop.moc"
