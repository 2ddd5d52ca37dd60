#pragma once
// The window of the help viewer filmikortisto-ohje: the help file in a text
// browser, with buttons to go back, forward and to the contents, and to close.

#include <QMainWindow>

class QTextBrowser;
class QUrl;

namespace help {

inline constexpr const char16_t *helpViewerTitle = u"Filmikortiston ohje";

class HelpViewerWindow final : public QMainWindow {
    Q_OBJECT
public:
    explicit HelpViewerWindow(const QUrl &file);

    QTextBrowser *browser() const { return browser_; }

private:
    QTextBrowser *browser_;
};

} // namespace help
