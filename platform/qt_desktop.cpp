// Message boxes, input boxes, the beep and starting programs, in plain Qt.
// The printing half of QtDesktop lives in qt_desktop_printing.cpp.

#include "qt_desktop.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGridLayout>
#include <QInputDialog>
#include <QMessageBox>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>

namespace platform {

// Defined here because the header only forward-declares QPrinter, and the unique_ptr member needs
// the complete type to delete it.
QtDesktop::QtDesktop() = default;
QtDesktop::~QtDesktop() = default;

namespace {

// The least width of a dialog whose title bar shows title in full.
int widthForTitle(const QString &title)
{
    // Title bars draw their text in a bold face of about the program's size,
    // beside the window's icon and the bar's three buttons.
    QFont titleFont = QApplication::font();
    titleFont.setBold(true);
    constexpr int iconAndButtons = 160;
    // A title 200 pixels wide in that face gives 200 + 160 = 360 pixels.
    return QFontMetrics(titleFont).horizontalAdvance(title) + iconAndButtons;
}

// A box is as narrow as its text, and a window manager cuts a longer title
// short ("Film…o 1.1"): a strut across the box's grid keeps it wide enough.
void makeRoomForTitle(QMessageBox &box, const QString &title)
{
    auto *grid = qobject_cast<QGridLayout *>(box.layout());
    if (!grid)
        return;
    // An empty item of no height goes into a new row below the last, across every column, so its
    // width bounds the whole box from below. The grid takes ownership of it.
    grid->addItem(new QSpacerItem(widthForTitle(title), 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
                  grid->rowCount(), 0, 1, grid->columnCount());
}

} // namespace

QString displayedMessageText(const QString &text)
{
    QString shown = text;
    // The pair goes first: after the single '\r' had been replaced, "a\r\nb" would already be
    // "a\n\nb", with an empty line between.
    shown.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return shown;
}

int QtDesktop::messageBox(const QString &text, int code, const QString &title)
{
    QMessageBox box(QApplication::activeWindow());
    box.setWindowTitle(title);
    box.setText(displayedMessageText(text));
    // Left to itself, Qt guesses the format, and a text holding something like a tag could be
    // shown as markup.
    box.setTextFormat(Qt::PlainText);
    if (code == StopOkCancelDefaultCancel) {
        box.setIcon(QMessageBox::Critical);
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        box.setDefaultButton(QMessageBox::Cancel);
        box.setEscapeButton(QMessageBox::Cancel);
    } else {
        // Any code other than 273 and 48 gets the information icon, so a new MessageCode needs its
        // own case here.
        box.setIcon(code == WarningOk ? QMessageBox::Warning : QMessageBox::Information);
        box.setStandardButtons(QMessageBox::Ok);
        box.setDefaultButton(QMessageBox::Ok);
        // Closing a one-button box counts as OK, so only the stop box can return AnswerCancel.
        box.setEscapeButton(QMessageBox::Ok);
    }
    makeRoomForTitle(box, title);
    return box.exec() == QMessageBox::Ok ? AnswerOk : AnswerCancel;
}

QString existingFileQuestion(const QString &path, const QString &newName)
{
    // Both values go in by one arg call, so a "%2" inside the path is not taken for the place of
    // the new name.
    return QStringLiteral("Tiedosto %1 on jo olemassa.\rKorvataanko se, vai tallennetaanko nimellä %2?")
        .arg(QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()), QFileInfo(newName).fileName());
}

QString newNameButtonText(const QString &newName)
{
    return QStringLiteral("&Tallenna nimellä %1").arg(QFileInfo(newName).fileName());
}

ExistingFileAnswer QtDesktop::askAboutExistingFile(const QString &path, const QString &newName)
{
    const QString title = QString::fromUtf16(existingFileTitle);
    QMessageBox box(QApplication::activeWindow());
    box.setWindowTitle(title);
    box.setText(displayedMessageText(existingFileQuestion(path, newName)));
    box.setTextFormat(Qt::PlainText);
    box.setIcon(QMessageBox::Question);
    QPushButton *replace = box.addButton(QString::fromUtf16(replaceButtonText), QMessageBox::DestructiveRole);
    QPushButton *rename = box.addButton(newNameButtonText(newName), QMessageBox::AcceptRole);
    QPushButton *cancel = box.addButton(QString::fromUtf16(cancelButtonText), QMessageBox::RejectRole);
    // Enter keeps both files; Esc writes nothing.
    box.setDefaultButton(rename);
    box.setEscapeButton(cancel);
    makeRoomForTitle(box, title);
    box.exec();
    // With added buttons, exec's result does not tell which one was pressed, so the clicked
    // pointer is compared. Whatever is neither replace nor rename writes nothing.
    if (box.clickedButton() == replace)
        return ExistingFileAnswer::Replace;
    if (box.clickedButton() == rename)
        return ExistingFileAnswer::NewName;
    return ExistingFileAnswer::Cancel;
}

int QtDesktop::question(const QString &text, const QString &title, const QStringList &answers, int defaultAnswer,
                        int escapeAnswer)
{
    QMessageBox box(QApplication::activeWindow());
    box.setWindowTitle(title);
    box.setText(displayedMessageText(text));
    box.setTextFormat(Qt::PlainText);
    box.setIcon(QMessageBox::Question);
    QList<QPushButton *> buttons;
    for (qsizetype i = 0; i < answers.size(); ++i)
        buttons << box.addButton(answers[i], i == escapeAnswer ? QMessageBox::RejectRole : QMessageBox::AcceptRole);
    // An index out of range, such as -1, sets nothing and leaves the choice to Qt.
    if (defaultAnswer >= 0 && defaultAnswer < buttons.size())
        box.setDefaultButton(buttons[defaultAnswer]);
    if (escapeAnswer >= 0 && escapeAnswer < buttons.size())
        box.setEscapeButton(buttons[escapeAnswer]);
    makeRoomForTitle(box, title);
    box.exec();
    // The list has the order of answers, so with three answers a click on the second gives 1. No
    // match gives -1, and escapeAnswer is then returned as it came, even when out of range.
    const auto chosen = buttons.indexOf(qobject_cast<QPushButton *>(box.clickedButton()));
    return chosen >= 0 ? int(chosen) : escapeAnswer;
}

QString QtDesktop::inputBox(const QString &prompt, const QString &title)
{
    QInputDialog dialog(QApplication::activeWindow());
    dialog.setWindowTitle(title);
    dialog.setLabelText(prompt);
    dialog.setInputMode(QInputDialog::TextInput);
    dialog.setTextValue(QString());
    // An empty line accepted with OK comes back empty too, so a caller cannot tell it from a
    // cancel by isEmpty().
    if (dialog.exec() != QDialog::Accepted)
        return QString();
    return dialog.textValue();
}

QString QtDesktop::inputBoxWithChoices(const QString &prompt, const QString &title, const QStringList &choices)
{
    QInputDialog dialog(QApplication::activeWindow());
    dialog.setWindowTitle(title);
    dialog.setLabelText(prompt);
    dialog.setComboBoxItems(choices);
    // Being editable lets the line hold text that is not among the choices, including the empty
    // text set below.
    dialog.setComboBoxEditable(true);
    // The line begins empty, as in every input box; the choices are offered.
    dialog.setTextValue(QString());
    if (dialog.exec() != QDialog::Accepted)
        return QString();
    return dialog.textValue();
}

void QtDesktop::beep()
{
    QApplication::beep();
}

bool QtDesktop::startDetached(const QString &program, const QStringList &arguments)
{
    return QProcess::startDetached(program, arguments);
}

QPrinter &QtDesktop::printer()
{
    // Made at the first request and then kept, so the choices of the setup dialog are still there
    // for later prints. The reference is valid as long as this object lives.
    if (!printer_)
        printer_ = std::make_unique<QPrinter>(QPrinter::ScreenResolution);
    return *printer_;
}

} // namespace platform
