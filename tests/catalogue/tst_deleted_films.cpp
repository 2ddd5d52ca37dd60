// Films deleted through the store are kept aside whole, in the same
// transaction, and come back exactly as they were (nulls and empty texts
// apart, sp as it was, extra columns too) as new last films; a restore is
// all or nothing, and a purge leaves no trace of a name in the file. A new
// film cancelled with something typed into it is kept beside them, marked as
// cancelled, and comes back the same way.

#include "store_fixture.h"

#include "catalogue_layout.h"
#include "catalogue_schema.h"
#include "sqlite_support.h"
#include "deleted_films.h"

#include <QtTest>

#include <sqlite3.h>

using namespace catalogue;

namespace {

// A connection of the test's own, with the program's functions so that it may write films.
struct Connection {
    explicit Connection(const QString &path)
    {
        // The create flag lets a test begin with no file and build its own tables.
        if (auto opened = sql::Connection::open(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE))
            connection = std::move(opened.value());
        // Taken after the move, from the object that now owns the connection; the raw pointer is
        // only borrowed and is good as long as that object lives.
        db = connection.handle();
        registerFunctions(db);
    }
    // Runs several statements in turn and stops at the first that fails; SQLite's message goes to
    // the test log.
    bool exec(const QByteArray &script)
    {
        const bool ok = sqlite3_exec(db, script.constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
        if (!ok)
            qWarning() << sqlite3_errmsg(db);
        return ok;
    }
    // Every value of the rows a query gives, with its SQLite type: "text:Alien|null|text:|integer:1".
    QStringList dump(const QByteArray &query)
    {
        // A query that can't be prepared gives an empty list, just like one without rows, so a
        // check for no rows should be sure of its query.
        QStringList rows;
        sqlite3_stmt *statement = nullptr;
        sqlite3_prepare_v2(db, query.constData(), -1, &statement, nullptr);
        while (statement && sqlite3_step(statement) == SQLITE_ROW) {
            QStringList values;
            for (int i = 0; i < sqlite3_column_count(statement); ++i) {
                // Read before the text, because asking for text may convert the value and the type
                // is then no longer reliable.
                const int type = sqlite3_column_type(statement, i);
                const QString text = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, i)));
                // The type in front keeps apart values that print alike: null from an empty text,
                // and the number 1 from the text 1.
                values << (type == SQLITE_NULL      ? QStringLiteral("null")
                           : type == SQLITE_INTEGER ? QStringLiteral("integer:") + text
                                                    : QStringLiteral("text:") + text);
            }
            rows << values.join(u'|');
        }
        sqlite3_finalize(statement);
        return rows;
    }
    sql::Connection connection;
    sqlite3 *db = nullptr;
};

// Eighteen columns without the film's number, which the table gives. Every list of values in these
// tests follows this order, sp last.
const QByteArray allColumns = "Elokuva, \"Alkuperäinen\", Ohjaaja, \"Näyttelijät1\", \"Näyttelijät2\", \"Näyttelijät3\", "
                              "\"Näyttelijät4\", Kategoria, Kesto, Kuvanlaatu, Numero, Laskuri, ValmVuosi, Valmistusmaa, "
                              "Lainassa, \"Päivämäärä\", Muuta, sp";

// The values are put in as raw SQL, so they may hold expressions such as char(13, 10) for a line
// break.
QByteArray insertFilm(const QByteArray &values)
{
    return "INSERT INTO VideoTietokanta (" + allColumns + ") VALUES (" + values + ");";
}

// A catalogue of three films, the middle one given by its values.
bool makeCatalogue(const QString &path, const QByteArray &middle)
{
    // Begins from an empty catalogue made by the fixture. The films on either side show that only
    // the middle one is touched, and that a restored film goes last and not back to its old place.
    if (!fixture::makeCatalogue(path, {}))
        return false;
    Connection file(path);
    return file.exec(insertFilm("'Alku', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 0")
                     + insertFilm(middle)
                     + insertFilm("'Loppu', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 1"));
}

// The kept films as a reader that may not write sees them.
QList<DeletedFilm> keptFilms(const QString &path)
{
    // Failure to open gives an empty list, and failure to read is also logged, so callers check
    // the size before taking a film.
    QList<DeletedFilm> films;
    if (auto db = sql::Connection::open(path, SQLITE_OPEN_READONLY)) {
        auto read = deletedFilms(db.value());
        if (read)
            films = read.value();
        else
            qWarning() << describe(read.error());
    }
    return films;
}

QList<qint64> idsOf(const QList<DeletedFilm> &films)
{
    // Keeps the order of the list, which matters because films are restored in the order their
    // numbers are given.
    QList<qint64> ids;
    for (const DeletedFilm &film : films)
        ids << film.id;
    return ids;
}

} // namespace

// Each test works in a temporary directory of its own, so none depends on what another left
// behind.
class tst_DeletedFilms : public QObject {
    Q_OBJECT
private slots:
    void deletedFilmComesBackExactly_data();
    void deletedFilmComesBackExactly();
    void extraColumnsAreKeptToo();
    void restoreIsAllOrNothing();
    void purge_data();
    void purge();
    void upgradedFileKeepsDeletedFilms();
    void cancelledNewFilmIsKept_data();
    void cancelledNewFilmIsKept();
    void versionThreeFileKeepsItsDeletedFilmsAsDeleted();
};

void tst_DeletedFilms::deletedFilmComesBackExactly_data()
{
    QTest::addColumn<QByteArray>("values");
    QTest::newRow("nulls and empty texts apart, half speed")
        << QByteArray("'Alien', NULL, '', 'Sigourney Weaver', '', NULL, NULL, 'Kauhu', '112', NULL, '7', '0123', "
                      "'1979', 'USA', NULL, '', NULL, 1");
    QTest::newRow("notes on several lines, sp null, lent out")
        << QByteArray("'Sisko', 'Sister', 'Ö. Öhman', NULL, NULL, NULL, NULL, 'Draama', '', 'LP', '12', '', '2001', "
                      "'Suomi', 'Liisa', '05.05.2004', 'rivi 1' || char(13, 10) || 'rivi 2', NULL");
    // A title of spaces is a value like any other: it must be kept, found by the search and
    // restored without being trimmed or turned into null.
    QTest::newRow("empty title of spaces, standard speed")
        << QByteArray("'   ', '', '', '', '', '', '', '', '', '', '', '', '', '', '', '', '', 0");
}

void tst_DeletedFilms::deletedFilmComesBackExactly()
{
    QFETCH(QByteArray, values);
    QTemporaryDir dir;
    const QString path = fixture::cataloguePath(dir);
    QVERIFY(makeCatalogue(path, values));
    const QByteArray film = "SELECT " + allColumns + " FROM VideoTietokanta";
    // The second row by id is the middle film. The connection is a temporary, gone at the end of
    // this line, before the store opens the file.
    const QString original = Connection(path).dump(film + " ORDER BY filmikortisto_id").value(1);

    auto store = fixture::open(path);
    QVERIFY(store);
    // The store opens on the first film, so one step leads to the middle one.
    QVERIFY(store->moveNext());
    // Copied before the delete, since the cursor no longer holds the film afterwards.
    const FilmRecord shown = store->loaded();
    QVERIFY(store->remove());

    // Gone from the catalogue: its table, its count and its search.
    QCOMPARE(fixture::titlesOnDisk(path), (QStringList{QStringLiteral("Alku"), QStringLiteral("Loppu")}));
    QCOMPARE(fixture::countOnDisk(path), 2);
    // The search goes forward from the current film, so it starts from the first to cover the
    // rest. Finding nothing is still a success; noMatch() tells the result.
    QVERIFY(store->moveFirst());
    QVERIFY(store->findNext(u"elokuva", shown.shown(Field::Elokuva)));
    QVERIFY(store->noMatch());

    // Kept aside whole.
    Connection file(path);
    auto deleted = deletedFilms(file.connection);
    QVERIFY(deleted);
    QCOMPARE(deleted.value().size(), 1);
    QCOMPARE(deleted.value().first().record, shown);
    // The time is compared in UTC, with a minute's room for a slow run.
    QVERIFY(qAbs(deleted.value().first().deletedAt.secsTo(QDateTime::currentDateTimeUtc())) < 60);
    // The dump compares stored values with their types, which catches a null kept as an empty
    // text.
    QCOMPARE(file.dump("SELECT " + allColumns + " FROM filmikortisto_deleted"), QStringList{original});

    // Back as the last film, exactly as it was stored.
    auto restored = restoreDeletedFilms(file.connection, idsOf(deleted.value()));
    QVERIFY2(restored, restored ? "" : qPrintable(describe(restored.error())));
    // The restored film has the highest number, so the first row in descending order is the one to
    // compare.
    QCOMPARE(file.dump(film + " ORDER BY filmikortisto_id DESC LIMIT 1"), QStringList{original});
    QCOMPARE(fixture::countOnDisk(path), 3);
    QCOMPARE(file.dump("SELECT count(*) FROM filmikortisto_deleted"), QStringList{QStringLiteral("integer:0")});
    // The store has been open all along and must find a film put back through another connection.
    QVERIFY(store->moveFirst());
    QVERIFY(store->findNext(u"elokuva", shown.shown(Field::Elokuva)));
    QVERIFY(!store->noMatch());
    QCOMPARE(store->loaded(), shown);
}

void tst_DeletedFilms::extraColumnsAreKeptToo()
{
    QTemporaryDir dir;
    const QString path = fixture::cataloguePath(dir);
    {
        // The block closes this connection before the store opens the file.
        Connection file(path);
        QVERIFY(createSchema(file.connection, {QStringLiteral("Hylly")}));
        // A column added later, as an import adds one, and the trigger made anew for it.
        QVERIFY(file.exec("ALTER TABLE VideoTietokanta ADD COLUMN \"Lähde\" TEXT;"));
        // Read after the column was added, so that the layout given to keepDeletedFilms() includes
        // it. With the earlier layout the new column would not be among those kept.
        auto layout = readLayout(file.connection);
        QVERIFY(layout);
        QVERIFY(keepDeletedFilms(file.connection, layout.value()));
        // The empty text in the added column must come back empty, not null.
        QVERIFY(file.exec("INSERT INTO VideoTietokanta (Elokuva, Hylly, \"Lähde\") VALUES ('Alien', 'B2', '');"));
    }
    auto store = fixture::open(path);
    QVERIFY(store);
    QVERIFY(store->remove());
    Connection file(path);
    QCOMPARE(file.dump("SELECT Elokuva, Hylly, \"Lähde\" FROM filmikortisto_deleted"),
             QStringList{QStringLiteral("text:Alien|text:B2|text:")});
    // The first film kept aside has number 1; this is its number among the deleted films.
    QVERIFY(restoreDeletedFilms(file.connection, {1}));
    QCOMPARE(file.dump("SELECT Elokuva, Hylly, \"Lähde\" FROM VideoTietokanta"),
             QStringList{QStringLiteral("text:Alien|text:B2|text:")});
}

void tst_DeletedFilms::restoreIsAllOrNothing()
{
    QTemporaryDir dir;
    const QString path = fixture::cataloguePath(dir);
    QVERIFY(fixture::makeCatalogue(path, {QStringLiteral("Yksi"), QStringLiteral("Kaksi"), QStringLiteral("Kolme")}));
    auto store = fixture::open(path);
    QVERIFY(store);
    QVERIFY(store->remove()); // Yksi
    // After a delete there is no current film, and a second delete would be refused, so the cursor
    // has to be put on a film first.
    QVERIFY(store->moveFirst());
    QVERIFY(store->remove()); // Kaksi
    store.reset();

    Connection file(path);
    auto deleted = deletedFilms(file.connection);
    QVERIFY(deleted);
    // Newest first.
    QCOMPARE(deleted.value().size(), 2);
    QCOMPARE(deleted.value().at(0).record.shown(Field::Elokuva), QStringLiteral("Kaksi"));
    QCOMPARE(deleted.value().at(1).record.shown(Field::Elokuva), QStringLiteral("Yksi"));
    // These are the numbers of the kept rows, which restoring asks for.
    const qint64 kaksi = deleted.value().at(0).id, yksi = deleted.value().at(1).id;

    // One number exists and 999 does not. The whole request is refused, so Yksi must be neither in
    // the catalogue nor missing from the kept films.
    auto refused = restoreDeletedFilms(file.connection, {yksi, 999});
    QVERIFY(!refused);
    // The error names the number that was not found.
    QVERIFY2(refused.error().detail.contains(QStringLiteral("999")), qPrintable(refused.error().detail));
    QCOMPARE(fixture::titlesOnDisk(path), QStringList{QStringLiteral("Kolme")});
    QCOMPARE(deletedFilms(file.connection).value().size(), 2);

    // In the order asked for, each as a new last film.
    auto restored = restoreDeletedFilms(file.connection, {yksi, kaksi});
    QVERIFY(restored);
    // Yksi was deleted first but is listed second among the kept films; it comes back first
    // because it was asked for first.
    QCOMPARE(fixture::titlesOnDisk(path),
             (QStringList{QStringLiteral("Kolme"), QStringLiteral("Yksi"), QStringLiteral("Kaksi")}));
    QCOMPARE(fixture::countOnDisk(path), 3);
    QCOMPARE(deletedFilms(file.connection).value().size(), 0);
    // A number once restored is not there any more.
    QVERIFY(!restoreDeletedFilms(file.connection, {yksi}));
}

void tst_DeletedFilms::purge_data()
{
    // No value means no age limit.
    QTest::addColumn<std::optional<int>>("olderThanDays");
    QTest::addColumn<qint64>("removed");
    QTest::addColumn<QStringList>("left");

    QTest::newRow("all") << std::optional<int>() << qint64(2) << QStringList();
    // Only Vanha is given an old deletion time by the test; Tuore was deleted just now and is
    // within the 30 days.
    QTest::newRow("older than 30 days") << std::optional<int>(30) << qint64(1) << QStringList{QStringLiteral("Tuore")};
    // A limit of zero takes in films deleted a moment ago too.
    QTest::newRow("older than 0 days: all") << std::optional<int>(0) << qint64(2) << QStringList();
    QTest::newRow("older than 1000 days: none") << std::optional<int>(1000) << qint64(0)
                                                << QStringList{QStringLiteral("Tuore"), QStringLiteral("Vanha")};
}

void tst_DeletedFilms::purge()
{
    QFETCH(std::optional<int>, olderThanDays);
    QFETCH(qint64, removed);
    QFETCH(QStringList, left);
    QTemporaryDir dir;
    const QString path = fixture::cataloguePath(dir);
    QVERIFY(fixture::makeCatalogue(path, {QStringLiteral("Vanha"), QStringLiteral("Tuore"), QStringLiteral("Jää")}));
    {
        Connection file(path);
        // The borrower's name is set before the delete, so it passes into the kept row as well.
        // The films are deleted by plain SQL here, without the store, and are kept aside all the
        // same; then one deletion time is moved back.
        QVERIFY(file.exec("UPDATE VideoTietokanta SET Lainassa = 'Salainen Lainaaja' WHERE Elokuva = 'Vanha';"
                          "DELETE FROM VideoTietokanta WHERE Elokuva IN ('Vanha', 'Tuore');"
                          "UPDATE filmikortisto_deleted SET filmikortisto_deleted_at = '2025-01-01 12:00:00.000'"
                          " WHERE Elokuva = 'Vanha';"));
    }
    Connection file(path);
    auto purged = purgeDeletedFilms(file.connection, olderThanDays);
    QVERIFY(purged);
    // The result is the number of films removed: 2, 1, 2 and 0 in the four data rows.
    QCOMPARE(purged.value(), removed);
    auto kept = deletedFilms(file.connection);
    QVERIFY(kept);
    QStringList titles;
    for (const DeletedFilm &film : kept.value())
        titles << film.record.shown(Field::Elokuva);
    QCOMPARE(titles, left);
    // A film still in the catalogue is not touched, however wide the purge.
    QCOMPARE(fixture::titlesOnDisk(path), QStringList{QStringLiteral("Jää")});
    // A name removed for good is in no byte of the file.
    if (!left.contains(QStringLiteral("Vanha")))
        QVERIFY(!fixture::fileBytes(path).contains("Salainen Lainaaja"));
}

void tst_DeletedFilms::upgradedFileKeepsDeletedFilms()
{
    QTemporaryDir dir;
    const QString path = fixture::cataloguePath(dir);
    QVERIFY(QFile::copy(QStringLiteral(SCHEMA_FIXTURES "/versio-1.mdb"), path));
    // A copied file takes the permissions of its source, which may be read-only, and the store has
    // to write to it.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    auto store = fixture::open(path);
    QVERIFY(store);
    // Taken before the delete, for comparing with the film kept aside.
    const QString first = store->loaded().shown(Field::Elokuva);
    QVERIFY(store->remove());
    Connection file(path);
    auto deleted = deletedFilms(file.connection);
    QVERIFY(deleted);
    // The old file is never upgraded by hand here: opening it through the store must be enough for
    // the delete to be kept.
    QCOMPARE(deleted.value().size(), 1);
    QCOMPARE(deleted.value().first().record.shown(Field::Elokuva), first);
}

void tst_DeletedFilms::cancelledNewFilmIsKept_data()
{
    QTest::addColumn<QStringList>("typed"); // "Column=text", or "sp=1"
    // The row kept aside: reason, film id, then the eighteen columns; empty for none.
    QTest::addColumn<QString>("kept");

    // The sixteen columns between the title and sp, all null; a film's row is then title, these,
    // sp.
    const QString untouched = QStringLiteral("null|null|null|null|null|null|null|null|null|null|null|null|null|null|null|null");
    // Numero is the eleventh column, so nine nulls stand between the title and the 12. The film id
    // is null because the film never got one.
    QTest::newRow("title and cassette typed")
        << QStringList{"Elokuva=Yökylä", "Numero=12"}
        << QStringLiteral("text:cancelled|null|text:Yökylä|null|null|null|null|null|null|null|null|null|text:12|null|"
                          "null|null|null|null|null|null");
    // Muuta is the seventeenth column, right before sp; the line break must survive as carriage
    // return and line feed.
    QTest::newRow("notes alone, no title")
        << QStringList{"Muuta=rivi 1\r\nrivi 2"}
        << QStringLiteral("text:cancelled|null|null|null|null|null|null|null|null|null|null|null|null|null|null|null|"
                          "null|null|text:rivi 1\r\nrivi 2|null");
    // A speed alone is enough to make the film worth keeping.
    QTest::newRow("half speed clicked, nothing typed")
        << QStringList{"sp=1"} << QStringLiteral("text:cancelled|null|null|") + untouched + QStringLiteral("|integer:1");
    // Spaces count as something typed.
    QTest::newRow("title of spaces") << QStringList{"Elokuva=   "}
                                     << QStringLiteral("text:cancelled|null|text:   |") + untouched + QStringLiteral("|null");
    // Blank: nothing to keep.
    QTest::newRow("nothing typed") << QStringList{} << QString();
    // Erasing puts the title back to what the new film began with, so the record is blank again.
    QTest::newRow("typed and erased") << QStringList{"Elokuva=Yö", "Elokuva="} << QString();
}

void tst_DeletedFilms::cancelledNewFilmIsKept()
{
    QFETCH(QStringList, typed);
    QFETCH(QString, kept);
    QTemporaryDir dir;
    const QString path = fixture::cataloguePath(dir);
    QVERIFY(makeCatalogue(path, "'Keskellä', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, "
                                "NULL, NULL, NULL, NULL, NULL"));
    const QStringList filmsBefore = fixture::titlesOnDisk(path);

    auto store = fixture::open(path);
    QVERIFY(store);
    // Starting from the last film shows that cancelling goes to the first one and not back to
    // where the new film was begun.
    QVERIFY(store->moveLast());
    QVERIFY(store->addNew());
    for (const QString &entry : typed) {
        const QString column = entry.section(u'=', 0, 0);
        // Everything after the first equals sign, so the typed text may hold more of them. For an
        // erased field this is empty.
        const QString text = entry.section(u'=', 1);
        if (column == u"sp")
            store->setShownSpeed(text.toInt());
        else
            store->setShownText(*fieldByName(column), text);
    }
    // Copied before the refresh, which replaces the record with that of the first film.
    const FilmRecord cancelled = store->shown();
    // Refreshing is how a new film is cancelled; its record is put aside on the way.
    QVERIFY(store->refresh());
    // Cancel as before: no film added, the first film shown.
    QCOMPARE(store->state(), CatalogueStore::State::OnRow);
    QCOMPARE(store->shown().shown(Field::Elokuva), QStringLiteral("Alku"));
    QCOMPARE(fixture::titlesOnDisk(path), filmsBefore);
    QCOMPARE(fixture::countOnDisk(path), 3);

    Connection file(path);
    const QStringList rows = file.dump("SELECT filmikortisto_reason, filmikortisto_film_id, " + allColumns
                                       + " FROM filmikortisto_deleted");
    // A blank film must leave no row at all, so the expected list is then empty and not a list
    // with one empty text.
    QCOMPARE(rows, kept.isEmpty() ? QStringList() : QStringList{kept});
    // With nothing kept there is nothing to list or restore.
    if (kept.isEmpty())
        return;
    auto listed = deletedFilms(file.connection);
    QVERIFY(listed);
    QCOMPARE(listed.value().size(), 1);
    QCOMPARE(listed.value().first().reason, KeptBecause::CancelledNew);
    QCOMPARE(listed.value().first().record, cancelled);
    QVERIFY(qAbs(listed.value().first().deletedAt.secsTo(QDateTime::currentDateTimeUtc())) < 60);

    // Back as the last film, as it was typed.
    QVERIFY(restoreDeletedFilms(file.connection, idsOf(listed.value())));
    // The film was restored through the other connection, and the open store must reach it as the
    // last one.
    QVERIFY(store->moveLast());
    QCOMPARE(store->loaded(), cancelled);
    // The three films from the start and the restored one.
    QCOMPARE(fixture::countOnDisk(path), 4);
    QCOMPARE(file.dump("SELECT count(*) FROM filmikortisto_deleted"), QStringList{QStringLiteral("integer:0")});
}

// A file of the version before cancelled films were kept: its deleted films
// stay deleted films, also when it is only read (as the tool's poistetut
// reads it), and a cancelled film goes in beside them once it is upgraded.
void tst_DeletedFilms::versionThreeFileKeepsItsDeletedFilmsAsDeleted()
{
    QTemporaryDir dir;
    const QString path = fixture::cataloguePath(dir);
    QVERIFY(QFile::copy(QStringLiteral(SCHEMA_FIXTURES "/versio-3.mdb"), path));
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    // Read before any store opens the file, so it is still in its old form, and the read-only
    // connection cannot change that.
    auto asRead = keptFilms(path);
    QCOMPARE(asRead.size(), 1);
    // The old row must read as deleted even before the upgrade.
    QCOMPARE(asRead.first().reason, KeptBecause::Deleted);
    QCOMPARE(asRead.first().record.shown(Field::Elokuva), QStringLiteral("Poistettu elokuva"));

    // Opening for writing upgrades the file, after which a cancelled film can be kept in it.
    auto store = fixture::open(path);
    QVERIFY(store);
    QVERIFY(store->addNew());
    store->setShownText(Field::Elokuva, QStringLiteral("Peruttu"));
    QVERIFY(store->refresh());
    // Closed first, so the list below is read from what is in the file.
    store.reset();
    const auto kept = keptFilms(path);
    QCOMPARE(kept.size(), 2);
    // Newest first: the film just cancelled comes before the one deleted in the old file.
    QCOMPARE(kept.at(0).record.shown(Field::Elokuva), QStringLiteral("Peruttu"));
    QCOMPARE(kept.at(0).reason, KeptBecause::CancelledNew);
    QCOMPARE(kept.at(1).record.shown(Field::Elokuva), QStringLiteral("Poistettu elokuva"));
    QCOMPARE(kept.at(1).reason, KeptBecause::Deleted);
    // The upgrade and the cancelled film leave the catalogue's own films as they were.
    QCOMPARE(fixture::titlesOnDisk(path), (QStringList{QStringLiteral("Tuntematon sotilas"), QStringLiteral("Åsa-Nisse")}));
}

QTEST_GUILESS_MAIN(tst_DeletedFilms)
#include "tst_deleted_films.moc"
