/*
 * Fills and reads test catalogues by two routes. Writing films and reading them back as records
 * goes through CatalogueStore, one current row at a time; the integrity check, the raw rows and
 * the scripts use separate SQLite connections, so a test can compare what the store says with what
 * the file holds. The raw readers open the file read-only and hand back an empty or fixed value on
 * failure instead of failing the test.
 */
#include "written_catalogues.h"

#include "catalogue_schema.h"
#include "catalogue_store.h"
#include "sqlite_support.h"

#include <QFile>
#include <QTest>

#include <sqlite3.h>

namespace testing {

using catalogue::CatalogueStore;
using catalogue::Field;

// The title is set first, so a pair for Field::Elokuva in others would replace it; of two pairs
// for the same field the later one stays.
catalogue::FilmRecord film(const QString &title, std::initializer_list<std::pair<Field, QString>> others,
                           std::optional<int> sp)
{
    catalogue::FilmRecord record;
    record.text(Field::Elokuva) = title;
    for (const auto &[field, value] : others)
        record.text(field) = value;
    record.sp = sp;
    return record;
}

// Each film goes through addNew(), the setters and update(), so the store's own code writes it.
// QFAIL and QVERIFY return from this function alone: after a failure the test is marked failed,
// but the caller carries on unless it checks for that itself.
void writeCatalogue(const QString &path, const QList<catalogue::FilmRecord> &films)
{
    auto opened = CatalogueStore::open(path);
    if (!opened.ok())
        QFAIL(qPrintable(catalogue::describe(opened.error())));
    CatalogueStore &store = *opened.value();
    for (const catalogue::FilmRecord &record : films) {
        QVERIFY(store.addNew().ok());
        // The casts rely on the text fields being numbered from 0 to textFieldCount - 1 without a
        // gap.
        for (int i = 0; i < catalogue::textFieldCount; ++i)
            store.setShownText(static_cast<Field>(i), record.shown(static_cast<Field>(i)));
        store.setShownSpeed(record.sp);
        QVERIFY(store.update().ok());
    }
    QVERIFY(store.close().ok());
}

QList<catalogue::FilmRecord> readCatalogue(const QString &path)
{
    QList<catalogue::FilmRecord> films;
    auto opened = CatalogueStore::open(path);
    if (!opened.ok()) {
        qWarning() << catalogue::describe(opened.error());
        return films;
    }
    CatalogueStore &store = *opened.value();
    // With no current row there is no record to load, so an empty catalogue leaves here with an
    // empty list.
    if (store.state() != CatalogueStore::State::OnRow)
        return films;
    // The end is recognised by a move that leaves the position as it was. With films A and B, A is
    // added and the move changes the position, B is added and the next move changes nothing, which
    // ends the loop before B is added twice.
    for (;;) {
        films.append(store.loaded());
        const qint64 before = store.position();
        if (!store.moveNext().ok() || store.position() == before)
            break;
    }
    store.close();
    return films;
}

QStringList readTitles(const QString &path)
{
    QStringList titles;
    for (const catalogue::FilmRecord &record : readCatalogue(path))
        titles.append(record.shown(Field::Elokuva));
    return titles;
}

QList<catalogue::DeletedFilm> readDeletedFilms(const QString &path)
{
    QList<catalogue::DeletedFilm> films;
    // A file that cannot be opened and a read that fails both give an empty list; the failed read
    // also leaves a warning in the test's output.
    if (auto db = catalogue::sql::Connection::open(path, SQLITE_OPEN_READONLY)) {
        auto read = catalogue::deletedFilms(db.value());
        if (read.ok())
            films = read.value();
        else
            qWarning() << catalogue::describe(read.error());
    }
    return films;
}

QString integrityCheck(const QString &path)
{
    sqlite3 *db = nullptr;
    // This text also stays when the file opens but the check cannot be prepared or gives no row.
    // Of several rows of faults the first is returned.
    QString result = QStringLiteral("cannot open");
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt *statement = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &statement, nullptr) == SQLITE_OK
            && sqlite3_step(statement) == SQLITE_ROW)
            result = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, 0)));
        sqlite3_finalize(statement);
    }
    // Closed outside the if, because SQLite can hand out a connection even when opening fails.
    sqlite3_close(db);
    return result;
}

namespace {

// The film rows a query over the film table gives, each as rowOnDisk() words it.
QStringList rowsOf(const QString &path, const char *query, std::optional<qint64> id)
{
    QStringList rows;
    sqlite3 *db = nullptr;
    sqlite3_stmt *statement = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK
        && sqlite3_prepare_v2(db, query, -1, &statement, nullptr) == SQLITE_OK) {
        // The query must hold a ?1 whenever an id is given; rowsOnDisk() gives none and binds
        // nothing.
        if (id)
            sqlite3_bind_int64(statement, 1, *id);
        while (sqlite3_step(statement) == SQLITE_ROW) {
            QStringList values;
            // From 1: the internal id is a new one after a restore.
            for (int i = 1; i < sqlite3_column_count(statement); ++i) {
                const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(statement, i));
                // A null column becomes <null> without quotes, so it differs from a column that
                // holds the text "<null>" or no characters at all.
                values << (sqlite3_column_type(statement, i) == SQLITE_NULL ? QStringLiteral("<null>")
                                                                             : u'"' + QString::fromUtf8(text) + u'"');
            }
            rows << values.join(u',');
        }
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return rows;
}

} // namespace

QString rowOnDisk(const QString &path, qint64 id)
{
    // The id matches one row at most, and value(0) gives an empty string when the list has none.
    return rowsOf(path, "SELECT * FROM VideoTietokanta WHERE filmikortisto_id = ?1", id).value(0);
}

QStringList rowsOnDisk(const QString &path)
{
    return rowsOf(path, "SELECT * FROM VideoTietokanta ORDER BY filmikortisto_id", std::nullopt);
}

bool executeSql(const QString &path, const QByteArray &script)
{
    sqlite3 *db = nullptr;
    sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    // SQL functions belong to one connection, so they are registered on this one before the script
    // runs. sqlite3_exec stops at the first statement that fails, and what ran before it stays
    // done unless the script opened a transaction.
    catalogue::registerFunctions(db);
    const bool ok = sqlite3_exec(db, script.constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
}

QByteArray bytesOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace testing
