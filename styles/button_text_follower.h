#pragma once
// Keeps frame captions in the desktop's button-text colour. Tyyli 1 gives the
// frames no fixed caption colour but the one the desktop uses for the text of
// push buttons; since every control owns its colours, a change of the
// desktop's colours would not reach the frames by itself. This watcher, a
// child of the window, hears the application's palette change and writes the
// new button-text colour into every frame marked as following it. The mark is
// a property of the frame, so the frames themselves say which preset gave them
// their caption colour, and any other preset's fixed colour removes it.

#include <QColor>
#include <QList>
#include <QObject>
#include <QPointer>

class QGroupBox;
class QWidget;

namespace styles {

// The desktop's current button-text colour.
QColor desktopButtonTextColour();

// Gives the frame the desktop's button-text colour and has it follow later
// changes; the watcher is created under window on first use.
void followButtonText(QGroupBox *frame, QWidget *window);
// Gives the frame a fixed caption colour that no desktop change alters.
void setFixedCaptionColour(QGroupBox *frame, const QColor &colour);

class ButtonTextFollower final : public QObject {
    Q_OBJECT
public:
    explicit ButtonTextFollower(QWidget *window);

    void watch(QGroupBox *frame);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QList<QPointer<QGroupBox>> frames_;
};

} // namespace styles
