// Benchmark of the tool's CSV export and import against the sqlite3 shell
// doing the same work in the same run (.mode csv with a SELECT; .import).
// Prints the figures; run by hand, not by ctest:
//
//   bench_csv [films ...]        (default: 100000 1000000)
//
// The shell's import goes into a plain table; the program's import also keeps
// the film count and the twelve search keys with their indexes up to date,
// which the shell cannot do (it lacks the program's folding function). The
// row "import+keys" therefore also times the shell building the nearest
// equivalent: the keys folded with lower(), and the twelve indexes.

#include <catalogue_connection.h>
#include <catalogue_schema.h>
#include <csv_transfer.h>
#include <film_appender.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdio>

namespace {

using catalogue::Field;

bool check(const catalogue::Status &status)
{
    if (!status)
        std::fprintf(stderr, "%s\n", qPrintable(catalogue::describe(status.error())));
    return status.ok();
}

bool makeCatalogue(const QString &path, qint64 films)
{
    auto db = transfer::CatalogueConnection::open(path, transfer::OpenMode::CreateIfMissing);
    if (!check(db.status()))
        return false;
    static const QString titles[] = {QStringLiteral("Tuntematon sotilas"), QStringLiteral("Äideistä parhain"),
                                     QStringLiteral("Schindler's List"), QStringLiteral("Rölli ja metsänhenki")};
    qint64 made = 0;
    return check(transfer::appendFilms(db.value(), {}, [&](transfer::ImportedFilm &film) -> catalogue::Result<bool> {
        if (made == films)
            return false;
        film.record = {};
        film.record.text(Field::Elokuva) = titles[made % 4] + QLatin1Char(' ') + QString::number(made);
        film.record.text(Field::Alkuperainen) = titles[(made + 1) % 4];
        film.record.text(Field::Ohjaaja) = QStringLiteral("Edvin Laine");
        film.record.text(Field::Nayttelijat1) = QStringLiteral("Kosti Klemelä");
        film.record.text(Field::Nayttelijat2) = QStringLiteral("Heikki Savolainen");
        film.record.text(Field::Kategoria) = QStringLiteral("Draama");
        film.record.text(Field::Kesto) = QStringLiteral("97 min");
        film.record.text(Field::Kuvanlaatu) = QStringLiteral("Hyvä");
        film.record.text(Field::Numero) = QString::number(made / 3);
        film.record.text(Field::Laskuri) = QString::number(made % 10000).rightJustified(4, QLatin1Char('0'));
        film.record.text(Field::ValmVuosi) = QString::number(1950 + made % 70);
        film.record.text(Field::Valmistusmaa) = QStringLiteral("Suomi");
        if (made % 5 == 0)
            film.record.text(Field::Lainassa) = QStringLiteral("Öhman, Åsa");
        film.record.text(Field::Muuta) = QStringLiteral("Nauhoitettu TV:stä.\r\nMainoskatkot \"leikattu\".");
        film.record.sp = int(made % 2);
        ++made;
        return true;
    }));
}

double ourExport(const QString &catalogue, const QString &csv)
{
    auto db = transfer::CatalogueConnection::open(catalogue, transfer::OpenMode::ReadOnly);
    QFile out(csv);
    if (!check(db.status()) || !out.open(QIODevice::WriteOnly))
        return -1;
    QElapsedTimer timer;
    timer.start();
    if (!check(tools::exportCsv(db.value(), out)))
        return -1;
    out.close();
    return timer.nsecsElapsed() / 1e9;
}

double ourImport(const QString &csv, const QString &catalogue)
{
    QElapsedTimer timer;
    timer.start();
    auto db = transfer::CatalogueConnection::open(catalogue, transfer::OpenMode::CreateIfMissing);
    QFile in(csv);
    if (!check(db.status()) || !in.open(QIODevice::ReadOnly))
        return -1;
    auto imported = tools::importCsv(db.value(), in, in.size());
    if (!check(imported.status()))
        return -1;
    return timer.nsecsElapsed() / 1e9;
}

double shell(const QString &database, const QByteArray &commands, const QString &output = {})
{
    const QString sqlite3 = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
    if (sqlite3.isEmpty())
        return -1;
    QProcess process;
    process.setStandardOutputFile(output.isEmpty() ? QProcess::nullDevice() : output);
    QElapsedTimer timer;
    timer.start();
    process.start(sqlite3, {QStringLiteral("-batch"), database});
    process.write(commands);
    process.closeWriteChannel();
    process.waitForFinished(-1);
    const double seconds = timer.nsecsElapsed() / 1e9;
    if (process.exitCode() != 0) {
        std::fprintf(stderr, "sqlite3: %s\n", process.readAllStandardError().constData());
        return -1;
    }
    return seconds;
}

QByteArray columnList()
{
    QStringList names;
    for (const auto &column : catalogue::columns)
        names << QLatin1Char('"') + QString::fromUtf16(column.name) + QLatin1Char('"');
    return names.join(QLatin1Char(',')).toUtf8();
}

// The shell's nearest match of the program's search keys: a keys table of
// the twelve searched columns folded with lower(), and an index on each.
QByteArray shellKeysScript()
{
    QStringList keys, indexes;
    int i = 0;
    for (const auto &column : catalogue::columns) {
        if (!column.searchable)
            continue;
        const QString name = QLatin1Char('"') + QString::fromUtf16(column.name) + QLatin1Char('"');
        keys << QStringLiteral("lower(%1) AS %1").arg(name);
        indexes << QStringLiteral("CREATE INDEX k%1 ON keys (%2, id);").arg(i++).arg(name);
    }
    return (QStringLiteral("BEGIN;\nCREATE TABLE keys AS SELECT rowid AS id, %1 FROM VideoTietokanta;\n%2\nCOMMIT;\n")
                .arg(keys.join(QStringLiteral(", ")), indexes.join(QLatin1Char('\n'))))
        .toUtf8();
}

void row(const char *work, qint64 films, double ours, double theirs)
{
    std::printf("%-11s %9lld films   program %7.3f s   sqlite3 shell %7.3f s   ratio %5.2f\n", work,
                static_cast<long long>(films), ours, theirs, theirs > 0 ? ours / theirs : 0.0);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QList<qint64> sizes;
    for (int i = 1; i < argc; ++i)
        sizes << QByteArray(argv[i]).toLongLong();
    if (sizes.isEmpty())
        sizes = {100'000, 1'000'000};

    for (const qint64 films : sizes) {
        QTemporaryDir dir;
        const QString catalogue = dir.filePath(QStringLiteral("videotietokanta.mdb"));
        if (!makeCatalogue(catalogue, films))
            return 1;

        const QString ourCsv = dir.filePath(QStringLiteral("program.csv"));
        const double ourOut = ourExport(catalogue, ourCsv);
        const double shellOut = shell(catalogue, ".mode csv\n.headers on\nSELECT " + columnList()
                                                     + " FROM VideoTietokanta ORDER BY filmikortisto_id;\n",
                                      dir.filePath(QStringLiteral("shell.csv")));
        row("export", films, ourOut, shellOut);

        const double ourIn = ourImport(ourCsv, dir.filePath(QStringLiteral("imported.mdb")));
        const double shellIn = shell(dir.filePath(QStringLiteral("shell.db")),
                                     ".mode csv\n.import '" + QFile::encodeName(ourCsv) + "' VideoTietokanta\n");
        row("import", films, ourIn, shellIn);
        const double shellKeyed = shell(dir.filePath(QStringLiteral("shell-keys.db")),
                                        ".mode csv\n.import '" + QFile::encodeName(ourCsv) + "' VideoTietokanta\n"
                                            + shellKeysScript());
        row("import+keys", films, ourIn, shellKeyed);
    }
    return 0;
}
