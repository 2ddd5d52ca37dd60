// The film list's saved searches in the catalogue file: every value read back
// over a fresh connection, names in Finnish order and unique in any letter
// case, a replaced and a removed search, the refusals that leave the file as
// it was, and a file of an earlier version upgraded by the first save.

#include "store_fixture.h"
#include "written_catalogues.h"

#include "catalogue_schema.h"
#include "film_list_source.h"
#include "saved_search_writer.h"

#include <QCryptographicHash>
#include <QFile>
#include <QtTest>

#include <sqlite3.h>

using namespace catalogue;

namespace {

// Hashes the whole file, so two equal digests mean the same bytes. A file that cannot be opened
// gives an empty array instead of a 32-byte hash.
QByteArray digest(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256)
                                          : QByteArray();
}

// The searches as a fresh read-only connection finds them.
QList<SavedSearch> readBack(const QString &path)
{
    auto source = FilmListSource::open(path);
    // A failed opening or read gives an empty list, the same as a file that holds no searches.
    if (!source)
        return {};
    auto searches = source.value()->savedSearches();
    return searches ? searches.value() : QList<SavedSearch>();
}

QStringList names(const QList<SavedSearch> &searches)
{
    QStringList names;
    for (const SavedSearch &search : searches)
        names << search.name;
    return names;
}

// Sets the name and the filter only; the other values keep the defaults of SavedSearch.
SavedSearch search(const QString &name, const QString &filter = {})
{
    SavedSearch search;
    search.name = name;
    search.filter = filter;
    return search;
}

} // namespace

class tst_SavedSearches : public QObject {
    Q_OBJECT
private slots:
    void valuesComeBack();
    void namesInFinnishOrder();
    void sameNameInAnyCaseReplaces();
    void removed();
    void refusalsLeaveTheFile_data();
    void refusalsLeaveTheFile();
    void earlierFileUpgradedBySave();
};

void tst_SavedSearches::valuesComeBack()
{
    QTemporaryDir dir;
    const QString path = fixture::cataloguePath(dir);
    QVERIFY(fixture::makeCatalogue(path, {QStringLiteral("Zorro")}));
    QCOMPARE(readBack(path), QList<SavedSearch>());

    SavedSearch saved;
    // The name carries characters that often get altered on the way: %1 is a place marker to
    // QString::arg, & marks a shortcut key in Qt's labels, and the quotes matter in SQL text. The
    // outer spaces are there to be trimmed.
    saved.name = QStringLiteral("  Lainassa %1 & \"muut\"  ");
    // The two spaces inside the filter must survive; only the name is trimmed.
    saved.filter = QStringLiteral("matti  1.2.");
    saved.sortColumn = QStringLiteral("Kasetin numero");
    saved.descending = true;
    saved.sortRules = BlanksLast | LoanDates;
    // The columns are deliberately out of number order, so a list that came back sorted as 0, 6, 7
    // would fail.
    saved.columns = ColumnChoice{{7, 0, 6}}; // Lainattu, Elokuva, Kasetin numero
    saved.grouping = QStringLiteral("lainaaja");
    {
        // The writer lives only in this block. It is gone before the file is read, so what is read
        // back can come only from the file.
        auto writer = SavedSearchWriter::open(path);
        QVERIFY(writer);
        QVERIFY(writer.value()->store(saved));
    }
    // Kept by its name without the spaces around it, every value as given.
    SavedSearch expected = saved;
    expected.name = QStringLiteral("Lainassa %1 & \"muut\"");
    QCOMPARE(readBack(path), QList<SavedSearch>{expected});
    QCOMPARE(testing::integrityCheck(path), QStringLiteral("ok"));
}

void tst_SavedSearches::namesInFinnishOrder()
{
    QTemporaryDir dir;
    const QString path = fixture::cataloguePath(dir);
    QVERIFY(fixture::makeCatalogue(path, {}));
    auto writer = SavedSearchWriter::open(path);
    QVERIFY(writer);
    // Stored in a mixed order, so the order read back cannot be the order of saving.
    for (const char *name : {"Ääni", "westernit", "Åsa", "Zorrot", "aamu", "Öinen", "10 parasta", "2 parasta"})
        QVERIFY(writer.value()->store(search(QString::fromUtf8(name))));
    // Numbers sort by value, 2 before 10, where plain text order would put "10" first. Letter case
    // does not count, so "westernit" comes before "Zorrot", and Å, Ä and Ö follow Z in that order.
    // The writer is still open here, so the reader sees only what each store has committed.
    QCOMPARE(names(readBack(path)), (QStringList{"2 parasta", "10 parasta", "aamu", "westernit", "Zorrot", "Åsa",
                                                 "Ääni", "Öinen"}));
}

void tst_SavedSearches::sameNameInAnyCaseReplaces()
{
    QTemporaryDir dir;
    const QString path = fixture::cataloguePath(dir);
    QVERIFY(fixture::makeCatalogue(path, {}));
    auto writer = SavedSearchWriter::open(path);
    QVERIFY(writer);
    QVERIFY(writer.value()->store(search(QStringLiteral("Äänielokuvat"), QStringLiteral("vanha"))));
    QVERIFY(writer.value()->store(search(QStringLiteral("Muut"), QStringLiteral("muu"))));
    // Differs from the first name in case alone, Ä included, so it must replace that search. A
    // comparison that folds only ASCII letters would keep both and leave three searches.
    QVERIFY(writer.value()->store(search(QStringLiteral("ÄÄNIELOKUVAT"), QStringLiteral("uusi"))));
    const QList<SavedSearch> saved = readBack(path);
    // The replaced search takes the newest spelling of its name. This check also ends the test if
    // the count is not two, so index 1 below is within the list.
    QCOMPARE(names(saved), (QStringList{QStringLiteral("Muut"), QStringLiteral("ÄÄNIELOKUVAT")}));
    QCOMPARE(saved[1].filter, QStringLiteral("uusi"));
    // Found by any spelling of its name; a vowel is not its umlauted one.
    QCOMPARE(savedSearchNamed(saved, QStringLiteral(" äänielokuvat "))->filter, QStringLiteral("uusi"));
    QVERIFY(!savedSearchNamed(saved, QStringLiteral("Aanielokuvat")));
}

void tst_SavedSearches::removed()
{
    QTemporaryDir dir;
    const QString path = fixture::cataloguePath(dir);
    QVERIFY(fixture::makeCatalogue(path, {}));
    auto writer = SavedSearchWriter::open(path);
    QVERIFY(writer);
    QVERIFY(writer.value()->store(search(QStringLiteral("Sota"))));
    QVERIFY(writer.value()->store(search(QStringLiteral("Kauhu"))));
    // Removal finds the name in any letter case, as replacing does.
    QVERIFY(writer.value()->remove(QStringLiteral("SOTA")));
    QCOMPARE(names(readBack(path)), QStringList{QStringLiteral("Kauhu")});
}

void tst_SavedSearches::refusalsLeaveTheFile_data()
{
    // Chooses the call the row makes: true removes the name, false stores a search under it.
    QTest::addColumn<bool>("removing");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("detail");
    QTest::newRow("a name of spaces") << false << QStringLiteral("   ") << QStringLiteral("Haulla ei ole nimeä.");
    QTest::newRow("no name") << false << QString() << QStringLiteral("Haulla ei ole nimeä.");
    // "Sot" is the beginning of the saved "Sota", so removal must match the whole name and not a
    // prefix.
    QTest::newRow("removing a name not saved") << true << QStringLiteral("Sot")
                                               << QStringLiteral("Hakua Sot ei ole tallennettu.");
}

void tst_SavedSearches::refusalsLeaveTheFile()
{
    QFETCH(bool, removing);
    QFETCH(QString, name);
    QFETCH(QString, detail);
    QTemporaryDir dir;
    const QString path = fixture::cataloguePath(dir);
    QVERIFY(fixture::makeCatalogue(path, {}));
    auto writer = SavedSearchWriter::open(path);
    QVERIFY(writer);
    QVERIFY(writer.value()->store(search(QStringLiteral("Sota"))));
    // Taken after the first save, so any change to the digest can come only from the refused call.
    const QByteArray before = digest(path);
    // A Status is true on success, so error() is read only after the check below has shown a
    // failure.
    const Status refused = removing ? writer.value()->remove(name) : writer.value()->store(search(name));
    QVERIFY(!refused);
    QCOMPARE(refused.error().detail, detail);
    // The detail is the reason alone; describe() gives the text around it, which must open with
    // this word. The whole text is printed if it does not.
    QVERIFY2(describe(refused.error()).startsWith(QStringLiteral("Kortistoon ")), qPrintable(describe(refused.error())));
    // SQLite raises a change counter in the file's header when a write commits, so even a write
    // that altered no search would show here.
    QCOMPARE(digest(path), before);
}

// A file the version before saved searches wrote gains the table, and the
// newest version, at the first save; its films stay as they were.
void tst_SavedSearches::earlierFileUpgradedBySave()
{
    QTemporaryDir dir;
    const QString path = fixture::cataloguePath(dir);
    QVERIFY(QFile::copy(QStringLiteral(SCHEMA_FIXTURES "/versio-3.mdb"), path));
    // QFile::copy carries the source's permissions over, so a copy of a write-protected fixture
    // could not be written without this.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    QCOMPARE(readBack(path), QList<SavedSearch>());
    auto writer = SavedSearchWriter::open(path);
    QVERIFY(writer);
    QVERIFY(writer.value()->store(search(QStringLiteral("Komediat"), QStringLiteral("komedia"))));
    QCOMPARE(names(readBack(path)), QStringList{QStringLiteral("Komediat")});
    QCOMPARE(testing::readTitles(path), (QStringList{QStringLiteral("Tuntematon sotilas"), QStringLiteral("Åsa-Nisse")}));
    // Read through plain SQLite, read-only, so that the program's own opening code has no part in
    // the number found.
    sqlite3 *db = nullptr;
    QCOMPARE(sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt *version = nullptr;
    sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &version, nullptr);
    QCOMPARE(sqlite3_step(version), SQLITE_ROW);
    // The same number as newestVersion in tst_schema_upgrade.cpp; a new schema version has to
    // change both.
    QCOMPARE(sqlite3_column_int(version, 0), 13);
    // The statement goes first: sqlite3_close refuses to close a connection that still has one.
    sqlite3_finalize(version);
    sqlite3_close(db);
}

QTEST_GUILESS_MAIN(tst_SavedSearches)
#include "tst_saved_searches.moc"
