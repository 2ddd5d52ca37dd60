// Typing limits and change announcements of the bound text boxes.
//
// QLineEdit::setMaxLength would cut a longer value when it is shown, and the
// cut value would then be written back on the next move: the limit is applied
// to what the user inserts instead. A line edit's validator sees every edit
// but not setText(), and may shorten the edit; the notes box checks what a
// key, a paste or an input method would insert.

#include "bound_text_box.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QValidator>

namespace main_window {

namespace {

// Cuts what an edit inserts so that the text grows no longer than the limit,
// or than it already was when it was longer (a long value may still shrink).
class TypingLimit final : public QValidator {
public:
    // shownLength is the length of the text before the edit being checked: the
    // line edit already holds the edited text while it asks.
    TypingLimit(int limit, const qsizetype *shownLength, QObject *parent)
        : QValidator(parent), limit_(limit), shownLength_(shownLength)
    {
    }

    State validate(QString &input, int &position) const override
    {
        const qsizetype allowed = std::max<qsizetype>(limit_, *shownLength_);
        if (input.size() > allowed) {
            const qsizetype excess = input.size() - allowed;
            const qsizetype cutAt = std::max<qsizetype>(0, position - excess);
            input.remove(cutAt, position - cutAt);
            position = int(cutAt);
            if (input.size() > allowed)
                return Invalid;
        }
        return Acceptable;
    }

private:
    int limit_;
    const qsizetype *shownLength_;
};

// The notes box counts a line break as the two characters the file holds.
int fileLength(const QString &plain)
{
    return int(plain.size() + plain.count(QLatin1Char('\n')));
}

QString toFileForm(QString plain)
{
    plain.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    return plain;
}

QString toBoxForm(QString text)
{
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    return text;
}

} // namespace

BoundLineEdit::BoundLineEdit(int maxTypedLength, QWidget *parent)
    : QLineEdit(parent), maxTypedLength_(maxTypedLength)
{
    setValidator(new TypingLimit(maxTypedLength, &shownLength_, this));
    connect(this, &QLineEdit::textChanged, this, [this] {
        shownLength_ = text().size();
        emit changed();
    });
}

void BoundLineEdit::setFieldText(const QString &text)
{
    // The same text again changes nothing, not even where the cursor is.
    if (text == this->text())
        return;
    // A value longer than the typing limit is shown whole.
    shownLength_ = std::max(shownLength_, text.size());
    setText(text);
    shownLength_ = this->text().size();
    // A value longer than the typing limit (imported from another program)
    // is shown from its beginning: QLineEdit leaves the cursor at the end and
    // would show only the end of it. Nothing can be typed into such a full
    // box anyway; any other value keeps the cursor at its end for typing on.
    if (text.size() > maxTypedLength_)
        setCursorPosition(0);
}

BoundMemoBox::BoundMemoBox(int maxTypedLength, QWidget *parent)
    : QPlainTextEdit(parent), maxTypedLength_(maxTypedLength)
{
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setTabChangesFocus(true);
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        if (settingText_)
            return;
        const QString now = fieldText();
        if (now == announced_)
            return;
        announced_ = now;
        emit changed();
    });
}

QString BoundMemoBox::fieldText() const
{
    // Until the user edits the notes, they are what the file held, a lone
    // carriage return or line feed of an old catalogue included.
    const QString plain = toPlainText();
    return plain == shownPlain_ ? shownFile_ : toFileForm(plain);
}

void BoundMemoBox::setFieldText(const QString &text)
{
    settingText_ = true;
    if (toPlainText() != toBoxForm(text))
        setPlainText(toBoxForm(text));
    settingText_ = false;
    shownFile_ = text;
    shownPlain_ = toPlainText();
    if (text == announced_)
        return;
    announced_ = text;
    emit changed();
}

int BoundMemoBox::room() const
{
    const int length = fileLength(toPlainText());
    const int selected = fileLength(textCursor().selectedText().replace(QChar::ParagraphSeparator, QLatin1Char('\n')));
    const int allowed = std::max(maxTypedLength_, length);
    return allowed - (length - selected);
}

void BoundMemoBox::keyPressEvent(QKeyEvent *event)
{
    const bool lineBreak = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    const QString typed = event->text();
    const bool inserts = !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
        && (lineBreak || (!typed.isEmpty() && typed.at(0).isPrint()));
    if (inserts && (lineBreak ? 2 : int(typed.size())) > room())
        return;
    QPlainTextEdit::keyPressEvent(event);
}

void BoundMemoBox::insertFromMimeData(const QMimeData *source)
{
    if (!source->hasText())
        return;
    QString text = source->text();
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    int budget = room();
    qsizetype keep = 0;
    for (; keep < text.size(); ++keep) {
        const int cost = text.at(keep) == QLatin1Char('\n') ? 2 : 1;
        if (cost > budget)
            break;
        budget -= cost;
    }
    insertPlainText(text.left(keep));
}

void BoundMemoBox::inputMethodEvent(QInputMethodEvent *event)
{
    if (!event->commitString().isEmpty() && fileLength(event->commitString()) > room()) {
        QInputMethodEvent cut(event->preeditString(), event->attributes());
        cut.setCommitString(event->commitString().left(std::max(0, room())));
        QPlainTextEdit::inputMethodEvent(&cut);
        return;
    }
    QPlainTextEdit::inputMethodEvent(event);
}

} // namespace main_window
