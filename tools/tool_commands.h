#pragma once
// The commands of filmikortisto-tyokalu, one function each. Each prints its
// result on stdout and any failure, in Finnish, on stderr, and returns the
// program's exit status.

#include <QMap>
#include <QString>
#include <QStringList>

namespace tools {

enum ExitStatus : int {
    Success = 0,
    Failure = 1,    // the work failed, or a check found faults
    UsageError = 2, // the command line was wrong
};

struct CommandContext {
    QString catalogue;       // the catalogue file
    QString readerExecutable; // filmikortisto-jet-lukija
    QStringList arguments;   // the command's own arguments
    QMap<QString, QString> options; // every own option given, by name (an empty value for a set option)
};

int importAccessCommand(const CommandContext &context);
int exportCsvCommand(const CommandContext &context);
int importCsvCommand(const CommandContext &context);
int checkCommand(const CommandContext &context);
int backupCommand(const CommandContext &context);

// Prints a line on stdout or stderr, UTF-8.
void printOut(const QString &text);
void printError(const QString &text);

} // namespace tools
