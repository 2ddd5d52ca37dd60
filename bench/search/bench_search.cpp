// How long the search and find-next commands take on catalogues of 1,000,
// 100,000 and 1,000,000 films: each catalogue is written in one transaction
// through the catalogue's own schema code, a main window is opened over it
// with a scripted desktop, and the Etsi and Seuraava buttons are pressed as
// the user presses them. A search that finds nothing must not read the whole
// catalogue, so its time should hardly grow with the catalogue.
//
// Usage: bench_search [films ...]   (default 1000 100000 1000000)

#include "catalogue_schema.h"
#include "catalogue_store.h"
#include "fake_desktop.h"
#include "form1.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int repetitions = 12;

QString titleOf(long long number)
{
    return QStringLiteral("Elokuva %1").arg(number);
}

// Named in the fourth actor field of the last film only.
const QString lastActor = QStringLiteral("Viimeinen Näyttelijä");

// Films numbered 1..count; film n is titled "Elokuva n", directed by one of a
// thousand directors and played by one of a thousand actors in each of its
// four actor fields, so that the search keys are not all distinct.
bool writeCatalogue(const QString &path, long long count)
{
    sqlite3 *db = nullptr;
    if (sqlite3_open(path.toUtf8().constData(), &db) != SQLITE_OK)
        return false;
    catalogue::registerFunctions(db);
    // Only the writing of the test file is hurried; what it holds is the same.
    sqlite3_exec(db, "PRAGMA journal_mode = MEMORY; PRAGMA synchronous = OFF; PRAGMA cache_size = -262144",
                 nullptr, nullptr, nullptr);
    bool ok = catalogue::createSchema(db).ok();
    sqlite3_stmt *insert = nullptr;
    ok = ok && sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK;
    ok = ok && sqlite3_prepare_v2(db, catalogue::insertFilmSql().toUtf8().constData(), -1, &insert, nullptr) == SQLITE_OK;
    using catalogue::Field;
    auto bind = [&](Field field, const QString &text) {
        const QByteArray bytes = text.toUtf8();
        sqlite3_bind_text(insert, int(field) + 1, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
    };
    for (long long n = 1; ok && n <= count; ++n) {
        bind(Field::Elokuva, titleOf(n));
        bind(Field::Alkuperainen, QStringLiteral("Original %1").arg(n));
        bind(Field::Ohjaaja, QStringLiteral("Ohjaaja %1").arg(n % 1000));
        bind(Field::Nayttelijat1, QStringLiteral("Näyttelijä %1").arg(n % 1000));
        bind(Field::Nayttelijat2, QStringLiteral("Näyttelijä %1").arg((n + 1) % 1000));
        bind(Field::Nayttelijat3, QStringLiteral("Näyttelijä %1").arg((n + 2) % 1000));
        bind(Field::Nayttelijat4, n == count ? lastActor : QStringLiteral("Näyttelijä %1").arg((n + 3) % 1000));
        bind(Field::Kategoria, QStringLiteral("Draama"));
        bind(Field::Numero, QString::number(n));
        bind(Field::ValmVuosi, QString::number(1950 + n % 70));
        bind(Field::Valmistusmaa, QStringLiteral("Suomi"));
        sqlite3_bind_int(insert, int(Field::Sp) + 1, int(n % 2));
        ok = sqlite3_step(insert) == SQLITE_DONE;
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    ok = ok && sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
}

struct Figures {
    double medianMs, worstMs;
};

Figures measure(const std::function<void()> &before, const std::function<void()> &command)
{
    std::vector<double> times;
    for (int i = 0; i < repetitions; ++i) {
        before();
        QElapsedTimer timer;
        timer.start();
        command();
        times.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::sort(times.begin(), times.end());
    return {times[times.size() / 2], times.back()};
}

void runOne(long long count)
{
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(QStringLiteral("videotietokanta.mdb"));
    QElapsedTimer timer;
    timer.start();
    if (!writeCatalogue(path, count)) {
        std::printf("%lld films: could not write the catalogue\n", count);
        return;
    }
    const double writeSeconds = timer.elapsed() / 1000.0;

    auto opened = catalogue::CatalogueStore::open(path);
    if (!opened.ok()) {
        std::printf("%lld films: %s\n", count, qPrintable(catalogue::describe(opened.error())));
        return;
    }
    testing::FakeDesktop desktop;
    main_window::Form1 form1(std::move(opened.value()), desktop);
    form1.show();
    form1.start();
    auto *etsi = form1.findChild<QPushButton *>(QStringLiteral("Command3"));
    auto *seuraava = form1.findChild<QPushButton *>(QStringLiteral("Command5"));
    auto *first = form1.findChild<QWidget *>(QStringLiteral("Data1"))->findChild<QToolButton *>(
        QStringLiteral("ensimmainen"));
    auto *title = form1.findChild<QLineEdit *>(QStringLiteral("Text1"));
    auto search = [&](const QString &text) {
        desktop.inputAnswers = {text};
        etsi->click();
    };
    auto atFirstFilm = [&] {
        first->click();
        desktop.clear();
    };

    std::printf("%lld films (written in %.1f s)\n", count, writeSeconds);
    auto report = [&](const char *what, const Figures &f, bool expectFound) {
        const bool found = desktop.callsOf(testing::DesktopCall::Message).isEmpty();
        std::printf("  %-44s median %8.3f ms  worst %8.3f ms  %s\n", what, f.medianMs, f.worstMs,
                    found == expectFound ? "" : "(UNEXPECTED RESULT)");
    };
    report("search, hit in the middle (title)", measure(atFirstFilm, [&] { search(titleOf(count / 2)); }), true);
    report("search, hit at the last film (title)", measure(atFirstFilm, [&] { search(titleOf(count)); }), true);
    report("search, miss (title)", measure(atFirstFilm, [&] { search(QStringLiteral("Ei tällaista")); }), false);
    form1.findChild<QAction *>(QStringLiteral("näyttelijä"))->trigger();
    report("search, hit at the last film (fourth actor)",
           measure(atFirstFilm, [&] { search(lastActor); }), true);
    report("search, miss in all four actor fields",
           measure(atFirstFilm, [&] { search(QStringLiteral("Ei ketään")); }), false);
    // Find next over a value that 1 film in 70 shares: from the first film
    // each press goes to the next one.
    form1.findChild<QAction *>(QStringLiteral("valmistumisvuosi"))->trigger();
    atFirstFilm();
    search(QStringLiteral("1951"));
    report("find next, hit 70 films on (year)", measure([&] { desktop.clear(); }, [&] { seuraava->click(); }), true);
    if (title->text().isEmpty())
        std::printf("  (no film shown)\n");
    form1.hide();
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    std::vector<long long> counts{1000, 100000, 1000000};
    if (argc > 1) {
        counts.clear();
        for (int i = 1; i < argc; ++i)
            counts.push_back(QByteArray(argv[i]).toLongLong());
    }
    for (long long count : counts)
        runOne(count);
    return 0;
}
