#include "written_catalogues.h"

#include "catalogue_store.h"

#include <QFile>
#include <QTest>

#include <sqlite3.h>

namespace testing {

using catalogue::CatalogueStore;
using catalogue::Field;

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

void writeCatalogue(const QString &path, const QList<catalogue::FilmRecord> &films)
{
    auto opened = CatalogueStore::open(path);
    if (!opened.ok())
        QFAIL(qPrintable(catalogue::describe(opened.error())));
    CatalogueStore &store = *opened.value();
    for (const catalogue::FilmRecord &record : films) {
        QVERIFY(store.addNew().ok());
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
    if (store.state() != CatalogueStore::State::OnRow)
        return films;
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
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        auto read = catalogue::deletedFilms(db, path);
        if (read.ok())
            films = read.value();
        else
            qWarning() << catalogue::describe(read.error());
    }
    sqlite3_close(db);
    return films;
}

QString integrityCheck(const QString &path)
{
    sqlite3 *db = nullptr;
    QString result = QStringLiteral("cannot open");
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt *statement = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &statement, nullptr) == SQLITE_OK
            && sqlite3_step(statement) == SQLITE_ROW)
            result = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, 0)));
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return result;
}

} // namespace testing
