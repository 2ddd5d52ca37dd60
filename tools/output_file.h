#pragma once
// A file the tool writes on the user's behalf (an export, a list, a PDF): made
// whole under a temporary name beside the target, flushed, and only then put
// in its place, so that a failed write leaves no half-written file and an
// earlier file stays until the new one is complete. An existing file is
// replaced only when the user asked for it (--korvaa); otherwise the new file
// goes into place only while no file has its name, so that a file made
// meanwhile by someone else is not lost either.

#include <QString>
#include <QTemporaryFile>

namespace tools {

class OutputFile {
public:
    OutputFile(const QString &target, bool replace);

    // Makes the temporary file. False, with errorString(), when the target
    // exists and may not be replaced, or the folder cannot be written.
    bool open();
    QIODevice &device() { return temporary_; }
    // The temporary file, for a helper program that writes it itself.
    QString temporaryPath() const { return temporary_.fileName(); }

    // Flushes the file and puts it in place of the target. The temporary
    // file goes whatever the outcome.
    bool commit();
    QString errorString() const { return error_; }

private:
    QString target_;
    bool replace_;
    QTemporaryFile temporary_;
    QString error_;
};

// The reason given for an existing file the user did not ask to replace.
QString existingFileRefusal();

} // namespace tools
