#pragma once
// A progress line on the terminal for long work ("Viedään… 42 %"), redrawn
// in place on stderr. It shows only when stderr is a terminal, so logs and
// pipes get nothing but the result.

#include <QElapsedTimer>
#include <QString>

namespace tools {

class ProgressMeter {
public:
    explicit ProgressMeter(QString activity);
    ~ProgressMeter(); // clears the line

    void report(qint64 done, qint64 total);

private:
    QString activity_;
    bool visible_;
    bool drawn_ = false;
    QElapsedTimer sinceLastDraw_;
};

} // namespace tools
