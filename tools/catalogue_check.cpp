// The check reads only; the backup uses SQLite's online backup, which copies
// a consistent state of the file even while the program writes to it (a
// write in the middle makes the copy start over).

#include "catalogue_check.h"

#include <catalogue_layout.h>
#include <derived_check.h>
#include <deleted_films.h>
#include <film_versions.h>
#include <import_history.h>
#include <loan_history.h>
#include <saved_searches.h>
#include <schema_upgrade.h>
#include <sqlite_support.h>
#include <film_record.h>
#include <online_copy.h>

#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

namespace tools {
namespace {

using catalogue::StoreError;

catalogue::Result<QStringList> integrityProblems(const transfer::CatalogueConnection &db,
                                                 const char *pragma = "PRAGMA integrity_check")
{
    sqlite3_stmt *raw = nullptr;
    int rc = sqlite3_prepare_v2(db.handle(), pragma, -1, &raw, nullptr);
    if (rc != SQLITE_OK)
        return db.error(rc);
    std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt *)> statement(raw, sqlite3_finalize);
    QStringList problems;
    while ((rc = sqlite3_step(raw)) == SQLITE_ROW) {
        const QString line = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(raw, 0)));
        if (line != QLatin1String("ok"))
            problems.append(QStringLiteral("SQLiten eheystarkistus: %1").arg(line));
    }
    if (rc != SQLITE_DONE)
        return db.error(rc);
    return problems;
}

QString missingObjectLine(const QString &name)
{
    if (name == QStringView(catalogue::deletedFilmsTrigger))
        return QStringLiteral("Tiedostosta puuttuu poistettujen elokuvien säilyttäjä %1 (tai se on muutettu): ilman sitä "
                              "poistettu elokuva katoaisi lopullisesti.")
            .arg(name);
    return QStringLiteral("Tiedostosta puuttuu ohjelman tekemä osa %1, tai se ei ole sellainen kuin ohjelma sen tekee.")
        .arg(name);
}

} // namespace

catalogue::Result<QStringList> quickCheck(const transfer::CatalogueConnection &db)
{
    auto problems = integrityProblems(db, "PRAGMA quick_check");
    // A check that cannot even be run on the file is a finding too.
    if (!problems && problems.error().kind == StoreError::Kind::Corrupt)
        return QStringList{QStringLiteral("SQLiten eheystarkistus: %1").arg(problems.error().detail)};
    return problems;
}

QString damageWarning(const QString &catalogue, const QString &result, const QStringList &problems, bool cutShort)
{
    QStringList lines{QStringLiteral("Kortisto %1 on vahingoittunut, joten kaikkia elokuvia ei ehkä voitu lukea. %2")
                          .arg(catalogue, result)};
    if (cutShort)
        lines << QStringLiteral("Lukeminen päättyi tiedoston vahingoittuneeseen kohtaan; sen jälkeisiä elokuvia ei ole mukana.");
    lines << problems.mid(0, 3);
    lines << QStringLiteral("Ota kortistosta varmuuskopio ja tarkista se komennolla filmikortisto-tyokalu tarkista.");
    return lines.join(QLatin1Char('\n'));
}

catalogue::Result<CheckReport> checkCatalogue(const transfer::CatalogueConnection &db)
{
    CheckReport report;
    catalogue::useCheckPageCache(db);
    auto integrity = integrityProblems(db);
    if (!integrity)
        return integrity.error();
    report.problems = integrity.value();

    auto columns = db.filmColumns();
    if (!columns)
        return columns.error();
    QStringList known;
    for (const auto &column : catalogue::columns) {
        const QString name = QString::fromUtf16(column.name);
        known.append(name);
        if (!columns.value().contains(name, Qt::CaseInsensitive))
            report.problems.append(QStringLiteral("Taulusta VideoTietokanta puuttuu sarake %1.").arg(name));
    }
    for (const QString &name : columns.value()) {
        if (!known.contains(name, Qt::CaseInsensitive))
            report.extraColumns.append(name);
    }

    auto count = db.filmCount();
    if (!count)
        return count.error();
    report.films = count.value();

    // The count the window shows is kept by the file itself; it must agree.
    // Read through this connection: a second opening of a file in log mode
    // would make a log and its index beside it.
    // A file that was never written by this version has no count of its own.
    auto layout = catalogue::readLayout(db);
    if (!layout)
        return layout.error();
    // A file of the newest version must hold every derived table and
    // trigger as the program makes them; an earlier version's file gets
    // them at its first opening by the program.
    if (layout.value().version >= catalogue::newestSchemaVersion() && !layout.value().missing.isEmpty()) {
        for (const QString &name : layout.value().missing)
            report.problems.append(missingObjectLine(name));
        report.problems.append(QStringLiteral("Ohjelma tekee puuttuvat osat uudelleen elokuvista, kun kortisto avataan "
                                              "Filmikortistolla tai komennolla filmikortisto-tyokalu tarkista --korjaa."));
    }
    auto derived = catalogue::derivedDataProblems(db, layout.value());
    if (!derived && derived.error().kind != StoreError::Kind::Corrupt)
        return derived.error();
    // Derived data that cannot even be read is a finding of its own.
    report.problems += derived ? derived.value()
                               : QStringList{QStringLiteral("SQLiten eheystarkistus: %1").arg(derived.error().detail)};
    return report;
}

catalogue::Status mendCatalogue(const transfer::CatalogueConnection &db)
{
    // Opened for writing, the file has got what it lacked already; the rest
    // is made again from the films in one transaction.
    auto layout = catalogue::readLayout(db);
    if (!layout)
        return layout.error();
    if (auto begun = db.execute("BEGIN IMMEDIATE"); !begun)
        return begun;
    catalogue::Status mended = db.execute("REINDEX");
    if (mended)
        mended = catalogue::createDerivedTables(db, layout.value());
    if (mended)
        mended = catalogue::keepDeletedFilms(db, layout.value());
    if (mended)
        mended = catalogue::markWhyFilmsAreKept(db, layout.value());
    if (mended)
        mended = catalogue::keepImportHistory(db, layout.value());
    if (mended)
        mended = catalogue::keepSavedSearches(db, layout.value());
    if (mended)
        mended = catalogue::keepFilmVersions(db, layout.value());
    if (mended)
        mended = catalogue::keepLoanHistory(db, layout.value());
    if (mended)
        mended = db.execute("COMMIT");
    if (!mended && !sqlite3_get_autocommit(db.handle()))
        sqlite3_exec(db.handle(), "ROLLBACK", nullptr, nullptr, nullptr);
    return mended;
}

catalogue::Status backupCatalogue(const transfer::CatalogueConnection &db, const QString &target,
                                  const std::function<void(qint64, qint64)> &progress, bool replace)
{
    if (auto copied = backups::copyCatalogue(db.handle(), target, {progress, {}, replace}); !copied)
        return copied;
    // The copy is made private while it is written; done, it gets the
    // catalogue's own access (a catalogue shared by a family stays shared).
    QFile::setPermissions(target, QFileInfo(db.path()).permissions());
    return {};
}

} // namespace tools
