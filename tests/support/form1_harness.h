#pragma once
// A main window over a catalogue in a temporary folder, with the scripted
// desktop, shown and started as the program starts it; and quick access to
// its controls by their names.

#include "fake_desktop.h"
#include "film_record.h"
#include "form1.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>

#include <memory>

namespace testing {

// The names of the top-level windows still shown; a test's cleanup() checks
// that it is empty.
QStringList windowsLeftOpen();

// The pop-up menu open now, or null; and closing every open pop-up.
QMenu *openPopup();
void closePopups();

class Form1Harness {
public:
    // Writes films into videotietokanta.mdb in a fresh folder and opens the window.
    explicit Form1Harness(const QList<catalogue::FilmRecord> &films = {}, bool show = true);
    // Opens the window over a copy of the catalogue file source, in a fresh
    // folder: a test that opens many windows over the same films writes them
    // once.
    struct CopyOf {};
    Form1Harness(CopyOf, const QString &source, bool show);
    ~Form1Harness();

    // Closes the window and opens a new one over the same file.
    void restart();

    QString catalogue() const;
    main_window::Form1 &window() { return *form1_; }
    FakeDesktop desktop;

    QWidget *text(int number) const;
    QString textOf(int number) const;
    QPushButton *command(int number) const;
    QAction *item(const QString &name) const;
    QLabel *label(int number) const; // Label1, Label3, Label4 of the main window
    QCheckBox *check2() const;
    QWidget *data1() const;
    QWidget *navigatorButton(const char *name) const; // ensimmainen, edellinen, seuraava, viimeinen

    // Types text into a box as the user does, key by key (ä, ö, å included).
    void type(int textBoxNumber, const QString &text);
    void clearBox(int textBoxNumber);
    // Replaces the current film's text in a box as the user does and stores
    // it by moving to the next film and back.
    void editAndStore(int textBoxNumber, const QString &text);
    // Clicks a button or a navigator button with the mouse.
    void click(QWidget *button);

private:
    void open(bool show);

    QTemporaryDir dir_;
    std::unique_ptr<main_window::Form1> form1_;
};

} // namespace testing
