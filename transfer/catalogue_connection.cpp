// Opening catalogue files for bulk work, and SQLite's errors as values.

#include "catalogue_connection.h"

#include <catalogue_layout.h>
#include <catalogue_schema.h>
#include <jet_file.h>
#include <opening_checks.h>
#include <schema_upgrade.h>
#include <sqlite_support.h>
#include <table_columns.h>

#include "durable_files.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

#include <sqlite3.h>

namespace transfer {

using catalogue::StoreError;

using catalogue::sql::Connection;

namespace {

catalogue::Result<Connection> openWithFlags(const QString &path, int flags)
{
    auto db = Connection::open(path, flags);
    if (db)
        catalogue::registerFunctions(db.value().handle());
    return db;
}

struct TableInfo {
    QString orderColumn;
    QStringList filmColumns;
};

// The catalogue's own reading of the file's layout, plus the extra columns in table order.
catalogue::Result<TableInfo> tableInfo(const Connection &db)
{
    auto layout = catalogue::readLayout(db);
    if (!layout)
        return layout.error();
    auto names = catalogue::columnsOf(db, layout.value().table);
    if (!names)
        return names.error();
    TableInfo info;
    info.orderColumn = layout.value().id;
    for (const QString &name : names.value()) {
        if (name.compare(info.orderColumn, Qt::CaseInsensitive) != 0)
            info.filmColumns.append(name);
    }
    return info;
}

// A file whose header says it keeps a write-ahead log (bytes 18 and 19 are 2).
bool headerSaysWriteAheadLog(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray header = file.read(20);
    return header.size() == 20 && header.startsWith("SQLite format 3") && header[18] == 2 && header[19] == 2;
}

// Opens a file only to read it. A file in write-ahead-log mode (with no log
// beside it: that was refused before) is opened as unchanging, so that
// SQLite creates no -wal and -shm beside it.
catalogue::Result<Connection> openForReading(const QString &path)
{
    if (!headerSaysWriteAheadLog(path))
        return openWithFlags(path, SQLITE_OPEN_READONLY);
    auto db = Connection::openUnchanging(path);
    if (db)
        catalogue::registerFunctions(db.value().handle());
    return db;
}

// A new catalogue at path, made whole in a temporary file beside it and
// linked into place only while no file has that name: two imports that start
// at once into a missing catalogue agree on one file, and neither sees it half
// made. True when this call made the file; false when another program did
// first.
catalogue::Result<bool> createWhole(const QString &path)
{
    const QFileInfo info(path);
    QTemporaryFile temporary(QDir(info.absolutePath()).filePath(QLatin1Char('.') + info.fileName()
                                                                + QLatin1String(".uusi-XXXXXX")));
    if (!temporary.open())
        return StoreError{StoreError::Kind::ReadOnly, info.absoluteFilePath(), 0, temporary.errorString()};
    temporary.close();
    {
        auto db = openWithFlags(temporary.fileName(), SQLITE_OPEN_READWRITE);
        if (!db)
            return db.error();
        if (auto made = catalogue::createSchema(db.value()); !made)
            return made.error();
        if (auto closed = db.value().close(); !closed) {
            StoreError error = closed.error();
            error.path = info.absoluteFilePath();
            return error;
        }
    }
    // The mode a file made by SQLite would have had.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::chmod(QFile::encodeName(temporary.fileName()).constData(), 0666 & ~mask);
    QString why;
    if (!syncPath(temporary.fileName(), false, &why))
        return StoreError{StoreError::Kind::Other, info.absoluteFilePath(), 0, why};
    if (::link(QFile::encodeName(temporary.fileName()).constData(), QFile::encodeName(info.absoluteFilePath()).constData()) == 0) {
        syncPath(info.absolutePath(), true, &why);
        return true;
    }
    if (errno == EEXIST)
        return false;
    return StoreError{StoreError::Kind::Other, info.absoluteFilePath(), 0, QString::fromLocal8Bit(std::strerror(errno))};
}

// A 0-byte file becomes a catalogue under SQLite's write lock, so that of two
// programs doing it at once one makes the schema and the other finds it.
catalogue::Status fillEmptyFile(const Connection &db)
{
    catalogue::sql::WriteTransaction transaction(db);
    if (!transaction.begun())
        return transaction.begun();
    if (!catalogue::readLayout(db)) {
        if (catalogue::Status made = catalogue::createSchema(db); !made)
            return made;
    }
    return transaction.commit();
}

} // namespace

catalogue::Result<CatalogueConnection> CatalogueConnection::open(const QString &path, OpenMode mode)
{
    if (mode == OpenMode::NewFile) {
        auto db = openWithFlags(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
        if (!db)
            return db.error();
        return CatalogueConnection(std::move(db.value()), mode);
    }
    const QFileInfo info(path);
    const QString absolute = info.absoluteFilePath();
    if (info.isDir())
        return StoreError{StoreError::Kind::IsDirectory, absolute, 0, QString()};
    // Before anything reads the file: a pipe would block the reading.
    if (auto type = catalogue::checkFileType(absolute); !type)
        return type.error();
    if (info.exists() && !info.isReadable())
        return StoreError{StoreError::Kind::NotReadable, absolute, 0, QString()};
    if (info.exists() && catalogue::isLegacyJetFile(path))
        return StoreError{StoreError::Kind::LegacyJet, absolute, 0, QString()};
    if (!info.exists() && mode != OpenMode::CreateIfMissing)
        return StoreError{StoreError::Kind::Other, absolute, 0, QStringLiteral("Tiedostoa ei ole.")};

    // SQLite would apply a log or roll back a journal at its first read,
    // before the file could prove to be a catalogue, and this one's.
    if (auto log = catalogue::checkNoWriteAheadLog(absolute); !log)
        return log.error();
    if (mode == OpenMode::ReadOnly) {
        if (catalogue::hasHotJournal(absolute)) {
            StoreError error{StoreError::Kind::HotJournal, absolute, 0, QString()};
            error.otherPath = absolute + QStringLiteral("-journal");
            return error;
        }
    } else if (info.exists() && info.size() > 0) {
        if (auto rolledBack = catalogue::rollBackHotJournal(absolute); !rolledBack)
            return rolledBack.error();
    }

    bool created = false;
    if (mode == OpenMode::CreateIfMissing && !info.exists()) {
        auto made = createWhole(path);
        if (!made)
            return made.error();
        created = made.value();
    }
    auto db = mode == OpenMode::ReadOnly ? openForReading(path) : openWithFlags(path, SQLITE_OPEN_READWRITE);
    if (!db)
        return db.error();
    if (mode == OpenMode::CreateIfMissing && QFileInfo(absolute).size() == 0) {
        if (auto filled = fillEmptyFile(db.value()); !filled)
            return filled.error();
    }
    if (auto columns = tableInfo(db.value()); !columns)
        return columns.error();
    // An opening that may write first makes what the file lacks (an earlier
    // version's file, a trigger dropped by another tool), as the program's
    // own opening does.
    if (mode != OpenMode::ReadOnly) {
        if (auto current = catalogue::bringUpToDate(db.value()); !current)
            return current.error();
    }
    CatalogueConnection connection(std::move(db.value()), mode);
    if (created) {
        struct stat status = {};
        if (::stat(QFile::encodeName(absolute).constData(), &status) == 0)
            connection.createdFile_ = {status.st_dev, status.st_ino};
    }
    return connection;
}

void CatalogueConnection::discardIfCreated()
{
    const auto created = createdFile_;
    const QString absolute = catalogue::sqliteFileName(path());
    // Under the write lock: another import's films are either committed (and
    // counted) or not begun; one that begins later finds its file gone from
    // the folder, and SQLite refuses its write rather than lose it.
    if (created && handle()) {
        // Never committed: it only holds the lock, and rolls back at its end.
        const catalogue::sql::WriteTransaction lock(*this);
        const auto count = filmCount();
        struct stat status = {};
        if (lock.begun() && count && count.value() == 0 && ::stat(QFile::encodeName(absolute).constData(), &status) == 0
            && status.st_dev == created->first && status.st_ino == created->second) {
            // Still the empty file this opening made.
            QFile::remove(absolute);
        }
    }
    close();
}

catalogue::Result<QStringList> CatalogueConnection::filmColumns() const
{
    auto info = tableInfo(*this);
    if (!info)
        return info.error();
    return info.value().filmColumns;
}

catalogue::Result<qint64> CatalogueConnection::filmCount() const
{
    sqlite3_stmt *raw = nullptr;
    const QByteArray sql = catalogue::countRowsSql(QString::fromUtf16(catalogue::catalogueTable)).toUtf8();
    int rc = sqlite3_prepare_v2(handle(), sql.constData(), -1, &raw, nullptr);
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
    auto info = tableInfo(*this);
    if (!info)
        return info.error();
    return info.value().orderColumn;
}

} // namespace transfer
