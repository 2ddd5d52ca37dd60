// Building the main window from its design tables, and wiring its handlers.

#include "form1.h"

#include "bound_text_box.h"
#include "card_frame.h"
#include "command_button.h"
#include "client_area.h"
#include "control_look.h"
#include "data_control.h"
#include "cassette_window.h"
#include "film_list_window.h"
#include "statistics_window.h"
#include "restore_window.h"
#include "loan_window.h"
#include "form1_accessible_names.h"
#include "form1_design.h"
#include "half_speed_box.h"
#include "program_icon.h"
#include "record_card.h"
#include "window_shortcuts.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>

namespace main_window {

namespace {

QColor colour(Rgb rgb)
{
    return QColor(rgb.red, rgb.green, rgb.blue);
}

// Position and size are converted separately, so controls of equal design width get equal pixel
// widths wherever they stand.
QRect twipsRect(int left, int top, int width, int height)
{
    return QRect(px(left), px(top), px(width), px(height));
}

void setDesignFont(QWidget *control, const char16_t *name, double size, bool bold, bool italic)
{
    look::setFontName(control, QString::fromUtf16(name));
    look::setFontSize(control, size);
    look::setBold(control, bold);
    look::setItalic(control, italic);
}

} // namespace

// The order of the steps matters. buildControls() creates data1_, which setRecordset() needs, and
// the controls that setTabOrder() and wireHandlers() look up by number. No row is shown here: the
// boxes still hold their design texts when the constructor ends.
Form1::Form1(std::unique_ptr<catalogue::CatalogueStore> store, platform::Desktop &desktop, QWidget *parent)
    : QMainWindow(parent), desktop_(desktop)
{
    setObjectName(QStringLiteral("Form1"));
    // The card window exists, hidden, from the start to the end of the run.
    form3_ = std::make_unique<printing::RecordCard>();
    buildControls();
    buildMenus();
    buildKeys();
    setTabOrder();
    // From here on data1_ owns the store, and the parameter is empty.
    data1_->setRecordset(std::move(store));
    // Connected only after buildControls() has put the design texts into the boxes, so that
    // filling them runs no change handler.
    wireHandlers();
    watchKeys();
}

Form1::~Form1()
{
    // The application outlives the window: its focus changes while the
    // children are destroyed must no longer reach this half-destroyed window.
    disconnect(qApp, &QApplication::focusChanged, this, nullptr);
}

namespace {

// A box listed in textBoxNames gets the name from there; one that is not listed is called by the
// caption of its frame.
QString accessibleTextBoxName(int textBox, const QGroupBox *frame)
{
    for (const AccessibleName &named : textBoxNames) {
        if (named.textBox == textBox)
            return QString::fromUtf16(named.name);
    }
    return frame->title();
}

} // namespace

// Parents come before children: the frames must exist before the text boxes and Label1 are placed
// in them, and the boxes and Check2 before data1_ is bound to them. The order in which the
// children of client_ are created is also the order in which ClientArea::spokenChildren() lists
// them to a screen reader.
void Form1::buildControls()
{
    setWindowTitle(QString::fromUtf16(windowCaption));
    setWindowIcon(desktop::programIcon());
    // For a window, setGeometry() places the area inside the window's border, so the title bar
    // lies above restoredTop.
    setGeometry(px(restoredLeft), px(restoredTop), px(restoredWidth), px(restoredHeight));

    // The card keeps its places and sizes; a client area smaller than the
    // card (large scaling, a small screen) scrolls it. The scroll area itself
    // is no stop of the Tab order.
    scroller_ = new QScrollArea(this);
    scroller_->setObjectName(QStringLiteral("Form1Scroller"));
    scroller_->setFrameShape(QFrame::NoFrame);
    scroller_->setFocusPolicy(Qt::NoFocus);
    scroller_->horizontalScrollBar()->setFocusPolicy(Qt::NoFocus);
    scroller_->verticalScrollBar()->setFocusPolicy(Qt::NoFocus);
    // The surface grows with the window, while the minimum size set on client_ below stops it from
    // shrinking under the card; at that point the scroll bars appear.
    scroller_->setWidgetResizable(true);
    client_ = new ClientArea(scroller_);
    client_->setObjectName(QStringLiteral("Form1ClientArea"));
    client_->setMinimumSize(px(cardExtent.width), px(cardExtent.height));
    scroller_->setWidget(client_);
    setCentralWidget(scroller_);
    look::ownAllLook(client_);
    look::setBackColour(client_, colour(silver));

    for (const FrameDesign &row : frames) {
        auto *frame = new CardFrame(QString::fromUtf16(row.caption), client_);
        frame->setObjectName(QStringLiteral("Frame%1").arg(row.number));
        frame->setGeometry(twipsRect(row.left, row.top, row.width, row.height));
        look::ownAllLook(frame);
        setDesignFont(frame, frameFontName, frameFontSize, true, true);
        look::setForeColour(frame, colour(black));
        look::setBackColour(frame, colour(silver));
        // Stored under the design's own number, not the row's place in the table, so that
        // frame_[14] is Frame14 in whatever order the rows stand.
        frame_[row.number] = frame;
    }

    // The toolkit's default font, owned by each box so that the frame's bold
    // italic caption font does not reach it.
    QFont toolkitFont(QApplication::font().family());
    toolkitFont.setPointSizeF(QApplication::font().pointSizeF());
    toolkitFont.setBold(false);
    toolkitFont.setItalic(false);
    for (const TextBoxDesign &row : textBoxes) {
        QGroupBox *frame = frame_[row.frame];
        // The length limit comes from the column the box is bound to, so the design table need not
        // repeat it.
        const int maxLength = catalogue::columnInfo(row.field).maxLength;
        BoundTextBox *box = nullptr;
        if (row.multiLine)
            box = new BoundMemoBox(maxLength, frame);
        else
            box = new BoundLineEdit(maxLength, frame);
        // A box has two sides: place, font and colours go through its Qt widget, the bound text
        // through BoundTextBox.
        QWidget *widget = box->widget();
        widget->setObjectName(QStringLiteral("Text%1").arg(row.number));
        widget->setGeometry(twipsRect(row.left, row.top, row.width, row.height));
        widget->setFont(toolkitFont);
        look::ownAllLook(widget);
        look::setBackColour(widget, colour(white));
        look::setForeColour(widget, colour(black));
        // Centring applies to single-line boxes only; in a multi-line row the flag has no effect.
        if (auto *line = qobject_cast<BoundLineEdit *>(widget); line && row.centred)
            line->setAlignment(Qt::AlignCenter);
        box->setFieldText(QString::fromUtf16(row.designText));
        widget->setAccessibleName(accessibleTextBoxName(row.number, frame));
        text_[row.number] = box;
    }

    // The buttons stand directly on client_, not in a frame. ClientArea::isBare() relies on that:
    // it climbs to the surface's direct child and counts the point as bare when that child is
    // disabled, which inside a frame would be the frame and not the button.
    for (const ButtonDesign &row : buttons) {
        auto *button = new CommandButton(QString::fromUtf16(row.caption), client_);
        button->setObjectName(QStringLiteral("Command%1").arg(row.number));
        button->setGeometry(twipsRect(buttonLeft, row.top, buttonWidth, buttonHeight));
        look::ownAllLook(button);
        setDesignFont(button, buttonFontName, buttonFontSize, false, false);
        if (row.number == 1)
            look::setBackColour(button, colour(silver));
        button->setEnabled(row.enabledAtStart);
        command_[row.number] = button;
    }

    label1_ = new QLabel(QString::fromUtf16(label1DesignCaption), frame_[14]);
    label1_->setObjectName(QStringLiteral("Label1"));
    nameFilmCount();
    label1_->setGeometry(twipsRect(label1Place.left, label1Place.top, label1Place.width, label1Place.height));
    label1_->setAlignment(Qt::AlignCenter);
    look::ownAllLook(label1_);
    setDesignFont(label1_, label1FontName, label1FontSize, true, false);
    look::setForeColour(label1_, colour(black));

    check2_ = new HalfSpeedBox(QString::fromUtf16(check2Caption), client_);
    check2_->setObjectName(QStringLiteral("Check2"));
    check2_->setGeometry(twipsRect(check2Place.left, check2Place.top, check2Place.width, check2Place.height));
    look::ownAllLook(check2_);
    // The box has no back colour of its own: it stands on the window's silver.
    look::keepDisabledCaptionReadable(check2_, colour(silver));

    data1_ = new DataControl(QString::fromUtf16(data1Caption), client_);
    data1_->setObjectName(QStringLiteral("Data1"));
    data1_->setGeometry(twipsRect(data1Place.left, data1Place.top, data1Place.width, data1Place.height));
    look::ownAllLook(data1_);
    look::setBackColour(data1_, colour(silver));
    // The design numbers boxes by their place on the form, the store by Field, so the array is
    // reordered here: a row with number 5 and a field of value 2 puts text_[5] into byField[2].
    // DataControl uses every entry without a null test, so textBoxes must hold a row for each text
    // column.
    std::array<BoundTextBox *, catalogue::textFieldCount> byField{};
    for (const TextBoxDesign &row : textBoxes)
        byField[static_cast<int>(row.field)] = text_[row.number];
    // DataControl copies the pointers but does not own the boxes; they belong to their parent
    // widgets.
    data1_->bind(byField, check2_);

    // The last search's text and field, kept in two labels that never show.
    label3_ = new QLabel(QString::fromUtf16(label3DesignCaption), client_);
    // The object name must be set before keepFromScreenReaders(), which copies it into the
    // accessible name.
    label3_->setObjectName(QStringLiteral("Label3"));
    label3_->setGeometry(twipsRect(label3Place.left, label3Place.top, label3Place.width, label3Place.height));
    // Hidden explicitly, since a child that is not would appear together with its parent.
    label3_->setVisible(false);
    client_->keepFromScreenReaders(label3_);
    label4_ = new QLabel(QString::fromUtf16(label4DesignCaption), client_);
    label4_->setObjectName(QStringLiteral("Label4"));
    label4_->setGeometry(twipsRect(label4Place.left, label4Place.top, label4Place.width, label4Place.height));
    label4_->setVisible(false);
    client_->keepFromScreenReaders(label4_);
}

// The focused control is looked up when the queued call runs, not at the time of the resize, so a
// focus change in between is respected.
void Form1::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    // A window made smaller keeps the focused control in view, once the
    // scroll area has laid itself out for the new size.
    QMetaObject::invokeMethod(this, [this] { scrollIntoView(focusWidget()); }, Qt::QueuedConnection);
}

void Form1::scrollIntoView(QWidget *control)
{
    // focusChanged covers the whole application: the widget is null when the focus goes nowhere,
    // and may belong to another window or lie outside the card. None of these scrolls anything.
    if (!control || !client_->isAncestorOf(control))
        return;
    // The whole frame when it fits, so that its caption shows with the box;
    // then the control itself in any case.
    QWidget *outer = control;
    // Climbs to the direct child of client_ that holds the control: for a text box its frame, for
    // a command button the button itself.
    while (outer->parentWidget() != client_)
        outer = outer->parentWidget();
    constexpr int margin = 8;
    scroller_->ensureWidgetVisible(outer, margin, margin);
    scroller_->ensureWidgetVisible(control, margin, margin);
}

// Turns a row of the focus table into its widget. The null at the end is reached only by a kind
// outside the three cases.
QWidget *Form1::focusStop(const FocusStop &stop) const
{
    switch (stop.kind) {
    case FocusStop::TextBox:
        return text(stop.number);
    case FocusStop::Button:
        return command(stop.number);
    case FocusStop::CheckBox:
        return check2_;
    }
    return nullptr;
}

void Form1::setTabOrder()
{
    // Each call puts the second widget right after the first, so the chain is built from front to
    // back: stops A, B, C give (A, B) and then (B, C). Comparing i + 1 with the size, instead of
    // subtracting from it, keeps an empty table from wrapping round.
    for (std::size_t i = 0; i + 1 < focusOrder.size(); ++i)
        QWidget::setTabOrder(focusStop(focusOrder[i]), focusStop(focusOrder[i + 1]));
}

void Form1::wireHandlers()
{
    for (const TextBoxDesign &row : textBoxes) {
        const int number = row.number;
        // Each handler keeps its own copy of the number. Box 1 has a change handler of its own;
        // the others share mirrorToCard().
        auto handler = [this, number] {
            if (number == 1)
                Text1_Change();
            else
                mirrorToCard(number);
        };
        // The changed signal is declared by the two widget classes separately, so the box must be
        // cast to its real class before it can be connected.
        if (auto *line = qobject_cast<BoundLineEdit *>(text(number)))
            connect(line, &BoundLineEdit::changed, this, handler);
        else if (auto *memo = qobject_cast<BoundMemoBox *>(text(number)))
            connect(memo, &BoundMemoBox::changed, this, handler);
    }
    // CommandButton answers its access key with click(), so these connections serve the keyboard
    // as well as the mouse.
    connect(command(1), &QPushButton::clicked, this, &Form1::Command1_Click);
    connect(command(2), &QPushButton::clicked, this, &Form1::Command2_Click);
    connect(command(3), &QPushButton::clicked, this, &Form1::Command3_Click);
    connect(command(4), &QPushButton::clicked, this, &Form1::Command4_Click);
    connect(command(5), &QPushButton::clicked, this, &Form1::Command5_Click);
    connect(command(6), &QPushButton::clicked, this, &Form1::Command6_Click);
    connect(command(7), &QPushButton::clicked, this, &Form1::Command7_Click);
    // Esc presses Peruuta, and only while it is enabled.
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    // The shortcut works only while this window is the active one, so Esc in another top-level
    // window does not reach the button.
    escape->setContext(Qt::WindowShortcut);
    // click() does nothing on a disabled button, so no test is needed here.
    connect(escape, &QShortcut::activated, this, [this] { command(6)->click(); });
    // Only the navigator's own buttons report failures this way; code that calls a move itself
    // gets the Status back. The error is wrapped into a Status again so that it goes through
    // succeeded().
    connect(data1_, &DataControl::moveFailed, this, [this](const catalogue::StoreError &error) {
        succeeded(catalogue::Status(error));
    });
    // Comes once for an operation however many writes it made: with 4 writes seen and the store
    // now at 6, DataControl emits a single signal. A window whose pointer is null is skipped.
    connect(data1_, &DataControl::catalogueWritten, this, [this] {
        if (list_)
            list_->catalogueChanged();
        if (cassettes_)
            cassettes_->catalogueChanged();
        if (statistics_)
            statistics_->catalogueChanged();
        if (restore_)
            restore_->catalogueChanged();
        if (loans_)
            loans_->catalogueChanged();
    });
    // Also emitted after a failed move. When a move has stored something, catalogueWritten comes
    // first, so the other windows have heard of the write before the position is described.
    connect(data1_, &DataControl::cursorMoved, this, &Form1::describeCardPosition);
    connect(data1_, &DataControl::cursorMoved, this, [this] {
        if (restore_)
            restore_->cardMoved();
    });
    // Both questions are asked from inside DataControl::leavingFilm(), in the middle of an
    // operation. An answer makes the operation run again; a conflict left without one ends it with
    // the conflict as its error.
    data1_->setConflictQuestion([this](const catalogue::EditConflict &conflict) { return askAboutConflict(conflict); });
    data1_->setDeletedFilmQuestion([this](const catalogue::FilmRecord &film) { return askAboutDeletedFilm(film); });
    // However the focus moves (Tab, an access key, a command, the mouse),
    // the control that has it is scrolled into view.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) { scrollIntoView(now); });
    connect(client_, &ClientArea::bareRightPress, this, &Form1::Form1_MouseDown);
    connect(client_, &ClientArea::bareDoubleClick, this, &Form1::Form1_DblClick);
}

// The number must be one that has a row in textBoxes, since the entry is used without a null test.
QWidget *Form1::text(int number) const
{
    return text_[number]->widget();
}

// Searches all descendants of the window by object name and gives null when none matches, so an
// action can be found only if it has been given that name.
QAction *Form1::action(const QString &name) const
{
    return findChild<QAction *>(name);
}

} // namespace main_window
