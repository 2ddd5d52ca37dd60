// The kasetit and kasetti commands.

#include "cassette_commands.h"
#include "command_messages.h"
#include "pdf_helper_run.h"

#include <cassette_export.h>
#include <cassette_schema.h>
#include <cassette_source.h>
#include <found_ids.h>
#include <cassette_texts.h>
#include <cassette_choice.h>
#include <catalogue_connection.h>
#include <label_sheets.h>
#include <tape_settings.h>

#include <QDate>
#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>

#include <vector>

namespace tools {

namespace {

using catalogue::StoreError;

// Carries out three commands on a catalogue's cassettes: listing them, showing or changing one,
// and printing labels. Each command checks its options first and ends with a usage message if they
// don't fit, then makes the headline under which read and write failures are reported, and makes
// sure the catalogue file exists. Text, CSV and HTML lists and the single cassette are read in
// this process through CassetteSource. Labels and the PDF list go through printPdf, which hands
// the catalogue's path to a separate helper program.
StoreError missingFile(const QString &path)
{
    return StoreError{StoreError::Kind::Other, path, 0, QStringLiteral("Tiedostoa ei ole.")};
}

// A whole number of minutes from 1 to the longest, or nullopt.
std::optional<int> minutesArgument(const QString &text, int longest)
{
    // toInt clears ok for empty text, trailing words and numbers too big for an int: " 90 " gives
    // 90, while "90 min", "0" and "-5" all end as nullopt.
    bool ok = false;
    const int minutes = text.trimmed().toInt(&ok);
    if (!ok || minutes < 1 || minutes > longest)
        return std::nullopt;
    return minutes;
}

// Prints with the PDF helper, given the arguments after the catalogue and
// the target; its own words say why when it fails.
int printPdf(const CommandContext &context, const QString &target, const QStringList &arguments,
             const QString &headline)
{
    // The directory and the PDF in it are removed when this function returns, so the copy to
    // standard output has to happen before that. With a target given the helper writes there
    // directly.
    QTemporaryDir scratch;
    const bool toStdout = target.isEmpty();
    const QString pdf = toStdout ? scratch.filePath(QStringLiteral("kasetit.pdf")) : target;
    // The default tape length travels as an argument, so the helper is given the same value that
    // the text, CSV and HTML lists use.
    if (!runPdfHelper(QStringLiteral("filmikortisto-tarrat-pdf"),
                      QStringList{QStringLiteral("--luettelo"), context.catalogue, QStringLiteral("--kohde"), pdf,
                                  QStringLiteral("--oletuspituus"), QString::number(cassettes::defaultTapeLength())}
                          + arguments,
                      headline))
        return Failure;
    if (toStdout && !copyPdfToStandardOutput(pdf, headline))
        return Failure;
    return Success;
}

} // namespace

// After the option checks the work splits in two: pdf goes to the helper program, while the other
// formats share one set of rows and differ only in the writer. With --vapaata the source itself
// picks the cassettes, so the writers need no filter.
int cassettesCommand(const CommandContext &context)
{
    if (context.arguments.size() > 1)
        return usage(QStringLiteral("Komennolle kasetit annettiin liikaa argumentteja."));
    // A missing argument and "-" both leave the target empty, which from here on means standard
    // output.
    const QString target = context.arguments.value(0) == QLatin1String("-") ? QString() : context.arguments.value(0);
    const QString format = context.options.value(QStringLiteral("muoto"), QStringLiteral("teksti")).toLower();
    if (!QStringList{QStringLiteral("teksti"), QStringLiteral("csv"), QStringLiteral("html"), QStringLiteral("pdf")}
             .contains(format))
        return usage(QStringLiteral("Tuntematon muoto %1: kasettien muoto on teksti, csv, html tai pdf.")
                         .arg(context.options.value(QStringLiteral("muoto"))));
    if (format == QLatin1String("pdf") && context.options.contains(QStringLiteral("vapaata")))
        return usage(QStringLiteral("Muoto pdf tulostaa kaikkien kasettien hakemiston; valitsin --vapaata ei käy sen kanssa."));
    std::optional<catalogue::CassetteSource::Room> room;
    if (context.options.contains(QStringLiteral("vapaata"))) {
        // The upper limit is twice the longest tape because a tape holds double the time at half
        // speed: 180 minutes at normal speed are 360 at half. The same limit holds without
        // --puolinopeus.
        const auto minutes = minutesArgument(context.options.value(QStringLiteral("vapaata")), 2 * catalogue::longestTapeLength);
        if (!minutes)
            return usage(QStringLiteral("Vapaan ajan on oltava minuutteja 1–%1, ei %2.")
                             .arg(QString::number(2 * catalogue::longestTapeLength),
                                  context.options.value(QStringLiteral("vapaata"))));
        room = catalogue::CassetteSource::Room{*minutes, context.options.contains(QStringLiteral("puolinopeus"))
                                                             ? catalogue::Speed::Half
                                                             : catalogue::Speed::Normal};
    } else if (context.options.contains(QStringLiteral("puolinopeus"))) {
        // Half speed only says how the free minutes are counted, so alone it has no meaning. This
        // also stops --puolinopeus with pdf, as pdf has already refused --vapaata.
        return usage(QStringLiteral("Valitsin --puolinopeus kuuluu valitsimen --vapaata pariksi."));
    }

    const QString headline = target.isEmpty()
                                 ? QStringLiteral("Kortiston %1 kasetteja ei voitu tulostaa.").arg(shown(context.catalogue))
                                 : QStringLiteral("Kortiston %1 kasetteja ei voitu tulostaa tiedostoon %2.")
                                       .arg(shown(context.catalogue), shown(target));
    if (!QFile::exists(context.catalogue))
        return fail(headline, missingFile(context.catalogue));
    auto opened = catalogue::CassetteSource::open(context.catalogue);
    if (!opened)
        return fail(headline, opened.error());
    if (format == QLatin1String("pdf")) {
        // Opening has shown that the catalogue can be read; the source is let go before the helper
        // starts on the same file.
        opened.value().reset();
        return printPdf(context, target, {QStringLiteral("--hakemisto")}, headline);
    }
    catalogue::CassetteSource &source = *opened.value();
    // Must come before start, which is given the wanted room: the free time of a cassette with no
    // length of its own depends on this default.
    source.setDefaultLength(cassettes::defaultTapeLength());
    if (auto started = source.start({}, {}, room); !started)
        return fail(headline, started.error());
    auto ids = catalogue::findAll(source);
    if (!ids)
        return fail(headline, ids.error());

    // The row callback can only return a cassette, not an error, so the first read error is kept
    // here and looked at after writing. Without that check a list with blank rows would pass as
    // whole.
    std::optional<StoreError> readError;
    cassettes::CassetteRows rows;
    rows.count = qint64(ids.value().size());
    rows.defaultLength = source.defaultLength();
    rows.date = QDate::currentDate();
    if (room) {
        rows.roomMinutes = room->minutes;
        rows.roomSpeed = room->speed;
    }
    // The writers ask for cassettes by row number, from 0 to count - 1, and each is read only when
    // asked for. A failed read, or an id that no longer has a cassette, gives an empty cassette so
    // that the writer can go on. The lambda holds references to source, ids and readError, which
    // must outlive the writing.
    rows.cassette = [&](qint64 row) {
        auto cassette = source.cassette(ids.value()[size_t(row)]);
        if (!cassette && !readError)
            readError = cassette.error();
        return cassette && cassette.value() ? *cassette.value() : catalogue::Cassette();
    };
    auto write = [&](QIODevice &out) {
        if (format == QLatin1String("csv"))
            return cassettes::writeCsv(out, rows);
        if (format == QLatin1String("html"))
            return cassettes::writeHtml(out, rows);
        return cassettes::writeText(out, rows);
    };
    if (target.isEmpty()) {
        QFile out;
        // QFile does not own stdout here: close flushes what was written but leaves the stream
        // itself open.
        const bool written = out.open(stdout, QIODevice::WriteOnly) && write(out);
        out.close();
        // A read error comes first, even when the writing went well. Rows already sent to standard
        // output cannot be taken back, so only the message and the exit status tell that the list
        // is incomplete.
        if (readError)
            return fail(headline, *readError);
        return written ? Success : fail(headline, StoreError{StoreError::Kind::Other, context.catalogue, 0, out.errorString()});
    }
    // Put in place only when whole, so that a failure leaves no half-written file.
    QSaveFile out(target);
    // The order matters: readError gets its value during write, so it has to be tested last.
    if (!out.open(QIODevice::WriteOnly) || !write(out) || readError) {
        out.cancelWriting();
        if (readError)
            return fail(headline, *readError);
        return fail(headline, StoreError{StoreError::Kind::Other, target, 0, out.errorString()});
    }
    // Until commit succeeds, an earlier file of the same name keeps its old content.
    if (!out.commit())
        return fail(headline, StoreError{StoreError::Kind::Other, target, 0, out.errorString()});
    return Success;
}

// Changes, if any were asked for, are stored first and the cassette is then read afresh, so the
// printout shows what the catalogue holds and not what was typed.
int cassetteCommand(const CommandContext &context)
{
    int status = Success;
    if (!needsArguments(context, 1, QStringLiteral("kasetti"), QStringLiteral("kasetin numeron"), &status))
        return status;
    const QString number = context.arguments.first().trimmed();
    if (number.isEmpty())
        return usage(QStringLiteral("Kasetin numero ei voi olla tyhjä."));

    // Only the options given are filled in; a field left unset means that this detail is not to be
    // changed.
    catalogue::CassetteChange change;
    if (context.options.contains(QStringLiteral("pituus"))) {
        const QString given = context.options.value(QStringLiteral("pituus"));
        if (given.trimmed().compare(QLatin1String("oletus"), Qt::CaseInsensitive) == 0) {
            // A set value with nothing inside: it asks for the default length back, unlike an
            // untouched change.length, which leaves the length alone.
            change.length = std::optional<int>();
        } else {
            const auto minutes = minutesArgument(given, catalogue::longestTapeLength);
            if (!minutes)
                return usage(QStringLiteral("Kasetin pituus on minuutteja 1–%1 tai oletus, ei %2.")
                                 .arg(QString::number(catalogue::longestTapeLength), given));
            change.length = std::optional<int>(*minutes);
        }
    }
    // Presence of the option decides, not its text, so an empty --nimi still counts as a change.
    if (context.options.contains(QStringLiteral("nimi")))
        change.label = context.options.value(QStringLiteral("nimi"));
    if (context.options.contains(QStringLiteral("suojattu"))) {
        const QString given = context.options.value(QStringLiteral("suojattu")).trimmed().toLower();
        if (given == QLatin1String("kylla") || given == QStringLiteral("kyllä"))
            change.noOverwrite = true;
        else if (given == QLatin1String("ei"))
            change.noOverwrite = false;
        else
            return usage(QStringLiteral("Valitsimen --suojattu arvo on kylla tai ei, ei %1.")
                             .arg(context.options.value(QStringLiteral("suojattu"))));
    }
    // Tests which fields were set, not their values: --suojattu ei is a change although it stores
    // false.
    const bool changing = change.length || change.label || change.noOverwrite;

    const QString headline =
        changing ? QStringLiteral("Kasetin %1 tietoja ei voitu tallentaa kortistoon %2. Kortisto on ennallaan.")
                       .arg(number, shown(context.catalogue))
                 : QStringLiteral("Kasetin %1 tietoja ei voitu lukea kortistosta %2.").arg(number, shown(context.catalogue));
    if (!QFile::exists(context.catalogue))
        return fail(headline, missingFile(context.catalogue));
    if (changing) {
        auto db = transfer::CatalogueConnection::open(context.catalogue, transfer::OpenMode::ReadWrite);
        if (!db)
            return fail(headline, db.error());
        auto changed = catalogue::changeCassette(db.value(), number, change);
        if (!changed)
            return fail(headline, changed.error());
        // Closed explicitly so that a failure in closing is reported, and before the catalogue is
        // opened again for reading.
        if (auto closed = db.value().close(); !closed)
            return fail(headline, closed.error());
    }

    auto opened = catalogue::CassetteSource::open(context.catalogue);
    if (!opened)
        return fail(headline, opened.error());
    catalogue::CassetteSource &source = *opened.value();
    const int defaultLength = cassettes::defaultTapeLength();
    std::optional<catalogue::Cassette> cassette;
    {
        // This connection is needed only to find the cassette by its number; the block closes it
        // once the result has been copied out.
        auto db = transfer::CatalogueConnection::open(context.catalogue, transfer::OpenMode::ReadOnly);
        if (!db)
            return fail(headline, db.error());
        auto found = catalogue::cassetteByNumber(db.value(), number);
        if (!found)
            return fail(headline, found.error());
        cassette = found.value();
    }
    // A number that isn't found is no read error, so it gets its own message instead of the
    // headline, but still returns Failure.
    if (!cassette) {
        printError(QStringLiteral("Kortistossa %1 ei ole kasettia %2.").arg(shown(context.catalogue), number));
        return Failure;
    }
    // The films are fetched by the key of the cassette found, not by the number as typed.
    auto films = source.films(cassette->key);
    if (!films)
        return fail(headline, films.error());

    using catalogue::CassetteColumn;
    QStringList lines;
    for (CassetteColumn column : {CassetteColumn::Number, CassetteColumn::Label, CassetteColumn::Films,
                                  CassetteColumn::Used, CassetteColumn::Length, CassetteColumn::FreeNormal,
                                  CassetteColumn::FreeHalf, CassetteColumn::Unknown}) {
        lines << QStringLiteral("%1: %2").arg(cassettes::columnCaption(column),
                                              cassettes::cellText(*cassette, column, defaultLength));
    }
    lines << QStringLiteral("%1: %2").arg(cassettes::columnCaption(CassetteColumn::Mark),
                                          cassette->noOverwrite ? QStringLiteral("kyllä") : QStringLiteral("ei"));
    // The empty string makes a blank line before the film table; a cassette without films gets
    // neither the line nor the column captions.
    if (!films.value().isEmpty()) {
        lines << QString() << QStringLiteral("Laskuri\tElokuva\tKesto\tNopeus");
        for (const catalogue::TapeFilm &film : films.value())
            lines << QStringList{film.counter, film.title, cassettes::runningTimeText(film), cassettes::speedMark(film.sp)}
                         .join(QLatin1Char('\t'));
    }
    printOut(lines.join(QLatin1Char('\n')));
    return Success;
}

// Checks everything that can be checked here before the helper starts, so a bad sheet, start label
// or cassette list ends as a usage error.
int labelsCommand(const CommandContext &context)
{
    int status = Success;
    if (!needsArguments(context, 1, QStringLiteral("tarrat"), QStringLiteral("PDF-tiedoston nimen"), &status))
        return status;
    const QString target = context.arguments.first();
    if (!context.options.contains(QStringLiteral("arkki")))
        return usage(QStringLiteral("Komento tarrat tarvitsee arkin: --arkki vhs-selka, vhs-etiketti, yleinen tai oma."));
    const QString sheetName = context.options.value(QStringLiteral("arkki"));
    const auto sheet = cassettes::labelSheet(sheetName);
    if (!sheet)
        return usage(QStringLiteral("Tuntematon arkki %1: arkki on vhs-selka, vhs-etiketti, yleinen tai oma.").arg(sheetName));
    // The sheet's own key is passed on, not the name as the user wrote it.
    QStringList arguments{QStringLiteral("--arkki"), sheet->key};
    if (context.options.contains(QStringLiteral("alkaen"))) {
        bool ok = false;
        const int start = context.options.value(QStringLiteral("alkaen")).trimmed().toInt(&ok);
        // Labels are counted from 1. The 3 × 8 sheet has 24, so 24 starts at its last label and 25
        // is refused.
        if (!ok || start < 1 || start > sheet->perSheet())
            return usage(QStringLiteral("Arkilla %1 on tarrat 1–%2; --alkaen %3 ei ole niistä.")
                             .arg(sheet->name, QString::number(sheet->perSheet()),
                                  context.options.value(QStringLiteral("alkaen"))));
        arguments << QStringLiteral("--alkaen") << QString::number(start);
    }
    if (context.options.contains(QStringLiteral("kasetit"))) {
        QString why;
        // Parsed only to catch a faulty list and say why; the helper is given the original text.
        if (!cassettes::CassetteChoice::parse(context.options.value(QStringLiteral("kasetit")), &why))
            return usage(why);
        arguments << QStringLiteral("--kasetit") << context.options.value(QStringLiteral("kasetit"));
    }
    const QString headline = QStringLiteral("Kortiston %1 kasettien tarroja ei voitu tulostaa tiedostoon %2.")
                                 .arg(shown(context.catalogue), shown(target));
    if (!QFile::exists(context.catalogue))
        return fail(headline, missingFile(context.catalogue));
    return printPdf(context, target == QLatin1String("-") ? QString() : target, arguments, headline);
}

} // namespace tools
