// The loan window "Lainat" at 1,000,000 films with 10,000 of them on loan (or
// the sizes given), measured through the window itself (offscreen): from the
// menu's work (the window made over its own connection) to its first screen
// drawn, beside a bare SQLite floor that opens the file and steps the same
// query of the films on loan, every column read, with nothing of ours around
// it. The catalogue is built once and kept in bench-cache/ beside the build's
// bin/. Target: the window within 100 ms.
//
// Usage: bench_loans [--koot 1000000] [--lainoja 10000] [--kansio FOLDER]

#include "fake_desktop.h"
#include "loan_card.h"
#include "loan_model.h"
#include "loan_window.h"
#include "paired_figures.h"
#include "size_options.h"
#include "synthetic_catalogue.h"

#include <catalogue_layout.h>
#include <catalogue_schema.h>
#include <loan_history.h>
#include <loan_source.h>
#include <sqlite_support.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>

#include <sqlite3.h>

#include <cstdio>

namespace {

using bench::die;

struct StubCard final : loans::LoanCard {
    bool isEnteringNewFilm() const override { return false; }
    void goToFilm(qint64) override {}
    std::optional<CardFilm> cardFilm() const override { return std::nullopt; }
    catalogue::Status changeLoan(const catalogue::LoanChange &) override { return {}; }
};

void exec(sqlite3 *db, const QString &sql)
{
    char *message = nullptr;
    if (sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &message) != SQLITE_OK)
        die(QString::fromUtf8(message));
}

// Every (films / loans)th film lent to one of 500 borrowers, on one of the 90
// days before 20.12.2026, written as the card's date box holds dates.
QString prepareCatalogue(const QString &folder, int films, int loans)
{
    const QString path = QDir(folder).filePath(QStringLiteral("lainat-%1-%2.mdb").arg(QString::number(films), QString::number(loans)));
    if (QFileInfo::exists(path))
        return path;
    std::printf("building %s ...\n", qPrintable(path));
    std::fflush(stdout);
    bench::buildSyntheticCatalogue(path, films);
    sqlite3 *db = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    catalogue::registerFunctions(db);
    exec(db, QStringLiteral("UPDATE VideoTietokanta SET Lainassa = 'Lainaaja ' || (filmikortisto_id % 500), "
                            "\"Päivämäärä\" = strftime('%d.%m.%Y', '2026-12-20', '-' || (filmikortisto_id % 90) || ' days') "
                            "WHERE filmikortisto_id % %1 = 0")
                 .arg(films / loans));
    sqlite3_close(db);
    return path;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    const bench::SizeOptions options = bench::readSizeOptions(arguments, {1'000'000});
    const int films = options.sizes.value(0);
    int loans = 10'000;
    if (const qsizetype given = arguments.indexOf(QStringLiteral("--lainoja")); given > 0 && given + 1 < arguments.size())
        loans = arguments[given + 1].toInt();
    if (options.sizes.size() != 1 || films < 1 || loans < 1 || loans > films)
        die(QStringLiteral("sizes: --koot N --lainoja M, 1 <= M <= N"));
    const QString path = prepareCatalogue(options.folder, films, loans);

    // The floor's statement: the loans' own query, on a bare connection.
    QString query;
    {
        auto db = catalogue::sql::Connection::open(path, SQLITE_OPEN_READONLY);
        if (!db)
            die(catalogue::describe(db.error()));
        auto layout = catalogue::readLayout(db.value());
        if (!layout)
            die(catalogue::describe(layout.error()));
        query = QStringLiteral("SELECT f.filmikortisto_id, f.Lainassa, f.\"Päivämäärä\", f.Elokuva, f.Numero FROM "
                               "filmikortisto_keys AS k JOIN VideoTietokanta AS f ON f.filmikortisto_id = k.id "
                               "WHERE k.Lainassa > '' AND trim(f.Lainassa) <> ''");
    }

    StubCard card;
    testing::FakeDesktop desktop;
    std::vector<double> program, floor;
    qint64 shownFilms = 0;
    bench::inPairs(
        15,
        [&] {
            QElapsedTimer clock;
            clock.start();
            auto source = catalogue::LoanSource::open(path);
            if (!source)
                die(catalogue::describe(source.error()));
            auto *window = new loans::LoanWindow(std::move(source.value()), card, desktop, nullptr);
            window->show();
            window->repaint();
            program.push_back(clock.nsecsElapsed() / 1e6);
            shownFilms = window->model().allFilmCount();
            delete window;
        },
        [&] {
            QElapsedTimer clock;
            clock.start();
            sqlite3 *db = nullptr;
            sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
            sqlite3_stmt *statement = nullptr;
            sqlite3_prepare_v2(db, query.toUtf8().constData(), -1, &statement, nullptr);
            qint64 rows = 0;
            while (sqlite3_step(statement) == SQLITE_ROW) {
                for (int column = 0; column < 5; ++column)
                    sqlite3_column_text(statement, column);
                ++rows;
            }
            sqlite3_finalize(statement);
            sqlite3_close(db);
            floor.push_back(clock.nsecsElapsed() / 1e6);
            if (rows != loans)
                die(QStringLiteral("the floor found %1 loans, not %2").arg(QString::number(rows), QString::number(loans)));
        });
    if (shownFilms != loans)
        die(QStringLiteral("the window shows %1 loans, not %2").arg(QString::number(shownFilms), QString::number(loans)));

    const bench::Paired figures = bench::pairUp(program, floor);
    std::printf("Lainat at %d films, %d on loan (ms, min / median / max)\n", films, loans);
    std::printf("  window to its first screen  %s\n", qPrintable(bench::shown(figures.program, 1, 1)));
    std::printf("  floor (the query, bare)     %s\n", qPrintable(bench::shown(figures.floor, 1, 1)));
    std::printf("  ratio                       %s\n", qPrintable(bench::shown(figures.ratio, 1, 2)));
    std::printf("  target: within 100 ms: %s\n", figures.program.median <= 100 ? "met" : "NOT MET");
    return 0;
}
