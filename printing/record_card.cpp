// Builds the card window from its design tables and keeps its controls in
// step with the main window.

#include "record_card.h"

#include "card_design.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QTextDocument>

namespace printing {

namespace {

QFont cardFont(double points)
{
    QFont font;
    font.setFamilies({QString::fromUtf16(cardFontName), QString::fromUtf16(cardFontStandIn)});
    font.setPointSizeF(points);
    font.setBold(true);
    font.setItalic(false);
    font.setUnderline(false);
    return font;
}

Qt::Alignment alignmentOf(Align align)
{
    // The card's labels draw their text from the top of their box.
    return (align == Align::Centred ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignTop;
}

QRect pixelRect(const CardControlDesign &design)
{
    return {px(design.left), px(design.top), px(design.width), px(design.height)};
}

} // namespace

RecordCard::RecordCard(QWidget *parent)
    : QWidget(parent, Qt::Tool) // a tool window stays out of the task bar
{
    setObjectName(QStringLiteral("Form3"));
    setWindowTitle(QString::fromUtf16(cardCaption));
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    setAutoFillBackground(true);
    move(px(restoredLeft), px(restoredTop));
    resize(px(restoredWidth), px(restoredHeight));
    buildControls();
}

void RecordCard::buildControls()
{
    for (const CardControlDesign &design : cardControls) {
        const QString text = QString::fromUtf16(design.designText);
        QWidget *control = nullptr;
        if (design.kind == ControlKind::Label) {
            auto *label = new QLabel(this);
            label->setObjectName(QStringLiteral("Label%1").arg(design.number));
            // Plain text: a film's title is shown as typed, never as markup.
            label->setTextFormat(Qt::PlainText);
            label->setWordWrap(false);
            label->setAlignment(alignmentOf(design.align));
            label->setText(text);
            // The desktop's window colours: the colour behind text in windows
            // (normally white) and the text colour on it.
            label->setBackgroundRole(QPalette::Base);
            label->setForegroundRole(QPalette::Text);
            label->setAutoFillBackground(true);
            labels_[design.number] = label;
            control = label;
        } else {
            text14_ = new QPlainTextEdit(this);
            text14_->setObjectName(QStringLiteral("Text14"));
            text14_->setFrameShape(QFrame::NoFrame);
            text14_->setReadOnly(true);
            text14_->setFocusPolicy(Qt::NoFocus);
            text14_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            text14_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            text14_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
            text14_->document()->setDocumentMargin(1);
            text14_->setPlainText(text);
            notes_ = text;
            control = text14_;
        }
        control->setFont(cardFont(design.points));
        control->setGeometry(pixelRect(design));
    }
}

void RecordCard::mirror(int textBoxNumber, const QString &text)
{
    const MirrorRow *row = mirrorRowOf(textBoxNumber);
    Q_ASSERT(row);
    if (!row)
        return;
    if (row->kind == ControlKind::NotesBox) {
        notes_ = text;
        text14_->setPlainText(text);
        return;
    }
    labels_[row->cardNumber]->setText(text);
}

void RecordCard::setSpeedMark(const QString &mark)
{
    labels_[speedMarkLabel]->setText(mark);
}

QString RecordCard::speedMark() const
{
    return labels_[speedMarkLabel]->text();
}

QLabel *RecordCard::label(int number) const
{
    return number >= 1 && number <= labelCount ? labels_[number] : nullptr;
}

QPlainTextEdit *RecordCard::text14() const
{
    return text14_;
}

} // namespace printing
