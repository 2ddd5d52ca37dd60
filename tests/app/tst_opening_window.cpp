// A start that meets a long opening: its own upgrade of an earlier
// version's catalogue shows "Päivitetään kortistoa… N %" as it goes; a start
// while another program upgrades the catalogue, or puts a backup in its
// place, says so after a second, waits, and then opens the catalogue as it
// is (the restored file, written to as the catalogue).

#include "opening_window.h"
#include "written_catalogues.h"

#include <backup_restore.h>
#include <catalogue_schema.h>
#include <file_marks.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <atomic>
#include <thread>

#include <sqlite3.h>

using catalogue::Field;
using namespace std::chrono_literals;

namespace {

// The earlier version's catalogue (before the film list), with films added to its five.
bool writeEarlierCatalogue(const QString &path, int films)
{
    if (!QFile::copy(QStringLiteral(SCHEMA_FIXTURES "/versio-1.mdb"), path))
        return false;
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    sqlite3 *db = nullptr;
    bool ok = sqlite3_open(path.toUtf8().constData(), &db) == SQLITE_OK;
    catalogue::registerFunctions(db);
    const QByteArray insert = "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < "
                              + QByteArray::number(films)
                              + ") INSERT INTO VideoTietokanta (Elokuva, Ohjaaja, Kategoria, Muuta) SELECT 'Elokuva ' || i, "
                                "'Ohjaaja ' || (i % 500), 'Draama', 'Nauhoitettu televisiosta.' FROM n";
    ok = ok && sqlite3_exec(db, insert.constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
}

int schemaVersion(const QString &path)
{
    sqlite3 *db = nullptr;
    int version = -1;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt *statement = nullptr;
        sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &statement, nullptr);
        if (statement && sqlite3_step(statement) == SQLITE_ROW)
            version = sqlite3_column_int(statement, 0);
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return version;
}

// The opening window's texts as they change, looked at every few milliseconds.
class ShownTexts {
public:
    ShownTexts()
    {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            for (QWidget *widget : QApplication::topLevelWidgets()) {
                auto *window = qobject_cast<app::OpeningWindow *>(widget);
                if (window && window->isVisible() && (texts_.isEmpty() || texts_.last() != window->text()))
                    texts_ << window->text();
            }
        });
        timer_.start(2);
    }
    const QStringList &texts() const { return texts_; }

private:
    QTimer timer_;
    QStringList texts_;
};

} // namespace

class tst_OpeningWindow : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { QVERIFY(QApplication::topLevelWidgets().isEmpty()); }
    void upgradeShowsItsProgress();
    void startDuringAnotherUpgradeWaits();
    void startDuringARestoreOpensTheRestoredFile();
};

void tst_OpeningWindow::upgradeShowsItsProgress()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("videotietokanta.mdb"));
    QVERIFY(writeEarlierCatalogue(path, 30000));

    ShownTexts shown;
    catalogue::CatalogueStore::Opened how{};
    auto store = app::openWithProgress(path, &how, 0ms);
    QVERIFY2(store, store ? "" : qPrintable(catalogue::describe(store.error())));
    QCOMPARE(schemaVersion(path), 13);
    QCOMPARE(store.value()->shown().shown(Field::Elokuva), QStringLiteral("Tuntematon sotilas"));

    // "Avataan kortistoa…" until the upgrade begins, then "Päivitetään
    // kortistoa… N %", N growing; 100 is said only once done.
    QStringList upgrading = shown.texts();
    while (!upgrading.isEmpty() && upgrading.first() == QStringLiteral("Avataan kortistoa…"))
        upgrading.removeFirst();
    QVERIFY2(upgrading.size() >= 3, qPrintable(shown.texts().join(u'|')));
    int last = -1;
    for (const QString &text : upgrading) {
        const QString prefix = QStringLiteral("Päivitetään kortistoa… ");
        QVERIFY2(text.startsWith(prefix) && text.endsWith(QStringLiteral(" %")), qPrintable(text));
        bool number = false;
        const int percent = text.mid(prefix.size(), text.size() - prefix.size() - 2).toInt(&number);
        QVERIFY2(number && percent > last && percent <= 99, qPrintable(shown.texts().join(u'|')));
        last = percent;
    }
}

void tst_OpeningWindow::startDuringAnotherUpgradeWaits()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("videotietokanta.mdb"));
    QVERIFY(writeEarlierCatalogue(path, 10));
    // Another program's upgrade holds the catalogue for a second and a half.
    auto other = catalogue::HeldMark::take(path, catalogue::FileMark::Upgrading);
    QVERIFY(other);
    QTimer::singleShot(1500ms, [&] { other.reset(); });

    ShownTexts shown;
    auto store = app::openWithProgress(path, nullptr, 1s);
    QVERIFY2(store, store ? "" : qPrintable(catalogue::describe(store.error())));
    QVERIFY(!other);
    QCOMPARE(shown.texts().value(0),
             QStringLiteral("Toinen ohjelma päivittää kortistoa. Odotetaan, että päivitys valmistuu…"));
    QCOMPARE(schemaVersion(path), 13);
}

void tst_OpeningWindow::startDuringARestoreOpensTheRestoredFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("videotietokanta.mdb"));
    const QString backup = dir.filePath(QStringLiteral("kopio.mdb"));
    testing::writeCatalogue(path, {testing::film(QStringLiteral("Nykyinen"))});
    testing::writeCatalogue(backup, {testing::film(QStringLiteral("Varmuuskopioitu")), testing::film(QStringLiteral("Toinen"))});

    // The restore, in another program, held half-way until the start has waited a second and a half.
    std::atomic<bool> underWay = false, goOn = false;
    QString restoreFailure;
    std::thread restore([&] {
        auto restored = backups::restoreBackup(backup, path, [&](qint64, qint64) {
            underWay = true;
            for (int i = 0; i < 4000 && !goOn; ++i)
                std::this_thread::sleep_for(5ms);
        });
        if (!restored)
            restoreFailure = catalogue::describe(restored.error());
    });
    while (!underWay)
        QTest::qSleep(5);
    QTimer::singleShot(1500ms, [&] { goOn = true; });

    ShownTexts shown;
    auto store = app::openWithProgress(path, nullptr, 1s);
    goOn = true;
    restore.join();
    QVERIFY2(restoreFailure.isEmpty(), qPrintable(restoreFailure));
    QVERIFY2(store, store ? "" : qPrintable(catalogue::describe(store.error())));
    // Said after a second, and until the restore has ended.
    QCOMPARE(shown.texts().value(0), QStringLiteral("Toinen ohjelma palauttaa kortiston tilalle varmuuskopiota. "
                                                    "Odotetaan, että palautus valmistuu…"));
    QVERIFY2(shown.texts().size() == 1 || shown.texts().mid(1) == QStringList{QStringLiteral("Avataan kortistoa…")},
             qPrintable(shown.texts().join(u'|')));

    // The window works on the restored file: what it stores is in the catalogue.
    QCOMPARE(store.value()->shown().shown(Field::Elokuva), QStringLiteral("Varmuuskopioitu"));
    QVERIFY(store.value()->addNew());
    store.value()->setShownText(Field::Elokuva, QStringLiteral("Lisätty palautuksen jälkeen"));
    const auto stored = store.value()->update();
    QVERIFY2(stored, stored ? "" : qPrintable(catalogue::describe(stored.error())));
    QVERIFY(store.value()->close());
    QCOMPARE(testing::readTitles(path), (QStringList{QStringLiteral("Varmuuskopioitu"), QStringLiteral("Toinen"),
                                                    QStringLiteral("Lisätty palautuksen jälkeen")}));
    QCOMPARE(testing::readTitles(path + QStringLiteral(".ennen-palautusta")), QStringList{QStringLiteral("Nykyinen")});
}

QTEST_MAIN(tst_OpeningWindow)
#include "tst_opening_window.moc"
