/*
 * Opens a Form1 on a catalogue file of the harness's own and works it with key and mouse events,
 * as a user would. Both constructors put the file in place and leave the rest to open(), which
 * builds the form and starts it. The accessors look widgets up by object name under the current
 * form, and the typing and clicking methods build on them. restart() destroys that form and opens
 * the same file again, so widget pointers fetched earlier must be fetched anew.
 */
#include "form1_harness.h"

#include "written_catalogues.h"
#include "catalogue_store.h"
#include "record_card.h"
#include "startup.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

namespace testing {

QMenu *openPopup()
{
    // Null when no popup is open, and also when the open one is not a menu.
    return qobject_cast<QMenu *>(QApplication::activePopupWidget());
}

void closePopups()
{
    // Asked afresh after each close, since closing a submenu can leave its parent menu as the
    // active popup.
    while (QWidget *popup = QApplication::activePopupWidget())
        popup->close();
}

QStringList windowsLeftOpen()
{
    QStringList open;
    for (QWidget *window : QApplication::topLevelWidgets())
        if (window->isVisible())
            open.append(window->objectName() + u':' + QString::fromLatin1(window->metaObject()->className()));
    return open;
}

Form1Harness::Form1Harness(const QList<catalogue::FilmRecord> &films, bool show)
{
    if (!films.isEmpty())
        writeCatalogue(catalogue(), films);
    open(show);
}

Form1Harness::Form1Harness(CopyOf, const QString &source, bool show)
{
    // The result is checked only after open(), because a failed QVERIFY2 returns at once and would
    // leave form1_ unset.
    const bool copied = QFile::copy(source, catalogue());
    open(show);
    QVERIFY2(copied, qPrintable(source));
}

Form1Harness::~Form1Harness()
{
    // Null when open() failed before making the form.
    if (form1_) {
        form1_->hide();
        form1_->recordCard().hide();
    }
}

QString Form1Harness::catalogue() const
{
    return QDir(dir_.path()).filePath(QStringLiteral("videotietokanta.mdb"));
}

void Form1Harness::open(bool show)
{
    app::useProgramDefaultFont();
    auto opened = catalogue::CatalogueStore::open(catalogue());
    // QFAIL returns from open(), so form1_ is not set and start() is not reached.
    if (!opened.ok())
        QFAIL(qPrintable(catalogue::describe(opened.error())));
    form1_ = std::make_unique<main_window::Form1>(std::move(opened.value()), desktop);
    // A shown form is exposed and active before start() runs; an unshown one is started directly.
    if (show) {
        form1_->showMaximized();
        QVERIFY(QTest::qWaitForWindowExposed(form1_.get()));
        form1_->activateWindow();
        QApplication::setActiveWindow(form1_.get());
    }
    form1_->start();
}

void Form1Harness::restart()
{
    form1_->close();
    // The old form, which was given the store, is destroyed before open() makes a new store on the
    // same file.
    form1_.reset();
    open(true);
}

QWidget *Form1Harness::text(int number) const
{
    return form1_->findChild<QWidget *>(QStringLiteral("Text%1").arg(number));
}

QString Form1Harness::textOf(int number) const
{
    QWidget *box = text(number);
    // The numbered boxes are of two classes, single-line and plain-text, and each has its own way
    // to read the text.
    if (auto *line = qobject_cast<QLineEdit *>(box))
        return line->text();
    return qobject_cast<QPlainTextEdit *>(box)->toPlainText();
}

QPushButton *Form1Harness::command(int number) const
{
    return form1_->findChild<QPushButton *>(QStringLiteral("Command%1").arg(number));
}

QAction *Form1Harness::item(const QString &name) const
{
    return form1_->findChild<QAction *>(name);
}

QLabel *Form1Harness::label(int number) const
{
    return form1_->findChild<QLabel *>(QStringLiteral("Label%1").arg(number));
}

QCheckBox *Form1Harness::check2() const
{
    return form1_->findChild<QCheckBox *>(QStringLiteral("Check2"));
}

QWidget *Form1Harness::data1() const
{
    return form1_->findChild<QWidget *>(QStringLiteral("Data1"));
}

QWidget *Form1Harness::navigatorButton(const char *name) const
{
    return data1()->findChild<QWidget *>(QString::fromLatin1(name));
}

void Form1Harness::type(int textBoxNumber, const QString &text)
{
    QWidget *box = this->text(textBoxNumber);
    box->setFocus();
    for (const QChar ch : text) {
        if (ch == QLatin1Char('\n')) {
            QTest::keyClick(box, Qt::Key_Return);
            continue;
        }
        // ASCII letters and digits have their upper-case code as their Qt key: 'a' gives 65,
        // Qt::Key_A. Others, such as 'ä' (228), are sent as Key_unknown, and the event's text
        // carries the character.
        const int key = ch.isLetterOrNumber() && ch.unicode() < 128 ? ch.toUpper().unicode() : 0;
        const Qt::KeyboardModifiers modifiers = ch.isUpper() ? Qt::ShiftModifier : Qt::NoModifier;
        QTest::sendKeyEvent(QTest::Press, box, Qt::Key(key ? key : Qt::Key_unknown), QString(ch), modifiers);
        QTest::sendKeyEvent(QTest::Release, box, Qt::Key(key ? key : Qt::Key_unknown), QString(ch), modifiers);
    }
}

void Form1Harness::clearBox(int textBoxNumber)
{
    QWidget *box = text(textBoxNumber);
    box->setFocus();
    if (auto *line = qobject_cast<QLineEdit *>(box)) {
        line->selectAll();
        // Deleted by key, so that the box sees a user's edit; setText() would not emit textEdited.
        QTest::keyClick(box, Qt::Key_Delete);
    } else {
        qobject_cast<QPlainTextEdit *>(box)->selectAll();
        QTest::keyClick(box, Qt::Key_Delete);
    }
}

void Form1Harness::editAndStore(int textBoxNumber, const QString &text)
{
    clearBox(textBoxNumber);
    type(textBoxNumber, text);
    // Nothing above saves the text; storing it is left to these two navigator clicks, which must
    // come after the typing.
    click(navigatorButton("seuraava"));
    click(navigatorButton("edellinen"));
}

void Form1Harness::click(QWidget *button)
{
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
}

} // namespace testing
