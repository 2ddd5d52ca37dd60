// The luettelo command: the catalogue's film list through the same search as
// the list window, written out in the chosen form. A PDF needs a painter and
// fonts, which the tool (a program without a display) does not set up; the
// helper filmikortisto-luettelo-pdf prints it, with the same arguments.

#include "film_list_command.h"
#include "command_messages.h"
#include "output_file.h"
#include "pdf_helper_run.h"

#include <film_list_source.h>
#include <found_ids.h>
#include <list_columns.h>
#include <list_export.h>
#include <list_grouping.h>
#include <saved_searches.h>
#include <sort_rules.h>

#include <QDate>
#include <QFile>
#include <QTemporaryDir>

#include <vector>

#include <unistd.h>

namespace tools {

namespace {

using catalogue::StoreError;

// A plain UTF-16 array needs no QString built at program start; printPdf converts it when it
// starts the helper.
constexpr char16_t pdfHelper[] = u"filmikortisto-luettelo-pdf";

// The names --jarjestys takes: each heading of the list, then the stored
// names of the fields the list shows.
QString sortableNames()
{
    // The headings go in quotes because some hold a space, as "Kasetin numero" does, and must be
    // quoted on the command line too.
    QStringList names;
    for (const catalogue::ListColumn &column : catalogue::listColumns)
        names << QStringLiteral("\"%1\"").arg(QString::fromUtf16(column.caption));
    for (const catalogue::ColumnInfo &column : catalogue::columns) {
        // A negative index means that the list has no column for the field; naming it here would
        // offer a sort that filmListCommand refuses.
        if (catalogue::listColumnOf(column.field) >= 0)
            names << QString::fromUtf16(column.name);
    }
    return names.join(QStringLiteral(", "));
}

// The error for a --haku the file does not hold: the saved ones by name.
QString unknownSearch(const QString &name, const QList<catalogue::SavedSearch> &saved)
{
    // Handled apart, since the message below would otherwise end in an empty list of names.
    if (saved.isEmpty())
        return QStringLiteral("Kortistossa ei ole tallennettua hakua %1 eikä yhtään muutakaan tallennettua hakua; "
                              "haut tallennetaan Elokuvaluettelo-ikkunan valikosta Haut.")
            .arg(name);
    QStringList names;
    for (const catalogue::SavedSearch &search : saved)
        names << QStringLiteral("\"%1\"").arg(search.name);
    // Both texts go into one arg call: with chained calls, a %2 inside a search's name would be
    // taken for the place of the second text.
    return QStringLiteral("Kortistossa ei ole tallennettua hakua %1; tallennetut haut ovat %2.")
        .arg(name, names.join(QStringLiteral(", ")));
}

// Hands the search to the helper as arguments, not as rows: the catalogue's path, the filter, the
// sort rules and, when set, the column, direction and grouping. The PDF goes either to the
// target's temporary file, committed only after the helper has succeeded, or to a scratch
// directory and from there to standard output. An empty target means standard output.
int printPdf(const CommandContext &context, const QString &target, const QString &headline,
             const catalogue::FilmListSource::Order &order, const QString &filter, catalogue::Grouping grouping)
{
    // The directory is removed when the function returns, so the copy to standard output has to be
    // made while scratch is still in scope.
    QTemporaryDir scratch;
    const bool toStdout = target.isEmpty();
    // The helper writes the file beside the target, which it takes once whole.
    OutputFile out(toStdout ? QString() : target, context.options.contains(QStringLiteral("korvaa")));
    if (!toStdout && !out.open())
        return fail(headline, StoreError{StoreError::Kind::Other, target, 0, out.errorString()});
    const QString pdf = toStdout ? scratch.filePath(QStringLiteral("luettelo.pdf")) : out.temporaryPath();
    QStringList arguments{QStringLiteral("--luettelo"), context.catalogue, QStringLiteral("--kohde"), pdf,
                          QStringLiteral("--suodatin"), filter, QStringLiteral("--saannot"),
                          QString::number(order.rules)};
    // A column of -1 means that no column was chosen. It has no caption, and as an index it would
    // read before the start of listColumns.
    if (order.column >= 0)
        arguments << QStringLiteral("--jarjestys")
                  << QString::fromUtf16(catalogue::listColumns[order.column].caption);
    if (order.descending)
        arguments << QStringLiteral("--laskeva");
    if (grouping != catalogue::Grouping::None)
        arguments << QStringLiteral("--ryhmittely") << QString::fromUtf16(catalogue::groupingInfo(grouping).name);
    if (!runPdfHelper(QString::fromUtf16(pdfHelper), arguments, headline))
        return Failure;
    if (!toStdout) {
        if (!out.commit())
            return fail(headline, StoreError{StoreError::Kind::Other, target, 0, out.errorString()});
        return Success;
    }
    return copyPdfToStandardOutput(pdf, headline) ? Success : Failure;
}

} // namespace

// Works in stages: the options are checked, the source is opened, a saved search fills the gaps,
// and then a PDF goes to printPdf while the other forms run the search here. ListRows carries the
// result to the writers, which fetch films through its callback, so films, ids and readError must
// outlive the writing.
int filmListCommand(const CommandContext &context)
{
    if (context.arguments.size() > 1)
        return usage(QStringLiteral("Komennolle luettelo annettiin liikaa argumentteja."));
    // A missing argument and "-" both become an empty target, which means standard output from
    // here on.
    const QString target = context.arguments.value(0) == QLatin1String("-") ? QString() : context.arguments.value(0);
    const QString format = context.options.value(QStringLiteral("muoto"), QStringLiteral("teksti")).toLower();
    if (!QStringList{QStringLiteral("teksti"), QStringLiteral("csv"), QStringLiteral("html"), QStringLiteral("pdf")}
             .contains(format))
        return usage(QStringLiteral("Tuntematon muoto %1: muoto on teksti, csv, html tai pdf.")
                         .arg(context.options.value(QStringLiteral("muoto"))));
    // The sort rules of the list window as it first opens: all of them.
    catalogue::FilmListSource::Order order{-1, false, catalogue::everySortRule};
    const bool sortGiven = context.options.contains(QStringLiteral("jarjestys"));
    if (sortGiven) {
        const QString name = context.options.value(QStringLiteral("jarjestys"));
        order.column = catalogue::listColumnByName(name);
        // Two different mistakes: this name is neither a heading nor a field, while the next check
        // catches a real field that the list does not show.
        if (order.column < 0 && !catalogue::fieldByName(name))
            return usage(QStringLiteral("Luettelossa ei ole saraketta %1; järjestää voi sarakkeiden %2 mukaan.")
                             .arg(name, sortableNames()));
        if (order.column < 0)
            return usage(QStringLiteral("Sarakkeen %1 mukaan ei voi järjestää; järjestää voi sarakkeiden %2 mukaan.")
                             .arg(name, sortableNames()));
    }
    // Read even without --jarjestys, so the direction can be reversed while the column stays -1 or
    // comes from the saved search.
    order.descending = context.options.contains(QStringLiteral("laskeva"));
    QString filter = context.options.value(QStringLiteral("suodatin"));
    catalogue::Grouping grouping = catalogue::Grouping::None;

    const QString headline = target.isEmpty()
                                 ? QStringLiteral("Kortiston %1 luetteloa ei voitu tulostaa.").arg(shown(context.catalogue))
                                 : QStringLiteral("Kortiston %1 luetteloa ei voitu tulostaa tiedostoon %2.")
                                       .arg(shown(context.catalogue), shown(target));
    if (!QFile::exists(context.catalogue))
        return fail(headline, StoreError{StoreError::Kind::Other, context.catalogue, 0,
                                         QStringLiteral("Tiedostoa ei ole.")});
    // A PDF's bytes would only garble a terminal.
    if (format == QLatin1String("pdf") && target.isEmpty() && isatty(STDOUT_FILENO))
        return usage(QStringLiteral("PDF-tulostetta ei kirjoiteta päätteelle: anna tiedoston nimi tai ohjaa "
                                    "tuloste tiedostoon (> luettelo.pdf)."));
    auto source = catalogue::FilmListSource::open(context.catalogue);
    if (!source)
        return fail(headline, source.error());
    catalogue::FilmListSource &films = *source.value();
    // A saved search gives what the options do not.
    if (context.options.contains(QStringLiteral("haku"))) {
        const QString name = context.options.value(QStringLiteral("haku"));
        auto saved = films.savedSearches();
        if (!saved)
            return fail(headline, saved.error());
        const std::optional<catalogue::SavedSearch> search = catalogue::savedSearchNamed(saved.value(), name);
        if (!search)
            return usage(unknownSearch(name, saved.value()));
        // Presence of the option decides, not its value: an empty --suodatin still replaces the
        // search's filter.
        if (!context.options.contains(QStringLiteral("suodatin")))
            filter = search->filter;
        if (!sortGiven) {
            // The saved direction belongs to the saved column and counts only if that column is
            // found. With a search saved as descending, --haku alone gives descending order, but
            // --haku with --jarjestys gives ascending order unless --laskeva is there too.
            order.column = catalogue::listColumnByName(search->sortColumn);
            order.descending = order.descending || (order.column >= 0 && search->descending);
        }
        // No option sets the rules or the grouping, so they come from the search even when
        // --jarjestys replaces its column.
        order.rules = search->sortRules;
        grouping = catalogue::groupingByName(search->grouping);
    }
    if (format == QLatin1String("pdf"))
        return printPdf(context, target, headline, order, filter, grouping);
    // Refused before any work when the file is there and not to be replaced.
    OutputFile out(target, context.options.contains(QStringLiteral("korvaa")));
    if (!target.isEmpty() && !out.open())
        return fail(headline, StoreError{StoreError::Kind::Other, target, 0, out.errorString()});

    // start has to come before findAll, which collects the ids of the search that the source is
    // then running.
    if (auto started = films.start(order, filter); !started)
        return fail(headline, started.error());
    auto found = catalogue::findAll(films);
    if (!found)
        return fail(headline, found.error());
    std::vector<qint64> &ids = found.value(); // put in the groups' order when grouped
    film_list::ListRows rows;
    if (grouping != catalogue::Grouping::None) {
        // Reorders ids in place, so it has to run before the count is taken and before the
        // callback turns row numbers into ids.
        auto grouped = film_list::groupRows(films, ids, grouping, order.rules, rows);
        if (!grouped)
            return fail(headline, grouped.error());
    }
    // The callback can only return a film, so the first read error is kept here and looked at
    // after the writing.
    std::optional<StoreError> readError;
    rows.count = qint64(ids.size());
    rows.filter = filter;
    rows.sortedBy = film_list::orderName(order);
    rows.date = QDate::currentDate();
    rows.film = [&](qint64 row) {
        auto film = films.film(ids[size_t(row)]);
        if (!film && !readError)
            readError = film.error();
        // A failed read and an id with no film behind it both give an empty record, so the writer
        // can go on; only the failed read makes the command fail.
        return film && film.value() ? *film.value() : catalogue::FilmRecord();
    };
    auto write = [&](QIODevice &out) {
        if (format == QLatin1String("csv"))
            return film_list::writeCsv(out, rows);
        if (format == QLatin1String("html"))
            return film_list::writeHtml(out, rows);
        return film_list::writeText(out, rows);
    };

    if (target.isEmpty()) {
        QFile standardOut;
        const bool written = standardOut.open(stdout, QIODevice::WriteOnly) && write(standardOut);
        standardOut.close();
        // Looked at before the writer's own result, because the writer may have succeeded with an
        // empty record in place of the unread film.
        if (readError)
            return fail(headline, *readError);
        return written ? Success
                       : fail(headline, StoreError{StoreError::Kind::Other, context.catalogue, 0, standardOut.errorString()});
    }
    // Put in place only when whole, so that a failure leaves no half-written file.
    if (!write(out.device()) || readError) {
        if (readError)
            return fail(headline, *readError);
        return fail(headline, StoreError{StoreError::Kind::Other, target, 0, out.device().errorString()});
    }
    if (!out.commit())
        return fail(headline, StoreError{StoreError::Kind::Other, target, 0, out.errorString()});
    return Success;
}

} // namespace tools
