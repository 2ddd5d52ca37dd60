#pragma once
// The real desktop services, in plain Qt: QMessageBox, QInputDialog,
// QApplication::beep, QProcess::startDetached and Qt's print support.

#include "desktop.h"

#include <memory>

class QPrinter;

namespace platform {

// Not final: tests put scripted boxes over the real printing.
class QtDesktop : public Desktop {
public:
    QtDesktop();
    ~QtDesktop() override;

    int messageBox(const QString &text, int code, const QString &title) override;
    int question(const QString &text, const QString &title, const QStringList &answers, int defaultAnswer,
                 int escapeAnswer) override;
    QString inputBox(const QString &prompt, const QString &title) override;
    QString inputBoxWithChoices(const QString &prompt, const QString &title, const QStringList &choices) override;
    void beep() override;
    bool startDetached(const QString &program, const QStringList &arguments) override;
    QString printWindow(QWidget &window) override;
    void showPrinterSetup(QWidget *parent) override;
    QString printDocument(QWidget *parent, const std::function<QString(QPrinter &)> &print) override;
    QString saveFileName(QWidget *parent, const QString &title, const QString &suggestedName,
                         const QStringList &filters, QString *chosenFilter) override;
    ExistingFileAnswer askAboutExistingFile(const QString &path, const QString &newName) override;
    QString existingFolder(QWidget *parent, const QString &title) override;

    // The printer that printing uses; the setup dialog changes it. Tests may
    // point it at a PDF file.
    QPrinter &printer();

private:
    std::unique_ptr<QPrinter> printer_;
};

// The words of the question before an existing file is written over.
QString existingFileQuestion(const QString &path, const QString &newName);
inline constexpr const char16_t *existingFileTitle = u"Huom!";
inline constexpr const char16_t *replaceButtonText = u"&Korvaa";
QString newNameButtonText(const QString &newName);
inline constexpr const char16_t *cancelButtonText = u"&Peruuta";

// The text of a message as a dialog shows it: the program separates lines by
// a carriage return alone, which a Qt label would not break on.
QString displayedMessageText(const QString &text);

} // namespace platform
