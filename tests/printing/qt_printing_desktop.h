#pragma once
// The real printing and printer setup of QtDesktop, with the beep and every
// message box recorded instead of shown, so that a failing print cannot
// leave a test waiting for a click.

#include "qt_desktop.h"

#include <QStringList>

namespace testing {

class QtPrintingDesktop final : public platform::Desktop {
public:
    // Each message as "text|code|title"; each beep as "beep".
    int messageBox(const QString &text, int code, const QString &title) override
    {
        boxes << QStringLiteral("%1|%2|%3").arg(text).arg(code).arg(title);
        return platform::AnswerOk;
    }
    QString inputBox(const QString &, const QString &) override { return {}; }
    void beep() override { boxes << QStringLiteral("beep"); }
    bool startDetached(const QString &, const QStringList &) override { return false; }
    QString printWindow(QWidget &window) override { return qt.printWindow(window); }
    void showPrinterSetup(QWidget *parent) override { qt.showPrinterSetup(parent); }
    QString printDocument(QWidget *parent, const std::function<QString(QPrinter &)> &print) override
    {
        return qt.printDocument(parent, print);
    }
    QString saveFileName(QWidget *, const QString &, const QString &, const QStringList &, QString *) override
    {
        return {};
    }

    platform::QtDesktop qt;
    QStringList boxes;
};

} // namespace testing
