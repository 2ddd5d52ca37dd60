// Benchmark of the tool's CSV export and import against the sqlite3 shell
// doing the same work, on a varied collection (bench/support/varied_films.h).
// Both sides are whole processes timed as a user runs them, start, opening
// and closing included, run pair by pair. Prints the figures; run by hand,
// not by ctest:
//
//   bench_csv [--pairs N] [--folder DIR] [films ...]
//
// (default: 3 pairs of 100000 films, about a minute; the full sizes are
// "bench_csv 100000 1000000", some ten minutes; with --folder the files of
// each size are kept in DIR/<films> for a closer look, such as a profile).
//
// Floors, each the sqlite3 shell in batch mode:
//   export       .mode csv, .headers on, the same SELECT of the eighteen
//                columns in record order, written to a file.
//   shell same   a film table of the same eighteen columns (the row id as the
//                record order, as in the catalogue), .import of the CSV, then
//                every statement the program's own bulk load runs once the
//                films are in (traced from the program at start-up, printed),
//                with the program's SQL functions replaced by what the shell
//                has: lower() for the search folding and the film list's
//                texts, lowered, for its Finnish sort keys and filter text.
//   shell plain  a bare .import into a new table of text columns made from
//                the header, nothing else.

#include <catalogue_connection.h>
#include <film_appender.h>
#include <film_record.h>
#include <list_columns.h>
#include <paired_figures.h>
#include <process_run.h>
#include <synthetic_catalogue.h>
#include <varied_films.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <cstdio>
#include <functional>

namespace {

using bench::die;

constexpr double importTarget = 1.2;      // against the shell doing the same work
constexpr double plainImportTarget = 2.0; // against the shell's bare .import
constexpr double exportTarget = 1.0;
constexpr double peakTargetMb = 100;

void require(const catalogue::Status &status)
{
    if (!status)
        die(catalogue::describe(status.error()));
}

void buildVariedCatalogue(const QString &path, qint64 films)
{
    auto db = transfer::CatalogueConnection::open(path, transfer::OpenMode::CreateIfMissing);
    require(db.status());
    bench::VariedFilms collection;
    qint64 made = 0;
    require(transfer::appendFilms(db.value(), {}, [&](transfer::ImportedFilm &film) -> catalogue::Result<bool> {
        if (made++ == films)
            return false;
        film.record = collection.next();
        return true;
    }));
}

QString quotedName(const catalogue::ColumnInfo &column)
{
    return QLatin1Char('"') + QString::fromUtf16(column.name) + QLatin1Char('"');
}

// What the program's bulk load runs once the films are in: traced from a real
// load into a new catalogue, every statement that creates or fills something.
QStringList traceBulkLoad(const QString &folder)
{
    const QString path = QDir(folder).filePath(QStringLiteral("trace.mdb"));
    auto db = transfer::CatalogueConnection::open(path, transfer::OpenMode::CreateIfMissing);
    require(db.status());
    QStringList statements;
    sqlite3_trace_v2(
        db.value().handle(), SQLITE_TRACE_STMT,
        [](unsigned, void *context, void *, void *text) -> int {
            const QString sql = QString::fromUtf8(static_cast<const char *>(text)).trimmed();
            static const QRegularExpression work(QStringLiteral("^(CREATE|INSERT|DROP|UPDATE|DELETE)\\b"),
                                                 QRegularExpression::CaseInsensitiveOption);
            // Statements inside triggers come as "-- TRIGGER ..." and the film insert is the .import.
            if (work.match(sql).hasMatch() && !sql.contains(QLatin1String("INSERT INTO \"VideoTietokanta\"")))
                static_cast<QStringList *>(context)->append(sql);
            return 0;
        },
        &statements);
    require(transfer::appendFilms(db.value(), {}, [](transfer::ImportedFilm &) -> catalogue::Result<bool> { return false; }));
    return statements;
}

// A list column's text from its fields as the shell can make it: the
// non-empty fields joined by the column's separator, lower() for the folding.
QString shellListText(int column, const QStringList &fields)
{
    const catalogue::ListColumn &design = catalogue::listColumns[column];
    const QString separator = QLatin1Char('\'') + QString::fromUtf16(design.separator) + QLatin1Char('\'');
    if (fields.size() == 1)
        return QStringLiteral("lower(coalesce(%1, ''))").arg(fields[0]);
    QStringList parts{QStringLiteral("coalesce(nullif(%1, ''), '')").arg(fields[0])};
    for (qsizetype i = 1; i < fields.size(); ++i)
        parts << QStringLiteral("coalesce(%1 || nullif(%2, ''), '')").arg(separator, fields[i]);
    return QStringLiteral("lower(ltrim(%1, %2))").arg(parts.join(QStringLiteral(" || ")), separator);
}

// Replaces every call of function in sql with what make gives for its arguments.
QString replaceCalls(QString sql, const QString &function, const std::function<QString(QStringList)> &make)
{
    // The arguments are numbers and column names, never a parenthesis or a comma.
    const QRegularExpression call(QRegularExpression::escape(function) + QStringLiteral("\\(([^()]*)\\)"));
    for (auto match = call.match(sql); match.hasMatch(); match = call.match(sql, match.capturedStart())) {
        const QString replacement = make(match.captured(1).split(QStringLiteral(", ")));
        sql.replace(match.capturedStart(), match.capturedLength(), replacement);
    }
    return sql;
}

// The traced statements as the shell runs them: lower() for the program's
// folding; for the film list's sort keys the list text lowered (the shell has
// no Finnish collation), for its filter texts each list text lowered; the row
// id for the id column.
QStringList forTheShell(QStringList statements)
{
    for (QString &sql : statements) {
        sql.replace(QLatin1String("filmikortisto_fold("), QLatin1String("lower("));
        for (const char *function : {"filmikortisto_sortkey", "filmikortisto_filtertext"}) {
            sql = replaceCalls(sql, QString::fromLatin1(function), [](QStringList arguments) {
                const int column = arguments.takeFirst().toInt();
                return shellListText(column, arguments);
            });
        }
        sql.replace(QLatin1String("\"filmikortisto_id\""), QLatin1String("rowid"));
    }
    return statements;
}

QByteArray sameWorkScript(const QString &csv, const QStringList &derived)
{
    QStringList columns;
    for (const auto &column : catalogue::columns)
        columns << quotedName(column) + QLatin1String(column.field == catalogue::Field::Sp ? " INTEGER" : " TEXT");
    QString script = QStringLiteral("CREATE TABLE VideoTietokanta (%1);\n").arg(columns.join(QStringLiteral(", ")));
    script += QStringLiteral(".import --csv --skip 1 '%1' VideoTietokanta\nBEGIN;\n").arg(csv);
    for (const QString &sql : derived)
        script += sql + QStringLiteral(";\n");
    script += QStringLiteral("COMMIT;\n");
    return script.toUtf8();
}

QByteArray plainImportScript(const QString &csv)
{
    return QStringLiteral(".import --csv '%1' VideoTietokanta\n").arg(csv).toUtf8();
}

QByteArray exportScript()
{
    QStringList names;
    for (const auto &column : catalogue::columns)
        names << quotedName(column);
    return QStringLiteral(".mode csv\n.headers on\nSELECT %1 FROM VideoTietokanta ORDER BY filmikortisto_id;\n")
        .arg(names.join(u','))
        .toUtf8();
}

QString writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        die(QStringLiteral("cannot write ") + path);
    return path;
}

void removeCatalogue(const QString &path)
{
    for (const char *suffix : {"", "-journal", "-wal", "-shm"})
        QFile::remove(path + QLatin1String(suffix));
}

// One statement on one line, long ones cut, for the description of the floor.
QString headOf(QString sql)
{
    sql = sql.simplified();
    return sql.size() > 110 ? sql.left(107) + QStringLiteral("...") : sql;
}

struct Row {
    const char *work;
    const char *floor;
    bench::Paired figures;
};

void printRow(const Row &row)
{
    std::printf("  %-8s program %s s   %-12s %s s   ratio per pair %s\n", row.work,
                qPrintable(bench::shown(row.figures.program, 1, 3)), row.floor,
                qPrintable(bench::shown(row.figures.floor, 1, 3)), qPrintable(bench::shown(row.figures.ratio, 1, 2)));
}

const char *verdict(bool met) { return met ? "met" : "MISSED"; }

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    int pairs = 3;
    QString keptIn;
    QList<qint64> sizes;
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == u"--pairs" && i + 1 < args.size())
            pairs = qMax(1, args[++i].toInt());
        else if (args[i] == u"--folder" && i + 1 < args.size())
            keptIn = args[++i];
        else
            sizes << args[i].toLongLong();
    }
    if (sizes.isEmpty())
        sizes = {100'000};

    const QString tool = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("filmikortisto-tyokalu"));
    const QString sqlite3 = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
    if (!QFile::exists(tool) || sqlite3.isEmpty())
        die(QStringLiteral("needs filmikortisto-tyokalu beside the benchmark and sqlite3 on PATH"));

    QTemporaryDir traceDir;
    const QStringList derived = forTheShell(traceBulkLoad(traceDir.path()));
    std::printf("Floors: the sqlite3 shell (%s), whole processes on both sides, %d pairs, varied films.\n",
                sqlite3_libversion(), pairs);
    std::printf("shell same: the shell creates VideoTietokanta (the eighteen columns, the row id as the record\n"
                "order), runs .import, then in one transaction what the program runs after its films are in:\n");
    for (const QString &sql : derived) {
        if (!sql.startsWith(QLatin1String("DROP")))
            std::printf("    %s\n", qPrintable(headOf(sql)));
    }
    std::printf("shell plain: .import into a new table of text columns, nothing else.\n"
                "export: .mode csv, .headers on, SELECT of the eighteen columns in record order.\n"
                "Figures: min / median / max over the pairs; ratio = program / floor of each pair; the\n"
                "verdict takes the median ratio.\n");
    std::fflush(stdout);

    for (const qint64 films : sizes) {
        QTemporaryDir temporary;
        const QDir dir(keptIn.isEmpty() ? temporary.path() : QDir(keptIn).filePath(QString::number(films)));
        dir.mkpath(QStringLiteral("."));
        removeCatalogue(dir.filePath(QStringLiteral("videotietokanta.mdb")));
        const QString source = dir.filePath(QStringLiteral("videotietokanta.mdb"));
        buildVariedCatalogue(source, films);
        const QString csv = dir.filePath(QStringLiteral("elokuvat.csv"));
        const QString exportCommands = writeFile(dir.filePath(QStringLiteral("export.sql")), exportScript());
        const QString sameCommands = writeFile(dir.filePath(QStringLiteral("same.sql")), sameWorkScript(csv, derived));
        const QString plainCommands = writeFile(dir.filePath(QStringLiteral("plain.sql")), plainImportScript(csv));
        const QString imported = dir.filePath(QStringLiteral("tuotu.mdb"));
        const QString shellSame = dir.filePath(QStringLiteral("shell-same.db"));
        const QString shellPlain = dir.filePath(QStringLiteral("shell-plain.db"));

        std::vector<double> ourExport, shellExport, ourImport, sameImport, plainImport;
        double peakMb = 0;
        for (int pair = 0; pair < pairs; ++pair) {
            // Each pair alternates which side goes first, so neither always meets a warm cache.
            const bool programFirst = pair % 2 == 0;
            auto both = [&](const std::function<void()> &ours, const std::function<void()> &shell) {
                if (programFirst) {
                    ours();
                    shell();
                } else {
                    shell();
                    ours();
                }
            };
            both([&] { ourExport.push_back(bench::runProcess(tool, {QStringLiteral("--kortisto"), source,
                                                                   QStringLiteral("vie-csv"), csv}).seconds); },
                 [&] { shellExport.push_back(bench::runProcess(sqlite3, {QStringLiteral("-batch"), source}, exportCommands,
                                                               dir.filePath(QStringLiteral("shell.csv"))).seconds); });
            auto importOurs = [&] {
                removeCatalogue(imported);
                const auto run = bench::runProcess(tool, {QStringLiteral("--kortisto"), imported,
                                                          QStringLiteral("tuo-csv"), csv});
                ourImport.push_back(run.seconds);
                peakMb = qMax(peakMb, run.peakMb);
            };
            both(importOurs, [&] {
                removeCatalogue(shellSame);
                sameImport.push_back(bench::runProcess(sqlite3, {QStringLiteral("-batch"), shellSame}, sameCommands).seconds);
            });
            removeCatalogue(shellPlain);
            plainImport.push_back(bench::runProcess(sqlite3, {QStringLiteral("-batch"), shellPlain}, plainCommands).seconds);
        }
        auto check = transfer::CatalogueConnection::open(imported, transfer::OpenMode::ReadOnly);
        if (!check || !check.value().filmCount() || check.value().filmCount().value() != films)
            die(QStringLiteral("the imported catalogue does not hold %1 films").arg(films));

        const Row exportRow{"export", "shell", bench::pairUp(ourExport, shellExport)};
        const Row sameRow{"import", "shell same", bench::pairUp(ourImport, sameImport)};
        const Row plainRow{"import", "shell plain", bench::pairUp(ourImport, plainImport)};
        std::printf("\n%lld films (CSV %.1f MB)\n", static_cast<long long>(films), QFile(csv).size() / 1e6);
        for (const Row &row : {exportRow, sameRow, plainRow})
            printRow(row);
        std::printf("  import peak memory %.1f MB; the shell's same work takes %.1fx its bare .import\n", peakMb,
                    bench::spreadOf(sameImport).median / bench::spreadOf(plainImport).median);
        const bool exportMet = exportRow.figures.ratio.median <= exportTarget;
        const bool sameMet = sameRow.figures.ratio.median <= importTarget;
        const bool plainMet = plainRow.figures.ratio.median <= plainImportTarget;
        const bool peakMet = peakMb < peakTargetMb;
        std::printf("  verdict: export <= shell %s (%.2f); import <= %.1fx same work %s (%.2f); <= %.1fx plain "
                    ".import %s (%.2f); peak < %.0f MB %s\n",
                    verdict(exportMet), exportRow.figures.ratio.median, importTarget, verdict(sameMet),
                    sameRow.figures.ratio.median, plainImportTarget, verdict(plainMet), plainRow.figures.ratio.median,
                    peakTargetMb, verdict(peakMet));
        std::fflush(stdout);
    }
    return 0;
}
