// The stand-in main window of the style tests.

#include "stand_in_window.h"

#include "control_look.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

// Which text box each frame holds, as in the main window (Frame14 holds the
// count label; Frame3 and Frame11 hold more boxes, placed below).
constexpr std::array<int, 14> firstTextOfFrame{1, 12, 7, 14, 5, 2, 4, 3, 6, 11, 13, 16, 17, 0};
// Frame number first, then text number: {3, 8} puts text 8 in Frame3. Together with the table
// above, the numbers 1 to 17 occur once each, so no slot of targets.texts is filled twice.
constexpr std::array<std::pair<int, int>, 4> furtherTexts{{{3, 8}, {3, 9}, {3, 10}, {11, 15}}};

} // namespace

StandInWindow::StandInWindow()
    : window(std::make_unique<QWidget>())
{
    window->resize(900, 700);
    targets.form1 = window.get();
    // Four frames to a row: f = 5 lands in column 1, row 1, at x = 210, y = 160.
    for (int f = 0; f < 14; ++f) {
        auto *frame = new QGroupBox(QStringLiteral("Kehys %1").arg(f + 1), window.get());
        frame->setGeometry(10 + (f % 4) * 200, 10 + (f / 4) * 150, 190, 140);
        targets.frames[f] = frame;
    }
    // Looks its parent up through frame(), so the frames must exist first. Text numbers count from
    // 1, the array slots from 0.
    auto placeText = [this](int text, int frameNumber, int row) {
        QWidget *box = text == 14 ? static_cast<QWidget *>(new QPlainTextEdit(QStringLiteral("Muuta\r\n"), frame(frameNumber)))
                                  : new QLineEdit(QStringLiteral("Teksti %1").arg(text), frame(frameNumber));
        box->setGeometry(10, 30 + row * 25, 170, text == 14 ? 60 : 22);
        targets.texts[text - 1] = box;
        return box;
    };
    for (int f = 0; f < 13; ++f)
        frameChildren[f] = placeText(firstTextOfFrame[f], f + 1, 0);
    // Texts 8, 9 and 10 take rows 1, 2 and 3 of Frame3, at y = 55, 80 and 105; text 15 goes to row
    // 1 of Frame11.
    int row = 1;
    for (const auto &[frameNumber, text] : furtherTexts)
        placeText(text, frameNumber, frameNumber == 3 ? row++ : 1);

    targets.label1 = new QLabel(QStringLiteral("12"), frame(14));
    targets.label1->setGeometry(10, 40, 170, 30);
    targets.label1->setAlignment(Qt::AlignCenter);
    frameChildren[13] = targets.label1;

    static constexpr const char *captions[] = {"&Uusi", "P&oista", "&Etsi", "&Lisää", "&Seuraava", "&Peruuta", "&Tulosta"};
    for (int b = 0; b < 7; ++b) {
        targets.buttons[b] = new QPushButton(QString::fromUtf8(captions[b]), window.get());
        targets.buttons[b]->setGeometry(810, 10 + b * 40, 85, 30);
    }
    targets.check2 = new QCheckBox(QStringLiteral("Puolinopeus"), window.get());
    targets.check2->setGeometry(810, 300, 85, 30);
    targets.data1 = new QWidget(window.get());
    targets.data1->setGeometry(10, 620, 400, 30);
    navigatorButton = new QPushButton(QStringLiteral("|<"), targets.data1);
    navigatorButton->setGeometry(0, 0, 30, 30);

    // The search is recursive and also finds inner widgets such as the notes box's viewport. It
    // runs last because a widget created after it would be left out.
    const auto children = window->findChildren<QWidget *>();
    for (QWidget *child : children)
        look::ownAllLook(child);
}
