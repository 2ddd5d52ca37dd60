#pragma once
// The real printing and printer setup of QtDesktop, with the beep, every
// message box and the question about an existing file recorded (and the
// question answered from a script) instead of shown, so that a print cannot
// leave a test waiting for a click.

#include "qt_desktop.h"

#include <QList>
#include <QStringList>

namespace testing {

class QtPrintingDesktop final : public platform::QtDesktop {
public:
    // Each message as "text|code|title"; each beep as "beep".
    int messageBox(const QString &text, int code, const QString &title) override
    {
        boxes << QStringLiteral("%1|%2|%3").arg(text).arg(code).arg(title);
        return platform::AnswerOk;
    }
    // Each question as "text|title"; answered with its escape answer.
    int question(const QString &text, const QString &title, const QStringList &, int, int escapeAnswer) override
    {
        boxes << QStringLiteral("%1|%2").arg(text, title);
        return escapeAnswer;
    }
    QString inputBox(const QString &, const QString &) override { return {}; }
    void beep() override { boxes << QStringLiteral("beep"); }
    bool startDetached(const QString &, const QStringList &) override { return false; }
    QString saveFileName(QWidget *, const QString &, const QString &, const QStringList &, QString *) override
    {
        return {};
    }
    // Each question as "existing|path|new name"; answered from the front of
    // existingFileAnswers (none left: cancelled).
    platform::ExistingFileAnswer askAboutExistingFile(const QString &path, const QString &newName) override
    {
        boxes << QStringLiteral("existing|%1|%2").arg(path, newName);
        return existingFileAnswers.isEmpty() ? platform::ExistingFileAnswer::Cancel : existingFileAnswers.takeFirst();
    }

    platform::QtDesktop &qt = *this; // the real services underneath
    QStringList boxes;
    QList<platform::ExistingFileAnswer> existingFileAnswers;
};

} // namespace testing
