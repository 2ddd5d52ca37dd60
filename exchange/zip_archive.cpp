// The zip files of the exchange; see zip_archive.h. Paths go to libzip as
// they are, encoded for the file system.

#include "zip_archive.h"

#include "exchange_limits.h"

#include <QFile>
#include <QFileInfo>

#include <zip.h>

#include <memory>

namespace exchange {
namespace {

using catalogue::StoreError;

StoreError zipError(const QString &path, const QString &detail)
{
    return StoreError{StoreError::Kind::Other, QFileInfo(path).absoluteFilePath(), 0, detail};
}

QString libzipWords(int code)
{
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    // The words are copied to a QString before zip_error_fini, because libzip's string belongs to
    // the error object.
    const QString words = QString::fromUtf8(zip_error_strerror(&error));
    zip_error_fini(&error);
    return words;
}

// zip_discard closes without writing anything, which suits both a read-only archive and a new one
// given up halfway.
struct ArchiveCloser {
    void operator()(zip_t *archive) const { zip_discard(archive); }
};
struct MemberCloser {
    void operator()(zip_file_t *file) const { zip_fclose(file); }
};

} // namespace

bool looksLikeZip(QByteArrayView head)
{
    return head.startsWith("PK\x03\x04") || head.startsWith("PK\x05\x06");
}

// Narrows down in steps: file size, opening, finding the member, its stated size, then the
// unpacking itself, where the count has the last word. archive is declared before file, so the
// member is closed before the archive it belongs to.
catalogue::Result<QByteArray> readZipMember(const QString &path, const QString &member, qint64 limit)
{
    if (QFileInfo(path).size() > largestZipFile)
        return zipError(path, QStringLiteral("Zip-tiedosto on liian suuri (yli %1 Gt).").arg(largestZipFile >> 30));
    int code = 0;
    std::unique_ptr<zip_t, ArchiveCloser> archive(zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &code));
    if (!archive)
        return zipError(path, QStringLiteral("Tiedostoa ei voitu lukea zip-tiedostona: %1.").arg(libzipWords(code)));
    const QByteArray name = member.toUtf8();
    const zip_int64_t index = zip_name_locate(archive.get(), name.constData(), ZIP_FL_ENC_UTF_8);
    if (index < 0)
        return zipError(path, QStringLiteral("Zip-tiedostossa ei ole tiedostoa %1.").arg(member));
    // The shift turns bytes into whole mebibytes: a limit of 67108864 is shown as 64.
    const QString tooLarge = QStringLiteral("Zip-tiedoston %1 purettuna olisi yli %2 Mt, joten sitä ei luettu.")
                                 .arg(member, QString::number(limit >> 20));
    zip_stat_t stat;
    zip_stat_init(&stat);
    // Refuses early, before unpacking, when the archive itself states too large a size. If libzip
    // gives no size, the loop below still holds the limit.
    if (zip_stat_index(archive.get(), zip_uint64_t(index), 0, &stat) == 0 && (stat.valid & ZIP_STAT_SIZE)
        && stat.size > zip_uint64_t(limit))
        return zipError(path, tooLarge);
    std::unique_ptr<zip_file_t, MemberCloser> file(zip_fopen_index(archive.get(), zip_uint64_t(index), 0));
    if (!file)
        return zipError(path, QStringLiteral("Zip-tiedoston %1 lukeminen epäonnistui: %2.")
                                  .arg(member, QString::fromUtf8(zip_strerror(archive.get()))));
    // The sizes in the archive are not trusted: what is unpacked is counted.
    QByteArray bytes;
    char block[1 << 16];
    for (;;) {
        const zip_int64_t got = zip_fread(file.get(), block, sizeof block);
        if (got < 0)
            return zipError(path, QStringLiteral("Zip-tiedosto on vahingoittunut (%1): %2.")
                                      .arg(member, QString::fromUtf8(zip_file_strerror(file.get()))));
        if (got == 0)
            break;
        // Tested before the append, so bytes does not grow past limit; a member of exactly limit
        // bytes is accepted.
        if (bytes.size() + got > limit)
            return zipError(path, tooLarge);
        bytes.append(block, qsizetype(got));
    }
    return bytes;
}

// Builds the archive in a growing memory source, closes it, then reads the finished bytes back
// from the same source. path is used for error messages alone.
catalogue::Result<QByteArray> zipArchive(const QList<ZipMember> &members, const QString &path)
{
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t *buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
    if (!buffer) {
        const QString words = QString::fromUtf8(zip_error_strerror(&error));
        zip_error_fini(&error);
        return zipError(path, QStringLiteral("Zip-tiedostoa ei voitu tehdä: %1.").arg(words));
    }
    struct SourceFree {
        void operator()(zip_source_t *source) const { zip_source_free(source); }
    };
    // The buffer outlives the archive's close, which writes the archive into it.
    zip_source_keep(buffer);
    // Creation gave one reference and zip_source_keep a second. The archive takes over the first
    // when it opens, and kept frees the second on every way out.
    std::unique_ptr<zip_source_t, SourceFree> kept(buffer);
    std::unique_ptr<zip_t, ArchiveCloser> archive(zip_open_from_source(buffer, ZIP_TRUNCATE, &error));
    if (!archive) {
        const QString words = QString::fromUtf8(zip_error_strerror(&error));
        zip_error_fini(&error);
        zip_source_free(buffer); // the reference the archive did not take
        return zipError(path, QStringLiteral("Zip-tiedostoa ei voitu tehdä: %1.").arg(words));
    }
    zip_error_fini(&error);
    auto failed = [&] {
        return zipError(path, QStringLiteral("Zip-tiedostoa ei voitu tehdä: %1.")
                                  .arg(QString::fromUtf8(zip_strerror(archive.get()))));
    };
    for (const ZipMember &member : members) {
        // The final 0 tells libzip not to free the bytes; they stay with members and have to live
        // until zip_close.
        zip_source_t *data = zip_source_buffer(archive.get(), member.bytes.constData(), zip_uint64_t(member.bytes.size()), 0);
        if (!data)
            return failed();
        const zip_int64_t index = zip_file_add(archive.get(), member.name.toUtf8().constData(), data, ZIP_FL_ENC_UTF_8);
        if (index < 0) {
            // zip_file_add takes the source over only when it succeeds, so after a failure it is
            // freed here.
            zip_source_free(data);
            return failed();
        }
        zip_set_file_compression(archive.get(), zip_uint64_t(index), ZIP_CM_DEFLATE, 0);
    }
    // The members' bytes are read here, while they are still alive.
    if (zip_close(archive.get()) != 0)
        return failed();
    // A successful zip_close has already freed the archive; without release() the closer would
    // discard it a second time. After a failed close the archive still exists, so failed() can
    // read its message and the closer frees it.
    archive.release();

    QByteArray bytes;
    if (zip_source_open(buffer) != 0)
        return zipError(path, QStringLiteral("Zip-tiedostoa ei voitu tehdä."));
    char block[1 << 16];
    zip_int64_t got = 0;
    // Reading stops at 0 for the end or below 0 for an error, so got is looked at again after the
    // loop.
    while ((got = zip_source_read(buffer, block, sizeof block)) > 0)
        bytes.append(block, qsizetype(got));
    zip_source_close(buffer);
    if (got < 0)
        return zipError(path, QStringLiteral("Zip-tiedostoa ei voitu tehdä."));
    return bytes;
}

} // namespace exchange
