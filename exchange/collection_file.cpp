// Recognising and reading collection files; see collection_file.h.

#include "collection_file.h"

#include "exchange_limits.h"
#include "gcstar_reader.h"
#include "tellico_reader.h"
#include "zip_archive.h"

#include <jet_file.h>

#include <QFile>
#include <QFileInfo>
#include <QXmlStreamReader>

namespace exchange {
namespace {

using catalogue::StoreError;

// Tells from the first 64 KiB what kind of collection a file is, and reads the kinds that are XML
// inside. recogniseCollection() tries the formats with a signature first, then the root element of
// XML, and CSV is what remains. Its answer goes to readCollection(), which picks the reader.
// Errors found here carry the file's absolute path and a Finnish reason, through fileError().
StoreError fileError(const QString &path, const QString &detail)
{
    return StoreError{StoreError::Kind::Other, QFileInfo(path).absoluteFilePath(), 0, detail};
}

// The name of the root element of XML that begins with head; empty when
// the head holds none. Only the start is parsed, nothing is expanded.
QString rootElement(const QByteArray &head)
{
    QXmlStreamReader xml(head);
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        // name() leaves out any namespace prefix, so only the local name is compared later.
        if (token == QXmlStreamReader::StartElement)
            return xml.name().toString();
        // A head cut off in the middle of the document gives PrematureEndOfDocumentError, which is
        // no sign of broken XML; atEnd() is then true and ends the loop.
        if (token == QXmlStreamReader::Invalid && xml.error() != QXmlStreamReader::PrematureEndOfDocumentError)
            return {};
    }
    return {};
}

} // namespace

QString kindName(CollectionKind kind)
{
    switch (kind) {
    case CollectionKind::Tellico:
    case CollectionKind::TellicoXml: return QStringLiteral("Tellico");
    case CollectionKind::Gcstar: return QStringLiteral("GCstar");
    case CollectionKind::Access: return QStringLiteral("Access");
    case CollectionKind::Csv: return QStringLiteral("CSV");
    }
    return {};
}

catalogue::Result<CollectionKind> recogniseCollection(const QString &path)
{
    QFile file(path);
    // Tested before open(), so that a folder gets a message of its own instead of the system's.
    if (QFileInfo(path).isDir())
        return fileError(path, QStringLiteral("Nimellä on kansio."));
    if (!file.open(QIODevice::ReadOnly))
        return fileError(path, file.errorString());
    const QByteArray head = file.read(64 * 1024);
    file.close();
    if (looksLikeZip(head))
        return CollectionKind::Tellico;
    if (catalogue::isLegacyJetFile(path))
        return CollectionKind::Access;
    // The \0 written in the literal is part of it, so all 16 bytes of the header are compared.
    if (head.startsWith(QByteArrayLiteral("SQLite format 3\0")))
        return fileError(path, QStringLiteral("Tiedosto on SQLite-tietokanta. Filmikortiston kortiston voi avata "
                                              "sellaisenaan tai kopioida komennolla varmuuskopioi; muiden ohjelmien "
                                              "SQLite-tietokantoja ohjelma ei tuo."));
    QByteArrayView text(head);
    // The mark and any blanks are passed over only to find the first character; rootElement() gets
    // the head whole.
    if (text.startsWith("\xEF\xBB\xBF"))
        text = text.sliced(3);
    if (text.trimmed().startsWith('<')) {
        const QString root = rootElement(head);
        // Letter case counts: Tellico with a capital would end in the message about an unknown
        // root.
        if (root == QLatin1String("tellico"))
            return CollectionKind::TellicoXml;
        if (root == QLatin1String("collection"))
            return CollectionKind::Gcstar;
        return fileError(path, root.isEmpty()
                                   ? QStringLiteral("Tiedosto näyttää XML:ltä, mutta sen alusta ei löytynyt juurielementtiä.")
                                   : QStringLiteral("Tiedosto on XML:ää, jonka juurielementti on %1. Ohjelma tuntee "
                                                    "Tellicon (tellico) ja GCstarin (collection) kokoelmat.")
                                         .arg(root));
    }
    // CSV has no signature to test, so plain text of any sort ends here, and an empty file too.
    return CollectionKind::Csv;
}

// Only the zip form goes by path; the others are read into memory first. Gcstar is the one kind
// tested after that, and the rest goes to the Tellico XML reader, so callers must deal with Access
// and Csv themselves. The read asks for one byte over the bound, 268,435,457, so that a file that
// has grown shows as too long instead of being cut at a length checkXmlSize() accepts.
catalogue::Result<ExchangedCollection> readCollection(const QString &path, CollectionKind kind)
{
    if (kind == CollectionKind::Tellico)
        return readTellicoFile(path);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fileError(path, file.errorString());
    if (file.size() > largestCollectionXml)
        return fileError(path, QStringLiteral("Kokoelman XML on yli %1 Mt, joten sitä ei luettu.")
                                   .arg(largestCollectionXml >> 20));
    // Read with a bound of its own: the size said above may change meanwhile.
    const QByteArray xml = file.read(largestCollectionXml + 1);
    // read() gives what it got before a failure, so only error() tells a broken read from a short
    // file.
    if (file.error() != QFileDevice::NoError)
        return fileError(path, file.errorString());
    if (kind == CollectionKind::Gcstar)
        return readGcstarXml(xml, path);
    return readTellicoXml(xml, path);
}

} // namespace exchange
