// A Jet or ACE file starts with the page-0 signature 00 01 00 00 followed by
// "Standard Jet DB" or "Standard ACE DB" and a NUL.

#include "jet_file.h"

#include <QFile>

namespace catalogue {

bool isLegacyJetFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray header = file.read(20);
    static constexpr char magic[] = {0x00, 0x01, 0x00, 0x00};
    if (header.size() < 20 || !header.startsWith(QByteArrayView(magic, 4)))
        return false;
    const QByteArray signature = header.sliced(4, 16);
    return signature == QByteArrayView("Standard Jet DB\0", 16)
        || signature == QByteArrayView("Standard ACE DB\0", 16);
}

} // namespace catalogue
