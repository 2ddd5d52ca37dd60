#pragma once
// The record card Form3: a white window of labels and one notes box that
// follows the current film of the main window and is printed as the film's
// card. The main window creates it hidden at start, copies every change of
// its bound boxes into it (mirror) and lets the print command show it for
// the moment of printing. The user never works in it.

#include <QString>
#include <QWidget>

#include <array>

class QLabel;
class QPlainTextEdit;

namespace printing {

class RecordCard final : public QWidget {
    Q_OBJECT
public:
    // Created hidden, at its restored place and size; the card is kept out
    // of the task bar.
    explicit RecordCard(QWidget *parent = nullptr);

    // The copy on change of the main window's TextN (1..17): the card control
    // of that box receives the whole text as it is, line breaks included.
    void mirror(int textBoxNumber, const QString &text);

    // The recording-speed mark in Label22, written only by the print command.
    void setSpeedMark(const QString &mark);
    QString speedMark() const;

    // LabelN of the card (1..22), or nullptr.
    QLabel *label(int number) const;
    QPlainTextEdit *text14() const;
    // The notes exactly as they were handed over ("\r\n" kept); the box
    // itself shows each line break as one new line.
    QString text14Text() const { return notes_; }

private:
    void buildControls();

    std::array<QLabel *, 23> labels_{}; // indexed by label number, 0 unused
    QPlainTextEdit *text14_ = nullptr;
    QString notes_;
};

} // namespace printing
