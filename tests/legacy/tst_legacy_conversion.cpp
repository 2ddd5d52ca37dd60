// Tests of converting an old Access catalogue in place at start-up: what the
// new catalogue holds, where the original goes, what is left behind when a
// conversion is refused (nothing but the original, byte for byte), and the
// messages the user sees.

#include "legacy_fixtures.h"

#include <catalogue_store.h>
#include <imported_films.h>
#include <legacy_conversion.h>

#include <QDir>
#include <QProcess>
#include <QTest>

#include <sqlite3.h>

using catalogue::Field;
using legacy_fixtures::fileBytes;

namespace {

// The converted file takes over this same name, and the original moves to names built on it, such
// as videotietokanta.mdb.jet. The tests spell those out as literals, so a change here must be made
// there too.
const QString catalogueName = QStringLiteral("videotietokanta.mdb");

// Builds what the reader would print for a table of three columns and two films. Each text is
// preceded by its length: in the first film, 7:Kummeli, then 2:-1 for sp, then 5:A-1-3 for the
// extra column. The second has N where sp has no value. The closing "end 2" gives the number of
// films.
QString streamWithExtraColumns(const QString &extraName)
{
    // The length is counted in UTF-8 bytes, not in characters, because cannedReader writes the
    // stream as UTF-8. A name with ä in it would otherwise be announced one byte too short.
    return QStringLiteral("FKJET 1\ncolumns 3\n10 7:Elokuva\n3 2:sp\n10 %1:%2\n"
                          "R7:Kummeli2:-15:A-1-3\nR5:SiskoN2:B2\nend 2\n")
        .arg(extraName.toUtf8().size())
        .arg(extraName);
}

// A reader that prints a prepared stream, whatever file it is given.
QString cannedReader(const QTemporaryDir &dir, const QString &stream)
{
    legacy_fixtures::writeBytes(dir.filePath(QStringLiteral("stream.txt")), stream.toUtf8());
    // The script reads stream.txt when it is run, not now, so dir must outlive the conversion that
    // uses this reader.
    return legacy_fixtures::fakeReader(dir, "cat '" + QFile::encodeName(dir.filePath(QStringLiteral("stream.txt"))) + "'\n");
}

// Reads one column straight through SQLite, in rowid order, so that columns outside the film
// record can be checked too. A file that can't be opened, or a query that can't be prepared, gives
// an empty list, and a NULL gives a null string, which compares equal to an empty one.
QStringList columnValues(const QString &path, const QString &column)
{
    sqlite3 *db = nullptr;
    sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt *statement = nullptr;
    const QByteArray sql = QStringLiteral("SELECT \"%1\" FROM VideoTietokanta ORDER BY rowid").arg(column).toUtf8();
    QStringList values;
    if (sqlite3_prepare_v2(db, sql.constData(), -1, &statement, nullptr) == SQLITE_OK) {
        while (sqlite3_step(statement) == SQLITE_ROW)
            values << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, 0)));
    }
    // The statement must go before the connection: sqlite3_close refuses to close while one is
    // still open. Finalizing a null statement does nothing, so a failed prepare needs no branch of
    // its own.
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return values;
}

} // namespace

// The tests that touch files work in temporary folders of their own, which lets them compare a
// whole folder listing exactly. The two message tests only build a report or an error and compare
// its text.
class tst_LegacyConversion : public QObject {
    Q_OBJECT

private slots:
    void recognisesJetHeader_data();
    void recognisesJetHeader();
    void convertsFixture_data();
    void convertsFixture();
    void convertedCatalogueSearchesFinnishTitles();
    void keptNameNeverReplacesAFile();
    void newCatalogueKeepsTheOriginalsAccess();
    void killedAnywhereLeavesOriginalOrWholeCatalogue();
    void refusedLeavesOnlyTheOriginal_data();
    void refusedLeavesOnlyTheOriginal();
    void extraColumnsKeptAndNamed();
    void messages_data();
    void messages();
    void failureMessages_data();
    void failureMessages();
};

void tst_LegacyConversion::recognisesJetHeader_data()
{
    QTest::addColumn<QByteArray>("header");
    QTest::addColumn<bool>("legacy");
    // The lengths are given because the headers hold zero bytes, at which a plain C string would
    // end: 4 bytes, the 15 of "Standard Jet DB" and 5 more make 24.
    QTest::newRow("Jet") << QByteArray("\x00\x01\x00\x00Standard Jet DB\x00\x01\x00\x00\x00", 24) << true;
    QTest::newRow("ACE") << QByteArray("\x00\x01\x00\x00Standard ACE DB\x00\x02\x00\x00\x00", 24) << true;
    QTest::newRow("SQLite") << QByteArray("SQLite format 3\x00", 16) << false;
    // 4 bytes and the 12 of "Standard Jet" make 16. The test pads with zeros, so the file is long
    // enough and only the missing " DB" tells it from a real one.
    QTest::newRow("Jet signature cut short") << QByteArray("\x00\x01\x00\x00Standard Jet", 16) << false;
    QTest::newRow("empty") << QByteArray() << false;
}

void tst_LegacyConversion::recognisesJetHeader()
{
    QFETCH(QByteArray, header);
    QFETCH(bool, legacy);
    QTemporaryDir dir;
    const QString path = dir.filePath(catalogueName);
    QVERIFY(legacy_fixtures::writeBytes(path, header + QByteArray(4096, '\0')));
    // The padding would turn the empty header into a file of 4096 zeros, so this row writes the
    // file again with no bytes at all.
    if (header.isEmpty())
        QVERIFY(legacy_fixtures::writeBytes(path, header));
    QCOMPARE(catalogue::isLegacyJetFile(path), legacy);
}

void tst_LegacyConversion::convertsFixture_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::newRow("sp as Integer") << QStringLiteral("videotietokanta-jet4.mdb");
    QTest::newRow("sp as Yes/No") << QStringLiteral("videotietokanta-jet4-bool.mdb");
}

// What the films should be is read from the original by the same reader, before the conversion,
// and then compared with what the new catalogue holds. A film lost or altered on the way into
// SQLite shows here, while a misreading by the reader itself would be the same on both sides.
void tst_LegacyConversion::convertsFixture()
{
    REQUIRE_FIXTURES("jet");
    QFETCH(QString, fixture);
    QTemporaryDir dir;
    const QString path = legacy_fixtures::copyFixture(dir, fixture, catalogueName);
    const QByteArray original = fileBytes(path);

    // This has to come before the conversion, after which the path no longer holds an Access file.
    auto read = legacy::readJetTable(legacy_fixtures::readerPath(), path, QStringLiteral("VideoTietokanta"), 30'000);
    QVERIFY(read.ok());
    auto expected = legacy::filmsFromJetTable(read.value(), path);
    QVERIFY(expected.ok());

    auto converted = legacy::convertLegacyCatalogue(path, legacy_fixtures::readerPath());
    // The message may be built even when the check passes, so error() is asked for only when there
    // is one.
    QVERIFY2(converted.ok(), qPrintable(converted.ok() ? QString() : legacy::describeConversionFailure(converted.error())));
    QCOMPARE(converted.value().films, qint64(8));
    QCOMPARE(converted.value().originalMovedTo, dir.filePath(QStringLiteral("videotietokanta.mdb.jet")));
    QVERIFY(converted.value().extraColumns.isEmpty());

    QCOMPARE(fileBytes(converted.value().originalMovedTo), original);
    // The exact listing also proves that no working file of the conversion stays behind.
    QCOMPARE(legacy_fixtures::folderListing(dir.path()),
             QStringList({catalogueName, QStringLiteral("videotietokanta.mdb.jet")}));
    QVERIFY(!catalogue::isLegacyJetFile(path));

    const auto films = legacy_fixtures::filmsInCatalogue(path);
    // The sizes are compared first because a failed QCOMPARE leaves the test, which keeps the
    // index below within both lists.
    QCOMPARE(films.size(), expected.value().films.size());
    for (size_t i = 0; i < films.size(); ++i)
        QVERIFY2(films[i] == expected.value().films[i].record, qPrintable(QStringLiteral("film %1").arg(i)));
}

// The converted file must open as an ordinary catalogue and find titles and borrowers whatever the
// case of their letters, Ä, Ö and Å included. SQLite's built-in case folding covers ASCII only, so
// plain SQLite matching would miss these.
void tst_LegacyConversion::convertedCatalogueSearchesFinnishTitles()
{
    REQUIRE_FIXTURES("jet");
    QTemporaryDir dir;
    const QString path = legacy_fixtures::copyFixture(dir, QStringLiteral("videotietokanta-jet4.mdb"), catalogueName);
    QVERIFY(legacy::convertLegacyCatalogue(path, legacy_fixtures::readerPath()).ok());

    auto opened = catalogue::CatalogueStore::open(path);
    QVERIFY(opened.ok());
    auto &store = *opened.value();
    QVERIFY(store.findNext(u"elokuva", QStringLiteral("ÄÄLIÖT")).ok());
    // A search that finds nothing can still be ok(), so the match needs a check of its own.
    QVERIFY(!store.noMatch());
    QCOMPARE(store.loaded().shown(Field::Elokuva), QStringLiteral("Ääliöt"));
    QVERIFY(store.findNext(u"lainassa", QStringLiteral("öhman, åsa")).ok());
    QVERIFY(!store.noMatch());
    QCOMPARE(store.loaded().shown(Field::Elokuva), QStringLiteral("Rölli ja metsänhenki"));
}

// With .jet and .2.jet both taken, the original must go to .3.jet. The two files in the way hold
// different words, so that one replaced by the other would show as well.
void tst_LegacyConversion::keptNameNeverReplacesAFile()
{
    REQUIRE_FIXTURES("jet");
    QTemporaryDir dir;
    const QString path = legacy_fixtures::copyFixture(dir, QStringLiteral("videotietokanta-jet4.mdb"), catalogueName);
    const QByteArray original = fileBytes(path);
    QVERIFY(legacy_fixtures::writeBytes(dir.filePath(QStringLiteral("videotietokanta.mdb.jet")), "first"));
    QVERIFY(legacy_fixtures::writeBytes(dir.filePath(QStringLiteral("videotietokanta.mdb.2.jet")), "second"));

    auto converted = legacy::convertLegacyCatalogue(path, legacy_fixtures::readerPath());
    QVERIFY(converted.ok());
    QCOMPARE(converted.value().originalMovedTo, dir.filePath(QStringLiteral("videotietokanta.mdb.3.jet")));
    QCOMPARE(fileBytes(converted.value().originalMovedTo), original);
    QCOMPARE(fileBytes(dir.filePath(QStringLiteral("videotietokanta.mdb.jet"))), QByteArray("first"));
    QCOMPARE(fileBytes(dir.filePath(QStringLiteral("videotietokanta.mdb.2.jet"))), QByteArray("second"));
}

void tst_LegacyConversion::newCatalogueKeepsTheOriginalsAccess()
{
    REQUIRE_FIXTURES("jet");
    QTemporaryDir dir;
    const QString path = legacy_fixtures::copyFixture(dir, QStringLiteral("videotietokanta-jet4.mdb"), catalogueName);
    // Read and write for owner and group, read for others (0664). A file created under the common
    // umask of 022 would lack the group's write permission, so the access has to be carried over
    // on purpose to pass.
    const auto shared = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                        | QFileDevice::WriteGroup | QFileDevice::ReadOther;
    QVERIFY(QFile::setPermissions(path, shared));
    QVERIFY(legacy::convertLegacyCatalogue(path, legacy_fixtures::readerPath()).ok());
    // Qt also reports what the current user may do, as the User flags. They are masked off to
    // leave the owner, group and other bits that were set above.
    QCOMPARE(QFileInfo(path).permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser), shared);
}

void tst_LegacyConversion::killedAnywhereLeavesOriginalOrWholeCatalogue()
{
    REQUIRE_FIXTURES("jet");
    // The conversion is killed at moments spread over its run. Whenever it
    // stops, the catalogue's name holds the original, byte for byte, or the
    // complete new catalogue with the original kept beside it.
    const QByteArray original = fileBytes(legacy_fixtures::jetFile(QStringLiteral("videotietokanta-jet4.mdb")));
    int sawOriginal = 0;
    int sawConverted = 0;
    // 40 trials, or as many as FILMIKORTISTO_KILL_TRIALS asks for
    // (tests/kill-trials.sh); the kills come after 0 to 59 ms, in turn.
    const int trials = qEnvironmentVariableIntValue("FILMIKORTISTO_KILL_TRIALS");
    // The step is also the delay in milliseconds, modulo 60: the default 40 trials wait 0 to 39
    // ms, and in a longer run step 75 waits 15 ms.
    for (int step = 0; step < (trials > 0 ? trials : 40); ++step) {
        QTemporaryDir dir;
        const QString path = legacy_fixtures::copyFixture(dir, QStringLiteral("videotietokanta-jet4.mdb"), catalogueName);
        QProcess helper;
        helper.setWorkingDirectory(dir.path());
        // The conversion runs in a process of its own, since the kill would otherwise take the
        // test with it. The helper is told only the reader's path; the catalogue is in its working
        // directory.
        helper.start(QStringLiteral(CONVERT_HELPER), {legacy_fixtures::readerPath()});
        QVERIFY(helper.waitForStarted());
        if (!helper.waitForFinished(step % 60))
            helper.kill();
        // The files may be read only once the helper is gone, as it could still be changing them
        // after kill() returns. If it had already finished, this returns at once.
        helper.waitForFinished();

        if (fileBytes(path) == original) {
            ++sawOriginal;
            continue;
        }
        ++sawConverted;
        QCOMPARE(legacy_fixtures::filmsInCatalogue(path).size(), size_t(8));
        // The star also matches nothing, so the pattern covers both videotietokanta.mdb.jet and a
        // numbered name such as videotietokanta.mdb.2.jet.
        QStringList kept = QDir(dir.path()).entryList({QStringLiteral("videotietokanta.mdb.*jet")});
        QVERIFY(!kept.isEmpty());
        QCOMPARE(fileBytes(dir.filePath(kept.first())), original);
    }
    qInfo("original kept %d times, conversion complete %d times", sawOriginal, sawConverted);
    // The 0 is a fixed text, true because a failed check above leaves the test before this line.
    // Neither count is required to be above zero, as the split depends on the speed of the
    // machine.
    qInfo("kill trials: %d, films lost or half-written: 0", sawOriginal + sawConverted);
}

void tst_LegacyConversion::refusedLeavesOnlyTheOriginal_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<int>("cutAt"); // > 0: cut to this size; < 0: 2 KiB of garbage at -cutAt
    QTest::addColumn<QString>("stream"); // non-empty: a reader that prints this
    QTest::addColumn<QString>("reason");

    const QString jet4 = QStringLiteral("videotietokanta-jet4.mdb");
    QTest::newRow("Access 97 Northwind") << QStringLiteral("nwind.mdb") << 0 << QString()
                                         << QStringLiteral("Tiedostossa ei ole taulua VideoTietokanta.");
    QTest::newRow("Access 97 test file") << QStringLiteral("testV1997.mdb") << 0 << QString()
                                         << QStringLiteral("Tiedostossa ei ole taulua VideoTietokanta.");
    // 61440 is 15 × 4096, so the file ends at a multiple of 4096 bytes, with the rest missing.
    QTest::newRow("truncated") << jet4 << 61440 << QString() << QStringLiteral("vioittunut");
    // The garbage starts at 26 × 4096 + 2048 = 108544 and ends at 110592 = 27 × 4096: the second
    // half of page 26, counted from 0.
    QTest::newRow("garbage in the films' page") << jet4 << -(26 * 4096 + 2048) << QString() << QStringLiteral("vioittunut");
    // Fails while the new catalogue is being written: nothing of it may stay.
    QTest::newRow("extra column named like the internal id")
        << jet4 << 0 << streamWithExtraColumns(QStringLiteral("filmikortisto_id"))
        << QStringLiteral("Sarake filmikortisto_id on taulussa jo.");
    // The two names differ only in case, and must still count as the same column. The stream has
    // no films, so the columns alone cause the refusal.
    QTest::newRow("one column twice") << jet4 << 0
                                      << QStringLiteral("FKJET 1\ncolumns 2\n10 7:Elokuva\n10 7:ELOKUVA\nend 0\n")
                                      << QStringLiteral("kahdesti");
}

void tst_LegacyConversion::refusedLeavesOnlyTheOriginal()
{
    REQUIRE_FIXTURES("jet");
    QFETCH(QString, fixture);
    QFETCH(int, cutAt);
    QFETCH(QString, stream);
    QFETCH(QString, reason);

    QTemporaryDir dir;
    // The canned reader's script and stream go to a second folder, or they would turn up in the
    // listing of the catalogue's folder below.
    QTemporaryDir readerDir;
    const QString path = legacy_fixtures::copyFixture(dir, fixture, catalogueName);
    if (cutAt > 0)
        QVERIFY(legacy_fixtures::writeBytes(path, fileBytes(path).left(cutAt)));
    if (cutAt < 0) {
        QByteArray bytes = fileBytes(path);
        // The bytes follow from their position, so each run damages the file in the same way. The
        // fixture must reach at least to the end of this range.
        for (int i = -cutAt; i < -cutAt + 2048; ++i)
            bytes[i] = char(i * 7919 % 251);
        QVERIFY(legacy_fixtures::writeBytes(path, bytes));
    }
    // Taken after the damage: the file as the conversion finds it is what has to be left
    // untouched.
    const QByteArray before = fileBytes(path);
    const QString reader = stream.isEmpty() ? legacy_fixtures::readerPath() : cannedReader(readerDir, stream);

    auto converted = legacy::convertLegacyCatalogue(path, reader);
    QVERIFY(!converted.ok());
    QCOMPARE(fileBytes(path), before);
    QCOMPARE(legacy_fixtures::folderListing(dir.path()), QStringList{catalogueName});

    const QString message = legacy::describeConversionFailure(converted.error());
    // Only a part of the reason is looked for, but the first and last lines of the message are
    // checked in full.
    QVERIFY2(message.contains(reason), qPrintable(message));
    QVERIFY(message.startsWith(QStringLiteral("Vanhaa Access-tietokantaa %1 ei voitu muuntaa.\r").arg(path)));
    QVERIFY(message.endsWith(QStringLiteral("\rAlkuperäinen tiedosto on ennallaan.")));
}

void tst_LegacyConversion::extraColumnsKeptAndNamed()
{
    REQUIRE_FIXTURES("jet");
    QTemporaryDir dir;
    QTemporaryDir readerDir;
    const QString path = legacy_fixtures::copyFixture(dir, QStringLiteral("videotietokanta-jet4.mdb"), catalogueName);
    const QString reader = cannedReader(readerDir, streamWithExtraColumns(QStringLiteral("Hyllypaikka")));

    auto converted = legacy::convertLegacyCatalogue(path, reader);
    QVERIFY(converted.ok());
    // The copied fixture holds 8 films and the stream 2, so the count shows that the films came
    // from the stream.
    QCOMPARE(converted.value().films, qint64(2));
    QCOMPARE(converted.value().extraColumns, QStringList{QStringLiteral("Hyllypaikka")});
    QCOMPARE(columnValues(path, QStringLiteral("Hyllypaikka")), QStringList({QStringLiteral("A-1-3"), QStringLiteral("B2")}));

    const auto films = legacy_fixtures::filmsInCatalogue(path);
    QCOMPARE(films.size(), size_t(2));
    // The stream's -1 for sp is stored as 1, and its N as no value rather than 0.
    QCOMPARE(films[0].sp, std::optional<int>(1));
    QCOMPARE(films[1].sp, std::optional<int>());
}

// One film takes the singular "elokuva" and other counts "elokuvaa", with 1200 written without a
// separator. The line about extra columns appears only when there are some.
void tst_LegacyConversion::messages_data()
{
    QTest::addColumn<qint64>("films");
    QTest::addColumn<QStringList>("extras");
    QTest::addColumn<QString>("text");
    QTest::newRow("one film") << qint64(1) << QStringList()
                              << QStringLiteral("Vanha Access-tietokanta muunnettiin ohjelman nykyiseen muotoon: 1 elokuva siirrettiin.\r"
                                                "Alkuperäinen tiedosto on tallessa nimellä /kansio/videotietokanta.mdb.jet.");
    QTest::newRow("many films and extra columns")
        << qint64(1200) << QStringList({QStringLiteral("Arvio"), QStringLiteral("Hyllypaikka")})
        << QStringLiteral("Vanha Access-tietokanta muunnettiin ohjelman nykyiseen muotoon: 1200 elokuvaa siirrettiin.\r"
                          "Alkuperäinen tiedosto on tallessa nimellä /kansio/videotietokanta.mdb.jet.\r"
                          "Tiedostossa oli myös sarakkeita, joita ohjelma ei näytä; niiden tiedot säilytettiin: Arvio, Hyllypaikka.");
}

void tst_LegacyConversion::messages()
{
    QFETCH(qint64, films);
    QFETCH(QStringList, extras);
    QFETCH(QString, text);
    legacy::ConversionReport report{films, QStringLiteral("/kansio/videotietokanta.mdb.jet"), extras};
    QCOMPARE(legacy::describeConversion(report), text);
}

// The same kind can give different texts depending on the SQLite code: Other with a code gives a
// general sentence with the detail as its technical reason, while Other with code 0 shows the
// detail alone. For the full disk, the I/O error and the unwritable folder the detail is not shown
// at all.
void tst_LegacyConversion::failureMessages_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("sqliteCode");
    QTest::addColumn<QString>("detail");
    QTest::addColumn<QString>("reason"); // the line between the first and the last
    using Kind = catalogue::StoreError::Kind;
    // SQLite's failures in the store's own Finnish, its words only for the rest.
    QTest::newRow("disk full") << int(Kind::DiskFull) << SQLITE_FULL << "database or disk is full"
                               << "Levy on täynnä.";
    QTest::newRow("I/O error") << int(Kind::IoError) << SQLITE_IOERR_WRITE << "disk I/O error"
                               << "Levyltä lukeminen tai levylle kirjoittaminen epäonnistui (levyn tai "
                                  "verkkoyhteyden vika).";
    QTest::newRow("anything else") << int(Kind::Other) << SQLITE_NOMEM << "out of memory"
                                   << "Tapahtui odottamaton virhe.\rTekninen syy: out of memory";
    // The conversion's own reasons as they are.
    QTest::newRow("folder not writable") << int(Kind::ReadOnly) << 0 << "Permission denied"
                                         << "Kansioon ei saa kirjoittaa.";
    QTest::newRow("own words") << int(Kind::Other) << 0 << "Uuteen tiedostoon tallentui 7 elokuvaa 8:sta."
                               << "Uuteen tiedostoon tallentui 7 elokuvaa 8:sta.";
}

void tst_LegacyConversion::failureMessages()
{
    QFETCH(int, kind);
    QFETCH(int, sqliteCode);
    QFETCH(QString, detail);
    QFETCH(QString, reason);
    catalogue::StoreError error;
    error.kind = catalogue::StoreError::Kind(kind);
    // The capitals differ from the usual name, so the message must show the path just as it was
    // given.
    error.path = QStringLiteral("/kansio/Videotietokanta.MDB");
    error.sqliteCode = sqliteCode;
    error.detail = detail;
    QCOMPARE(legacy::describeConversionFailure(error),
             QStringLiteral("Vanhaa Access-tietokantaa /kansio/Videotietokanta.MDB ei voitu muuntaa.\r") + reason
                 + QStringLiteral("\rAlkuperäinen tiedosto on ennallaan."));
}

// Gives the tests a QCoreApplication but no GUI, so they run without a display.
QTEST_GUILESS_MAIN(tst_LegacyConversion)
#include "tst_legacy_conversion.moc"
