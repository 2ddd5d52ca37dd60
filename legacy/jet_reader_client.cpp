// The calling side of the Jet reader: starts it with an argument list (no
// shell sees the file name), waits at most the time limit, and turns every way
// it can end into a value: the table, or an error with a Finnish reason. Of
// the reader's standard error only the last few kilobytes are kept (a damaged
// file can make libmdb repeat a warning without end); its last line goes into
// the message where the exit status alone does not tell what happened.

#include "jet_reader_client.h"
#include "jet_reader_status.h"

#include <installed_files.h>

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>

namespace legacy {
namespace {

using catalogue::StoreError;

constexpr qsizetype keptErrorOutput = 4096;

// The end of what the reader wrote on stderr, read as it comes.
class ErrorTail {
public:
    void append(const QByteArray &bytes)
    {
        tail_ += bytes.right(keptErrorOutput);
        if (tail_.size() > keptErrorOutput)
            tail_.remove(0, tail_.size() - keptErrorOutput);
    }
    // The last non-empty line, for a message.
    QString lastLine() const
    {
        const QList<QByteArray> lines = tail_.trimmed().split('\n');
        return lines.isEmpty() ? QString() : QString::fromUtf8(lines.last().trimmed());
    }

private:
    QByteArray tail_;
};

QString withReaderWords(const QString &reason, const ErrorTail &errors)
{
    const QString words = errors.lastLine();
    return words.isEmpty() ? reason : reason + QStringLiteral(" (Lukija: %1)").arg(words);
}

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
    case ReaderStatus::OverLimit:
        return readerError(Kind::Corrupt, path,
                           QStringLiteral("Tiedosto on vioittunut: sen lukeminen olisi vaatinut enemmän muistia tai aikaa "
                                          "kuin näin suuri Access-tiedosto voi vaatia."));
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
    // glib's slice allocator aborts on a failed allocation without a word;
    // with plain malloc the failure reaches the reader's own handler, which
    // reports its memory bound met.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("G_SLICE"), QStringLiteral("always-malloc"));
    reader.setProcessEnvironment(environment);
    ErrorTail errors;
    QObject::connect(&reader, &QProcess::readyReadStandardError, &reader,
                     [&] { errors.append(reader.readAllStandardError()); });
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
                           withReaderWords(QStringLiteral("Access-tiedostojen lukija kaatui tiedostoa lukiessaan: "
                                                          "tiedosto on luultavasti vioittunut."),
                                           errors));
    }
    const auto status = static_cast<ReaderStatus>(reader.exitCode());
    if (status != ReaderStatus::Ok) {
        StoreError error = statusError(status, path, table);
        if (error.kind == Kind::Other)
            error.detail = withReaderWords(error.detail, errors);
        return error;
    }

    auto parsed = parseJetStream(reader.readAllStandardOutput());
    if (!parsed)
        return statusError(ReaderStatus::Damaged, path, table);
    return std::move(*parsed);
}

} // namespace legacy
