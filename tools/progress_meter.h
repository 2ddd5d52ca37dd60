#pragma once
// A progress line on the terminal for long work ("Viedään… 42 %"), redrawn
// in place on stderr. It shows only when stderr is a terminal, so logs and
// pipes get nothing but the result. The line is erased before anything else
// is printed (printOut and printError call endProgressLine()), so a result or
// a message never runs into it and is never erased with it.

#include <QElapsedTimer>
#include <QString>

namespace tools {

class ProgressMeter {
public:
    explicit ProgressMeter(QString activity);
    ~ProgressMeter(); // erases the line

    void report(qint64 done, qint64 total);

private:
    QString activity_;
    bool visible_;
    QElapsedTimer sinceLastDraw_;
};

// Erases the progress line, if one is on the terminal.
void endProgressLine();

} // namespace tools
