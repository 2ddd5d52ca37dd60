#pragma once
// The text boxes of the film card, bound to one column each. Both kinds limit
// what the user types or pastes to the column's maximum length, as the
// program's users know it, and nothing else: a longer value already in the
// file (old catalogues hold notes of thousands of characters) is shown whole
// and written back whole. Each box announces every change of its text,
// however caused, with changed(), and only a real change: setting the text
// it already shows announces nothing.

#include <QLineEdit>
#include <QPlainTextEdit>

namespace main_window {

// What the window and the record navigator need of a bound box.
class BoundTextBox {
public:
    virtual ~BoundTextBox() = default;
    // The text as the file holds it: line breaks are carriage return and line feed.
    virtual QString fieldText() const = 0;
    virtual void setFieldText(const QString &text) = 0;
    // Runs the change handler as if the text had changed.
    virtual void announceChange() = 0;
    virtual QWidget *widget() = 0;
};

class BoundLineEdit final : public QLineEdit, public BoundTextBox {
    Q_OBJECT
public:
    BoundLineEdit(int maxTypedLength, QWidget *parent);
    QString fieldText() const override { return text(); }
    void setFieldText(const QString &text) override;
    void announceChange() override { emit changed(); }
    QWidget *widget() override { return this; }

signals:
    void changed();

private:
    int maxTypedLength_;
    qsizetype shownLength_ = 0; // the text's length before the edit in progress
};

class BoundMemoBox final : public QPlainTextEdit, public BoundTextBox {
    Q_OBJECT
public:
    BoundMemoBox(int maxTypedLength, QWidget *parent);
    QString fieldText() const override;
    void setFieldText(const QString &text) override;
    void announceChange() override { emit changed(); }
    QWidget *widget() override { return this; }

signals:
    void changed();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void insertFromMimeData(const QMimeData *source) override;
    void inputMethodEvent(QInputMethodEvent *event) override;

private:
    // How many characters, as the file counts them, the user may still insert.
    int room() const;

    int maxTypedLength_;
    QString shownFile_;  // the text last set, as the file holds it
    QString shownPlain_; // the same as the box shows it
    QString announced_;  // the text last announced by changed()
    bool settingText_ = false;
};

} // namespace main_window
