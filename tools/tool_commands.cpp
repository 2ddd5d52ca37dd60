// The command implementations. Every path a user names goes to QFile or to
// SQLite's open call as it is; none passes through a shell or into SQL text.

#include "tool_commands.h"
#include "catalogue_check.h"
#include "command_messages.h"
#include "csv_transfer.h"
#include "output_file.h"
#include "progress_meter.h"

#include <catalogue_connection.h>
#include <catalogue_layout.h>
#include <film_appender.h>
#include <imported_films.h>
#include <jet_reader_client.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

namespace tools {
namespace {

using catalogue::StoreError;

// For the Access reader's and the CSV reader's errors, whose detail is the
// whole reason in Finnish.
int failWithReason(const QString &headline, const StoreError &error)
{
    printError(headline + QLatin1Char('\n') + error.detail);
    return Failure;
}

// Runs work on the catalogue opened for reading; a failure to open is reported under headline.
template <typename Work>
int withCatalogueForReading(const CommandContext &context, const QString &headline, Work work)
{
    // The connection is local to this call, so work must be done with it before returning and may
    // keep no reference to it. What work returns becomes the exit status as it is.
    auto db = transfer::CatalogueConnection::open(context.catalogue, transfer::OpenMode::ReadOnly);
    if (!db)
        return fail(headline, db.error());
    return work(db.value());
}

QString extrasLine(const QStringList &extraColumns)
{
    // Callers check first that the list is not empty, since without names the sentence would end
    // in a bare colon and full stop.
    return QStringLiteral("Sarakkeet, joita ohjelma ei näytä, säilytettiin: %1.").arg(extraColumns.join(QStringLiteral(", ")));
}

} // namespace

void printOut(const QString &text)
{
    // The progress line may stand on the same terminal row, so it goes first. The text is written
    // with fputs, which prints a per cent sign in a path as it is.
    endProgressLine();
    std::fputs(text.toUtf8().constData(), stdout);
    std::fputc('\n', stdout);
}

void printError(const QString &text)
{
    endProgressLine();
    // The tool's name goes before the first line of the text; further lines, such as the reason
    // below a headline, follow without it.
    std::fputs(QStringLiteral("filmikortisto-tyokalu: %1\n").arg(text).toUtf8().constData(), stderr);
}

// Reads the whole Access table into memory and converts it before the catalogue is opened, so a
// source that cannot be read neither creates nor changes a catalogue. The films are then handed to
// appendFilms() one at a time through a callback.
int importAccessCommand(const CommandContext &context)
{
    int status = Success;
    if (!needsArguments(context, 1, QStringLiteral("tuo-access"), QStringLiteral("Access-tiedoston nimen"), &status))
        return status;
    const QString source = context.arguments.first();
    // Must be asked before the open below, which may create the file and so change the answer.
    const bool catalogueExisted = QFileInfo::exists(context.catalogue);
    // Serves the failures that come before the catalogue is opened, when nothing can have been
    // created; hence true here, and catalogueExisted in the later headlines.
    const QString headline = failedImportHeadline(source, context.catalogue, true);

    auto table = legacy::readJetTable(context.readerExecutable, source, QString::fromUtf16(catalogue::catalogueTable),
                                      legacy::defaultReaderTimeLimitMs);
    if (!table)
        return failWithReason(headline, table.error());
    auto films = legacy::filmsFromJetTable(table.value(), source);
    if (!films)
        return fail(headline, films.error());
    // An import into a catalogue that did not exist creates it; when the
    // import then fails, the new empty file goes too (discardIfCreated).
    auto db = transfer::CatalogueConnection::open(context.catalogue, transfer::OpenMode::CreateIfMissing);
    if (!db)
        return fail(failedImportHeadline(source, context.catalogue, catalogueExisted), db.error());

    ProgressMeter meter(QStringLiteral("Tuodaan"));
    const transfer::ImportedFilms &all = films.value();
    // Both the position of the next film and, once increased, the number handed over. With 4 films
    // the first call reports 1 of 4 (25 %), the fourth reports 4 of 4, and a fifth returns false
    // to end the import.
    size_t index = 0;
    auto stored = transfer::appendFilms(
        db.value(), all.extraColumns,
        [&](transfer::ImportedFilm &film) -> catalogue::Result<bool> {
            if (index == all.films.size())
                return false;
            film = all.films[index++];
            meter.report(static_cast<qint64>(index), static_cast<qint64>(all.films.size()));
            return true;
        },
        nullptr, shown(source));
    if (!stored) {
        db.value().discardIfCreated();
        return fail(failedImportHeadline(source, context.catalogue, catalogueExisted), stored.error());
    }
    db.value().close();
    printOut(QStringLiteral("Tiedostosta %1 tuotiin %2 kortistoon %3.")
                 .arg(shown(source), filmCount(static_cast<qint64>(all.films.size())), shown(context.catalogue)));
    if (!all.extraColumns.isEmpty())
        printOut(extrasLine(all.extraColumns));
    return Success;
}

// Both routes share the checks and exportCsv(); they differ in where the bytes go and in what is
// said afterwards. The exit status is Success only when the quick check found nothing and the
// reading was not cut short.
int exportCsvCommand(const CommandContext &context)
{
    if (context.arguments.size() > 1)
        return usage(QStringLiteral("Komennolle vie-csv annettiin liikaa argumentteja."));
    // Leaving the argument out means the same as "-", standard output. A file really named "-" can
    // be given as "./-".
    const QString target = context.arguments.value(0, QStringLiteral("-"));
    const bool toStdout = target == QLatin1String("-");
    const QString headline = toStdout ? QStringLiteral("Kortistoa %1 ei voitu viedä.").arg(shown(context.catalogue))
                                      : QStringLiteral("Kortistoa %1 ei voitu viedä tiedostoon %2.")
                                            .arg(shown(context.catalogue), shown(target));

    // Written under a temporary name and put in place at the end: a failed
    // export leaves no half-written file, and an existing file is replaced
    // only with --korvaa, once the new one is whole. Refused before any work.
    OutputFile out(toStdout ? QString() : target, context.options.contains(QStringLiteral("korvaa")));
    // For standard output the OutputFile was built from an empty name and must stay unopened.
    if (!toStdout && !out.open())
        return fail(headline, StoreError{StoreError::Kind::Other, target, 0, out.errorString()});

    auto db = transfer::CatalogueConnection::open(context.catalogue, transfer::OpenMode::ReadOnly);
    if (!db)
        return fail(headline, db.error());
    // A damaged file is exported as far as it can be read, with a warning.
    auto problems = quickCheck(db.value());
    // An error here means that the check could not be run. Damage it did find is in the list and
    // does not stop the export.
    if (!problems)
        return fail(headline, problems.error());
    // Filled in by exportCsv() and read by warned through a reference, so warned has to be called
    // after the export; before it the value is still false.
    bool cutShort = false;
    auto warned = [&](const QString &result) {
        if (problems.value().isEmpty() && !cutShort)
            return int(Success);
        // The status is Failure although the readable films were written, so that a script can
        // tell a partial export from a full one.
        printError(damageWarning(shown(context.catalogue), result, problems.value(), cutShort));
        return int(Failure);
    };

    ProgressMeter meter(QStringLiteral("Viedään"));
    auto progress = [&meter](qint64 done, qint64 total) { meter.report(done, total); };
    if (toStdout) {
        QFile standardOut;
        if (!standardOut.open(stdout, QIODevice::WriteOnly))
            return fail(headline, StoreError{StoreError::Kind::Other, context.catalogue, 0, standardOut.errorString()});
        // Standard output holds the CSV itself, so no message may be mixed into it: progress and
        // warnings go to stderr, and a full export ends without a word.
        auto written = exportCsv(db.value(), standardOut, progress, &cutShort);
        standardOut.close();
        if (!written)
            return fail(headline, written.error());
        return warned(QStringLiteral("Vakiotulosteeseen vietiin ne elokuvat, jotka voitiin lukea."));
    }
    auto written = exportCsv(db.value(), out.device(), progress, &cutShort);
    // Returning without commit() leaves the target as it was, and the temporary file is removed
    // when out is destroyed.
    if (!written)
        return fail(headline, written.error());
    // A partial export is put in place too: damage is no error in written, and the warning follows
    // once the file has its name.
    if (!out.commit())
        return fail(headline, StoreError{StoreError::Kind::Other, target, 0, out.errorString()});
    // The condition is the reverse of the one that makes warned() speak, so the user sees either
    // this line or the warning, not both.
    if (problems.value().isEmpty() && !cutShort)
        printOut(QStringLiteral("Kortisto %1 vietiin tiedostoon %2.").arg(shown(context.catalogue), shown(target)));
    return warned(QStringLiteral("Tiedostoon %1 vietiin ne elokuvat, jotka voitiin lukea.").arg(shown(target)));
}

namespace {

// "1 elokuva" / "3 elokuvaa" with the rest of the sentence.
QString filmsWith(qint64 films, const QString &rest)
{
    return QStringLiteral("%1 %2").arg(filmCount(films), rest);
}

} // namespace

// The options are settled first, then the input is opened and last the catalogue, so a mistyped
// option or a missing CSV file does not leave a new empty catalogue behind. The summary at the end
// is built from the import's report.
int importCsvCommand(const CommandContext &context)
{
    int status = Success;
    if (!needsArguments(context, 1, QStringLiteral("tuo-csv"), QStringLiteral("CSV-tiedoston nimen"), &status))
        return status;
    CsvImportOptions options;
    // Without --erotin the separator keeps its default from CsvImportOptions. An unknown name ends
    // the command here, before any file is opened.
    if (context.options.contains(QStringLiteral("erotin"))) {
        options.separator = separatorByName(context.options.value(QStringLiteral("erotin")));
        if (!options.separator)
            return usage(QStringLiteral("Tuntematon erotin %1: erotin on pilkku, puolipiste tai sarkain.")
                             .arg(context.options.value(QStringLiteral("erotin"))));
    }
    if (context.options.contains(QStringLiteral("merkisto"))) {
        const QString given = context.options.value(QStringLiteral("merkisto"));
        // Outer spaces, letter case and hyphens do not matter: "UTF-8" becomes "utf8" and
        // "Windows-1252" becomes "windows1252". The error message quotes the value as given.
        const QString name = given.trimmed().toLower().remove(QLatin1Char('-'));
        if (name == QLatin1String("utf8"))
            options.charset = CsvCharset::Utf8;
        else if (name == QLatin1String("windows1252") || name == QLatin1String("cp1252"))
            options.charset = CsvCharset::Windows1252;
        else
            return usage(QStringLiteral("Tuntematon merkistö %1: merkistö on utf-8 tai windows-1252.").arg(given));
    }
    options.skipUnknownColumns = context.options.contains(QStringLiteral("ohita-tuntemattomat"));
    options.skipDuplicates = context.options.contains(QStringLiteral("ohita-kaksoiskappaleet"));
    // Standard input has no path to show, so a fixed label stands in its place.
    options.importedFrom = context.arguments.first() == QLatin1String("-") ? QStringLiteral("(vakiosyöte)")
                                                                           : shown(context.arguments.first());

    const QString source = context.arguments.first();
    const bool fromStdin = source == QLatin1String("-");
    // Empty for standard input, so that the headline is not given "-" as if it were a file's name.
    const QString named = fromStdin ? QString() : source;
    const bool catalogueExisted = QFileInfo::exists(context.catalogue);
    // Used when the input cannot be opened. The catalogue has not been touched by then, so true is
    // passed even when it does not exist yet.
    const QString headline = failedImportHeadline(named, context.catalogue, true);

    QFile in;
    // The comma expression names the file before opening it, since a QFile made without a name has
    // nothing to open.
    const bool opened = fromStdin ? in.open(stdin, QIODevice::ReadOnly) : (in.setFileName(source), in.open(QIODevice::ReadOnly));
    if (!opened)
        return fail(headline, StoreError{StoreError::Kind::Other, source, 0, in.errorString()});
    auto db = transfer::CatalogueConnection::open(context.catalogue, transfer::OpenMode::CreateIfMissing);
    if (!db)
        return fail(failedImportHeadline(named, context.catalogue, catalogueExisted), db.error());

    ProgressMeter meter(QStringLiteral("Tuodaan"));
    // The size of piped input is not known beforehand, so 0 is given; for a total of 0 the meter
    // shows a plain number instead of a percentage.
    auto imported = importCsv(db.value(), in, fromStdin ? 0 : in.size(),
                              [&meter](qint64 done, qint64 total) { meter.report(done, total); }, options);
    if (!imported) {
        // As in the Access import, a catalogue that this run created goes away again when the
        // import fails.
        db.value().discardIfCreated();
        return fail(failedImportHeadline(named, context.catalogue, catalogueExisted), imported.error());
    }
    db.value().close();
    const CsvImportReport &report = imported.value();
    printOut(QStringLiteral("Tiedostosta %1 tuotiin %2 kortistoon %3.")
                 .arg(fromStdin ? QStringLiteral("(vakiosyöte)") : shown(source), filmCount(report.films),
                      shown(context.catalogue)));
    // Taken from the report and not from the options, so the user sees how the file was read even
    // when neither option was given.
    printOut(QStringLiteral("Tiedosto luettiin merkistönä %1, kenttien erottimena %2.")
                 .arg(report.charset == CsvCharset::Windows1252 ? QStringLiteral("Windows-1252") : QStringLiteral("UTF-8"),
                      separatorName(report.separator)));
    if (report.untitled > 0)
        printOut(filmsWith(report.untitled, QStringLiteral("ilman nimeä.")));
    // The count means different things by option: with --ohita-kaksoiskappaleet these films were
    // left out, without it they were imported and the line names the option that would leave them
    // out.
    if (report.duplicates > 0)
        printOut(QStringLiteral("%1: %2, joka kentältään samoja kuin kortistossa jo olevat elokuvat%3.")
                     .arg(options.skipDuplicates ? QStringLiteral("Mahdollisia kaksoiskappaleita jätettiin tuomatta")
                                                 : QStringLiteral("Mahdollisia kaksoiskappaleita"),
                          filmCount(report.duplicates),
                          options.skipDuplicates ? QString()
                                                 : QStringLiteral(" (--ohita-kaksoiskappaleet jättää ne tuomatta)")));
    // Finnish needs a sentence of its own for one row, as the noun, the adjective and the number
    // agree differently.
    if (report.blankRows > 0)
        printOut(report.blankRows == 1 ? QStringLiteral("1 tyhjä rivi jätettiin pois.")
                                       : QStringLiteral("%1 tyhjää riviä jätettiin pois.").arg(report.blankRows));
    if (!report.extraColumns.isEmpty())
        printOut(extrasLine(report.extraColumns));
    if (!report.skippedColumns.isEmpty())
        printOut(QStringLiteral("Sarakkeet, joita ohjelma ei tunne, jätettiin tuomatta: %1.")
                     .arg(report.skippedColumns.join(QStringLiteral(", "))));
    return Success;
}

// Checks the catalogue over a read-only connection. With --korjaa and problems found, it goes on
// to mend the catalogue over a writable connection and checks it again over a third; without
// --korjaa the catalogue is not opened for writing.
int checkCommand(const CommandContext &context)
{
    int status = Success;
    if (!needsArguments(context, 0, QStringLiteral("tarkista"), QString(), &status))
        return status;
    const QString headline = QStringLiteral("Kortistoa %1 ei voitu tarkistaa.").arg(shown(context.catalogue));
    const bool mend = context.options.contains(QStringLiteral("korjaa"));
    // Declared outside the lambda because the report ends with it, while the mending below still
    // needs the list for its messages.
    QStringList found;
    const int checked = withCatalogueForReading(context, headline, [&](const transfer::CatalogueConnection &db) {
        auto report = checkCatalogue(db);
        if (!report)
            return fail(headline, report.error());
        found = report.value().problems;
        if (!found.isEmpty()) {
            // With --korjaa the list is held back here, since mendHeadline and the message of a
            // successful mending both include it.
            if (!mend) {
                printError(QStringLiteral("Kortistossa %1 on vikoja:\n%2")
                               .arg(shown(context.catalogue), found.join(QLatin1Char('\n'))));
            }
            // The casts to int give every return in the lambda the same type, which fail() also
            // returns; without them the return type could not be deduced.
            return int(Failure);
        }
        printOut(QStringLiteral("Kortisto %1 on kunnossa: %2.").arg(shown(context.catalogue), filmCount(report.value().films)));
        if (!report.value().extraColumns.isEmpty())
            printOut(QStringLiteral("Sarakkeet, joita ohjelma ei näytä: %1.")
                         .arg(report.value().extraColumns.join(QStringLiteral(", "))));
        return int(Success);
    });
    // Failure with an empty list means that the catalogue could not be opened or checked, so there
    // is nothing to mend. Two problems without --korjaa also end here with Failure; with it they
    // go on to the mending.
    if (checked == Success || !mend || found.isEmpty())
        return checked;

    // --korjaa: the derived data made again from the films, then checked again.
    const QString mendHeadline = QStringLiteral("Kortistoa %1 ei voitu korjata. Kortisto on ennallaan.\nLöydetyt viat:\n%2")
                                     .arg(shown(context.catalogue), found.join(QLatin1Char('\n')));
    {
        // The block bounds the life of the writable connection: it is closed, with the outcome
        // checked, and gone before the catalogue is opened for the second check.
        auto db = transfer::CatalogueConnection::open(context.catalogue, transfer::OpenMode::ReadWrite);
        if (!db)
            return fail(mendHeadline, db.error());
        if (auto mended = mendCatalogue(db.value()); !mended)
            return fail(mendHeadline, mended.error());
        if (auto closed = db.value().close(); !closed)
            return fail(mendHeadline, closed.error());
    }
    // A new read-only connection makes the second verdict one on the catalogue as reopened, not on
    // what the mending connection held.
    auto db = transfer::CatalogueConnection::open(context.catalogue, transfer::OpenMode::ReadOnly);
    if (!db)
        return fail(headline, db.error());
    auto again = checkCatalogue(db.value());
    if (!again)
        return fail(headline, again.error());
    // Remaking the derived data cannot cure other damage. What is listed now is the result of the
    // second check, not the first list, and the status stays Failure.
    if (!again.value().problems.isEmpty()) {
        printError(QStringLiteral("Kortiston %1 hakemistot ja johdetut taulut tehtiin uudelleen elokuvista, mutta "
                                  "siinä on yhä vikoja, joita korjaus ei poista:\n%2\nPalauta luettelo "
                                  "varmuuskopiosta (komento palauta-varmuuskopio).")
                       .arg(shown(context.catalogue), again.value().problems.join(QLatin1Char('\n'))));
        return Failure;
    }
    // The three values go in with one arg() call, so that text such as "%2" inside a path or a
    // problem is not taken for a placeholder.
    printOut(QStringLiteral("Kortistossa %1 oli vikoja:\n%2\nHakemistot ja johdetut taulut tehtiin uudelleen elokuvista. "
                            "Kortisto on nyt kunnossa: %3.")
                 .arg(shown(context.catalogue), found.join(QLatin1Char('\n')), filmCount(again.value().films)));
    // A mended catalogue counts as success, although the first check found problems.
    return Success;
}

// The target is examined before backupCatalogue() starts, so a refused one is left untouched. This
// happens inside the lambda because the comparison with the catalogue needs the open connection's
// path.
int backupCommand(const CommandContext &context)
{
    int status = Success;
    if (!needsArguments(context, 1, QStringLiteral("varmuuskopioi"), QStringLiteral("varmuuskopion nimen"), &status))
        return status;
    const QString target = context.arguments.first();
    const QString headline = QStringLiteral("Kortistosta %1 ei voitu tehdä varmuuskopiota %2.")
                                 .arg(shown(context.catalogue), shown(target));
    return withCatalogueForReading(context, headline, [&](const transfer::CatalogueConnection &db) {
        ProgressMeter meter(QStringLiteral("Kopioidaan"));
        const bool replace = context.options.contains(QStringLiteral("korvaa"));
        // exists() follows symbolic links and is false for a link that points to nothing, so
        // isSymLink() is asked as well; otherwise such a name would pass as free.
        if (!replace && (QFileInfo(target).exists() || QFileInfo(target).isSymLink()))
            return fail(headline, StoreError{StoreError::Kind::Other, target, 0, existingFileRefusal()});
        // With --korvaa the target may be the catalogue itself under another spelling, such as a
        // relative path or a symbolic link; canonical paths make the two equal. The canonical path
        // of a missing file is empty, hence the exists() test first.
        if (replace && QFileInfo(target).exists()
            && QFileInfo(target).canonicalFilePath() == QFileInfo(db.path()).canonicalFilePath())
            return fail(headline, StoreError{StoreError::Kind::Other, target, 0,
                                             QStringLiteral("Varmuuskopio ei voi korvata kortistoa itseään.")});
        auto copied = backupCatalogue(db, target, [&meter](qint64 done, qint64 total) { meter.report(done, total); },
                                      replace);
        if (!copied)
            return fail(headline, copied.error());
        printOut(QStringLiteral("Kortistosta %1 tehtiin varmuuskopio %2.").arg(shown(context.catalogue), shown(target)));
        return int(Success);
    });
}

} // namespace tools
