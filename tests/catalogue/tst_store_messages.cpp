// The store's failures as the user reads them: what failed (opening, reading,
// storing, deleting) on the first line, the cause in a Finnish sentence of its
// own on the second, and SQLite's English words only where no sentence says
// the cause, prefixed "Tekninen syy:". Then the same through a real store
// whose file another program holds locked.

#include "store_fixture.h"
#include "store_error.h"

#include <QTest>

#include <sqlite3.h>

using catalogue::StoreError;
using Kind = StoreError::Kind;
using Action = StoreError::Action;

// Checks the Finnish text that describe makes of a StoreError, first from errors put together by
// hand and then from errors a real store returns. messages_data supplies the parts of each error
// with the whole expected text, and messages assembles and compares them. The last test opens a
// second SQLite connection to the store's file and holds it locked while the store tries to read.
// The two enums are declared as meta-types so that they can be columns of the test table.
Q_DECLARE_METATYPE(catalogue::StoreError::Kind)
Q_DECLARE_METATYPE(catalogue::StoreError::Action)

class tst_StoreMessages : public QObject {
    Q_OBJECT
private slots:
    void messages_data();
    void messages();
    void readingALockedFileSaysReading();
};

// The kind chooses the sentence for the cause, and the action chooses the first line and what is
// said of the outcome. The expected texts are whole, with "\r" between the lines, so a changed
// word or line break in describe fails a row.
void tst_StoreMessages::messages_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<Action>("action");
    // Also tells whose words the detail holds. The two NotACatalogue rows show it: with
    // SQLITE_NOTADB the English detail is left out, while with 0 the program's own sentence is
    // added as a last line without the technical prefix.
    QTest::addColumn<int>("sqliteCode");
    QTest::addColumn<QString>("detail");
    QTest::addColumn<QString>("message");

    // The common causes: a sentence each, no SQLite words.
    QTest::newRow("locked while storing")
        << Kind::Locked << Action::Storing << SQLITE_BUSY << "database is locked"
        << "Kortistoon /k/v.mdb ei voitu tallentaa.\r"
           "Tiedosto on toisen ohjelman käytössä, eikä se vapautunut odotettaessa. Muutosta ei tallennettu, ja "
           "kortisto on ennallaan. Yritä hetken kuluttua uudelleen.";
    // The same cause as above, but nothing was to be saved, so the sentence about the change not
    // being stored is absent.
    QTest::newRow("locked while reading")
        << Kind::Locked << Action::Reading << SQLITE_BUSY << "database is locked"
        << "Kortistosta /k/v.mdb ei voitu lukea.\r"
           "Tiedosto on toisen ohjelman käytössä, eikä se vapautunut odotettaessa. Kortisto on ennallaan. "
           "Yritä hetken kuluttua uudelleen.";
    // Deleting has a first line and an outcome of its own: they speak of the film, not of a
    // change.
    QTest::newRow("read-only while deleting")
        << Kind::ReadOnly << Action::Deleting << SQLITE_READONLY << "attempt to write a readonly database"
        << "Elokuvaa ei voitu poistaa kortistosta /k/v.mdb.\r"
           "Tiedostoon ei voi kirjoittaa: tiedosto tai sen kansio on vain luettavissa. Elokuvaa ei poistettu, ja "
           "kortisto on ennallaan.";
    QTest::newRow("disk full while storing")
        << Kind::DiskFull << Action::Storing << SQLITE_FULL << "database or disk is full"
        << "Kortistoon /k/v.mdb ei voitu tallentaa.\r"
           "Levy on täynnä. Muutosta ei tallennettu, ja kortisto on ennallaan.";
    // An extended result code, more exact than plain SQLITE_IOERR; the text is the general one for
    // the kind.
    QTest::newRow("I/O error while reading")
        << Kind::IoError << Action::Reading << SQLITE_IOERR_READ << "disk I/O error"
        << "Kortistosta /k/v.mdb ei voitu lukea.\r"
           "Levyltä lukeminen tai levylle kirjoittaminen epäonnistui (levyn tai verkkoyhteyden vika). "
           "Kortisto on ennallaan.";
    QTest::newRow("not a catalogue while opening")
        << Kind::NotACatalogue << Action::Opening << SQLITE_NOTADB << "file is not a database"
        << "Kortistoa /k/v.mdb ei voi avata.\r"
           "Tiedosto ei ole Filmikortiston kortisto. Tiedostoa ei muutettu.";
    // SQLite gives the same English words here as for a read-only file, so only the kind can lead
    // to the sentence about a removed or moved file.
    QTest::newRow("file gone while storing")
        << Kind::FileGone << Action::Storing << SQLITE_READONLY_DBMOVED << "attempt to write a readonly database"
        << "Kortistoon /k/v.mdb ei voitu tallentaa.\r"
           "Tiedostoa ei enää ole: se on poistettu tai siirretty muualle. Muutosta ei tallennettu, ja kortisto on "
           "ennallaan.";
    // The rest: SQLite's words on a last line of their own.
    QTest::newRow("anything else keeps SQLite's words")
        << Kind::Other << Action::Reading << SQLITE_NOMEM << "out of memory"
        << "Kortistosta /k/v.mdb ei voitu lukea.\r"
           "Tapahtui odottamaton virhe. Kortisto on ennallaan.\rTekninen syy: out of memory";
    // The program's own words stay as they are.
    QTest::newRow("program's own detail")
        << Kind::NotACatalogue << Action::Opening << 0 << "Tiedostossa ei ole taulua VideoTietokanta."
        << "Kortistoa /k/v.mdb ei voi avata.\r"
           "Tiedosto ei ole Filmikortiston kortisto. Tiedostoa ei muutettu.\r"
           "Tiedostossa ei ole taulua VideoTietokanta.";
    // Without an action the kind decides.
    QTest::newRow("a write refused, action not said")
        << Kind::ReadOnly << Action::Unknown << SQLITE_READONLY << "attempt to write a readonly database"
        << "Kortistoon /k/v.mdb ei voitu tallentaa.\r"
           "Tiedostoon ei voi kirjoittaa: tiedosto tai sen kansio on vain luettavissa. Muutosta ei tallennettu, "
           "ja kortisto on ennallaan.";
}

// Fills a StoreError field by field, with a fixed path that need not exist, because describe works
// on the error alone.
void tst_StoreMessages::messages()
{
    QFETCH(Kind, kind);
    QFETCH(Action, action);
    QFETCH(int, sqliteCode);
    QFETCH(QString, detail);
    QFETCH(QString, message);
    StoreError error;
    error.kind = kind;
    error.path = QStringLiteral("/k/v.mdb");
    error.sqliteCode = sqliteCode;
    error.detail = detail;
    error.action = action;
    QCOMPARE(catalogue::describe(error), message);
}

// Both calls must be reported as reading, although the file is locked in the same way as when
// storing fails. The store is opened before the lock is taken, so the failure comes from the calls
// and not from the opening.
void tst_StoreMessages::readingALockedFileSaysReading()
{
    QTemporaryDir dir;
    const QString path = fixture::cataloguePath(dir);
    // Two films, so that there is a next one to move to.
    QVERIFY(fixture::makeCatalogue(path, {"A", "B"}));
    auto store = fixture::open(path);
    QVERIFY(store);
    sqlite3 *other = nullptr;
    QCOMPARE(sqlite3_open(path.toUtf8().constData(), &other), SQLITE_OK);
    // Takes the lock at once instead of at the first write. With a rollback journal an exclusive
    // lock keeps other connections from reading too, which is what makes the calls below fail.
    QCOMPARE(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    // Peruuta's reload and a move with nothing typed only read.
    const catalogue::Status reloaded = store->refresh();
    // Both results are kept and checked only after the lock is released, because a failed QVERIFY
    // leaves the function at once and would skip the rollback and the close.
    const catalogue::Status moved = store->moveNext();
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    // The path differs from run to run, so it is put into the expected text here.
    const QString expected = QStringLiteral("Kortistosta %1 ei voitu lukea.\r"
                                            "Tiedosto on toisen ohjelman käytössä, eikä se vapautunut odotettaessa. "
                                            "Kortisto on ennallaan. Yritä hetken kuluttua uudelleen.")
                                 .arg(path);
    QVERIFY(!reloaded);
    QCOMPARE(catalogue::describe(reloaded.error()), expected);
    QVERIFY(!moved);
    // Had the move been taken for a storing, the text would begin "Kortistoon" and say that the
    // change was not stored.
    QCOMPARE(catalogue::describe(moved.error()), expected);
}

// The store and its messages need no window system, so a QCoreApplication is enough.
QTEST_GUILESS_MAIN(tst_StoreMessages)
#include "tst_store_messages.moc"
