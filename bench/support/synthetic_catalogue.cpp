/*
 * Makes films whose every value follows from their number alone, so the same count gives the same
 * records each time. The lambda shifts the builder's index from 0 to a number from 1.
 */
#include "synthetic_catalogue.h"

#include "bulk_catalogue.h"

#include <cstdio>
#include <cstdlib>

namespace bench {

namespace {

// Repeats a value every pool films: number 1000 in a pool of 997 gives the stem and 3.
QString bound(int n, int pool, const char *stem)
{
    return QStringLiteral("%1 %2").arg(QString::fromUtf8(stem), QString::number(n % pool));
}

} // namespace

void die(const QString &message)
{
    std::fprintf(stderr, "%s\n", qPrintable(message));
    std::exit(1);
}

void buildSyntheticCatalogue(const QString &path, int films)
{
    buildBulkCatalogue(path, films, [](int index) {
        const int n = index + 1;
        // The order must match the text fields' indexes. Null strings mark fields left unset. Film
        // 5 gets "1" from n / 4 and "1500" from n % 4 * 1500.
        const QString values[] = {
            QStringLiteral("Elokuva %1").arg(n), QStringLiteral("Film %1").arg(n), bound(n, 997, "Ohjaaja"),
            bound(n, 1999, "Näyttelijä"), bound(n + 1, 1999, "Näyttelijä"), bound(n + 2, 1999, "Näyttelijä"),
            QString(), bound(n, 23, "Kategoria"), QStringLiteral("%1 min").arg(80 + n % 60), QStringLiteral("Hyvä"),
            QString::number(n / 4), QString::number(n % 4 * 1500), QString::number(1950 + n % 70),
            bound(n, 41, "Maa"), QString(), QString(), QStringLiteral("Nauhoitettu televisiosta."),
        };
        catalogue::FilmRecord film;
        for (int i = 0; i < catalogue::textFieldCount; ++i) {
            if (!values[i].isNull())
                film.texts[size_t(i)] = values[i];
        }
        film.sp = n % 2;
        return film;
    });
}

} // namespace bench
