// Opening catalogue files for bulk work, and SQLite's errors as values.

#include "catalogue_connection.h"

#include <catalogue_layout.h>
#include <catalogue_schema.h>
#include <jet_file.h>

#include <QFileInfo>

#include <sqlite3.h>

namespace transfer {

using catalogue::StoreError;

void SqliteCloser::operator()(sqlite3 *db) const { sqlite3_close_v2(db); }

StoreError sqliteError(sqlite3 *db, int rc, const QString &path)
{
    using Kind = StoreError::Kind;
    Kind kind = Kind::Other;
    switch (rc & 0xff) {
    case SQLITE_FULL: kind = Kind::DiskFull; break;
    case SQLITE_READONLY: kind = Kind::ReadOnly; break;
    case SQLITE_BUSY:
    case SQLITE_LOCKED: kind = Kind::Locked; break;
    case SQLITE_CORRUPT: kind = Kind::Corrupt; break;
    case SQLITE_NOTADB: kind = Kind::NotACatalogue; break;
    case SQLITE_PERM:
    case SQLITE_AUTH: kind = Kind::NotReadable; break;
    default: break;
    }
    const QString words = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
    return StoreError{kind, QFileInfo(path).absoluteFilePath(), db ? sqlite3_extended_errcode(db) : rc, words};
}

QString quoteIdentifier(const QString &name)
{
    QString quoted = name;
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

namespace {

catalogue::Result<SqliteHandle> openWithFlags(const QString &path, int flags)
{
    sqlite3 *raw = nullptr;
    const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &raw, flags, nullptr);
    SqliteHandle db(raw);
    if (rc != SQLITE_OK)
        return sqliteError(db.get(), rc, path);
    sqlite3_extended_result_codes(db.get(), 1);
    // The program may hold the file open while the tool works on it.
    sqlite3_busy_timeout(db.get(), 5'000);
    catalogue::registerFunctions(db.get());
    return db;
}

struct TableInfo {
    QString orderColumn;
    QStringList filmColumns;
};

// The catalogue's own reading of the file's layout, plus the extra columns in table order.
catalogue::Result<TableInfo> tableInfo(sqlite3 *db, const QString &path)
{
    auto layout = catalogue::readLayout(db, QFileInfo(path).absoluteFilePath());
    if (!layout)
        return layout.error();
    sqlite3_stmt *raw = nullptr;
    int rc = sqlite3_prepare_v2(db, "SELECT name FROM pragma_table_info(?1)", -1, &raw, nullptr);
    if (rc != SQLITE_OK)
        return sqliteError(db, rc, path);
    std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt *)> statement(raw, sqlite3_finalize);
    const QByteArray table = layout.value().table.toUtf8();
    sqlite3_bind_text(raw, 1, table.constData(), static_cast<int>(table.size()), SQLITE_TRANSIENT);
    TableInfo info;
    info.orderColumn = layout.value().id;
    while ((rc = sqlite3_step(raw)) == SQLITE_ROW) {
        const QString name = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(raw, 0)));
        if (name.compare(info.orderColumn, Qt::CaseInsensitive) != 0)
            info.filmColumns.append(name);
    }
    if (rc != SQLITE_DONE)
        return sqliteError(db, rc, path);
    return info;
}

} // namespace

catalogue::Result<CatalogueConnection> CatalogueConnection::open(const QString &path, OpenMode mode)
{
    if (mode == OpenMode::NewFile) {
        auto db = openWithFlags(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
        if (!db)
            return db.error();
        return CatalogueConnection(std::move(db.value()), path, mode);
    }
    const QFileInfo info(path);
    const QString absolute = info.absoluteFilePath();
    if (info.isDir())
        return StoreError{StoreError::Kind::IsDirectory, absolute, 0, QString()};
    if (info.exists() && catalogue::isLegacyJetFile(path))
        return StoreError{StoreError::Kind::LegacyJet, absolute, 0, QString()};

    const bool create = mode == OpenMode::CreateIfMissing && (!info.exists() || info.size() == 0);
    if (!info.exists() && !create) {
        return StoreError{StoreError::Kind::Other, absolute, 0, QStringLiteral("Tiedostoa ei ole.")};
    }
    const int flags = mode == OpenMode::ReadOnly ? SQLITE_OPEN_READONLY
                                                 : SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0);
    auto db = openWithFlags(path, flags);
    if (!db)
        return db.error();
    if (create) {
        if (auto made = catalogue::createSchema(db.value().get()); !made)
            return made.error();
    }
    if (auto columns = tableInfo(db.value().get(), path); !columns)
        return columns.error();
    return CatalogueConnection(std::move(db.value()), path, mode);
}

StoreError CatalogueConnection::error(int rc) const { return sqliteError(db_.get(), rc, path_); }

catalogue::Status CatalogueConnection::execute(const char *sql) const
{
    const int rc = sqlite3_exec(db_.get(), sql, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        return error(rc);
    return {};
}

catalogue::Result<QStringList> CatalogueConnection::filmColumns() const
{
    auto info = tableInfo(db_.get(), path_);
    if (!info)
        return info.error();
    return info.value().filmColumns;
}

catalogue::Result<qint64> CatalogueConnection::filmCount() const
{
    sqlite3_stmt *raw = nullptr;
    int rc = sqlite3_prepare_v2(db_.get(), "SELECT count(*) FROM VideoTietokanta", -1, &raw, nullptr);
    if (rc != SQLITE_OK)
        return error(rc);
    rc = sqlite3_step(raw);
    const qint64 count = rc == SQLITE_ROW ? sqlite3_column_int64(raw, 0) : -1;
    sqlite3_finalize(raw);
    if (rc != SQLITE_ROW)
        return error(rc);
    return count;
}

catalogue::Result<QString> CatalogueConnection::orderColumn() const
{
    auto info = tableInfo(db_.get(), path_);
    if (!info)
        return info.error();
    return info.value().orderColumn;
}

catalogue::Status CatalogueConnection::close()
{
    sqlite3 *db = db_.release();
    const int rc = sqlite3_close(db);
    if (rc == SQLITE_OK)
        return {};
    // A statement still open keeps the file; it closes once that is finalized.
    sqlite3_close_v2(db);
    return sqliteError(nullptr, rc, path_);
}

} // namespace transfer
