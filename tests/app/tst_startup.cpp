// Opening the catalogue when the program starts: a new catalogue created and
// announced once with its full path, a file that is no catalogue refused with
// a message and left as it was, an old Access catalogue converted first.

#include "catalogue_fixture.h"
#include "catalogue_store.h"
#include "fake_desktop.h"
#include "startup.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using testing::DesktopCall;

class Startup : public QObject {
    Q_OBJECT
private slots:
    void missingFileBecomesNewCatalogue();
    void existingCatalogueOpensSilently();
    void unusableFileIsRefusedUntouched_data();
    void unusableFileIsRefusedUntouched();
    void oldAccessCatalogueIsConverted();
    void oldAccessFileWithoutFilmsIsRefused();
};

namespace {

QByteArray bytesOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString jetFixture(const QString &name)
{
    const QString folder = qEnvironmentVariable("FILMIKORTISTO_FIXTURES") + QStringLiteral("/jet");
    return QDir(folder).filePath(name);
}

// Copies an Access fixture to path; skips the test where the fixtures are absent.
#define copyFixture(fixture, path)                                                                 \
    do {                                                                                           \
        if (!QFile::exists(fixture))                                                               \
            QSKIP("The Access fixtures are not beside the project (FILMIKORTISTO_FIXTURES/jet)."); \
        QVERIFY(QFile::copy(fixture, path));                                                       \
    } while (false)

} // namespace

void Startup::missingFileBecomesNewCatalogue()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("videotietokanta.mdb"));
    testing::FakeDesktop desktop;
    auto store = app::openCatalogue(path, desktop);
    QVERIFY(store);
    QCOMPARE(store->state(), catalogue::CatalogueStore::State::NoRow);
    QVERIFY(QFile::exists(path));
    const auto messages = desktop.callsOf(DesktopCall::Message);
    QCOMPARE(messages.size(), 1);
    QVERIFY(messages[0].text.contains(QFileInfo(path).absoluteFilePath()));
    QCOMPARE(messages[0].code, 64);
    QVERIFY(desktop.everyBoxAfterBeep());
}

void Startup::existingCatalogueOpensSilently()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("videotietokanta.mdb"));
    testing::writeCatalogue(path, {testing::film(QStringLiteral("Alien"))});
    testing::FakeDesktop desktop;
    auto store = app::openCatalogue(path, desktop);
    QVERIFY(store);
    QCOMPARE(store->loaded().shown(catalogue::Field::Elokuva), QStringLiteral("Alien"));
    QVERIFY(desktop.calls.isEmpty());
}

void Startup::unusableFileIsRefusedUntouched_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("random bytes") << QByteArray("\x13\x37 not a catalogue at all \xff\xfe", 28);
    QTest::newRow("text file") << QByteArray("Elokuva;Ohjaaja\nAlien;Scott\n");
}

void Startup::unusableFileIsRefusedUntouched()
{
    QFETCH(QByteArray, content);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("videotietokanta.mdb"));
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    testing::FakeDesktop desktop;
    QVERIFY(!app::openCatalogue(path, desktop));
    QCOMPARE(bytesOf(path), content);
    const auto messages = desktop.callsOf(DesktopCall::Message);
    QCOMPARE(messages.size(), 1);
    QVERIFY(messages[0].text.contains(QFileInfo(path).absoluteFilePath()));
    QVERIFY(desktop.everyBoxAfterBeep());
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("videotietokanta.mdb")});
}

void Startup::oldAccessCatalogueIsConverted()
{
    const QString fixture = jetFixture(QStringLiteral("videotietokanta-jet4.mdb"));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("videotietokanta.mdb"));
    copyFixture(fixture, path);
    testing::FakeDesktop desktop;
    auto store = app::openCatalogue(path, desktop);
    QVERIFY2(store, qPrintable(desktop.calls.isEmpty() ? QString() : desktop.calls.last().text));
    QCOMPARE(store->state(), catalogue::CatalogueStore::State::OnRow);
    const auto messages = desktop.callsOf(DesktopCall::Message);
    QCOMPARE(messages.size(), 1);
    QVERIFY2(messages[0].text.contains(QLatin1String("8")), qPrintable(messages[0].text));
    QVERIFY(desktop.everyBoxAfterBeep());
    QCOMPARE(bytesOf(path + QStringLiteral(".jet")), bytesOf(fixture));
    store.reset();
    QCOMPARE(testing::readTitles(path).size(), 8);
}

void Startup::oldAccessFileWithoutFilmsIsRefused()
{
    const QString fixture = jetFixture(QStringLiteral("nwind.mdb"));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("videotietokanta.mdb"));
    copyFixture(fixture, path);
    testing::FakeDesktop desktop;
    QVERIFY(!app::openCatalogue(path, desktop));
    QCOMPARE(bytesOf(path), bytesOf(fixture));
    QCOMPARE(desktop.callsOf(DesktopCall::Message).size(), 1);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("videotietokanta.mdb")});
}

QTEST_GUILESS_MAIN(Startup)
#include "tst_startup.moc"
