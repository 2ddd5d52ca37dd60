// Fuzzes the conversion of an old Access catalogue on mutated Jet files: the
// reader process filmikortisto-jet-lukija (mdbtools' libmdb, with the limits
// the reader sets on itself), the caller that runs it and parses its stream,
// and the writing of the new catalogue. Each input is written as
// videotietokanta.mdb and converted in place.
//
// libmdb comes from the system, without coverage instrumentation, so running
// it in this process would give the fuzzer no guidance from it while exposing
// the fuzzer to libmdb's known endless allocations and loops, which the
// program bounds by running the reader as a process with its own limits. The
// target therefore runs the real reader, as the program does; the fuzzer's
// guidance comes from the program's side of the pipe. The reader's own
// sanitizer reports go to the build's sanitizer-reports folder, where the
// check script finds them. Promises checked:
//   - a refused conversion leaves the folder holding only the original, byte
//     for byte, and says why in Finnish;
//   - a conversion that succeeds leaves a catalogue the store opens, with the
//     films the report counts, and the original kept beside it unchanged.

#include "fuzz_support.h"

#include <catalogue_store.h>
#include <legacy_conversion.h>

#include <QDir>

using namespace fuzz;

namespace {

// Short enough for the fuzzer, long enough for the largest fixture.
constexpr int readerTimeLimitMs = 5000;

QStringList listing()
{
    return QDir(scratch()).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    initialise();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray original = bytesOf(data, size);
    const QString path = scratchFile(QStringLiteral("videotietokanta.mdb"));
    emptyScratch();
    writeFile(path, original);

    auto converted = legacy::convertLegacyCatalogue(path, QStringLiteral(FILMIKORTISTO_JET_READER), readerTimeLimitMs);
    if (!converted) {
        if (legacy::describeConversionFailure(converted.error()).isEmpty())
            broken("a refused conversion says why");
        if (listing() != QStringList{QStringLiteral("videotietokanta.mdb")})
            broken("a refused conversion leaves nothing beside the original", listing().join(u' '));
        if (readFile(path) != original)
            broken("a refused conversion leaves the original as it was");
        return 0;
    }
    if (readFile(converted.value().originalMovedTo) != original)
        broken("a conversion keeps the original as it was", converted.value().originalMovedTo);
    auto opened = catalogue::CatalogueStore::open(path);
    if (!opened)
        broken("the converted catalogue opens", catalogue::describe(opened.error()));
    qint64 films = opened.value()->state() == catalogue::CatalogueStore::State::OnRow ? 1 : 0;
    for (qint64 previous = -1; films > 0 && films <= converted.value().films;) {
        previous = opened.value()->position();
        if (!opened.value()->moveNext() || opened.value()->position() == previous)
            break;
        ++films;
    }
    if (films != converted.value().films)
        broken("the converted catalogue holds the films the conversion counted",
               QStringLiteral("%1 != %2").arg(films).arg(converted.value().films));
    return 0;
}
