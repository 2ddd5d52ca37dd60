// The checks before a catalogue is opened, and the guarded rollback of a hot
// journal. The copies a rollback is made under lie beside the catalogue
// (same disk, so that putting one back is a rename) under hidden names, and
// go once the rolled-back file has passed its check.

#include "opening_checks.h"
#include "catalogue_layout.h"
#include "sqlite_support.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace catalogue {
namespace {

StoreError openingError(StoreError::Kind kind, const QString &path, const QString &detail = {},
                        const QString &otherPath = {})
{
    StoreError error;
    error.kind = kind;
    error.path = path;
    error.detail = detail;
    error.otherPath = otherPath;
    return error;
}

QString systemWords(int code) { return QString::fromLocal8Bit(std::strerror(code)); }

QString journalOf(const QString &path) { return path + QStringLiteral("-journal"); }

// Copies the file at source into the open file out, flushed to the disk.
bool copyInto(const QString &source, QFile &out, QString *why)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) {
        *why = in.errorString();
        return false;
    }
    while (!in.atEnd()) {
        const QByteArray block = in.read(1 << 20);
        if (block.isEmpty() && in.error() != QFileDevice::NoError) {
            *why = in.errorString();
            return false;
        }
        if (out.write(block) != block.size()) {
            *why = out.errorString();
            return false;
        }
    }
    if (!out.flush() || ::fsync(out.handle()) != 0) {
        *why = out.errorString();
        return false;
    }
    return true;
}

// A hidden copy of source in the catalogue's folder; removed when it goes out
// of scope unless kept.
std::unique_ptr<QTemporaryFile> keptCopy(const QString &source, const QString &catalogue, const char *label,
                                         QString *why)
{
    const QFileInfo info(catalogue);
    auto copy = std::make_unique<QTemporaryFile>(
        QDir(info.absolutePath()).filePath(QLatin1Char('.') + info.fileName() + QLatin1String(label)
                                           + QLatin1String("-XXXXXX")));
    if (!copy->open()) {
        *why = copy->errorString();
        return nullptr;
    }
    if (!copyInto(source, *copy, why))
        return nullptr;
    return copy;
}

quint32 bigEndian(const QByteArray &bytes, qsizetype at, int size)
{
    quint32 value = 0;
    for (int i = 0; i < size; ++i)
        value = value << 8 | quint8(bytes.at(at + i));
    return value;
}

// Whether the journal can be this catalogue's own, from what SQLite writes
// into both: the journal's header gives the page size and the number of pages
// the file had when the write began; page 1 as it was then (the journal's
// copy, or the file's own when the write had not changed it) gives the same
// number. A journal of another database fails one or the other.
bool journalFits(const QString &path)
{
    QFile catalogue(path), journal(journalOf(path));
    if (!catalogue.open(QIODevice::ReadOnly) || !journal.open(QIODevice::ReadOnly))
        return false;
    const QByteArray header = catalogue.read(100);
    const QByteArray journalHeader = journal.read(28);
    static constexpr char magic[] = "\xd9\xd5\x05\xf9\x20\xa1\x63\xd7";
    if (header.size() < 100 || journalHeader.size() < 28 || !journalHeader.startsWith(QByteArrayView(magic, 8)))
        return false;
    const quint32 pageSize = bigEndian(header, 16, 2) == 1 ? 65536 : bigEndian(header, 16, 2);
    const quint32 records = bigEndian(journalHeader, 8, 4);
    const quint32 initialPages = bigEndian(journalHeader, 16, 4);
    const quint32 sectorSize = bigEndian(journalHeader, 20, 4);
    if (bigEndian(journalHeader, 24, 4) != pageSize || sectorSize < 32 || sectorSize > 65536)
        return false;
    // Before its commit a write only adds pages to the file (the catalogue
    // is never vacuumed), so the file holds at least the pages it had when
    // the write began. A journal of a larger database fails here even when
    // its pages would roll back into a file that looks sound.
    if (catalogue.size() / pageSize < qint64(initialPages))
        return false;

    // The journal is written in segments, each with a header of its own like
    // the first; page 1 may be in any of them.
    QByteArray firstPage = header;
    const qint64 recordSize = qint64(pageSize) + 8;
    qint64 segment = 0;
    quint32 segmentRecords = records;
    bool found = false;
    while (!found && segment + sectorSize <= journal.size()) {
        const qint64 recordsThere = (journal.size() - segment - sectorSize) / recordSize;
        const qint64 count = segmentRecords == 0xffffffffu ? recordsThere : std::min<qint64>(segmentRecords, recordsThere);
        for (qint64 i = 0; i < count && !found; ++i) {
            if (!journal.seek(segment + sectorSize + i * recordSize))
                break;
            const QByteArray number = journal.read(4);
            if (number.size() == 4 && bigEndian(number, 0, 4) == 1) {
                firstPage = journal.read(100);
                found = true;
            }
        }
        if (segmentRecords == 0xffffffffu)
            break;
        const qint64 end = segment + sectorSize + count * recordSize;
        segment = (end + sectorSize - 1) / sectorSize * sectorSize;
        if (!journal.seek(segment))
            break;
        const QByteArray next = journal.read(28);
        if (next.size() < 28 || !next.startsWith(QByteArrayView(magic, 8)))
            break;
        segmentRecords = bigEndian(next, 8, 4);
    }
    if (firstPage.size() < 100 || !firstPage.startsWith(QByteArrayLiteral("SQLite format 3\0")))
        return false;
    // The page count in page 1 holds only when its two change counters agree.
    const bool countValid = bigEndian(firstPage, 92, 4) == bigEndian(firstPage, 24, 4);
    return !countValid || bigEndian(firstPage, 28, 4) == initialPages;
}

// The rollback itself and its check: the first read of a writable
// connection rolls the journal back.
bool rolledBackSoundly(const QString &path)
{
    auto db = sql::Connection::open(path, SQLITE_OPEN_READWRITE);
    if (!db)
        return false;
    if (sqlite3_exec(db.value().handle(), "SELECT count(*) FROM sqlite_schema", nullptr, nullptr, nullptr) != SQLITE_OK)
        return false;
    // The first write of a new catalogue undone: an empty file, which
    // becomes a new catalogue again.
    if (QFileInfo(path).size() == 0)
        return !QFileInfo::exists(journalOf(path));
    sqlite3_stmt *raw = nullptr;
    if (sqlite3_prepare_v2(db.value().handle(), "PRAGMA quick_check", -1, &raw, nullptr) != SQLITE_OK)
        return false;
    sql::Statement check(raw);
    bool sound = sqlite3_step(raw) == SQLITE_ROW
                 && QByteArrayView(reinterpret_cast<const char *>(sqlite3_column_text(raw, 0))) == "ok"
                 && sqlite3_step(raw) == SQLITE_DONE;
    check.reset();
    sound = sound && readLayout(db.value()).ok();
    // The journal must be gone: a rollback that failed half-way leaves it.
    return sound && !QFileInfo::exists(journalOf(path));
}

// Gives the journal copy a name of its own beside the catalogue, never over
// another file: videotietokanta.mdb-journal.hylatty, .hylatty.2 and so on.
QString setAside(QFile &copy, const QString &path, QString *why)
{
    const QString base = journalOf(path) + QStringLiteral(".hylatty");
    for (int number = 1; number < 1000; ++number) {
        const QString name = number == 1 ? base : base + QLatin1Char('.') + QString::number(number);
        if (::renameat2(AT_FDCWD, QFile::encodeName(copy.fileName()).constData(), AT_FDCWD,
                        QFile::encodeName(name).constData(), RENAME_NOREPLACE) == 0) {
            if (auto *temporary = qobject_cast<QTemporaryFile *>(&copy))
                temporary->setAutoRemove(false);
            return name;
        }
        if (errno != EEXIST) {
            *why = systemWords(errno);
            return QString();
        }
    }
    *why = systemWords(EEXIST);
    return QString();
}

} // namespace

QString sqliteFileName(const QString &path) { return QFileInfo(path).absoluteFilePath(); }

Status checkFileType(const QString &path)
{
    struct stat status = {};
    // stat, not open: opening a pipe for reading waits for a writer.
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return {};
    if (S_ISREG(status.st_mode) || S_ISDIR(status.st_mode))
        return {};
    return openingError(StoreError::Kind::NotRegularFile, sqliteFileName(path));
}

Status checkNoWriteAheadLog(const QString &path)
{
    const QString absolute = sqliteFileName(path);
    const QString log = absolute + QStringLiteral("-wal");
    if (!QFileInfo::exists(log) && !QFileInfo(log).isSymLink())
        return {};
    return openingError(StoreError::Kind::WriteAheadLog, absolute, {}, log);
}

bool hasHotJournal(const QString &path)
{
    const QString absolute = sqliteFileName(path);
    if (QFileInfo(journalOf(absolute)).size() == 0)
        return false;
    // SQLite's own test (a journal with a header that no program holds a
    // lock for) on a connection that may not write: it refuses to read
    // instead of rolling back.
    sqlite3 *raw = nullptr;
    const int opened = sqlite3_open_v2(QFile::encodeName(absolute).constData(), &raw, SQLITE_OPEN_READONLY, nullptr);
    std::unique_ptr<sqlite3, sql::ConnectionCloser> probe(raw);
    if (opened != SQLITE_OK)
        return false;
    sqlite3_extended_result_codes(raw, 1);
    return sqlite3_exec(raw, "SELECT count(*) FROM sqlite_schema", nullptr, nullptr, nullptr) == SQLITE_READONLY_ROLLBACK;
}

Status rollBackHotJournal(const QString &givenPath)
{
    const QString path = sqliteFileName(givenPath);
    if (!hasHotJournal(path))
        return {};
    const QString journal = journalOf(path);
    const QFileInfo info(path);
    if (!info.isWritable() || !QFileInfo(info.absolutePath()).isWritable())
        return openingError(StoreError::Kind::HotJournal, path, {}, journal);

    QString why;
    if (!journalFits(path)) {
        // Not rolled back at all: the journal goes aside, the catalogue stays.
        QFile moved(journal);
        const QString kept = setAside(moved, path, &why);
        if (kept.isEmpty())
            return openingError(StoreError::Kind::HotJournal, path, why, journal);
        return openingError(StoreError::Kind::ForeignJournal, path, {}, kept);
    }
    auto catalogueCopy = keptCopy(path, path, ".ennen-palautusta", &why);
    auto journalCopy = catalogueCopy ? keptCopy(journal, path, "-journal.kopio", &why) : nullptr;
    if (!catalogueCopy || !journalCopy)
        return openingError(StoreError::Kind::HotJournal, path, why, journal);

    if (rolledBackSoundly(path))
        return {};

    // The journal was not this catalogue's: the catalogue goes back as it was.
    catalogueCopy->setPermissions(info.permissions());
    catalogueCopy->setAutoRemove(false);
    if (std::rename(QFile::encodeName(catalogueCopy->fileName()).constData(), QFile::encodeName(path).constData()) != 0) {
        journalCopy->setAutoRemove(false);
        return openingError(StoreError::Kind::Other, path,
                            QStringLiteral("Kortiston vieressä ollut keskeytyneen kirjoituksen päiväkirja ei sopinut "
                                           "siihen, eikä kortistoa voitu palauttaa: %1. Alkuperäinen kortisto on "
                                           "tallessa nimellä %2.")
                                .arg(systemWords(errno), QDir::toNativeSeparators(catalogueCopy->fileName())));
    }
    QFile::remove(journal);
    const QString kept = setAside(*journalCopy, path, &why);
    if (kept.isEmpty())
        return openingError(StoreError::Kind::ForeignJournal, path, why);
    return openingError(StoreError::Kind::ForeignJournal, path, {}, kept);
}

} // namespace catalogue
