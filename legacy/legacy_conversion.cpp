// The conversion, step by step, and why in this order:
//
//   1. read the whole old table through the reader (the file is only read);
//   2. write the new catalogue into a temporary file in the same folder, in
//      one transaction, and check that it holds every film;
//   3. flush the new file to the disk;
//   4. give the original a second name, videotietokanta.mdb.jet (a hard
//      link: the original stays at its own name too);
//   5. rename the new file over the original's name (atomic);
//   6. flush the folder so that both names are on the disk.
//
// Until step 5 the original is at its name; from step 5 on the complete new
// catalogue is, and the original is at the .jet name. A failure before step 5
// removes the temporary file (and the second name) and leaves the original as
// it was.

#include "legacy_conversion.h"

#include <catalogue_connection.h>
#include <catalogue_layout.h>
#include <catalogue_schema.h>
#include <durable_files.h>
#include <film_appender.h>
#include <imported_films.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace legacy {
namespace {

using catalogue::StoreError;

StoreError fileError(const QString &path, const QString &detail)
{
    return StoreError{StoreError::Kind::Other, path, 0, detail};
}

void removeWithCompanions(const QString &file)
{
    for (const char *suffix : {"", "-journal", "-wal", "-shm"})
        QFile::remove(file + QLatin1String(suffix));
}

// Writes the films into a new catalogue at target and checks the result.
catalogue::Status writeCatalogue(const QString &target, const QString &original, const transfer::ImportedFilms &films)
{
    auto opened = transfer::CatalogueConnection::open(target, transfer::OpenMode::NewFile);
    if (!opened)
        return opened.error();
    transfer::CatalogueConnection &db = opened.value();
    if (auto made = catalogue::createSchema(db, films.extraColumns); !made)
        return made;
    if (auto stored = transfer::appendFilms(db, films); !stored)
        return stored;

    auto count = db.filmCount();
    if (!count)
        return count.error();
    if (count.value() != static_cast<qint64>(films.films.size())) {
        return fileError(original, QStringLiteral("Uuteen tiedostoon tallentui %1 elokuvaa %2:sta.")
                                       .arg(QString::number(count.value()), QString::number(films.films.size())));
    }
    // Closing now finishes any journal, so only the database file is left.
    return db.close();
}

QString reasonLine(const StoreError &error)
{
    // What SQLite refused while the new catalogue was written is worded as
    // the store's own failures are; the conversion's own reasons stand as
    // they are.
    if (error.sqliteCode != 0)
        return catalogue::describeCause(error);
    if (error.kind == StoreError::Kind::ReadOnly)
        return QStringLiteral("Kansioon ei saa kirjoittaa.");
    return error.detail;
}

} // namespace

catalogue::Result<ConversionReport> convertLegacyCatalogue(const QString &path, const QString &readerExecutable,
                                                           int timeLimitMs)
{
    const QFileInfo info(path);
    const QString original = info.absoluteFilePath();
    if (!catalogue::isLegacyJetFile(original))
        return StoreError{StoreError::Kind::NotACatalogue, original, 0,
                          QStringLiteral("Tiedosto ei ole Access-tietokanta.")};

    auto table = readJetTable(readerExecutable, original, QString::fromUtf16(catalogue::catalogueTable), timeLimitMs);
    if (!table)
        return table.error();
    auto films = filmsFromJetTable(table.value(), original);
    if (!films)
        return films.error();

    // The temporary name starts with a dot so that nobody takes it for a catalogue.
    QTemporaryFile temporary(QDir(info.absolutePath()).filePath(QLatin1Char('.') + info.fileName()
                                                                + QLatin1String(".muunnos-XXXXXX")));
    if (!temporary.open())
        return StoreError{StoreError::Kind::ReadOnly, original, 0, temporary.errorString()};
    const QString newFile = temporary.fileName();
    temporary.close();

    auto fail = [&](StoreError error) -> catalogue::Result<ConversionReport> {
        removeWithCompanions(newFile);
        error.path = original;
        return error;
    };

    if (auto written = writeCatalogue(newFile, original, films.value()); !written)
        return fail(written.error());
    // The temporary file was made private; the catalogue keeps the access the
    // original gave (a catalogue shared by a family stays shared).
    QFile::setPermissions(newFile, info.permissions());
    QString why;
    if (!transfer::syncPath(newFile, false, &why))
        return fail(fileError(original, why));

    const QString kept = transfer::keepUnderNewName(original, original + QLatin1String(".jet"), &why);
    if (kept.isEmpty())
        return fail(fileError(original, QStringLiteral("Alkuperäiselle tiedostolle ei voitu antaa uutta nimeä: %1").arg(why)));
    if (std::rename(QFile::encodeName(newFile).constData(), QFile::encodeName(original).constData()) != 0) {
        why = QString::fromLocal8Bit(std::strerror(errno));
        QFile::remove(kept);
        return fail(fileError(original, QStringLiteral("Uutta tiedostoa ei voitu siirtää paikalleen: %1").arg(why)));
    }
    temporary.setAutoRemove(false);
    // The conversion has happened; a failed flush of the folder is not worth
    // undoing it for, and the next flush by the system writes it anyway.
    transfer::syncPath(info.absolutePath(), true, &why);

    ConversionReport report;
    report.films = static_cast<qint64>(films.value().films.size());
    report.originalMovedTo = kept;
    report.extraColumns = films.value().extraColumns;
    return report;
}

QString describeConversion(const ConversionReport &report)
{
    const QString count = report.films == 1 ? QStringLiteral("1 elokuva")
                                            : QStringLiteral("%1 elokuvaa").arg(report.films);
    QStringList lines;
    lines << QStringLiteral("Vanha Access-tietokanta muunnettiin ohjelman nykyiseen muotoon: %1 siirrettiin.").arg(count)
          << QStringLiteral("Alkuperäinen tiedosto on tallessa nimellä %1.")
                 .arg(QDir::toNativeSeparators(report.originalMovedTo));
    if (!report.extraColumns.isEmpty()) {
        lines << QStringLiteral("Tiedostossa oli myös sarakkeita, joita ohjelma ei näytä; niiden tiedot säilytettiin: %1.")
                     .arg(report.extraColumns.join(QLatin1String(", ")));
    }
    return lines.join(QLatin1Char('\r'));
}

QString describeConversionFailure(const catalogue::StoreError &error)
{
    QStringList lines;
    lines << QStringLiteral("Vanhaa Access-tietokantaa %1 ei voitu muuntaa.").arg(QDir::toNativeSeparators(error.path));
    const QString reason = reasonLine(error);
    if (!reason.isEmpty())
        lines << reason;
    lines << QStringLiteral("Alkuperäinen tiedosto on ennallaan.");
    return lines.join(QLatin1Char('\r'));
}

} // namespace legacy
