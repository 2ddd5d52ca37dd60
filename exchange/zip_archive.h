#pragma once
// Zip files, as Tellico keeps a collection (.tc: tellico.xml and its images):
// one member read out within a bound, and a small archive made in memory.
// libzip does the format; the bound is kept here by counting the bytes
// actually unpacked, since a zip's own sizes may lie.

#include <store_error.h>

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

namespace exchange {

// Whether bytes begin as a zip file does (a local file header, or the end
// record of an empty archive).
bool looksLikeZip(QByteArrayView head);

// The member of that name, unpacked. Fails, with a Finnish reason in detail,
// when the file is no zip, lacks the member, is damaged, or when the member
// would unpack to more than limit bytes.
catalogue::Result<QByteArray> readZipMember(const QString &path, const QString &member, qint64 limit);

struct ZipMember {
    QString name;
    QByteArray bytes;
};

// An archive of those members, compressed, as bytes to write out.
catalogue::Result<QByteArray> zipArchive(const QList<ZipMember> &members, const QString &path);

} // namespace exchange
