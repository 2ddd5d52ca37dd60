// The help viewer's window. The toolbar's actions come from one table.

#include "help_viewer_window.h"

#include <QAction>
#include <QKeySequence>
#include <QTextBrowser>
#include <QToolBar>
#include <QUrl>

#include <array>

namespace help {

namespace {

// What a button does; the constructor's switch makes the connections for each value, so a new
// value needs a case there.
enum class Step { Back, Forward, Home, Close };

struct ViewerAction {
    const char16_t *caption;
    QKeySequence::StandardKey key;
    Step step;
};

// The buttons stand in the toolbar in the order of this table. UnknownKey yields an empty key
// sequence, so the contents button has no shortcut of its own.
constexpr std::array<ViewerAction, 4> viewerActions{{
    {u"&Takaisin", QKeySequence::Back, Step::Back},
    {u"&Eteenpäin", QKeySequence::Forward, Step::Forward},
    {u"&Sisällys", QKeySequence::UnknownKey, Step::Home},
    {u"S&ulje", QKeySequence::Close, Step::Close},
}};

} // namespace

// The browser is a child of the window and is destroyed with it. The actions are connected first
// and the file is loaded last.
HelpViewerWindow::HelpViewerWindow(const QUrl &file)
    : browser_(new QTextBrowser(this))
{
    setWindowTitle(QString::fromUtf16(helpViewerTitle));
    setCentralWidget(browser_);
    resize(760, 640);

    auto *bar = addToolBar(QStringLiteral("Siirtyminen"));
    bar->setMovable(false);
    for (const ViewerAction &item : viewerActions) {
        QAction *action = bar->addAction(QString::fromUtf16(item.caption));
        action->setShortcut(item.key);
        switch (item.step) {
        case Step::Back:
            connect(action, &QAction::triggered, browser_, &QTextBrowser::backward);
            // The browser's history signal switches the button on and off. It starts disabled,
            // since nothing has been visited yet; the forward button works the same way.
            connect(browser_, &QTextBrowser::backwardAvailable, action, &QAction::setEnabled);
            action->setEnabled(false);
            break;
        case Step::Forward:
            connect(action, &QAction::triggered, browser_, &QTextBrowser::forward);
            connect(browser_, &QTextBrowser::forwardAvailable, action, &QAction::setEnabled);
            action->setEnabled(false);
            break;
        case Step::Home:
            connect(action, &QAction::triggered, browser_, &QTextBrowser::home);
            break;
        case Step::Close:
            // This replaces the shortcut set above the switch, so the standard close key has to be
            // listed again beside Escape.
            action->setShortcuts({QKeySequence(QKeySequence::Close), QKeySequence(Qt::Key_Escape)});
            connect(action, &QAction::triggered, this, &QWidget::close);
            break;
        }
    }
    // Loading comes after the connections, so the history signals it sends reach the buttons. This
    // first source is also the page that home() returns to.
    browser_->setSource(file);
}

} // namespace help
