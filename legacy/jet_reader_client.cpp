// The calling side of the Jet reader: starts it with an argument list (no
// shell sees the file name), waits at most the time limit, and turns every way
// it can end into a value: the table, or an error with a Finnish reason.

#include "jet_reader_client.h"
#include "jet_reader_status.h"

#include <installed_files.h>

#include <QDir>
#include <QFileInfo>
#include <QProcess>

namespace legacy {
namespace {

using catalogue::StoreError;

StoreError readerError(StoreError::Kind kind, const QString &path, const QString &detail)
{
    return StoreError{kind, QFileInfo(path).absoluteFilePath(), 0, detail};
}

StoreError statusError(ReaderStatus status, const QString &path, const QString &table)
{
    using Kind = StoreError::Kind;
    switch (status) {
    case ReaderStatus::CannotOpen:
        return readerError(Kind::Corrupt, path,
                           QStringLiteral("Tiedostoa ei voitu avata Access-tietokantana: se on vioittunut tai vajaa."));
    case ReaderStatus::Unsupported:
        return readerError(Kind::NotACatalogue, path,
                           QStringLiteral("Tiedosto on Accessin versiota, jota ohjelma ei osaa lukea."));
    case ReaderStatus::Password:
        return readerError(Kind::NotReadable, path,
                           QStringLiteral("Tiedosto on suojattu salasanalla. Poista salasana Accessissa ja yritä uudelleen."));
    case ReaderStatus::NoTable:
        return readerError(Kind::NotACatalogue, path,
                           QStringLiteral("Tiedostossa ei ole taulua %1.").arg(table));
    case ReaderStatus::Damaged:
        return readerError(Kind::Corrupt, path,
                           QStringLiteral("Tiedosto on vioittunut: taulua %1 ei voitu lukea kokonaan.").arg(table));
    case ReaderStatus::TooLong:
        return readerError(Kind::Other, path,
                           QStringLiteral("Tiedostossa on niin pitkä tieto, ettei sitä voitu lukea kokonaan."));
    default:
        return readerError(Kind::Other, path,
                           QStringLiteral("Access-tiedostojen lukija päättyi virheeseen (%1).")
                               .arg(static_cast<int>(status)));
    }
}

} // namespace

QString installedReaderPath()
{
    return installation::helperPath(QString::fromUtf16(readerExecutableName));
}

catalogue::Result<JetTable> readJetTable(const QString &readerExecutable, const QString &path,
                                         const QString &table, int timeLimitMs)
{
    using Kind = StoreError::Kind;
    const QFileInfo info(path);
    if (!info.exists())
        return readerError(Kind::Other, path, QStringLiteral("Tiedostoa ei ole."));
    if (info.isDir())
        return readerError(Kind::IsDirectory, path, QStringLiteral("Nimi on kansion nimi."));
    if (!info.isReadable())
        return readerError(Kind::NotReadable, path, QStringLiteral("Tiedostoa ei saa lukea."));

    QProcess reader;
    reader.setProgram(readerExecutable);
    reader.setArguments({info.absoluteFilePath(), table});
    reader.setProcessChannelMode(QProcess::SeparateChannels);
    reader.start(QIODevice::ReadOnly);
    if (!reader.waitForStarted(timeLimitMs)) {
        return readerError(Kind::Other, path,
                           QStringLiteral("Access-tiedostojen lukijaa %1 ei voitu käynnistää.")
                               .arg(QDir::toNativeSeparators(readerExecutable)));
    }

    // waitForFinished keeps draining stdout, so a large table cannot block
    // the reader on a full pipe.
    if (!reader.waitForFinished(timeLimitMs)) {
        reader.kill();
        reader.waitForFinished(5'000);
        return readerError(Kind::Corrupt, path,
                           QStringLiteral("Tiedoston lukeminen ei päättynyt %1 sekunnissa: tiedosto on luultavasti vioittunut.")
                               .arg((timeLimitMs + 999) / 1000));
    }
    if (reader.exitStatus() != QProcess::NormalExit) {
        return readerError(Kind::Corrupt, path,
                           QStringLiteral("Access-tiedostojen lukija kaatui tiedostoa lukiessaan: tiedosto on luultavasti vioittunut."));
    }
    const auto status = static_cast<ReaderStatus>(reader.exitCode());
    if (status != ReaderStatus::Ok)
        return statusError(status, path, table);

    auto parsed = parseJetStream(reader.readAllStandardOutput());
    if (!parsed)
        return statusError(ReaderStatus::Damaged, path, table);
    return std::move(*parsed);
}

} // namespace legacy
