// filmikortisto-luettelo-pdf: prints the film list into a PDF file, for the
// command-line tool, which has no painter or fonts of its own. The same
// search and the same printout as the list window's Tulosta….
//
// Usage: filmikortisto-luettelo-pdf --luettelo FILE --kohde PDF
//        [--suodatin TEXT] [--jarjestys COLUMN] [--laskeva] [--saannot RULES] [--ryhmittely NAME]
// COLUMN is a heading of the list or a catalogue column name, as the tool takes it;
// RULES the sort rules' bits (sort_rules.h), all of them when not given; NAME
// a grouping's name (list_grouping.h).

#include "film_list_source.h"
#include "found_ids.h"
#include "list_columns.h"
#include "list_printout.h"
#include "sort_rules.h"

#include <pdf_helper.h>

#include <QCommandLineParser>
#include <QDate>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>

#include <vector>

namespace {

int failed(const QString &text)
{
    return pdf_helpers::failed("filmikortisto-luettelo-pdf", text);
}

} // namespace

int main(int argc, char **argv)
{
    // Nothing is shown; the fonts and the painter are all it needs.
    pdf_helpers::chooseOffscreenPlatform();
    QGuiApplication application(argc, argv);
    QCommandLineParser parser;
    const QCommandLineOption catalogueOption(QStringLiteral("luettelo"), {}, QStringLiteral("tiedosto"));
    const QCommandLineOption targetOption(QStringLiteral("kohde"), {}, QStringLiteral("pdf"));
    const QCommandLineOption filterOption(QStringLiteral("suodatin"), {}, QStringLiteral("teksti"));
    const QCommandLineOption orderOption(QStringLiteral("jarjestys"), {}, QStringLiteral("sarake"));
    const QCommandLineOption descendingOption(QStringLiteral("laskeva"), {});
    const QCommandLineOption rulesOption(QStringLiteral("saannot"), {}, QStringLiteral("saannot"));
    const QCommandLineOption groupingOption(QStringLiteral("ryhmittely"), {}, QStringLiteral("nimi"));
    parser.addOptions(
        {catalogueOption, targetOption, filterOption, orderOption, descendingOption, rulesOption, groupingOption});
    if (!parser.parse(application.arguments()) || !parser.isSet(catalogueOption) || !parser.isSet(targetOption))
        return failed(QStringLiteral("Virheellinen komentorivi."));

    // The sort rules of the list window as it first opens: all of them.
    catalogue::FilmListSource::Order order{-1, false, catalogue::everySortRule};
    if (parser.isSet(orderOption)) {
        order.column = catalogue::listColumnByName(parser.value(orderOption));
        if (order.column < 0)
            return failed(QStringLiteral("Sarakkeen %1 mukaan ei voi järjestää.").arg(parser.value(orderOption)));
    }
    order.descending = parser.isSet(descendingOption);
    if (parser.isSet(rulesOption)) {
        bool number = false;
        order.rules = parser.value(rulesOption).toInt(&number) & catalogue::everySortRule;
        if (!number)
            return failed(QStringLiteral("Virheelliset järjestyksen säännöt %1.").arg(parser.value(rulesOption)));
    }

    auto source = catalogue::FilmListSource::open(parser.value(catalogueOption));
    if (!source)
        return failed(catalogue::describe(source.error()));
    catalogue::FilmListSource &films = *source.value();
    if (auto started = films.start(order, parser.value(filterOption)); !started)
        return failed(catalogue::describe(started.error()));
    auto found = catalogue::findAll(films);
    if (!found)
        return failed(catalogue::describe(found.error()));
    std::vector<qint64> &ids = found.value(); // put in the groups' order when grouped

    film_list::ListRows rows;
    if (const catalogue::Grouping grouping = catalogue::groupingByName(parser.value(groupingOption));
        grouping != catalogue::Grouping::None) {
        if (auto grouped = film_list::groupRows(films, ids, grouping, order.rules, rows); !grouped)
            return failed(catalogue::describe(grouped.error()));
    }
    rows.count = qint64(ids.size());
    rows.filter = parser.value(filterOption);
    rows.sortedBy = film_list::orderName(order);
    rows.date = QDate::currentDate();
    rows.film = [&](qint64 row) {
        auto film = films.film(ids[size_t(row)]);
        return film && film.value() ? *film.value() : catalogue::FilmRecord();
    };
    QPdfWriter pdf(parser.value(targetOption));
    pdf.setPageSize(QPageSize(QPageSize::A4));
    pdf.setPageOrientation(QPageLayout::Portrait);
    pdf_helpers::preparePdf(pdf, QStringLiteral("Filmikortisto – elokuvaluettelo"));
    if (const QString failure = film_list::printList(pdf, rows); !failure.isEmpty())
        return failed(failure);
    return 0;
}
