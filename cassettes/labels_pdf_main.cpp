// filmikortisto-tarrat-pdf: prints the cassettes' labels, or their index,
// into a PDF file, for the command-line tool, which has no painter or fonts
// of its own. The same printouts as the cassette window's.
//
// Usage: filmikortisto-tarrat-pdf --luettelo FILE --kohde PDF
//        (--arkki SHEET [--alkaen N] | --hakemisto) [--kasetit CHOICE] [--oletuspituus MIN]

#include "cassette_choice.h"
#include "label_printout.h"
#include "label_sheets.h"
#include "tape_settings.h"

#include <cassette_source.h>
#include <found_ids.h>
#include <pdf_helper.h>

#include <QCommandLineParser>
#include <QGuiApplication>
#include <QPdfWriter>

#include <vector>

namespace {

// Runs one print job from the command line to the exit code. The options are checked first, then
// the catalogue is opened and the ids of the chosen cassettes are gathered, and only then is the
// PDF created. The printing code pulls each cassette and its films through a callback, so the
// source and the ids must outlive the printing. Each failure ends the run through failed(), with
// one message.
int failed(const QString &text)
{
    return pdf_helpers::failed("filmikortisto-tarrat-pdf", text);
}

} // namespace

int main(int argc, char **argv)
{
    // Has to come before the QGuiApplication, which loads its platform plugin while it is being
    // constructed.
    pdf_helpers::chooseOffscreenPlatform();
    QGuiApplication application(argc, argv);
    QCommandLineParser parser;
    const QCommandLineOption catalogueOption(QStringLiteral("luettelo"), {}, QStringLiteral("tiedosto"));
    const QCommandLineOption targetOption(QStringLiteral("kohde"), {}, QStringLiteral("pdf"));
    const QCommandLineOption sheetOption(QStringLiteral("arkki"), {}, QStringLiteral("arkki"));
    const QCommandLineOption startOption(QStringLiteral("alkaen"), {}, QStringLiteral("n"));
    const QCommandLineOption choiceOption(QStringLiteral("kasetit"), {}, QStringLiteral("kasetit"));
    const QCommandLineOption indexOption(QStringLiteral("hakemisto"), {});
    const QCommandLineOption lengthOption(QStringLiteral("oletuspituus"), {}, QStringLiteral("min"));
    parser.addOptions({catalogueOption, targetOption, sheetOption, startOption, choiceOption, indexOption, lengthOption});
    // The comparison with == refuses both cases at once: a sheet and the index asked for together,
    // and neither of them asked for.
    if (!parser.parse(application.arguments()) || !parser.isSet(catalogueOption) || !parser.isSet(targetOption)
        || parser.isSet(sheetOption) == parser.isSet(indexOption))
        return failed(QStringLiteral("Virheellinen komentorivi."));

    // From here on an empty sheet means that the index is to be printed; an unknown sheet name has
    // already ended the run.
    std::optional<cassettes::LabelSheet> sheet;
    if (parser.isSet(sheetOption)) {
        sheet = cassettes::labelSheet(parser.value(sheetOption));
        if (!sheet)
            return failed(QStringLiteral("Tuntematon arkki %1.").arg(parser.value(sheetOption)));
    }
    std::optional<cassettes::CassetteChoice> choice;
    if (parser.isSet(choiceOption)) {
        QString why;
        choice = cassettes::CassetteChoice::parse(parser.value(choiceOption), &why);
        if (!choice)
            return failed(why);
    }
    auto opened = catalogue::CassetteSource::open(parser.value(catalogueOption));
    if (!opened)
        return failed(catalogue::describe(opened.error()));
    catalogue::CassetteSource &source = *opened.value();
    source.setDefaultLength(parser.isSet(lengthOption) ? parser.value(lengthOption).toInt()
                                                       : cassettes::defaultTapeLength());
    if (auto started = source.start({}, {}); !started)
        return failed(catalogue::describe(started.error()));
    auto all = catalogue::findAll(source);
    if (!all)
        return failed(catalogue::describe(all.error()));
    // The tapes chosen; the films without a number are no tape to label.
    std::vector<qint64> ids;
    for (qint64 id : all.value()) {
        auto cassette = source.cassette(id);
        if (!cassette)
            return failed(catalogue::describe(cassette.error()));
        // An id may yield no cassette at all, which is passed over without an error. Without a
        // choice every numbered cassette is taken.
        if (cassette.value() && !cassette.value()->key.isEmpty() && (!choice || choice->contains(*cassette.value())))
            ids.push_back(id);
    }
    // Checked before the PDF writer exists, so that an empty choice leaves the target file
    // untouched.
    if (ids.empty())
        return failed(QStringLiteral("Yhtään tulostettavaa kasettia ei löytynyt."));

    std::optional<catalogue::StoreError> readError;
    cassettes::LabelRun run;
    run.count = qint64(ids.size());
    run.defaultLength = source.defaultLength();
    run.date = QDate::currentDate();
    // The callback can return only a label, so the first read error is put aside in readError and
    // a label with whatever was read so far goes back to the printing code. A cassette that has
    // vanished since the ids were gathered gives an empty label and no error.
    run.label = [&](qint64 index) {
        cassettes::TapeLabel label;
        auto cassette = source.cassette(ids[size_t(index)]);
        if (cassette && cassette.value()) {
            label.cassette = *cassette.value();
            auto films = source.films(label.cassette.key);
            if (films)
                label.films = films.value();
            else if (!readError)
                readError = films.error();
        } else if (!cassette && !readError) {
            readError = cassette.error();
        }
        return label;
    };
    QPdfWriter pdf(parser.value(targetOption));
    pdf_helpers::preparePdf(pdf, sheet ? QStringLiteral("Filmikortisto – kasettien tarrat")
                                       : QStringLiteral("Filmikortisto – kasettihakemisto"));
    // A missing, unreadable, zero or negative start becomes label 1, because toInt() gives 0 for
    // text that is no number.
    const QString failure = sheet ? cassettes::printLabels(pdf, *sheet, run, parser.value(startOption).toInt() > 0 ? parser.value(startOption).toInt() : 1)
                                  : cassettes::printIndex(pdf, run);
    // Can be known only after printing, since the callback runs during it. It is reported ahead of
    // the printing's own failure, and the run fails even when the pages were painted, as some
    // labels may lack their data.
    if (readError)
        return failed(catalogue::describe(*readError));
    if (!failure.isEmpty())
        return failed(failure);
    return 0;
}
