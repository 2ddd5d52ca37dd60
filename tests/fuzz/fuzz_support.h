#pragma once
// What the fuzz targets share: a scratch folder (in memory where the system
// has one, since every input is written to a file and synced), whole-file
// reads and writes, silence for Qt's warnings, and the check that stops the
// fuzzer when the program breaks one of its own promises.

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

namespace fuzz {

// Called once from LLVMFuzzerInitialize.
void initialise();

// A folder of this process, emptied before each input by the target.
const QString &scratch();
QString scratchFile(const QString &name);
void emptyScratch();

QByteArray readFile(const QString &path);
void writeFile(const QString &path, const QByteArray &bytes);

QByteArray bytesOf(const uint8_t *data, size_t size);

// A promise of the program that the input broke: printed, then abort(), which
// libFuzzer records with the input as a crash.
[[noreturn]] void broken(const char *promise, const QString &detail = {});

} // namespace fuzz
